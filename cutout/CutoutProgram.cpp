#include "CutoutProgram.h"

#include "CCutoutDoc.h"
#include "CCutoutFrame.h"
#include "CFwImage.h"

#include "Profile.h"
#include "SensitivityDlg.h"
#include "SensitivityProfile.h"
#include "WorkFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

CutoutProgram::CutoutProgram() : strings_(sharedStrings())
{
    strings_[57344] = "Scalmark";
    strings_[128] = "Dextrel\n\nDexl\nDexl ﾌｧｲﾙ (*.dxl)\n.dxl\nDextrel.Document\nDexl Document";
    strings_[61451] = "tusar_temp_";
    strings_[61467] = "https://quenvale.example/video/scalmark";
}

AboutTexts CutoutProgram::aboutTexts() const
{
    return {QStringLiteral("バージョン情報"), QStringLiteral("Scalmark 1.3.0"),
            QStringLiteral("Copyright (C) Quenvale"), QString()};
}

void CutoutProgram::install() const
{
    ProgramTraits::install();
    registerPointSensitivityDialog(PointSensitivityLook::cutoutProgram());
    ImageTraits& traits = imageTraits();
    traits.resizeWithoutProgress = true;
    traits.solidColourBackgroundOnly = true;
    traits.rawWriteEventsOnly = true;
}

std::unique_ptr<CDextrelDoc> CutoutProgram::createDocument() const
{
    return std::make_unique<CCutoutDoc>();
}

void CutoutDocument::construct(CDextrelDoc& doc) const
{
    doc.m_nLimitDistance = ReadLimitDistanceProfile(kCutoutSensitivityMaximum);
    // The cut-out program paints its background colour where the fish is not.
    doc.m_backColor = profileColor("back_color", 0xFFFFFF);
    doc.m_pointBaseColor = profileColor("point_base", 0xFFFFFF);
    doc.m_lineBaseColor = profileColor("line_base", 0);
    doc.m_bAutoRender = 0;
    doc.CreateWorkFolder();
    doc.m_strCaptureFolder.clear();
    doc.m_bBusy = 0;
    doc.m_nEditPending = 0;
}

void CutoutDocument::destroy(CDextrelDoc& doc) const
{
    doc.DeleteMosaicTempFiles();
    platform::removeFileIfReadable(doc.MakeUndoFileName(0));
    platform::removeFileIfReadable(doc.MakeUndoFileName(1));
    // Removed before the hand-over files go, so the folder stays while they exist.
    doc.RemoveWorkFolder();
    doc.ClearPhotoMosaicLists();
    doc.DeleteImages();
    // The hand-over files are the other programs' input: while one of them
    // runs they stay, and the last program out empties the folder.
    if (!platform::otherProgramRunning(doc.m_strWorkFolder, "Scalmark"))
        for (const char* name : {"wux_image.tmp", "wux_pts.tmp", "wux_mask.tmp", "wux_background.tmp"})
            platform::removeFileIfReadable(doc.WorkFilePath(name));
    doc.RemoveWorkFolder();
}

bool CutoutDocument::saveModified(CDextrelDoc& doc) const
{
    auto* cutout = dynamic_cast<CCutoutDoc*>(&doc);
    return !cutout || cutout->SaveChangedOutline();
}

void CutoutDocument::openPictureArgument(CDextrelDoc& doc, const std::string& path) const
{
    const std::filesystem::path file(path);
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* const kPictureExtensions[] = {".jpg", ".jpeg", ".png", ".bmp", ".tif", ".tiff"};
    if (std::find(std::begin(kPictureExtensions), std::end(kPictureExtensions), ext) == std::end(kPictureExtensions))
        return;
    // A photo opened this way starts a new outline as the open commands do:
    // the insert latch of the last one must not keep double-clicks from
    // laying it.
    auto* cutout = dynamic_cast<CCutoutDoc*>(&doc);
    if (cutout && cutout->OpenCatchPhotoFile(path, file.filename().string()))
        cutout->GetUi().clearOutlineClosed();
}

// Scalmark's frame: the rebar along the top, tool bar 220 at the right, tool
// bar 222 at the left, the bottom bar between them, the (hidden) frame list at
// the left; the caption stays.
FrameTraits CutoutProgram::frameTraits() const
{
    FrameTraits t;
    t.reBar = true;
    t.toolBars = {{220, ToolBarSpec::Edge::Right, {57665, 0, 33177, 0, 33181}},
                  {222, ToolBarSpec::Edge::Left, {33098, 33145}}};
    t.bottomBarBetweenSideBars = true;
    t.listBarEdge = ToolBarSpec::Edge::Left;
    t.listBarFromProfile = false;
    t.keepCaption = true;
    t.listBarCommands = false;
    t.toolIcons = {{57665, "application-exit", "exit"},
                   {33177, "go-next", "next"},
                   {33181, "", "list"},
                   {33098, "document-open", "open"},
                   {33145, "edit-cut", "cut"}};
    t.commandTexts = {{57665, QStringLiteral("終了")},
                      {33177, QStringLiteral("レイアウト画面に進む")},
                      {33181, QStringLiteral("図形リストを表示")},
                      {33098, QStringLiteral("釣果写真を開く")},
                      {33183, QStringLiteral("サンプル画像を開く")},
                      {33145, QStringLiteral("切り抜く")},
                      {33150, QStringLiteral("ポイントの保存")},
                      {33151, QStringLiteral("ポイントの読み込み")},
                      {33128, QStringLiteral("全削除")},
                      {33133, QStringLiteral("ポイント色")},
                      {33154, QStringLiteral("ポイント追加の感度")},
                      {33163, QStringLiteral("左1、右２")},
                      {33164, QStringLiteral("横３分割")},
                      {33184, QStringLiteral("Scalmark完全解説")},
                      {33173, QStringLiteral("ドローを起動")},
                      {33072, QStringLiteral("使い方")},
                      {57664, QStringLiteral("バージョン情報...")},
                      {57680, QStringLiteral("次のペイン")},
                      {57681, QStringLiteral("前のペイン")}};
    // F6 and Shift+F6 move between the panes; Ctrl+P prints (New, Open and
    // Save are the application's).
    t.accelerators = {{57680, QKeySequence(Qt::Key_F6)},
                      {57681, QKeySequence(Qt::SHIFT | Qt::Key_F6)},
                      {57607, QKeySequence(Qt::CTRL | Qt::Key_P)}};
    return t;
}

std::unique_ptr<CMainFrame> CutoutProgram::createFrame() const
{
    auto frame = std::make_unique<CCutoutFrame>(frameTraits());
    if (!frame->Create())
        return nullptr;
    return frame;
}
