/*
 * Supplies the layout program's traits and its document lifecycle. The traits cover the string
 * overrides, the about texts, the frame's tool bars, icons, command texts and print accelerator,
 * and frame creation, which also installs one shape host shared by the process.
 * LayoutDocument::construct resets the document's fields from the profile, removes point files a
 * crashed run left, and only then attaches the shape model. Loading and saving hand the document
 * file to that model, and report false when no model is attached. destroy removes each shape's
 * point file, the two undo files and the step history, and detaches the model last, after
 * everything else has run.
 */
#include "LayoutProgram.h"

#include "CDextrelApp.h"
#include "LayoutFrame.h"
#include "LayoutSteps.h"
#include "LayoutView.h"
#include "PlakettIds.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "SensitivityDlg.h"
#include "SensitivityProfile.h"
#include "ShapeModel.h"
#include "WorkFolder.h"

// Runs the base installation before registering the point-sensitivity dialog with the layout
// program's look, so the layout look is registered on top of whatever the base installs.
void LayoutProgram::install() const
{
    ProgramTraits::install();
    registerPointSensitivityDialog(PointSensitivityLook::layoutProgram());
}

// Starts from the shared strings and overrides only three entries: the title, the main frame's
// document description and the step file prefix.
LayoutProgram::LayoutProgram() : strings_(sharedStrings())
{
    strings_[AFX_IDS_APP_TITLE] = "ScalmarkL";
    strings_[IDR_MAINFRAME] = "Wimbrel\n\nWimbo\nWimbrel ﾌｧｲﾙ (*.wbx)\n.wbx\nWimbrel.Document\nWimbrelイメージ";
    // Its own step files: Scalmark's "tusar_temp_" steps lie in the same work
    // folder while both run, and neither may replace or delete the other's.
    strings_[IDS_STEP_FILE_PREFIX] = "wbx_temp_";
}

AboutTexts LayoutProgram::aboutTexts() const
{
    // Four about texts, the first left empty.
    return {QString(), QStringLiteral("レイアウトアプリケーション"), QStringLiteral("Copyright (C) Quenvale"),
            QStringLiteral("バージョン 1")};
}

std::string LayoutDocument::pointFileName(const CDextrelDoc& doc, int i)
{
    // The temp folder is joined with a '/' as it stands: for a folder "tmp" and i = 3 the name is
    // "tmp/point_3.pts".
    return doc.m_strTempFolder + "/point_" + std::to_string(i) + ".pts";
}

void LayoutDocument::construct(CDextrelDoc& doc) const
{
    platform::Profile& profile = platform::profile();
    // The limit distance is capped by the layout program's own sensitivity maximum.
    doc.m_nLimitDistance = ReadLimitDistanceProfile(kLayoutSensitivityMaximum);
    // Read and not used: the canvas is always white.
    profile.getInt("color", "back_color", 0xFFFFFF);
    doc.m_backColor = {255, 255, 255};
    // Profile colours with their defaults: object and line colours 0, the point base colour
    // 0xFFFFFF.
    doc.m_objectColor = profileColor("object_color", 0);
    doc.m_bAutoRender = 1;
    doc.m_pointBaseColor = profileColor("point_base", 0xFFFFFF);
    doc.m_lineBaseColor = profileColor("line_base", 0);
    doc.CreateWorkFolder();
    doc.m_strCaptureFolder.clear();
    doc.m_bBusy = 0;
    doc.m_bFishImported = 0;
    // -1: no shape is current until one is selected.
    doc.m_nCurShape = -1;

    // Point files a crashed run left behind: indices 0 to the profile's counter.
    const int count = profile.getInt("counter", "m_new_point_set_yobidashi_count", 0);
    // A negative counter removes nothing. The counter is reset to 0 either way, so this run's
    // point numbering starts again from 0, as m_nPointFileCount does.
    if (count >= 0)
        platform::removeNumberedFiles(doc.m_strTempFolder, "point_", ".pts", 0, count);
    profile.writeInt("counter", "m_new_point_set_yobidashi_count", 0);
    doc.m_nPointFileCount = 0;
    doc.m_bLoadedFromFile = 0;
    doc.m_bFlipHorizontal = doc.m_bFlipVertical = 0;
    // Attached after every field above is set, so the model starts from the reset document.
    ShapeModel::attach(doc);
}

bool LayoutDocument::loadDocumentFile(CDextrelDoc& doc, const std::string& path) const
{
    ShapeModel* model = ShapeModel::of(&doc);
    // False when the document has no shape model; otherwise the model's own result.
    return model && model->LoadDocumentFile(path);
}

bool LayoutDocument::saveDocumentFile(CDextrelDoc& doc, const std::string& path) const
{
    ShapeModel* model = ShapeModel::of(&doc);
    return model && model->SaveDocumentFile(path);
}

bool LayoutDocument::saveModified(CDextrelDoc&) const
{
    CDextrelApp* app = AfxGetApp();
    // Saving a modified document goes through the application's file-save command; without an
    // application object it reports failure.
    return app && app->OnFileSave();
}

