/*
 * Runs the photo-mosaic commands of the main frame: the settings dialog, adding a folder of JPEG
 * frames, clearing the frame lists and switching between the two stored step pictures. It also
 * supplies the rules that enable these commands. registerPhotoMosaicFrameCommands binds free
 * functions that take the document, reaching it through g_pDoc each time a command runs. Adding a
 * folder goes from OnPhotoMosaicAddFolder to CDextrelView::ChooseMosaicFolder, then to
 * folderPicker, and then through CDextrelView::AddMosaicFolderImages into
 * photo_mosaic::AddMosaicFolderImages, which adds each file to the document and a row to the frame
 * list. Each command that changes the document returns at once while it is busy.
 */
#include "PhotoMosaicCommands.h"

#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "CPhotoMosaicDlg.h"
#include "CommandTable.h"
#include "CustomFileDialog.h"
#include "EffectRunner.h"
#include "MessageSink.h"
#include "ResourceIds.h"

#include <QAction>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr const char* kFolderTitle = "追加するフォルダを選択してください。";
constexpr const char* kNoPicturesText = "フォルダに追加できるJPEGファイル（*.jpg）がありません。";
constexpr const char* kUnreadableFolderText = "フォルダを読み込めませんでした。";

// True with no view, or when the view runs neither the capture timer nor the range window.
// Settings and Run stay disabled otherwise.
bool captureWindowsIdle()
{
    return !(g_pView && (g_pView->m_bCaptureTimer || g_pView->m_bRangeWindowShown));
}

// Whether the file name ends in ".jpg" in any case.
bool isJpegName(const std::string& name)
{
    // A name needs at least the four characters of the extension. For example, "A.JPG" matches and
    // "x.jpeg" does not.
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    // The cast to unsigned char keeps std::tolower defined for bytes above 127, as in UTF-8 names.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".jpg";
}

void showStepPicture(CDextrelDoc& doc, int step, int showingBefore)
{
    if (doc.m_bBusy)
        return;
    // The step is read into a fresh image, so a failed read leaves m_pWorkImage and the
    // before/after flag as they were.
    auto image = std::make_unique<CFwImage>();
    // The history's reader: a step file of another size than its step had is
    // not the picture to show.
    if (!doc.ReadStepFile(step, *image))
        return;
    image->bytesPerPixel = 3;
    doc.m_pWorkImage = std::move(image);
    // Showing step 0 sets the flag to 1, which enables Show After and disables Show Before.
    doc.m_bShowingBefore = showingBefore;
}

} // namespace

