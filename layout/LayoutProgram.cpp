#include "LayoutProgram.h"

#include "CDextrelApp.h"
#include "LayoutFrame.h"
#include "LayoutView.h"
#include "Profile.h"
#include "SensitivityDlg.h"
#include "SensitivityProfile.h"
#include "ShapeModel.h"
#include "WorkFolder.h"

void LayoutProgram::install() const
{
    ProgramTraits::install();
    registerPointSensitivityDialog(PointSensitivityLook::layoutProgram());
}

LayoutProgram::LayoutProgram() : strings_(sharedStrings())
{
    strings_[57344] = "ScalmarkL";
    strings_[128] = "Wimbrel\n\nWimbo\nWimbrel ﾌｧｲﾙ (*.wbx)\n.wbx\nWimbrel.Document\nWimbrelイメージ";
    strings_[61451] = "tusar_temp_";
}

AboutTexts LayoutProgram::aboutTexts() const
{
    return {QString(), QStringLiteral("レイアウトアプリケーション"), QStringLiteral("Copyright (C) Quenvale"),
            QStringLiteral("バージョン 1")};
}

std::string LayoutDocument::pointFileName(const CDextrelDoc& doc, int i)
{
    return doc.m_strTempFolder + "/point_" + std::to_string(i) + ".pts";
}

void LayoutDocument::construct(CDextrelDoc& doc) const
{
    platform::Profile& profile = platform::profile();
    doc.m_nLimitDistance = ReadLimitDistanceProfile(kLayoutSensitivityMaximum);
    // Read and not used: the canvas is always white.
    profile.getInt("color", "back_color", 0xFFFFFF);
    doc.m_backColor = {255, 255, 255};
    doc.m_objectColor = profileColor("object_color", 0);
    doc.m_bAutoRender = 1;
    doc.m_pointBaseColor = profileColor("point_base", 0xFFFFFF);
    doc.m_lineBaseColor = profileColor("line_base", 0);
    doc.CreateWorkFolder();
    doc.m_strCaptureFolder.clear();
    doc.m_bBusy = 0;
    doc.m_bFishImported = 0;
    doc.m_nCurShape = -1;

    // Point files a crashed run left behind: indices 0 to the profile's counter.
    const int count = profile.getInt("counter", "m_new_point_set_yobidashi_count", 0);
    if (count >= 0)
        platform::removeNumberedFiles(doc.m_strTempFolder, "point_", ".pts", 0, count);
    profile.writeInt("counter", "m_new_point_set_yobidashi_count", 0);
    doc.m_nPointFileCount = 0;
    doc.m_bLoadedFromFile = 0;
    doc.m_bFlipHorizontal = doc.m_bFlipVertical = 0;
    ShapeModel::attach(doc);
}

bool LayoutDocument::loadDocumentFile(CDextrelDoc& doc, const std::string& path) const
{
    ShapeModel* model = ShapeModel::of(&doc);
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
    return app && app->OnFileSave();
}

void LayoutDocument::destroy(CDextrelDoc& doc) const
{
    doc.m_pCompositePanel = nullptr;
    doc.DeleteMosaicTempFiles();
    for (std::size_t i = 0; i < doc.m_shapeNames.size(); ++i)
        platform::removeFileIfReadable(pointFileName(doc, static_cast<int>(i)));
    platform::removeFileIfReadable(doc.MakeUndoFileName(0));
    platform::removeFileIfReadable(doc.MakeUndoFileName(1));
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
    FrameTraits t;
    t.toolBars = {{239, ToolBarSpec::Edge::Right, {33233, 0, 33230, 0, 33233}},
                  {237, ToolBarSpec::Edge::Left, {33188, 33187, 33190, 33179, 33180}}};
    t.listBarEdge = ToolBarSpec::Edge::Right;
    t.listBarFromProfile = false;
    t.sizeClearsViewModes = true;
    t.toolIcons = {{33233, "go-previous", "previous"},
                   {33230, "go-next", "next"},
                   {33188, "", "move"},
                   {33187, "object-rotate-right", "rotate"},
                   {33190, "zoom-in", "zoom"},
                   {33179, "object-flip-horizontal", "flip-horizontal"},
                   {33180, "object-flip-vertical", "flip-vertical"}};
    t.commandTexts = {{33233, QStringLiteral("切り抜き画面に戻る")},
                      {33230, QStringLiteral("編集画面に進む")},
                      {33188, QStringLiteral("マウスドラッグで移動")},
                      {33187, QStringLiteral("マウスホイールで回転")},
                      {33190, QStringLiteral("マウスホイールで拡大縮小")},
                      {33179, QStringLiteral("水平に反転")},
                      {33180, QStringLiteral("垂直に反転")},
                      {33191, QStringLiteral("編集の確定")},
                      {33208, QStringLiteral("編集のキャンセル")},
                      {33072, QStringLiteral("合成の方法")},
                      {57607, QStringLiteral("印刷")}};
    t.accelerators = {{57607, QKeySequence(Qt::CTRL | Qt::Key_P)}};
    return t;
}

// Context menu 229: the view shows its first pop-up while a wheel edit is
// pending.
MenuSpec layoutContextMenu()
{
    return {QString(), {33191, 33208}};
}

std::unique_ptr<CMainFrame> LayoutProgram::createFrame() const
{
    static FrameShapeHost host;
    auto frame = std::make_unique<CLayoutFrame>(frameTraits());
    if (!frame->Create())
        return nullptr;
    setShapeHost(&host);
    return frame;
}
