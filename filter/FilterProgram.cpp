/*
 * Describes the filter program to the shared application: its string table, about texts, frame
 * layout, document and frame factories, and the effects and dialogs installed at start.
 * FilterDocument hooks the document's life: construct sweeps step files an earlier run left, and
 * destroy removes this run's step files, the mask file and the work folder before freeing the
 * images.
 */
#include "FilterProgram.h"
#include "VelloqSettingsDialogs.h"

#include "CFilterDoc.h"
#include "CFwImage.h"
#include "FilterFrame.h"
#include "FilterPainting.h"
#include "GyotakuSettingsDialog.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "VelloqFile.h"
#include "VelloqEffects.h"
#include "VelloqEffectCommands.h"
#include "WorkFolder.h"

// Three entries of the copied shared table are overwritten, the step-file prefix among them.
FilterProgram::FilterProgram() : strings_(sharedStrings())
{
    strings_[AFX_IDS_APP_TITLE] = "ScalmarkF";
    strings_[IDR_MAINFRAME] = "Dextrel\n\nDexl\nDexl ﾌｧｲﾙ (*.dxl)\n.dxl\nDextrel.Document\nDexl Document";
    strings_[IDS_STEP_FILE_PREFIX] = "kox_temp_";
}

AboutTexts FilterProgram::aboutTexts() const
{
    return {QStringLiteral("バージョン情報"), QStringLiteral("Velloq 魚拓フィルター"),
            QStringLiteral("Copyright (C) Quenvale"), QStringLiteral("バージョン 1")};
}

void FilterProgram::install() const
{
    // The base install runs first, so the image settings below override whatever it leaves in
    // imageTraits.
    ProgramTraits::install();
    imageTraits().resetBytesPerPixel = 3;
    imageTraits().paintingRow = filterPaintingRow;
    installVelloqEffects();
    installVelloqEffectCommands();
    registerGyotakuSettingsDialog();
    registerVelloqSettingsDialogs();
}

std::unique_ptr<CDextrelDoc> FilterProgram::createDocument() const
{
    return std::make_unique<CFilterDoc>();
}

std::unique_ptr<CMainFrame> FilterProgram::createFrame() const
{
    auto frame = std::make_unique<CFilterFrame>(frameTraits());
    // On a failed Create the frame is destroyed by its unique_ptr and null is returned.
    if (!frame->Create())
        return nullptr;
    return frame;
}

namespace {
std::string stepPrefix()
{
    return platform::loadString(IDS_STEP_FILE_PREFIX);
}
} // namespace

// The filter program never creates the work folder; the programs before it do.
void FilterDocument::construct(CDextrelDoc& doc) const
{
    // Step files an earlier run left behind: 0 to the profile's step counter.
    const int newest = platform::profile().getInt("counter", "temp_file", 0);
    // With no temp_file entry in the profile, both bounds of the sweep are 0.
    platform::removeNumberedFiles(doc.m_strWorkFolder, stepPrefix(), ".tmp", 0, newest);
}

bool FilterDocument::saveModified(CDextrelDoc& doc) const
{
    return velloqSaveModified(doc);
}

void FilterDocument::destroy(CDextrelDoc& doc) const
{
    doc.m_pCompositePanel = nullptr;
    // Step files from 0 to m_nLastStep and the mask file go before RemoveWorkFolder; the images
    // are freed last.
    platform::removeNumberedFiles(doc.m_strWorkFolder, stepPrefix(), ".tmp", 0, doc.m_nLastStep);
    platform::removeFileIfReadable(doc.WorkFilePath("wux_mask2.tmp"));
    doc.RemoveWorkFolder();
    doc.DeleteImages();
}

// Velloq's frame: bottom bar, tool bar 202 at the right, tool bar 206 at the
// left, the history list at the right (shown unless the profile hides it); no
// caption; the view's ground is a lighter grey.
FrameTraits FilterProgram::frameTraits() const
{
    FrameTraits t;
    t.toolBars = {{202, ToolBarSpec::Edge::Right,
                   {ID_APP_EXIT, ID_APP_EXIT, ID_CAPTURE_SETTINGS, ID_VIEW_TOGGLE_RIGHT_BAR}},
                  {206, ToolBarSpec::Edge::Left, {ID_FILE_SAVE_IMAGE_AS, ID_HISTORY_UNDO, ID_HISTORY_REDO}}};
    t.listBarEdge = ToolBarSpec::Edge::Right;
    t.listBarFromProfile = true;
    t.listBarDefault = "SHOW";
    // The history list is 170 wide and fits the frame's height; whether it shows comes from the
    // profile, SHOW when unset.
    t.listFitWidth = 170;
    t.listFitToFrameHeight = true;
    t.toolIcons = {{ID_APP_EXIT, "previous"},
                   {ID_CAPTURE_SETTINGS, "settings"},
                   {ID_VIEW_TOGGLE_RIGHT_BAR, "history"},
                   {ID_FILE_SAVE_IMAGE_AS, "save"},
                   {ID_HISTORY_UNDO, "undo"},
                   {ID_HISTORY_REDO, "redo"}};
    t.commandTexts = {{ID_APP_EXIT, QStringLiteral("レイアウト画面に戻る")},
                      {ID_CAPTURE_SETTINGS, QStringLiteral("設定")},
                      {ID_VIEW_TOGGLE_RIGHT_BAR, QStringLiteral("編集履歴")},
                      {ID_FILE_SAVE_IMAGE_AS, QStringLiteral("保存")},
                      {ID_HISTORY_UNDO, QStringLiteral("元に戻す")},
                      {ID_HISTORY_REDO, QStringLiteral("やり直す")}};
    t.view.ground = qRgb(128, 128, 128);
    t.menus = velloqMainMenu();
    // Menu captions are appended after the tool-bar captions, so one list holds both sets.
    for (CommandText& text : velloqMenuTexts())
        t.commandTexts.push_back(std::move(text));
    // Ctrl+P prints (New, Open and Save are the application's).
    t.accelerators = {{ID_FILE_PRINT, QKeySequence(Qt::CTRL | Qt::Key_P)}};
    return t;
}
