/*
 * Runs the work-image effect, confirm, revoke and save commands on one document. RunEffect looks
 * up the effect's row in kEffects, opens its settings dialog, copies the current display into both
 * work planes, runs the matching CFwImage method through applyEffect, then copies the current
 * display into the background again. Confirm first saves the current display in the work
 * background and then copies the work display over it; revoke copies that background back. m_bBusy
 * and m_nEditPending carry the state between commands, and the update handlers read only these
 * flags and the image pointers. registerWorkImageCommands wires each id to a fresh object made for
 * g_pDoc on every call.
 */
#include "WorkImageEffects.h"

#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CFwImage.h"
#include "CPhotoFilterDlg.h"
#include "ColourValues.h"
#include "CommandScope.h"
#include "CommandTable.h"
#include "DialogRecord.h"
#include "DocumentUi.h"
#include "EffectRunner.h"
#include "KernelValues.h"
#include "MessageSink.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "WorkIds.h"

#include <cstring>

namespace {

// What each effect opens and how its row is named.
struct EffectSpec {
    WorkEffect effect;
    int id;
    // Class name passed to runSettingsDialog to choose the dialog.
    const char* dialogClass;
    // Copied into DialogValues::mode before the dialog opens, and used by RowText for the value
    // labels.
    int mode;
    const char* name;  // null: no row
};

// One row for each of the eight WorkEffect values. The blur has no name, so RowText returns empty
// for it and RunEffect adds no row.
constexpr EffectSpec kEffects[] = {
    {WorkEffect::FocusCorrection, ID_WORK_FOCUS_CORRECTION, "CPhotoFilterDlg", 4, "ピント修正"},
    {WorkEffect::GaussianBlur, ID_WORK_GAUSSIAN_BLUR, "CBlurDlg", 4, nullptr},
    {WorkEffect::FineDetail, ID_WORK_FINE_DETAIL, "CPhotoFilterDlg", 6, "精細"},
    {WorkEffect::SkinSmoothing, ID_WORK_SKIN_SMOOTHING, "CPhotoFilterDlg", 7, "美肌"},
    {WorkEffect::Illustration, ID_WORK_ILLUSTRATION, "CPhotoFilterDlg", 8, "イラスト"},
    {WorkEffect::Brightness, ID_WORK_BRIGHTNESS, "CColorAdjustDlg", 6, "明るさ"},
    {WorkEffect::Vividness, ID_WORK_VIVIDNESS, "CColorAdjustDlg", 7, "鮮やかさ"},
    {WorkEffect::NoiseRemoval, ID_WORK_NOISE_REMOVAL, "CPhotoFilterDlg", 9, "ノイズ除去"},
};

// Linear search over kEffects. A value with no row gets the first row, focus correction.
const EffectSpec& specOf(WorkEffect effect)
{
    for (const EffectSpec& desc : kEffects)
        if (desc.effect == effect)
            return desc;
    return kEffects[0];
}

// target := a copy of source, in place when the sizes agree.
void copyPlane(Plane& target, const Plane& source)
{
    // When the sizes agree, the bytes are copied into the existing buffer. Otherwise the target is
    // replaced by a clone of the source.
    if (target.fits(source.width(), source.height()))
        std::memcpy(target.data(), source.data(), source.size());
    else
        target = source.clone();
}

bool currentHasDisplay(const CDextrelDoc& doc)
{
    // True only when both images exist and the current image has a display plane to read.
    return doc.m_pImage && doc.m_pWorkImage && doc.m_pImage->hasPlane(doc.m_pImage->dispPixels);
}

// The member pointer picks the work plane (background or display), so one routine serves both copy
// directions' public wrappers.
bool copyCurrentToWork(CDextrelDoc& doc, Plane CFwImage::*target)
{
    if (!currentHasDisplay(doc))
        return false;
    // The work image takes the current size before the copy, so later size checks against the
    // current image pass.
    doc.m_pWorkImage->width = doc.m_pImage->width;
    doc.m_pWorkImage->height = doc.m_pImage->height;
    copyPlane((*doc.m_pWorkImage).*target, doc.m_pImage->dispPixels);
    return true;
}

// Only a plane of the current image's size may replace its display.
bool copyWorkToCurrent(CDextrelDoc& doc, Plane CFwImage::*source)
{
    // A work plane of another size never reaches the current display; such a copy returns false.
    if (!doc.m_pImage || !doc.m_pWorkImage)
        return false;
    const Plane& plane = (*doc.m_pWorkImage).*source;
    if (!plane.fits(doc.m_pImage->width, doc.m_pImage->height))
        return false;
    copyPlane(doc.m_pImage->dispPixels, plane);
    return true;
}

// The method of the effect on the work image; false when cancelled.
bool applyEffect(CFwImage& work, WorkEffect effect, const DialogValues& v)
{
    // upper is the effect slider and lower is the strength slider. The colour and blur effects
    // read their own records below instead.
    const PhotoFilterValues p = readRecord<PhotoFilterValues>(v);
    const int effectPos = p.upper, strengthPos = p.lower;
    // Strength in tenths: a lower position of 15 gives a factor of 1.5.
    const float factor = static_cast<float>(strengthPos * 0.1);
    switch (effect) {
    case WorkEffect::FocusCorrection: {
        const CPhotoFilterDlg::Kernel kernel = CPhotoFilterDlg::FocusKernel(effectPos);
        // A kernel with n == 0 counts as a failure, and no mask runs.
        return kernel.n > 0 && work.UnsharpMask(kernel.data(), kernel.n, kernel.divisor, factor);
    }
    case WorkEffect::GaussianBlur:
        // The radius is the blur record's position, read against a record whose position starts at
        // 0.
        return work.GaussianBlurCancelable(static_cast<double>(readRecord(v, BlurValues{0}).position));
    case WorkEffect::FineDetail:
        // The unsharp mask sharpens its over plane, which it makes from the
        // background only when there is none. The work image's over plane may
        // hold an earlier picture (a former 精細's input, the canvas at 全削除)
        // or a region fill's pattern: it becomes the picture read now.
        work.CopyBackToOver();
        return work.GaussianUnsharpMask(static_cast<double>(effectPos), factor);
    case WorkEffect::SkinSmoothing:
    // Both effects use the same median method; only their dialog mode, and so their slider values,
    // differ.
    case WorkEffect::Illustration: return work.AdaptiveMedian(effectPos, static_cast<double>(strengthPos));
    case WorkEffect::Brightness:
    case WorkEffect::Vividness:
    {
        // The record is read with a starting record chosen by the dialog mode; its three values go
        // to the HSB change as shorts.
        const auto a = readRecord(v, ColourAdjustValues::start(v.mode));
        return work.ChangeHSBCancelable(static_cast<short>(a.value1), static_cast<short>(a.value2),
                                        static_cast<short>(a.value3));
    }
    // The strength is inverted: a lower position of 56 passes 200.
    case WorkEffect::NoiseRemoval: return work.RemoveImpulseNoise(effectPos, static_cast<double>(256 - strengthPos));
    }
    // Reached only for a value outside the switch; it counts as a failed effect.
    return false;
}

std::string fileNameOf(const std::string& path)
{
    // Only '/' separates folders. For example, "/a/b.jpg" gives "b.jpg", and a path without a
    // slash is returned whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// ---- Plane copies ---------------------------------------------------------------

bool WorkImageEffects::CopyCurrentToWorkBackPixels(CDextrelDoc& doc)
{
    return copyCurrentToWork(doc, &CFwImage::backPixels);
}

bool WorkImageEffects::CopyCurrentToWorkDispPixels(CDextrelDoc& doc)
{
    return copyCurrentToWork(doc, &CFwImage::dispPixels);
}

bool WorkImageEffects::CopyWorkDispToCurrent(CDextrelDoc& doc)
{
    return copyWorkToCurrent(doc, &CFwImage::dispPixels);
}

bool WorkImageEffects::CopyWorkBackToCurrent(CDextrelDoc& doc)
{
    return copyWorkToCurrent(doc, &CFwImage::backPixels);
}

// ---- Effects ----------------------------------------------------------------------

std::string WorkImageEffects::RowText(WorkEffect effect, const DialogValues& values)
{
    // Returns an empty row when the effect has no name, as for the blur.
    const EffectSpec& desc = specOf(effect);
    if (!desc.name)
        return {};
    const std::string name = desc.name;
    switch (effect) {
    case WorkEffect::Brightness:
        // Brightness shows the raw value at index 2. A value of 20 gives "明るさ ( 効果：20 )".
        return name + " ( 効果：" + std::to_string(values.at(2)) + " )";
    case WorkEffect::Vividness:
        // Vividness shows the raw value at index 1.
        return name + " ( 効果：" + std::to_string(values.at(1)) + " )";
    default: {
        // The photo-filter effects show both sliders through the dialog's own labels for the mode.
        const PhotoFilterValues p = readRecord<PhotoFilterValues>(values);
        return name + " ( 効果：" + CPhotoFilterDlg::upperText(desc.mode, p.upper).toStdString() +
               " , 強度：" + CPhotoFilterDlg::lowerText(desc.mode, p.lower).toStdString() + " )";
    }
    }
}

void WorkImageEffects::RunEffect(WorkEffect effect)
{
    // Does nothing while busy, without a work image, or inside another command's scope.
    if (doc_.m_bBusy || !doc_.m_pWorkImage || CommandScope::running())
        return;
    const EffectSpec& desc = specOf(effect);
    DialogValues values;
    // The mode is set before the dialog runs, so the dialog opens on this effect's controls.
    values.mode = desc.mode;
    if (!effectUi().runSettingsDialog({desc.dialogClass, desc.mode}, values))
        return;
    // The dialog ran modally: the document may have lost either image meanwhile.
    if (!currentHasDisplay(doc_))
        return;
    DocumentUi& ui = documentUi();
    // The busy flag also disables every update handler below while the method runs.
    doc_.m_bBusy = 1;
    ui.showProcessingDlg();
    CopyCurrentToWorkBackPixels(doc_);
    // The unsharp mask leaves a band at the edges unwritten: it shows the
    // current image there, not whatever the display held before.
    CopyCurrentToWorkDispPixels(doc_);
    const bool ok = applyEffect(*doc_.m_pWorkImage, effect, values);
    // The blurs leave an intermediate pass in the background; it must hold
    // the effect's input, which a revoke copies back.
    CopyCurrentToWorkBackPixels(doc_);
    if (!ok) {
        // The cancel has hidden the processing dialog; a refused kernel has not.
        CopyCurrentToWorkDispPixels(doc_);
        InvalidateWorkPane(false);
        ui.hideProcessingDlg();
        doc_.m_bBusy = 0;
        return;
    }
    doc_.m_bShowingBefore = 0;
    ui.hideProcessingDlg();
    InvalidateWorkPane(false);
    const std::string row = RowText(effect, values);
    if (!row.empty())
        ui.insertListRow(row, 0);
    doc_.m_bBusy = 0;
    // The blur leaves m_nEditPending as it was, so it neither enables confirm nor disables revoke.
    if (effect != WorkEffect::GaussianBlur)
        doc_.m_nEditPending = 1;
}

// ---- Confirm and revoke -------------------------------------------------------------

void WorkImageEffects::OnConfirmPreview()
{
    // Confirm needs the current image, and a work display of the current size, so
    // copyWorkToCurrent cannot refuse after the busy flag is set.
    if (doc_.m_bBusy || !doc_.m_pWorkImage || CommandScope::running() || !doc_.m_pImage)
        return;
    if (!doc_.m_pWorkImage->dispPixels.fits(doc_.m_pImage->width, doc_.m_pImage->height) ||
        !doc_.m_pImage->hasPlane(doc_.m_pImage->dispPixels))
        return;
    doc_.m_bBusy = 1;
    // Saves the current display in the work background before it is overwritten; this copy is what
    // revoke restores.
    CopyCurrentToWorkBackPixels(doc_);
    CopyWorkDispToCurrent(doc_);
    InvalidateImageRect();
    // -1 disables confirm and enables revoke through the update handlers.
    doc_.m_nEditPending = -1;
    doc_.m_bBusy = 0;
    documentUi().insertListRow("編集を確定", 0);
}

void WorkImageEffects::OnRevokeConfirm()
{
    if (doc_.m_bBusy || !doc_.m_pWorkImage || CommandScope::running())
        return;
    // The busy flag is cleared before the result is checked, so a refused copy leaves the document
    // usable.
    doc_.m_bBusy = 1;
    const bool copied = CopyWorkBackToCurrent(doc_);
    doc_.m_bBusy = 0;
    if (!copied)
        return;
    InvalidateImageRect();
    // 1 enables confirm again on the work display, which the confirm left unchanged.
    doc_.m_nEditPending = 1;
    documentUi().insertListRow("確定の取り消し", 0);
}

// ---- Saves ----------------------------------------------------------------------------

void WorkImageEffects::SaveImage(bool right)
{
    if (doc_.m_bBusy || CommandScope::running())
        return;
    // right selects the work image and left selects the current image.
    CFwImage* image = right ? doc_.m_pWorkImage.get() : doc_.m_pImage.get();
    if (!image)
        return;
    DocumentUi& ui = documentUi();
    const std::string path = ui.saveFileName(".jpg", "名称未設定", "Jpegファイル(*.jpg)|*.jpg||");
    // An empty path means the file dialog was dismissed.
    if (path.empty())
        return;
    CommandScope scope;
    doc_.m_bBusy = 1;
    // The whole chosen path: the dialog does not change the current folder.
    if (!image->SaveJpeg(path.c_str())) {
        // The frame is re-enabled before the failure message is shown.
        scope.enableFrame();
        platform::messageSink().message(platform::loadString(IDS_SAVE_FAILED));
        ui.invalidateView();
        doc_.m_bBusy = 0;
        return;
    }
    if (right)
        InvalidateWorkPane(true);
    else
        ui.invalidateView();
    scope.enableFrame();
    // The row names the side and the file name only, for example "左の画像を保存 ( b.jpg )".
    ui.insertListRow(std::string(right ? "右の画像を保存" : "左の画像を保存") + " ( " + fileNameOf(path) + " )", 0);
    doc_.m_bBusy = 0;
}

// ---- Update handlers ------------------------------------------------------------------

bool WorkImageEffects::OnUpdatePreviewEffect() const
{
    // Base condition for the work commands: not busy and a work image exists.
    return !doc_.m_bBusy && doc_.m_pWorkImage;
}

bool WorkImageEffects::OnUpdateConfirmPreview() const
{
    // Confirm is enabled only while a result waits (m_nEditPending 1).
    return OnUpdatePreviewEffect() && doc_.m_nEditPending > 0;
}

bool WorkImageEffects::OnUpdateRevokeConfirm() const
{
    // Revoke is enabled only after a confirm (m_nEditPending -1).
    return OnUpdatePreviewEffect() && doc_.m_nEditPending < 0;
}

bool WorkImageEffects::OnUpdateSaveRightImage() const
{
    // Saving is possible in either state; it is disabled only at 0, before any effect.
    return OnUpdatePreviewEffect() && doc_.m_nEditPending != 0;
}

bool WorkImageEffects::OnUpdateSaveLeftImage() const
{
    return !doc_.m_bBusy && doc_.m_pImage && doc_.m_nEditPending != 0;
}

bool WorkImageEffects::OnUpdateSavePhotoMosaicCell() const
{
    // Disabled while the capture timer runs, the capture-range window is shown, or the before view
    // is showing.
    return doc_.m_pImage && !doc_.m_bBusy && !documentUi().captureTimerRunning() && !CaptureRangeShown() &&
           doc_.m_bShowingBefore == 0;
}

void WorkImageEffects::InvalidateImageRect()
{
    // With no view there is nothing to repaint.
    if (g_pView)
        g_pView->InvalidateRect(g_pView->GetImageRect(), true);
}

bool WorkImageEffects::CaptureRangeShown() const
{
    return g_pView && g_pView->m_bRangeWindowShown != 0;
}

// ---- Registration -------------------------------------------------------------------

void registerWorkImageCommands(platform::CommandTable& table, WorkImageMaker make, bool keepCellHandler)
{
    // Without a program maker, the shared class is used.
    if (!make)
        make = [](CDextrelDoc& doc) { return std::make_unique<WorkImageEffects>(doc); };
    using Handler = void (WorkImageEffects::*)();
    using Update = bool (WorkImageEffects::*)() const;
    // Each update check builds a new object from make, so a program's subclass and its virtual
    // repaints are used there too.
    const auto setUpdate = [&table, make](int id, Update update) {
        table.setUpdate(id, [make, update](platform::CmdUI& ui) {
            // Disabled when there is no document.
            ui.Enable(g_pDoc && ((*make(*g_pDoc)).*update)());
        });
    };
    const auto bind = [&table, make, setUpdate](int id, Handler handler, Update update) {
        // The handler also builds its own object for the document current at the time of the call.
        table.setHandler(id, [make, handler] {
            if (g_pDoc)
                ((*make(*g_pDoc)).*handler)();
        });
        setUpdate(id, update);
    };
    bind(ID_WORK_FOCUS_CORRECTION, &WorkImageEffects::OnPreviewFocusCorrection,
         &WorkImageEffects::OnUpdatePreviewEffect);
    bind(ID_WORK_GAUSSIAN_BLUR, &WorkImageEffects::OnPreviewGaussianBlur, &WorkImageEffects::OnUpdatePreviewEffect);
    bind(ID_WORK_FINE_DETAIL, &WorkImageEffects::OnPreviewFineDetail, &WorkImageEffects::OnUpdatePreviewEffect);
    bind(ID_WORK_SKIN_SMOOTHING, &WorkImageEffects::OnPreviewSkinSmoothing, &WorkImageEffects::OnUpdatePreviewEffect);
    bind(ID_WORK_ILLUSTRATION, &WorkImageEffects::OnPreviewIllustration, &WorkImageEffects::OnUpdatePreviewEffect);
    bind(ID_WORK_BRIGHTNESS, &WorkImageEffects::OnPreviewBrightness, &WorkImageEffects::OnUpdatePreviewEffect);
    bind(ID_WORK_VIVIDNESS, &WorkImageEffects::OnPreviewVividness, &WorkImageEffects::OnUpdatePreviewEffect);
    bind(ID_WORK_NOISE_REMOVAL, &WorkImageEffects::OnPreviewNoiseRemoval, &WorkImageEffects::OnUpdatePreviewEffect);
    bind(ID_WORK_CONFIRM_PREVIEW, &WorkImageEffects::OnConfirmPreview, &WorkImageEffects::OnUpdateConfirmPreview);
    bind(ID_WORK_REVOKE_CONFIRM, &WorkImageEffects::OnRevokeConfirm, &WorkImageEffects::OnUpdateRevokeConfirm);
    bind(ID_WORK_SAVE_RIGHT_IMAGE, &WorkImageEffects::OnSaveRightImage, &WorkImageEffects::OnUpdateSaveRightImage);
    bind(ID_WORK_SAVE_LEFT_IMAGE, &WorkImageEffects::OnSaveLeftImage, &WorkImageEffects::OnUpdateSaveLeftImage);
    // The empty handler only fills the id when the program has no handler of its own; the update
    // handler below is set in either case.
    if (!keepCellHandler)
        table.setHandler(ID_PHOTOMOSAIC_SAVE_CELL, [] {});
    setUpdate(ID_PHOTOMOSAIC_SAVE_CELL, &WorkImageEffects::OnUpdateSavePhotoMosaicCell);
}
