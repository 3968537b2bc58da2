// The document's own image commands: composite mode and its mask commands,
// opening a work image and saving the current picture under a new name.
#include "CDextrelDoc.h"

#include "CFwImage.h"
#include "CommandScope.h"
#include "DocumentUi.h"
#include "FileAccess.h"
#include "MessageSink.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <memory>

namespace {

// Looks up the string resource with this id and hands its text to the message sink.
void showString(int id)
{
    platform::messageSink().message(platform::loadString(id));
}

} // namespace

// ---- Composite mode -------------------------------------------------------------

bool CDextrelDoc::CanEnterCompositeMode() const
{
    return m_pImage && !m_bComposite;
}

// Enters composite mode over a step the user picks. The chosen step's picture is the background,
// and the shown picture becomes the over layer under a uniform mask.
void CDextrelDoc::OnCompositeMode()
{
    if (CommandScope::running() || !CanEnterCompositeMode())
        return;
    int chosen = -1;
    if (!documentUi().chooseCompositeStep(chosen)) {
        // On cancel the background buffer is freed, so nothing the chooser may have loaded stays
        // on the image.
        m_pImage->FreeBack();
        return;
    }
    // The dialog may have shown steps of the picture's own size only; a
    // background that did not come out of it counts as no choice.
    if (chosen == m_nCurStep || m_pImage->IsBackEmpty()) {
        if (chosen == m_nCurStep)
            platform::messageSink().message("合成画像が現在の画像と同一です。\n合成モードに入れません。");
        m_pImage->FreeBack();
        return;
    }
    // While the scope lives, CommandScope::running() is true, so the other commands here return at
    // once instead of starting inside this one.
    CommandScope scope;
    m_pImage->FillMask(128);
    // The display is copied into the over layer before Compose runs, so the over layer holds the
    // picture as it stood.
    m_pImage->CopyDispToOver();
    m_pImage->Compose();
    DocumentUi& ui = documentUi();
    ui.pictureChanged();
    scope.enableFrame();
    ui.openCompositePanel();
    // Set last, after the panel opens; while it is set, CanEditUndo, CanEditRedo and
    // CanSaveImageAs all return false.
    m_bComposite = 1;
}

void CDextrelDoc::EndCompositeMode()
{
    if (!m_pImage)
        return;
    // The over layer goes back to the display before FreeOver, which would otherwise drop the
    // edited picture.
    m_pImage->CopyOverToDisp();
    m_pImage->FreeBack();
    m_pImage->FreeOver();
    m_pImage->FreeMask();
    documentUi().pictureChanged();
}

void CDextrelDoc::OnInvertMask()
{
    if (!m_bComposite || !m_pImage)
        return;
    m_pImage->InvertMask();
    documentUi().pictureChanged();
}

void CDextrelDoc::OnResetMask()
{
    if (!m_bComposite || !m_pImage)
        return;
    m_pImage->FillMask(128);
    documentUi().pictureChanged();
}

void CDextrelDoc::OnOpenMask()
{
    if (CommandScope::running() || !m_bComposite || !m_pImage)
        return;
    DocumentUi& ui = documentUi();
    const std::string path = ui.openFileName("bmpファイル(*.bmp)|*.bmp||");
    if (path.empty())
        return;
    // Choice 0 replaces the mask with the file, and choices 1 and 2 merge it, passing true only
    // for 2. Any other non-negative choice leaves ok true and changes nothing.
    const int choice = ui.chooseMaskCombination();
    if (choice < 0)
        return;
    CommandScope scope;
    bool ok = true;
    // A FileException from the loaders counts as failure, just as a false return does.
    try {
        if (choice == 0)
            ok = m_pImage->LoadMaskBmp(path.c_str());
        else if (choice == 1 || choice == 2)
            ok = m_pImage->MergeMaskBmp(path.c_str(), choice == 2);
    } catch (const FileException&) {
        ok = false;
    }
    // On failure nothing is recomposed or redrawn.
    if (!ok) {
        scope.enableFrame();
        showString(IDS_OPEN_FAILED);
        return;
    }
    // Compose runs only when the over, back and mask layers all hold data. A mask loaded while
    // another layer is empty is kept without recomposing.
    if (!m_pImage->IsOverEmpty() && !m_pImage->IsBackEmpty() && !m_pImage->IsMaskEmpty())
        m_pImage->Compose();
    ui.invalidateView();
}