namespace photo_mosaic {

std::function<QString(QWidget*)>& folderPicker()
{
    // The default picker asks chooseFolder with the fixed title. Callers can assign another
    // function through the returned reference.
    static std::function<QString(QWidget*)> pick = [](QWidget* parent) {
        return chooseFolder(parent, QString::fromUtf8(kFolderTitle));
    };
    return pick;
}

bool OnUpdatePhotoMosaicSettings(const CDextrelDoc& doc)
{
    return doc.m_pImage && doc.m_pWorkImage && !doc.m_bBusy && captureWindowsIdle();
}

void OnPhotoMosaicSettings(CDextrelDoc& doc)
{
    if (doc.m_bBusy)
        return;
    CPhotoMosaicDlg dlg;
    dlg.m_nSourceWidth = doc.m_pWorkImage ? doc.m_pWorkImage->width : 0;
    dlg.m_nSourceHeight = doc.m_pWorkImage ? doc.m_pWorkImage->height : 0;
    // A stored size of 0 means unset. The mosaic then starts at the work image's size, and the
    // tiles start at the current picture's size.
    dlg.m_nMosaicWidth = doc.m_nMosaicWidth ? doc.m_nMosaicWidth : dlg.m_nSourceWidth;
    dlg.m_nMosaicHeight = doc.m_nMosaicHeight ? doc.m_nMosaicHeight : dlg.m_nSourceHeight;
    dlg.m_nFrameWidth = doc.m_pImage ? doc.m_pImage->width : 0;
    dlg.m_nFrameHeight = doc.m_pImage ? doc.m_pImage->height : 0;
    dlg.m_nTileWidth = doc.m_nTileWidth ? doc.m_nTileWidth : dlg.m_nFrameWidth;
    dlg.m_nTileHeight = doc.m_nTileHeight ? doc.m_nTileHeight : dlg.m_nFrameHeight;
    dlg.m_bKeepMosaicAspect = doc.m_bKeepMosaicAspect;
    dlg.m_bKeepTileAspect = doc.m_bKeepTileAspect;
    dlg.m_bCorrectFrames = doc.m_bCorrectFrames;
    dlg.m_nFrameCorrection = doc.m_nFrameCorrection;
    dlg.m_bCorrectBackground = doc.m_bCorrectBackground;
    dlg.m_nBackgroundCorrection = doc.m_nBackgroundCorrection;
    dlg.m_nSelectMethod = doc.m_nSelectMethod;
    dlg.m_nScatter = doc.m_nScatter;
    dlg.m_nRedWeight = doc.m_nRedWeight;
    dlg.m_nGreenWeight = doc.m_nGreenWeight;
    dlg.m_nBlueWeight = doc.m_nBlueWeight;
    dlg.m_nUsableFrames = doc.UsableFrameCount();
    for (const std::string& name : doc.m_aFrameNames)
        dlg.m_frameNames.push_back(QString::fromStdString(name));
    if (dlg.exec() != QDialog::Accepted)
        return;
    doc.m_nTileWidth = dlg.m_nTileWidth;
    doc.m_nTileHeight = dlg.m_nTileHeight;
    // Integer division makes the mosaic a whole number of tiles. For example, a width of 1000 with
    // 64-pixel tiles gives 15 columns and a stored width of 960.
    doc.m_nMosaicColumns = dlg.m_nMosaicWidth / dlg.m_nTileWidth;
    doc.m_nMosaicRows = dlg.m_nMosaicHeight / dlg.m_nTileHeight;
    doc.m_nMosaicWidth = doc.m_nMosaicColumns * doc.m_nTileWidth;
    doc.m_nMosaicHeight = doc.m_nMosaicRows * doc.m_nTileHeight;
    doc.m_bKeepMosaicAspect = dlg.m_bKeepMosaicAspect;
    doc.m_bKeepTileAspect = dlg.m_bKeepTileAspect;
    doc.m_bCorrectFrames = dlg.m_bCorrectFrames;
    doc.m_nFrameCorrection = dlg.m_nFrameCorrection;
    doc.m_bCorrectBackground = dlg.m_bCorrectBackground;
    doc.m_nBackgroundCorrection = dlg.m_nBackgroundCorrection;
    doc.m_nSelectMethod = dlg.m_nSelectMethod;
    doc.m_nScatter = dlg.m_nScatter;
    doc.m_nRedWeight = dlg.m_nRedWeight;
    doc.m_nGreenWeight = dlg.m_nGreenWeight;
    doc.m_nBlueWeight = dlg.m_nBlueWeight;
    // Scatter is capped by the rows of the frame list. For example, a scatter of 10 with 4 rows is
    // stored as 4.
    if (g_pMainFrame)
        doc.m_nScatter = std::min(doc.m_nScatter, g_pMainFrame->FrameListRowCount());
    // Marks the settings as done, which OnUpdatePhotoMosaicRun needs before it enables Run.
    doc.m_bMosaicSettingsDone = 1;
}

int AddMosaicFolderImages(CDextrelDoc& doc, const QString& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    const fs::path dir = folder.toStdString();
    // The error_code forms never throw. A folder that cannot be opened, or a failure in
    // mid-listing, ends the loop with error set, and nothing is added even if some names were
    // already collected.
    fs::directory_iterator it(dir, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A separate error code means an entry whose type cannot be read counts as not a regular
        // file and is skipped, without stopping the listing.
        std::error_code typeError;
        if (isJpegName(name) && it->is_regular_file(typeError))
            names.push_back(name);
    }
    if (error) {
        platform::messageSink().message(kUnreadableFolderText);
        return 0;
    }
    if (names.empty()) {
        platform::messageSink().message(kNoPicturesText);
        return 0;
    }
    // The names are sorted by byte value, so frames are added in name order whatever order the
    // directory gives. For example, "A.jpg" comes before "b.jpg".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // The document returns the frame's index, and the frame list's new row uses it.
        const int i = doc.AddPhotoMosaicFrame((dir / name).string());
        if (g_pMainFrame)
            g_pMainFrame->AddFrameListRow(i);
    }
    return static_cast<int>(names.size());
}

void OnPhotoMosaicAddFolder(CDextrelDoc& doc)
{
    if (doc.m_bBusy)
        return;
    if (g_pView)
        g_pView->ChooseMosaicFolder();
    // The last row is selected whenever frames exist, even when the picker was cancelled or added
    // nothing.
    if (doc.FrameCount() > 0 && g_pMainFrame)
        g_pMainFrame->SelectFrameListRow(doc.FrameCount() - 1);
}

