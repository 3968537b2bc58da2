/*
 * Registers Plakett's document commands in a command table and implements two of them directly:
 * the background picture import and the shape-set reset with its point-file cleanup. Each handler
 * looks up the current document's shape model when it runs and does nothing when there is none.
 * Most commands forward to a ShapeModel member through bind, and enableWhen ties a command's
 * enabled state to a const ShapeModel predicate. Both free functions return at once while the
 * document's busy flag is set, and the background import holds that flag for its whole run.
 */
#include "LayoutDocumentCommands.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CommandTable.h"
#include "MessageSink.h"
#include "Numeric.h"
#include "PlakettIds.h"
#include "PointAddCommands.h"
#include "RowHost.h"
#include "ShapeHost.h"
#include "ShapeModel.h"
#include "WorkFolder.h"
#include "WorkIds.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Resolved at every call rather than at registration, so the handlers follow whichever document
// g_pDoc points to at that moment.
ShapeModel* currentModel()
{
    return ShapeModel::of(g_pDoc);
}

// False without a document, which leaves both import commands disabled.
bool fishNotImported()
{
    return g_pDoc && g_pDoc->m_bFishImported == 0;
}

} // namespace

void OnOpenBackground(ShapeModel& model)
{
    CDextrelDoc& d = model.doc();
    if (d.m_bBusy)
        return;
    // Set before the file dialog opens, so a command arriving during the dialog returns at once;
    // every exit path below clears it again.
    d.m_bBusy = 1;
    platform::RowHost& rows = platform::rowHost();
    const std::optional<std::string> path =
        shapeHost().askOpenFileName(std::string(), "Jpegファイル(*.jpg)|*.jpg|PNGファイル(*.png)|*.png||");
    CFwImage* canvas = d.m_pImage.get();
    if (!path || !canvas || canvas->width < 1 || canvas->height < 1) {
        d.m_bBusy = 0;
        rows.endProgress();
        return;
    }
    rows.beginWaitCursor();
    rows.enableFrame(false);
    d.m_pBackgroundImage.reset();
    auto picture = std::make_unique<CFwImage>();
    const int W = canvas->width, H = canvas->height;
    rows.beginProgress();
    rows.setProgressRange(0, 3 * H);
    rows.setProgressPos(0);
    // One place that undoes the busy flag, frame lock, wait cursor and progress, shared by the
    // failure and the success path.
    const auto finish = [&] {
        d.m_bBusy = 0;
        rows.enableFrame(true);
        rows.endWaitCursor();
        rows.endProgress();
    };
    if (!picture->OpenImageFile(path->c_str()) || picture->width < 1 || picture->height < 1) {
        rows.enableFrame(true);
        platform::messageSink().message(picture->OpenFailureText("ファイルを開けませんでした。"));
        finish();
        return;
    }
    // The picture keeps its proportions and fills the canvas's width or height.
    const double aspect = static_cast<double>(picture->height) / picture->width;
    // Example: canvas 800x600 and a 1000x500 picture give aspect 0.5; 600/800 = 0.75 > 0.5, so the
    // height becomes trunc(800*0.5) = 400 and the width stays 800. A 500x1000 picture (aspect 2)
    // takes the else branch: width trunc(600/2) = 300, height 600.
    int newWidth = W, newHeight = H;
    if (static_cast<double>(H) / W > aspect)
        newHeight = platform::truncToInt(W * aspect);
    else
        newWidth = platform::truncToInt(H / aspect);
    // Keeps a very thin picture from being resized to zero pixels.
    newWidth = std::max(newWidth, 1);
    newHeight = std::max(newHeight, 1);

    // The canvas display starts all white, so whatever the fitted picture does not cover stays
    // white in the background taken from it below.
    canvas->dispPixels = Plane::allocate(W, H, false);
    std::fill_n(canvas->dispPixels.data(), canvas->dispPixels.size(), std::uint8_t{255});
    picture->CopyDispToBack();
    picture->ResizeBilinear(newWidth, newHeight);
    model.RenderBaseShape(true, picture->dispPixels.data(), picture->width, picture->height);

    auto background = std::make_unique<CFwImage>();
    background->SetDisp(W, H, canvas->dispPixels.data());
    // The file is written before the new image replaces the document's background.
    background->WriteRawImageFile(model.GetBackgroundTempPath().c_str());
    d.m_pBackgroundImage = std::move(background);
    finish();
}