void CDextrelDoc::OnSaveMask()
{
    if (CommandScope::running() || !m_bComposite || !m_pImage)
        return;
    DocumentUi& ui = documentUi();
    const std::string path = ui.saveFileName(".bmp", "名称未設定", "bmpファイル|*.bmp||");
    if (path.empty())
        return;
    CommandScope scope;
    const bool ok = m_pImage->SaveMaskFile(path.c_str(), 1);
    if (!ok) {
        scope.enableFrame();
        showString(IDS_SAVE_FAILED);
    }
    // The view is redrawn whether or not the save succeeded.
    ui.invalidateView();
}

// ---- Work image -------------------------------------------------------------------

bool CDextrelDoc::CanOpenWorkImage() const
{
    return !m_bBusy && !documentUi().captureTimerRunning();
}

void CDextrelDoc::OnOpenWorkImage()
{
    if (m_bBusy || CommandScope::running())
        return;
    const std::string path = documentUi().openFileName("Jpegファイル(*.jpg)|*.jpg");
    if (path.empty())
        return;
    CommandScope scope;
    // The old work image and step files 0 and 1 go before the new file is read, so a failed open
    // leaves no work image at all.
    m_pWorkImage.reset();
    if (m_bStepFile0) {
        CFwImage::RemoveFile(MakeUndoFileName(0).c_str());
        m_bStepFile0 = 0;
    }
    if (m_bStepFile1) {
        CFwImage::RemoveFile(MakeUndoFileName(1).c_str());
        m_bStepFile1 = 0;
    }
    auto image = std::make_unique<CFwImage>();
    bool ok = false;
    {
        // The busy scope ends at the closing brace, so it covers only the read.
        BusyScope busy(*this);
        ok = image->OpenImageFile24(path.c_str());
    }
    if (!ok) {
        scope.enableFrame();
        platform::messageSink().message(image->OpenFailureText(platform::loadString(IDS_OPEN_FAILED)));
        return;
    }
    // The work image is set only after a successful open.
    m_pWorkImage = std::move(image);
}

// ---- Save as ------------------------------------------------------------------------

bool CDextrelDoc::CanSaveImageAs() const
{
    return m_pImage && !m_bComposite;
}

// Example: "photo.PNG" gives "png" and type 2. "x.jpeg" gives -1, because only "jpg" matches.
int CDextrelDoc::SaveTypeForPath(const std::string& path)
{
    // The extension in any case: a camera's "IMG_0001.JPG" is a JPEG file.
    const std::string ext = platform::lowerExtension(path);
    if (ext == "jpg")
        return 0;
    if (ext == "bmp")
        return 1;
    if (ext == "png")
        return 2;
    if (ext == "tif")
        return 3;
    return -1;
}

void CDextrelDoc::OnSaveImageAs()
{
    if (CommandScope::running() || !CanSaveImageAs())
        return;
    DocumentUi& ui = documentUi();
    const std::string path = ui.saveFileName(
        ".bmp", "無題", "bmpファイル|*.bmp|Jpegファイル(*.jpg)|*.jpg|PNGファイル(*.png)|*.png||");
    if (path.empty())
        return;
    CommandScope scope;
    const int saveType = SaveTypeForPath(path);
    // A type of -1 fails without calling SaveFile. Type 3 is reached only by a typed ".tif", since
    // the filter offers no TIFF entry.
    const bool ok = saveType >= 0 && m_pImage->SaveFile(path.c_str(), saveType);
    if (!ok) {
        scope.enableFrame();
        showString(IDS_SAVE_FAILED);
    }
    // The picture and the view are refreshed on both outcomes.
    ui.pictureChanged();
    ui.invalidateView();
}