void OnPhotoMosaicClear(CDextrelDoc& doc)
{
    if (doc.m_bBusy)
        return;
    doc.ClearPhotoMosaicLists();
    if (g_pMainFrame)
        g_pMainFrame->ClearFrameListRows();
    // A program whose document file stores its picture (the layout's canvas,
    // whose size every save writes) keeps it: the frame lists are the
    // mosaic's, the canvas is the user's work.
    if (!documentVariant().hasDocumentFormat())
        doc.m_pImage.reset();
    if (g_pView)
        g_pView->Invalidate(true);
}

void OnPhotoMosaicShowBefore(CDextrelDoc& doc)
{
    // Before shows step 0 and sets the flag; After shows step 1 and clears it.
    showStepPicture(doc, 0, 1);
}

void OnPhotoMosaicShowAfter(CDextrelDoc& doc)
{
    showStepPicture(doc, 1, 0);
}

bool OnUpdatePhotoMosaicShowBefore(const CDextrelDoc& doc)
{
    // Each direction is enabled only when the other picture is showing and its step file exists.
    return doc.m_bShowingBefore == 0 && doc.m_bStepFile0 && !doc.m_bBusy;
}

bool OnUpdatePhotoMosaicShowAfter(const CDextrelDoc& doc)
{
    return doc.m_bShowingBefore != 0 && doc.m_bStepFile1 && !doc.m_bBusy;
}

bool OnUpdatePhotoMosaicRun(const CDextrelDoc& doc)
{
    return doc.m_bMosaicSettingsDone && !doc.m_bBusy && captureWindowsIdle();
}

} // namespace photo_mosaic

void CDextrelView::ChooseMosaicFolder()
{
    const QString chosen = photo_mosaic::folderPicker()(g_pMainFrame);
    if (chosen.isEmpty())
        return;
    m_strMosaicFolder = chosen;
    AddMosaicFolderImages();
}

void CDextrelView::AddMosaicFolderImages()
{
    if (g_pDoc)
        photo_mosaic::AddMosaicFolderImages(*g_pDoc, m_strMosaicFolder);
}

void registerPhotoMosaicFrameCommands(platform::CommandTable& table)
{
    using platform::CmdUI;
    using namespace photo_mosaic;
    const int ids[] = {ID_PHOTOMOSAIC_SETTINGS, ID_PHOTOMOSAIC_RUN, ID_PHOTOMOSAIC_ADD_FOLDER, ID_PHOTOMOSAIC_CLEAR,
                       ID_PHOTOMOSAIC_SHOW_BEFORE, ID_PHOTOMOSAIC_SHOW_AFTER};
    // If the effect program claims any of the six ids, as a command or as one of its own update
    // ids, none of these commands is registered.
    const std::vector<int> taken = effectProgram().ownUpdateIds();
    for (int id : ids)
        if (effectProgram().find(id) || std::find(taken.begin(), taken.end(), id) != taken.end())
            return;
    const struct {
        int id;
        const char* text;
        void (*handler)(CDextrelDoc&);
        bool (*update)(const CDextrelDoc&);  // null: no update handler of its own
    } rows[] = {
        {ID_PHOTOMOSAIC_SETTINGS, "フォトモザイク設定", OnPhotoMosaicSettings, OnUpdatePhotoMosaicSettings},
        {ID_PHOTOMOSAIC_RUN, "フォトモザイク実行", nullptr, OnUpdatePhotoMosaicRun},
        {ID_PHOTOMOSAIC_ADD_FOLDER, "コマ画像フォルダを追加", OnPhotoMosaicAddFolder, nullptr},
        {ID_PHOTOMOSAIC_CLEAR, "", OnPhotoMosaicClear, nullptr},
        {ID_PHOTOMOSAIC_SHOW_BEFORE, "戻る", OnPhotoMosaicShowBefore, OnUpdatePhotoMosaicShowBefore},
        {ID_PHOTOMOSAIC_SHOW_AFTER, "進む", OnPhotoMosaicShowAfter, OnUpdatePhotoMosaicShowAfter},
    };
    for (const auto& row : rows) {
        // An action made earlier by an update handler bears only its number.
        const QAction* made = table.action(row.id);
        // A row is (re)added when it is absent or still bears only its number. A real text already
        // set is kept.
        if (!made || made->text() == QString::number(row.id))
            table.add(row.id, QString::fromUtf8(row.text));
        if (row.handler)
            table.setHandler(row.id, [h = row.handler] {
                if (g_pDoc)
                    h(*g_pDoc);
            });
        if (row.update)
            table.setUpdate(row.id, [u = row.update](CmdUI& ui) { ui.Enable(g_pDoc && u(*g_pDoc)); });
    }
}
