// Plakett's work-image commands: an effect runs from the current image
// (m_pImage) into the work image (m_pWorkImage) and waits there until it is
// confirmed into the current image; the confirm can be revoked, and either
// image can be saved as a JPEG file.
//
// The work image's planes: the background holds the input of the last effect
// (a copy of the current display); after a confirm it holds the current image
// as it was before. The display holds the result. m_nEditPending: 0 nothing to
// confirm or save, 1 a result waits, -1 confirmed and revocable.
//
// Both programs carry the family: the cut-out program shows the work image in
// its remainder pane and repaints it through InvalidateWorkPane.
//
// Every command returns at once while m_bBusy is set. Each successful command
// inserts its row at the top of list box 1199; these rows are not history
// steps.
#pragma once

#include <functional>
#include <memory>
#include <string>

class CDextrelDoc;
struct DialogValues;

namespace platform {
class CommandTable;
}

// The eight effect commands and the dialogs they open.
enum class WorkEffect { FocusCorrection, GaussianBlur, FineDetail, SkinSmoothing, Illustration, Brightness, Vividness, NoiseRemoval };

class WorkImageEffects {
public:
    explicit WorkImageEffects(CDextrelDoc& doc) : doc_(doc) {}
    virtual ~WorkImageEffects() = default;

    // ID_WORK_FOCUS_CORRECTION-ID_WORK_VIVIDNESS, ID_WORK_NOISE_REMOVAL.
    void OnPreviewFocusCorrection() { RunEffect(WorkEffect::FocusCorrection); }
    void OnPreviewGaussianBlur() { RunEffect(WorkEffect::GaussianBlur); }
    void OnPreviewFineDetail() { RunEffect(WorkEffect::FineDetail); }
    void OnPreviewSkinSmoothing() { RunEffect(WorkEffect::SkinSmoothing); }
    void OnPreviewIllustration() { RunEffect(WorkEffect::Illustration); }
    void OnPreviewBrightness() { RunEffect(WorkEffect::Brightness); }
    void OnPreviewVividness() { RunEffect(WorkEffect::Vividness); }
    void OnPreviewNoiseRemoval() { RunEffect(WorkEffect::NoiseRemoval); }
    // The dialog, then the method on the work image under the busy flag and
    // the processing dialog. Cancelling the dialog changes nothing; a
    // cancelled method leaves the work display showing the current image and
    // m_nEditPending as it was. On success the row (none for the blur) and
    // m_nEditPending = 1 (the blur leaves it). Afterwards the work background
    // always holds the current display again, whatever the method did to it.
    void RunEffect(WorkEffect effect);

    // ID_WORK_CONFIRM_PREVIEW: work display -> current image, the current image
    // kept in the work background; m_nEditPending = -1. ID_WORK_REVOKE_CONFIRM:
    // the kept image back into the current image; m_nEditPending = 1. Both do
    // nothing (no row) when the plane they copy does not have the current
    // image's size.
    void OnConfirmPreview();
    void OnRevokeConfirm();
    // ID_WORK_SAVE_RIGHT_IMAGE (work image) / ID_WORK_SAVE_LEFT_IMAGE (current
    // image): the file dialog, then the display as JPEG to the chosen path.
    // Failure: "ファイルを保存できませんでした。".
    void OnSaveRightImage() { SaveImage(true); }
    void OnSaveLeftImage() { SaveImage(false); }

    bool OnUpdatePreviewEffect() const;
    bool OnUpdateConfirmPreview() const;
    bool OnUpdateRevokeConfirm() const;
    bool OnUpdateSaveRightImage() const;
    bool OnUpdateSaveLeftImage() const;
    // ID_PHOTOMOSAIC_SAVE_CELL, whose handler is empty in this program.
    bool OnUpdateSavePhotoMosaicCell() const;

    // Whole-plane copies between the two images. The work image takes the
    // current image's size when it receives a copy; a copy into the current
    // image needs a source plane of the current image's size. False (nothing
    // copied) without both images or without a source plane.
    static bool CopyCurrentToWorkBackPixels(CDextrelDoc& doc);
    static bool CopyCurrentToWorkDispPixels(CDextrelDoc& doc);
    static bool CopyWorkDispToCurrent(CDextrelDoc& doc);
    static bool CopyWorkBackToCurrent(CDextrelDoc& doc);

    // The list row of a successful effect from the dialog's values; empty for
    // the blur.
    static std::string RowText(WorkEffect effect, const DialogValues& values);

protected:
    // The main view over its image rectangle, erased.
    virtual void InvalidateImageRect();
    // The capture-range window of the main view is shown.
    virtual bool CaptureRangeShown() const;
    // The pane that shows the work image's display, over its visible image
    // rectangle or whole, erased. The layout program shows it nowhere.
    virtual void InvalidateWorkPane(bool whole) { (void)whole; }

private:
    void SaveImage(bool right);

    CDextrelDoc& doc_;
};

// The program's own form of the commands (null: the shared one).
using WorkImageMaker = std::function<std::unique_ptr<WorkImageEffects>(CDextrelDoc&)>;

// The commands and their update handlers on the frame's table, for g_pDoc.
// ID_PHOTOMOSAIC_SAVE_CELL gets the empty handler unless the program has a
// handler of its own (keepCellHandler); its update handler is set in either
// case.
void registerWorkImageCommands(platform::CommandTable& table, WorkImageMaker make = {}, bool keepCellHandler = false);
