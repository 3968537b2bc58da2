#include "CutoutProgram.h"

#include "CCutoutDoc.h"
#include "CCutoutFrame.h"
#include "CFwImage.h"

#include "EffectRunner.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "RowHost.h"
#include "ScalmarkIds.h"
#include "SensitivityDlg.h"
#include "SensitivityProfile.h"
#include "WorkFolder.h"
#include "WorkIds.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

CutoutProgram::CutoutProgram() : strings_(sharedStrings())
{
    strings_[AFX_IDS_APP_TITLE] = "Scalmark";
    strings_[IDR_MAINFRAME] = "Dextrel\n\nDexl\nDexl ﾌｧｲﾙ (*.dxl)\n.dxl\nDextrel.Document\nDexl Document";
    strings_[IDS_STEP_FILE_PREFIX] = "tusar_temp_";
    strings_[IDS_HELP_VIDEO_URL] = "https://quenvale.example/video/scalmark";
}

AboutTexts CutoutProgram::aboutTexts() const
{
    return {QStringLiteral("バージョン情報"), QStringLiteral("Scalmark 1.3.0"),
            QStringLiteral("Copyright (C) Quenvale"), QString()};
}

namespace {

// Scalmark's step writer delivers events and nothing else of the row step
// (rawWriteEventsOnly): it never ends the progress the command showed. The
// step ends it here, as the shared writer does, so that a finished command
// leaves no bar and no operation name behind.
class CutoutEffectProgram final : public EffectProgram {
public:
    bool recordStep(CDextrelDoc& doc, const std::string& name) const override
    {
        const bool recorded = EffectProgram::recordStep(doc, name);
        platform::rowHost().endProgress();
        return recorded;
    }
};

} // namespace

void CutoutProgram::install() const
{
    ProgramTraits::install();
    static const CutoutEffectProgram effects;
    setEffectProgram(&effects);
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
    t.toolBars = {{220, ToolBarSpec::Edge::Right, {ID_APP_EXIT, 0, ID_CUTOUT_GO_TO_LAYOUT, 0, ID_LIST_BAR_SHOW}},
                  {222, ToolBarSpec::Edge::Left, {ID_FILE_OPEN_CATCH_PHOTO, ID_REGION_CUT_OUT}}};
    t.bottomBarBetweenSideBars = true;
    t.listBarEdge = ToolBarSpec::Edge::Left;
    t.listBarFromProfile = false;
    t.keepCaption = true;
    t.listBarCommands = false;
    t.toolIcons = {{ID_APP_EXIT, "exit"},
                   {ID_CUTOUT_GO_TO_LAYOUT, "next"},
                   {ID_LIST_BAR_SHOW, "list"},
                   {ID_FILE_OPEN_CATCH_PHOTO, "open"},
                   {ID_REGION_CUT_OUT, "cut"}};
    t.commandTexts = {{ID_APP_EXIT, QStringLiteral("終了")},
                      {ID_CUTOUT_GO_TO_LAYOUT, QStringLiteral("レイアウト画面に進む")},
                      {ID_LIST_BAR_SHOW, QStringLiteral("図形リストを表示")},
                      {ID_FILE_OPEN_CATCH_PHOTO, QStringLiteral("釣果写真を開く")},
                      {ID_CUTOUT_OPEN_SAMPLE_PHOTO, QStringLiteral("サンプル画像を開く")},
                      {ID_REGION_CUT_OUT, QStringLiteral("切り抜く")},
                      {ID_POINT_SET_SAVE, QStringLiteral("ポイントの保存")},
                      {ID_POINT_SET_LOAD, QStringLiteral("ポイントの読み込み")},
                      {ID_POINTS_DELETE_ALL, QStringLiteral("全削除")},
                      {ID_POINT_BASE_COLOR, QStringLiteral("ポイント色")},
                      {ID_POINT_ADD_SENSITIVITY, QStringLiteral("ポイント追加の感度")},
                      {ID_SPLIT_TWO_COLUMNS, QStringLiteral("左1、右２")},
                      {ID_SPLIT_THREE_COLUMNS, QStringLiteral("横３分割")},
                      {ID_HELP_VIDEO, QStringLiteral("Scalmark完全解説")},
                      {ID_START_OTHER_LAYOUTER, QStringLiteral("ドローを起動")},
                      {ID_HELP_EXPLANATION, QStringLiteral("使い方")},
                      {ID_APP_ABOUT, QStringLiteral("バージョン情報...")},
                      {ID_NEXT_PANE, QStringLiteral("次のペイン")},
                      {ID_PREV_PANE, QStringLiteral("前のペイン")}};
    // F6 and Shift+F6 move between the panes; Ctrl+P prints (New, Open and
    // Save are the application's).
    t.accelerators = {{ID_NEXT_PANE, QKeySequence(Qt::Key_F6)},
                      {ID_PREV_PANE, QKeySequence(Qt::SHIFT | Qt::Key_F6)},
                      {ID_FILE_PRINT, QKeySequence(Qt::CTRL | Qt::Key_P)}};
    return t;
}

std::unique_ptr<CMainFrame> CutoutProgram::createFrame() const
{
    auto frame = std::make_unique<CCutoutFrame>(frameTraits());
    if (!frame->Create())
        return nullptr;
    return frame;
}
