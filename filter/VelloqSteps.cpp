#include "VelloqSteps.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CommandScope.h"
#include "DocumentUi.h"
#include "EffectRunner.h"
#include "FileBytes.h"
#include "MessageSink.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "RowHost.h"
#include "StringTable.h"

#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace {

using platform::putLe32;
using platform::writeFully;

// Rows reach the file in blocks of about this size; each row is still handed
// over after its own row step.
constexpr std::size_t kBlock = std::size_t{1} << 20;

bool writeStepRows(int fd, const CFwImage& image)
{
    const Plane& plane = image.dispPixels;
    const std::size_t stride = plane.stride();
    const std::size_t capacity = std::max(kBlock, stride + 8);
    auto buf = std::make_unique_for_overwrite<unsigned char[]>(capacity);
    std::size_t used = 8;
    putLe32(buf.get(), image.width);
    putLe32(buf.get() + 4, image.height);
    platform::RowHost& host = platform::rowHost();
    for (int r = 0; r < image.height; ++r) {
        platform::RowStep step(host);
        if (used + stride > capacity) {
            if (!writeFully(fd, buf.get(), used))
                return false;
            used = 0;
        }
        std::memcpy(buf.get() + used, plane.row(r), stride);
        used += stride;
    }
    return writeFully(fd, buf.get(), used);
}

void showString(int id)
{
    platform::messageSink().message(platform::loadString(id));
}

// Puts the picture back to the current step after an edit that is not kept.
void restoreCurrentStep(CDextrelDoc& doc)
{
    if (doc.m_nCurStep < 0 || !doc.m_pImage)
        return;
    if (doc.ReadStepFile(doc.m_nCurStep, *doc.m_pImage))
        documentUi().pictureReplaced();
}

// The guard of one step: wait cursor and disabled frame for its lifetime; the
// progress display ends with it unless the step was recorded (then the view's
// next repaint hides it).
class StepScope {
public:
    ~StepScope()
    {
        if (!keepProgress)
            platform::rowHost().endProgress();
    }
    void enableFrame() { command_.enableFrame(); }
    bool keepProgress = false;

private:
    CommandScope command_;
};

} // namespace

bool velloqWriteStepFile(CFwImage& image, const char* path)
{
    if (!path || !image.hasPlane(image.dispPixels))
        return false;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = false;
    try {
        ok = writeStepRows(fd, image);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        ::unlink(path);
        throw;
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(path);
    return ok;
}

bool velloqRecordStep(CDextrelDoc& doc, const std::string& name, bool edit)
{
    // A caller that has not cut the redo branch yet: the new step replaces it.
    doc.DiscardRedoSteps();
    DocumentUi& ui = documentUi();
    const int next = doc.m_nCurStep + 1;
    if (!doc.m_pImage || !velloqWriteStepFile(*doc.m_pImage, doc.MakeUndoFileName(next).c_str())) {
        platform::RowHost& host = platform::rowHost();
        host.endProgress();
        host.enableFrame(true);  // the message must be answerable
        showString(IDS_SAVE_FAILED);
        restoreCurrentStep(doc);
        ui.selectListRow(doc.m_nCurStep);
        return false;
    }
    doc.m_nLastStep += 1;
    doc.m_nCurStep = next;
    doc.NoteStepSize(next, doc.m_pImage->width, doc.m_pImage->height);
    if (edit)
        doc.SetModifiedFlag();
    platform::profile().writeInt("counter", "temp_file", doc.m_nLastStep);
    ui.insertListRow(name, doc.m_nCurStep);
    ui.selectListRow(doc.m_nCurStep);
    ui.pictureChanged();
    return true;
}

bool runVelloqStep(CDextrelDoc& doc, const VelloqStep& step)
{
    if (!doc.m_pImage || CommandScope::running())
        return false;
    CFwImage& image = *doc.m_pImage;
    const auto [resultWidth, resultHeight] =
        step.resultSize ? step.resultSize(image) : std::pair{image.width, image.height};
    if (!editPlanesFit(image, resultWidth, resultHeight))
        return false;
    StepScope scope;
    EditRollback rollback(doc);
    bool recorded = false;
    try {
        platform::RowHost& host = platform::rowHost();
        host.beginProgress();
        host.setProgressRange(0, step.progressFactor * image.height);
        if (step.copyDispToBack)
            image.CopyDispToBack();
        host.setOperationName(step.name);
        const bool edited = !step.method || step.method(image);
        // The method may have replaced the picture (m_pImage is read again).
        if (doc.m_pImage)
            doc.m_pImage->FreeBack();
        if (!edited) {
            restoreCurrentStep(doc);
            return false;
        }
        // The redo steps go with the recording, once the edit has happened.
        recorded = velloqRecordStep(doc, step.name);
    } catch (const std::bad_alloc&) {
        rollback.restore();
        throw;
    }
    scope.keepProgress = recorded;
    scope.enableFrame();
    if (recorded && step.afterFrameEnabled)
        step.afterFrameEnabled();
    return recorded;
}