void LayoutDocument::destroy(CDextrelDoc& doc) const
{
    // Every file below is named from the document's folders, so all of them are removed before
    // RemoveWorkFolder. The model is detached last, after everything that may still use it.
    doc.m_pCompositePanel = nullptr;
    doc.DeleteMosaicTempFiles();
    // One point file per entry of m_shapeNames, where entry i names point_i.pts.
    for (std::size_t i = 0; i < doc.m_shapeNames.size(); ++i)
        platform::removeFileIfReadable(pointFileName(doc, static_cast<int>(i)));
    platform::removeFileIfReadable(doc.MakeUndoFileName(0));
    platform::removeFileIfReadable(doc.MakeUndoFileName(1));
    DiscardAllSteps(doc);
    doc.RemoveWorkFolder();
    doc.ClearPhotoMosaicLists();
    doc.DeleteImages();
    // The placement record is the filter program's input: it stays while
    // another program runs, and the last program out empties the folder.
    if (!platform::otherProgramRunning(doc.m_strWorkFolder, "Plakett"))
        platform::removeFileIfReadable(doc.WorkFilePath("wbx_size.tmp"));
    doc.RemoveWorkFolder();
    ShapeModel::detach(doc);
}

// Plakett's frame: bottom bar, tool bar 239 at the right, the (hidden) shape
// list, tool bar 237 at the left; no caption; Ctrl+P prints.
FrameTraits LayoutProgram::frameTraits() const
{
    // Each button's icon and tooltip text are found by its command id in toolIcons and
    // commandTexts.
    FrameTraits t;
    // Tool bar 239 carries the screen-switch commands, and 237 the mouse modes and the two flips.
    t.toolBars = {{239, ToolBarSpec::Edge::Right,
                   {ID_GO_TO_CUTOUT_SCREEN, 0, ID_GO_TO_EDIT_SCREEN, 0, ID_GO_TO_CUTOUT_SCREEN}},
                  {237, ToolBarSpec::Edge::Left,
                   {ID_MODE_DRAG, ID_MODE_ROTATE, ID_MODE_ZOOM, ID_SHAPE_FLIP_HORIZONTAL, ID_SHAPE_FLIP_VERTICAL}}};
    t.listBarEdge = ToolBarSpec::Edge::Right;
    // The list bar's edge is fixed here and not read from the profile.
    t.listBarFromProfile = false;
    t.sizeClearsViewModes = true;
    t.toolIcons = {{ID_GO_TO_CUTOUT_SCREEN, "previous"},
                   {ID_GO_TO_EDIT_SCREEN, "next"},
                   {ID_MODE_DRAG, "move"},
                   {ID_MODE_ROTATE, "rotate"},
                   {ID_MODE_ZOOM, "zoom"},
                   {ID_SHAPE_FLIP_HORIZONTAL, "flip-horizontal"},
                   {ID_SHAPE_FLIP_VERTICAL, "flip-vertical"}};
    // The texts also cover commands on no tool bar: confirm and cancel of the context menu, help
    // and print.
    t.commandTexts = {{ID_GO_TO_CUTOUT_SCREEN, QStringLiteral("切り抜き画面に戻る")},
                      {ID_GO_TO_EDIT_SCREEN, QStringLiteral("編集画面に進む")},
                      {ID_MODE_DRAG, QStringLiteral("マウスドラッグで移動")},
                      {ID_MODE_ROTATE, QStringLiteral("マウスホイールで回転")},
                      {ID_MODE_ZOOM, QStringLiteral("マウスホイールで拡大縮小")},
                      {ID_SHAPE_FLIP_HORIZONTAL, QStringLiteral("水平に反転")},
                      {ID_SHAPE_FLIP_VERTICAL, QStringLiteral("垂直に反転")},
                      {ID_EDIT_CONFIRM, QStringLiteral("編集の確定")},
                      {ID_EDIT_CANCEL, QStringLiteral("編集のキャンセル")},
                      {ID_HELP_EXPLANATION, QStringLiteral("合成の方法")},
                      {ID_FILE_PRINT, QStringLiteral("印刷")}};
    // Ctrl+P is the only accelerator.
    t.accelerators = {{ID_FILE_PRINT, QKeySequence(Qt::CTRL | Qt::Key_P)}};
    return t;
}

// Context menu 229: the view shows its first pop-up while a wheel edit is
// pending.
MenuSpec layoutContextMenu()
{
    // No title, and two entries: confirm and cancel of a pending wheel edit.
    return {QString(), {ID_EDIT_CONFIRM, ID_EDIT_CANCEL}};
}

std::unique_ptr<CMainFrame> LayoutProgram::createFrame() const
{
    // One host for the whole process, static so that the pointer given to setShapeHost outlives
    // any frame. It is installed only after Create succeeds, so a failed frame leaves the host as
    // it was.
    static FrameShapeHost host;
    auto frame = std::make_unique<CLayoutFrame>(frameTraits());
    if (!frame->Create())
        return nullptr;
    setShapeHost(&host);
    return frame;
}
