/*
 * Puts Scalmark's handlers for save as, open work image and resize into the frame's command table;
 * each handler does nothing without a document (g_pDoc). Save as sets up the progress bar before
 * writing the display. Open work image refits the remainder pane after the shared open. Resize
 * reuses the shared effect command with only its run swapped for a nearest-neighbour form that
 * steps rows.
 */
#include "CutoutOtherCommands.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CPaneView.h"
#include "CommandScope.h"
#include "CommandTable.h"
#include "DialogRecord.h"
#include "DocumentUi.h"
#include "EffectRunner.h"
#include "KernelValues.h"
#include "MessageSink.h"
#include "PhotoMosaicRun.h"
#include "Numeric.h"
#include "ResourceIds.h"
#include "RowHost.h"
#include "StringTable.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kResizeCommand = ID_IMAGE_RESIZE;

// Scalmark's resize row: the shared one with the nearest-neighbour form
// stepping its rows; the bilinear form stays the shared method.
void resizeWithRowSteps(CFwImage& image, const DialogValues& v)
{
    const ResizeValues r = readRecord(v, ResizeValues::start(image.width, image.height));
    const int w = clampedSide(r.width), h = clampedSide(r.height);
    if (r.bilinear())
        image.ResizeBilinear(w, h);
    else
        ResizeNearestWithRowSteps(image, w, h);
}

} // namespace

void ResizeNearestWithRowSteps(CFwImage& image, int newWidth, int newHeight)
{
    // Refuses a side below 1 or an empty back plane and leaves the image untouched.
    if (newWidth < 1 || newHeight < 1 || image.IsBackEmpty())
        return;
    const int W = image.width, H = image.height;
    // Scale over W - 1; the max keeps a 1-pixel side from dividing by zero. Example: W = 5,
    // newWidth = 8 gives sx = 2, so x = 3 reads column trunc(1.5 + 0.5) = 2, and x = 7 reads
    // trunc(4.0) = 4.
    const double sx = static_cast<double>(newWidth) / std::max(W - 1, 1);
    const double sy = static_cast<double>(newHeight) / std::max(H - 1, 1);
    // Byte offsets (3 bytes a pixel) of each new column's source, worked out once and reused on
    // every row.
    std::vector<std::size_t> srcAt(static_cast<std::size_t>(newWidth));
    for (int x = 0; x < newWidth; ++x)
        srcAt[static_cast<std::size_t>(x)] =
            3 * static_cast<std::size_t>(std::clamp(platform::truncToInt(x / sx + 0.5), 0, W - 1));
    const Plane& back = image.backPixels;
    Plane disp = Plane::allocate(newWidth, newHeight, true);
    platform::forEachRow(newHeight, [&](int y) {
        const BYTE* src = back.row(std::clamp(platform::truncToInt(y / sy + 0.5), 0, H - 1));
        BYTE* d = disp.row(y);
        for (int x = 0; x < newWidth; ++x)
            std::copy_n(src + srcAt[static_cast<std::size_t>(x)], 3, d + 3 * static_cast<std::size_t>(x));
    });
    // Only the display plane is replaced; the back plane keeps the old size.
    image.width = newWidth;
    image.height = newHeight;
    image.dispPixels = std::move(disp);
}

void OnSaveImageAsWithProgress(CDextrelDoc& doc)
{
    // A no-op while another command runs or when the document cannot save.
    if (CommandScope::running() || !doc.CanSaveImageAs())
        return;
    DocumentUi& ui = documentUi();
    const std::string path = ui.saveFileName(
        ".bmp", "無題", "bmpファイル|*.bmp|Jpegファイル(*.jpg)|*.jpg|PNGファイル(*.png)|*.png||");
    if (path.empty())
        return;
    CommandScope scope;
    platform::RowHost& host = platform::rowHost();
    host.setOperationName("保存　：　”" + path + "”");
    host.setProgressRange(0, doc.m_pImage->height);
    if (!host.progressVisible())
        host.beginProgress();
    const int saveType = CDextrelDoc::SaveTypeForPath(path);
    // An unknown extension is reported as a failed save.
    if (saveType < 0 || !doc.m_pImage->SaveFile(path.c_str(), saveType)) {
        scope.enableFrame();
        platform::messageSink().message(platform::loadString(IDS_SAVE_FAILED));
    }
    // Runs after a failure too.
    ui.pictureChanged();
    ui.invalidateView();
}

void OnOpenWorkImageAndRefit(CDextrelDoc& doc)
{
    doc.OnOpenWorkImage();
    refitPane(g_pDKPView);
}

void refitPane(CPaneView* pane)
{
    if (!pane)
        return;
    pane->UpdateFitZoom();
    pane->UpdateScrollSizes();
    pane->Invalidate(true);
}

void registerCutoutOtherCommands(platform::CommandTable& table)
{
    table.setHandler(ID_FILE_SAVE_IMAGE_AS, [] {
        if (g_pDoc)
            OnSaveImageAsWithProgress(*g_pDoc);
    });
    table.setHandler(ID_FILE_OPEN_WORK_IMAGE, [] {
        if (g_pDoc)
            OnOpenWorkImageAndRefit(*g_pDoc);
    });
    // Without a shared resize command, no Scalmark handler is set.
    if (const EffectCommand* shared = effectProgram().find(kResizeCommand)) {
        // A copy keeps the shared command's other fields; only run changes.
        EffectCommand row = *shared;
        row.run = resizeWithRowSteps;
        table.setHandler(kResizeCommand, [row] {
            if (g_pDoc)
                runEffectCommand(*g_pDoc, row);
        });
    }
    registerPhotoMosaicCommands(table);
}