void ResetShapeSetAndPointFiles(ShapeModel& model, bool restartNumbering)
{
    CDextrelDoc& d = model.doc();
    if (d.m_bBusy)
        return;
    // Taken before the reset and before the count is zeroed, so the deletion range uses the old
    // values. Example: count 7 with 3 shapes gives 7.
    const long long last = std::max<long long>(d.m_nPointFileCount, model.shapeCount() - 1LL);
    if (restartNumbering)
        d.m_nPointFileCount = 0;
    // The reset writes the current shape's file once more before it drops
    // the shapes, and then the new base shape's: the files of the dropped
    // shapes go after it. Found by listing the folder: a number read from a
    // document file may be as large as an int goes.
    model.ResetShapeSet();
    // Starts at the shape count after the reset, which keeps the files just written for the
    // remaining shapes.
    platform::removeNumberedFiles(d.m_strTempFolder, "point_", ".pts", model.shapeCount(), last);
}

void registerLayoutDocumentCommands(platform::CommandTable& table)
{
    using platform::CmdUI;
    const auto bind = [&table](int id, void (ShapeModel::*run)()) {
        table.setHandler(id, [run] {
            if (ShapeModel* model = currentModel())
                (model->*run)();
        });
    };
    const auto enableWhen = [&table](int id, bool (ShapeModel::*when)() const) {
        table.setUpdate(id, [when](CmdUI& ui) {
            const ShapeModel* model = currentModel();
            ui.Enable(model && (model->*when)());
        });
    };
    // Keeps the running shape number, unlike the view's initial update.
    table.setHandler(ID_CANVAS_NEW, [] {
        if (ShapeModel* model = currentModel())
            ResetShapeSetAndPointFiles(*model, false);
    });
    bind(ID_SHAPE_CLEAR_OUTLINE, &ShapeModel::OnClearShapeOutline);
    bind(ID_POINT_COORDS_COPY, &ShapeModel::OnCopyPointCoords);
    // A loaded outline, a pasted point or a point fixed or freed changes the
    // outline as it shows: a pending wheel transform is applied first, or a
    // later confirm or cancel, which starts again from its snapshot about its
    // pivot, would drop or alter the change.
    for (const auto& [id, run] :
         {std::pair{ID_POINT_SET_LOAD, &ShapeModel::LoadPointSet},
          std::pair{ID_POINT_COORDS_PASTE, &ShapeModel::OnPastePointCoords},
          std::pair{ID_POINT_FIX, &ShapeModel::OnFixPoint}, std::pair{ID_POINT_UNFIX, &ShapeModel::OnUnfixPoint}})
        table.setHandler(id, [run = run] {
            if (ShapeModel* model = currentModel()) {
                shapeHost().confirmPendingEdit();
                (model->*run)();
            }
        });
    enableWhen(ID_POINT_COORDS_PASTE, &ShapeModel::OnUpdatePastePointCoords);
    bind(ID_OUTLINE_FILE_SAVE, &ShapeModel::OnSaveOutlineFile);
    bind(ID_FINE_TUNE_MODE, &ShapeModel::OnFineTuneMode);
    bind(ID_BACKGROUND_COLOR, &ShapeModel::OnBackgroundColor);
    bind(ID_POINT_SET_SAVE, &ShapeModel::SavePointSet);
    enableWhen(ID_POINT_SET_SAVE, &ShapeModel::OnUpdateHasOutline);
    enableWhen(ID_POINT_SET_LOAD, &ShapeModel::OnUpdateLoadPointSet);
    bind(ID_SAVE_CUT_IMAGE, &ShapeModel::OnSaveCutImage);
    bind(ID_SAVE_CUT_AWAY_IMAGE, &ShapeModel::OnSaveCutAwayImage);
    bind(ID_SHAPE_RENDER, &ShapeModel::RenderCurrentShape);
    bind(ID_IMPORT_FISH, &ShapeModel::OnImportFish);
    table.setHandler(ID_IMPORT_PICTURE, [] {
        if (ShapeModel* model = currentModel())
            OnOpenBackground(*model);
    });
    // Both imports stay enabled only while the document has no fish imported.
    for (int id : {ID_IMPORT_FISH, ID_IMPORT_PICTURE})
        table.setUpdate(id, [](CmdUI& ui) { ui.Enable(fishNotImported()); });
    // The outline is read at each call; without a model the point-add commands see an empty span.
    registerPointAddCommands(table, PointSensitivityLook::layoutProgram(), []() -> std::span<const platform::Point> {
        if (const ShapeModel* model = currentModel())
            return model->m_outline;
        return {};
    });
}
