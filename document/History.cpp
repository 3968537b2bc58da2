// The edit history: step files, undo and redo, and the recording protocol.
#include "CDextrelDoc.h"

#include "CFwImage.h"
#include "CommandScope.h"
#include "DocumentUi.h"
#include "MessageSink.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "StringTable.h"

namespace {

void showString(int id)
{
    platform::messageSink().message(platform::loadString(id));
}

} // namespace

bool CDextrelDoc::CanEditUndo() const
{
    // Not at step 0, and not before the first step either: there is nothing
    // below step 0 to read.
    return m_nCurStep > 0 && m_pImage && !m_bComposite;
}

bool CDextrelDoc::CanEditRedo() const
{
    return m_nCurStep != m_nLastStep && m_pImage && !m_bComposite;
}

// Moves the shown step to target after reading its file into the display; the
// indices, the list and the view change only once the read has succeeded.
static void showStep(CDextrelDoc& doc, int target)
{
    if (!doc.m_pImage || !doc.ReadStepFile(target, *doc.m_pImage)) {
        showString(IDS_OPEN_FAILED);
        return;
    }
    doc.m_nCurStep = target;
    doc.SetModifiedFlag();
    DocumentUi& ui = documentUi();
    ui.selectListRow(target);
    ui.pictureReplaced();
}

void CDextrelDoc::OnEditUndo()
{
    if (CommandScope::running())
        return;
    if (m_nCurStep <= 0) {
        showString(IDS_CANNOT_UNDO);
        return;
    }
    showStep(*this, m_nCurStep - 1);
}

void CDextrelDoc::OnEditRedo()
{
    if (CommandScope::running())
        return;
    if (m_nCurStep >= m_nLastStep) {
        showString(IDS_CANNOT_REDO);
        return;
    }
    showStep(*this, m_nCurStep + 1);
}

void CDextrelDoc::DiscardRedoSteps()
{
    if (m_nCurStep == m_nLastStep)
        return;
    for (int i = m_nCurStep + 1; i <= m_nLastStep; ++i)
        CFwImage::RemoveFile(MakeUndoFileName(i).c_str());
    DocumentUi& ui = documentUi();
    for (int j = m_nLastStep; j >= m_nCurStep + 1; --j)
        ui.deleteListRow(j);
    m_nLastStep = m_nCurStep;
    if (stepSizes_.size() > static_cast<std::size_t>(m_nLastStep + 1))
        stepSizes_.resize(static_cast<std::size_t>(m_nLastStep + 1));
}

void CDextrelDoc::NoteStepSize(int n, int width, int height)
{
    if (n < 0)
        return;
    const auto index = static_cast<std::size_t>(n);
    if (stepSizes_.size() <= index)
        stepSizes_.resize(index + 1, {-1, -1});
    stepSizes_[index] = {width, height};
}

bool CDextrelDoc::ReadStepFile(int n, CFwImage& image) const
{
    const std::string path = MakeUndoFileName(n);
    const auto index = static_cast<std::size_t>(n);
    if (n >= 0 && index < stepSizes_.size() && stepSizes_[index].first >= 0) {
        const auto [width, height] = stepSizes_[index];
        if (CFwImage::ReadRawImageFileWidth(path.c_str()) != width ||
            CFwImage::ReadRawImageFileHeight(path.c_str()) != height)
            return false;
    }
    return image.ReadRawImageFile(path.c_str());
}

bool CDextrelDoc::RecordStep(const std::string& name)
{
    platform::Profile& profile = platform::profile();
    const int keptCur = m_nCurStep, keptLast = m_nLastStep;
    const int keptCounter = profile.getInt("counter", "temp_file", keptLast);
    m_nCurStep += 1;
    m_nLastStep += 1;
    profile.writeInt("counter", "temp_file", m_nLastStep);
    // The writer leaves no partial file behind and enables the frame and ends
    // the progress on every path.
    if (!m_pImage || !m_pImage->WriteRawImageFile(MakeUndoFileName(m_nCurStep).c_str())) {
        m_nCurStep = keptCur;
        m_nLastStep = keptLast;
        profile.writeInt("counter", "temp_file", keptCounter);
        // The edit's result stays on screen; the history is as it was.
        DocumentUi& ui = documentUi();
        ui.selectListRow(m_nCurStep);
        ui.pictureChanged();
        showString(IDS_SAVE_FAILED);
        return false;
    }
    NoteStepSize(m_nCurStep, m_pImage->width, m_pImage->height);
    SetModifiedFlag();
    DocumentUi& ui = documentUi();
    ui.insertListRow(name, m_nCurStep);
    ui.selectListRow(m_nCurStep);
    ui.pictureChanged();
    return true;
}
