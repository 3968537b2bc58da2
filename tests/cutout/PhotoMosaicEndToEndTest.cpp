// The photo mosaic end to end on Scalmark's frame, through its command table:
// a folder of frames added, the settings confirmed in their dialog, the run,
// the cell under the mouse, the frame list's marks, before and after, clear,
// and the work folder left clean when the document ends.
#include "PaneTestFixture.h"
#include "PhotoMosaicCommands.h"
#include "PhotoMosaicRun.h"

#include "CommandTable.h"
#include "Ik5.h"
#include "ModalDialog.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace pane_testing;
namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

struct Rgb {
    int r, g, b;
};
// The ten readable frames' colours, far apart.
constexpr Rgb kColours[10] = {{230, 30, 30},  {30, 230, 30},   {30, 30, 230},  {230, 230, 30}, {30, 230, 230},
                              {230, 30, 230}, {120, 120, 120}, {250, 250, 250}, {10, 10, 10},  {240, 140, 40}};
// The colour (index into kColours) of each cell of the 4 x 3 background,
// rows from the top.
constexpr int kCellColour[3][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 0, 6}};
constexpr int kTileW = 125, kTileH = 167;

// A w x h picture whose block (column x / bw, row y / bh from the top) has
// the colour colour(block column, block row).
std::unique_ptr<CFwImage> blocks(int w, int h, int bw, int bh, const std::function<Rgb(int, int)>& colour)
{
    std::vector<BYTE> rows(strideFor(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = colour(x / bw, y / bh);
            BYTE* p = rows.data() + static_cast<std::size_t>(h - 1 - y) * strideFor(w) + 3 * static_cast<std::size_t>(x);
            p[0] = static_cast<BYTE>(c.b);
            p[1] = static_cast<BYTE>(c.g);
            p[2] = static_cast<BYTE>(c.r);
        }
    auto image = std::make_unique<CFwImage>();
    image->SetDisp(w, h, rows.data());
    image->bytesPerPixel = 3;
    return image;
}

// The mean colour of a work-picture rectangle given from the picture's top.
Rgb meanOf(const CFwImage& image, int left, int top, int w, int h)
{
    std::uint64_t sum[3] = {0, 0, 0};
    for (int y = top; y < top + h; ++y) {
        const BYTE* p = image.dispPixels.row(image.height - 1 - y);
        for (int x = left; x < left + w; ++x)
            for (int k = 0; k < 3; ++k)
                sum[k] += p[3 * x + k];
    }
    const std::uint64_t n = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    return {static_cast<int>(sum[2] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[0] / n)};
}

bool near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class MosaicEndToEnd : public PaneFixture {
protected:
    fs::path folder;
    std::function<QString(QWidget*)> savedPicker;
    QString picked;

    void SetUp() override
    {
        PaneFixture::SetUp();
        platform::LoadIK5Libraries();
        savedPicker = photo_mosaic::folderPicker();
        photo_mosaic::folderPicker() = [this](QWidget*) { return picked; };
        folder = dir.path() / "frames";
        fs::create_directories(folder);
        // Ten frames of one colour each, with either case of the extension,
        // one broken JPEG, one text under a picture's name, and a text file.
        for (int i = 0; i < 10; ++i) {
            const std::string name = "frame0" + std::to_string(i) + (i % 2 ? ".JPG" : ".jpg");
            const Rgb c = kColours[i];
            ASSERT_TRUE(blocks(24, 18, 24, 18, [c](int, int) { return c; })->SaveJpeg((folder / name).c_str()));
        }
        std::ofstream(folder / "frame10_broken.jpg", std::ios::binary) << std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)
                                                                        << std::string(300, '\x5A');
        std::ofstream(folder / "frame11_text.JPG") << "not a picture";
        std::ofstream(folder / "readme.txt") << "frames";
        picked = QString::fromStdString(folder.string());

        ASSERT_TRUE(makeFrame());
        // The current image gives the frame size, the second image is the background.
        doc->m_pImage = blocks(24, 18, 24, 18, [](int, int) { return Rgb{0, 0, 0}; });
        doc->m_pWorkImage = blocks(100, 60, 25, 20, [](int c, int r) { return kColours[kCellColour[r][c]]; });
        CutoutQtUi ui;
        ui.photoViewChanged();
        ui.workViewsChanged();
    }
    void TearDown() override
    {
        photo_mosaic::folderPicker() = savedPicker;
        platform::FreeIK5Libraries();
        PaneFixture::TearDown();
    }
    platform::CommandTable& commands() { return frame->commands(); }
    QWindow* window() const { return frame->windowHandle(); }
    // Client point c of a widget in the frame window's coordinates.
    QPoint at(QWidget* w, QPoint c) const { return w->mapTo(frame.get(), c); }

    // Runs the command while act works on the modal dialog it opens.
    void withDialog(int id, const std::function<void(QDialog&)>& act)
    {
        EXPECT_TRUE(dialog_testing::onModalDialog(act, [&] { EXPECT_TRUE(commands().execute(id)); }));
    }
    static void type(QDialog& d, const char* id, const char* value)
    {
        auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(value));
    }
    static void click(QDialog& d, const char* id)
    {
        auto* box = d.findChild<QCheckBox*>(QString::fromLatin1(id));
        ASSERT_NE(box, nullptr) << id;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // 4 x 3 tiles of 125 x 167 on the best match among one candidate, with
    // the background left uncorrected.
    void confirmSettings()
    {
        withDialog(ID_PHOTOMOSAIC_SETTINGS, [](QDialog& d) {
            click(d, "1247");
            click(d, "1248");
            type(d, "1057", "500");
            type(d, "1058", "550");
            type(d, "1061", "125");
            type(d, "1062", "167");
            EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("1064"))->text(), QStringLiteral("12"));
            click(d, "1250");
            QTest::keyClick(d.findChild<QSlider*>(QStringLiteral("1253")), Qt::Key_Home);
            QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    }
    // The button held in the mosaic pane over a point of the cell (column,
    // row from the top) and moved a little there.
    void trackCell(int column, int row)
    {
        g_pDKPView->renderInvalid();
        const float z = g_pDKPView->m_fZoom;
        const QPoint cell(static_cast<int>((column * kTileW + 60) * z), static_cast<int>((row * kTileH + 80) * z));
        QTest::mousePress(window(), Qt::LeftButton, {}, at(g_pDKPView->viewport(), cell));
        QTest::mouseMove(window(), at(g_pDKPView->viewport(), cell + QPoint(1, 1)));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, at(g_pDKPView->viewport(), cell + QPoint(1, 1)));
    }
    QString rowText(int row) const { return frame->GetListItemText(row); }
    int rowOf(int i) const { return frame->GetListItemCount() - 1 - i; }
};

TEST_F(MosaicEndToEnd, FolderSettingsRunBeforeAfterAndClear)
{
    EXPECT_FALSE(commands().update(ID_PHOTOMOSAIC_RUN).enabled);  // nothing confirmed yet
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
    const Texts names = {"frame00.jpg", "frame01.JPG", "frame02.jpg", "frame03.JPG", "frame04.jpg", "frame05.JPG",
                         "frame06.jpg", "frame07.JPG", "frame08.jpg", "frame09.JPG", "frame10_broken.jpg",
                         "frame11_text.JPG"};
    EXPECT_EQ(doc->m_aFrameNames, names);
    EXPECT_EQ(doc->m_aFramePaths[1], (folder / "frame01.JPG").string());
    EXPECT_EQ(doc->m_aFrameTempFiles[1], doc->m_strFrameFolder + "/mmp_frame01.tmp");
    EXPECT_EQ(doc->m_aFrameUsable, std::vector<int>(12, 1));
    ASSERT_EQ(frame->GetListItemCount(), 12);
    EXPECT_EQ(rowText(0), QStringLiteral("○   000000   frame11_text.JPG"));
    EXPECT_EQ(rowText(11), QStringLiteral("○   000000   frame00.jpg"));
    EXPECT_TRUE(frame->IsListItemSelected(0));

    confirmSettings();
    EXPECT_EQ(doc->m_bMosaicSettingsDone, 1);
    EXPECT_EQ(doc->m_nMosaicColumns, 4);
    EXPECT_EQ(doc->m_nMosaicRows, 3);
    EXPECT_EQ(doc->m_nMosaicWidth, 500);
    EXPECT_EQ(doc->m_nMosaicHeight, 501);
    EXPECT_EQ(doc->m_nScatter, 1);
    EXPECT_EQ(doc->m_bCorrectBackground, 0);

    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    EXPECT_EQ(fakes.sink.messages, Texts{"完了"});
    const CFwImage& mosaic = *doc->m_pWorkImage;
    ASSERT_EQ(mosaic.width, 500);
    ASSERT_EQ(mosaic.height, 501);
    // Each tile is the frame nearest to its cell's colour, and shows it.
    const std::vector<int>& placed = photoMosaic().m_cellFrame;
    ASSERT_EQ(placed.size(), 12u);
    for (int p = 0; p < 12; ++p) {
        const int row = p / 4, column = p % 4;
        SCOPED_TRACE(p);
        EXPECT_EQ(placed[static_cast<std::size_t>(p)], kCellColour[row][column]);
        const Rgb tile = meanOf(mosaic, column * kTileW, row * kTileH, kTileW, kTileH);
        EXPECT_TRUE(near(tile, kColours[kCellColour[row][column]], 4))
            << tile.r << " " << tile.g << " " << tile.b;
    }
    // The two frames that are no pictures are marked unusable in their rows;
    // the rows count the tiles each frame gave.
    EXPECT_EQ(doc->m_aFrameUsable[10], 0);
    EXPECT_EQ(doc->m_aFrameUsable[11], 0);
    EXPECT_EQ(rowText(rowOf(11)), QStringLiteral("×   000000   frame11_text.JPG"));
    EXPECT_EQ(rowText(rowOf(0)), QStringLiteral("○   000002   frame00.jpg"));
    EXPECT_TRUE(frame->IsListItemSelected(rowOf(placed[0])));
    for (const std::string& temp : doc->m_aFrameTempFiles)
        EXPECT_FALSE(fs::exists(temp)) << temp;
    // The last two frames are no pictures: the main view shows the last frame
    // that is one, and the settings can be opened again.
    ASSERT_NE(doc->m_pImage, nullptr);
    EXPECT_TRUE(near(meanOf(*doc->m_pImage, 0, 0, 24, 18), kColours[9], 4));
    EXPECT_TRUE(commands().update(ID_PHOTOMOSAIC_SETTINGS).enabled);

    // The cell under the mouse while the button is held in the mosaic pane.
    g_pDKPView->renderInvalid();
    const float z = g_pDKPView->m_fZoom;
    const QPoint cell(static_cast<int>((2 * kTileW + 60) * z), static_cast<int>((1 * kTileH + 80) * z));
    QTest::mousePress(window(), Qt::LeftButton, {}, at(g_pDKPView->viewport(), cell));
    QTest::mouseMove(window(), at(g_pDKPView->viewport(), cell + QPoint(1, 1)));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, at(g_pDKPView->viewport(), cell + QPoint(1, 1)));
    EXPECT_EQ(g_pDKPView->m_nMosaicCol, 2);
    EXPECT_EQ(g_pDKPView->m_nMosaicRow, 1);
    EXPECT_EQ(frame->idleTextStatic()->text(), QStringLiteral("x=2 , y=1"));
    EXPECT_TRUE(frame->IsListItemSelected(rowOf(kCellColour[1][2])));

    // 戻る and 進む switch the second image between before and after.
    EXPECT_TRUE(commands().update(ID_PHOTOMOSAIC_SHOW_BEFORE).enabled);
    EXPECT_FALSE(commands().update(ID_PHOTOMOSAIC_SHOW_AFTER).enabled);
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_SHOW_BEFORE));
    EXPECT_EQ(doc->m_pWorkImage->width, 100);
    EXPECT_EQ(doc->m_bShowingBefore, 1);
    EXPECT_FALSE(commands().update(ID_PHOTOMOSAIC_SHOW_BEFORE).enabled);
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_SHOW_AFTER));
    EXPECT_EQ(doc->m_pWorkImage->width, 500);
    EXPECT_TRUE(near(meanOf(*doc->m_pWorkImage, 0, 0, kTileW, kTileH), kColours[0], 4));

    // A double-click on a frame's row toggles its mark in place.
    frame->rightBar()->show();
    frame->FitListToBar();
    QListWidget* list = frame->listBox();
    QApplication::processEvents();
    list->scrollToItem(list->item(rowOf(0)));
    const QPoint onRow(10, list->visualItemRect(list->item(rowOf(0))).center().y());
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(list->viewport(), onRow));
    QTest::mouseDClick(window(), Qt::LeftButton, {}, at(list->viewport(), onRow));
    EXPECT_EQ(doc->m_aFrameUsable[0], 0);
    EXPECT_EQ(rowText(rowOf(0)), QStringLiteral("×   000002   frame00.jpg"));
    EXPECT_TRUE(frame->IsListItemSelected(rowOf(0)));

    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_CLEAR));
    EXPECT_EQ(doc->FrameCount(), 0);
    EXPECT_TRUE(doc->m_aFrameTempFiles.empty());
    EXPECT_EQ(frame->GetListItemCount(), 0);
    EXPECT_EQ(doc->m_pImage, nullptr);
}

TEST_F(MosaicEndToEnd, FrameRowsLeaveThePhotosRowsAlone)
{
    EXPECT_EQ(commands().action(ID_PHOTOMOSAIC_ADD_FOLDER)->text(), QStringLiteral("コマ画像フォルダを追加"));
    const QString opened = QStringLiteral("ファイルを開く ( catch.jpg )");
    const QString reopened = QStringLiteral("ファイルを開く ( other.jpg )");
    frame->InsertListItemAtTop(opened);
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
    confirmSettings();
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    ASSERT_EQ(frame->GetListItemCount(), 13);
    EXPECT_EQ(rowText(12), opened);
    EXPECT_EQ(rowText(11), QStringLiteral("○   000002   frame00.jpg"));
    EXPECT_EQ(rowText(0), QStringLiteral("×   000000   frame11_text.JPG"));
    EXPECT_TRUE(frame->IsListItemSelected(11 - photoMosaic().m_cellFrame.front()));

    // A photo opened after the frames puts its row above them; a second run
    // rewrites the frame rows only, and a double-click on a photo's row
    // changes nothing.
    frame->InsertListItemAtTop(reopened);
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_SHOW_BEFORE));
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    ASSERT_EQ(frame->GetListItemCount(), 14);
    EXPECT_EQ(rowText(0), reopened);
    EXPECT_EQ(rowText(13), opened);
    EXPECT_EQ(rowText(12), QStringLiteral("○   000002   frame00.jpg"));
    EXPECT_EQ(rowText(1), QStringLiteral("×   000000   frame11_text.JPG"));
    frame->rightBar()->show();
    frame->FitListToBar();
    QListWidget* list = frame->listBox();
    QApplication::processEvents();
    list->scrollToItem(list->item(13));
    const QPoint onRow(10, list->visualItemRect(list->item(13)).center().y());
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(list->viewport(), onRow));
    QTest::mouseDClick(window(), Qt::LeftButton, {}, at(list->viewport(), onRow));
    EXPECT_EQ(rowText(13), opened);
    EXPECT_EQ(doc->m_aFrameUsable, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
    // More frames join the top of the frame rows.
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
    ASSERT_EQ(frame->GetListItemCount(), 26);
    EXPECT_EQ(rowText(0), reopened);
    EXPECT_EQ(rowText(1), QStringLiteral("○   000000   frame11_text.JPG"));
    EXPECT_EQ(rowText(25), opened);
}

TEST_F(MosaicEndToEnd, FramesOfOneNameFromTwoFoldersEachKeepTheirOwnPicture)
{
    // Two folders that both hold a "shot.jpg": a red one and a blue one.
    const struct {
        const char* folder;
        int colour;
    } shots[] = {{"red", 0}, {"blue", 2}};
    for (const auto& shot : shots) {
        const fs::path f = dir.path() / shot.folder;
        fs::create_directories(f);
        const Rgb c = kColours[shot.colour];
        ASSERT_TRUE(blocks(24, 18, 24, 18, [c](int, int) { return c; })->SaveJpeg((f / "shot.jpg").c_str()));
        picked = QString::fromStdString(f.string());
        ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
    }
    ASSERT_EQ(doc->FrameCount(), 2);
    EXPECT_EQ(doc->m_aFrameTempFiles[0], doc->m_strFrameFolder + "/mmp_shot.tmp");
    EXPECT_NE(doc->m_aFrameTempFiles[0], doc->m_aFrameTempFiles[1]);

    confirmSettings();
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    EXPECT_EQ(fakes.sink.messages, Texts{"完了"});
    // The red cells get the red frame and show red, the blue cell the blue one.
    const std::vector<int>& placed = photoMosaic().m_cellFrame;
    ASSERT_EQ(placed.size(), 12u);
    const struct {
        int row, column, frame;
    } cells[] = {{0, 0, 0}, {2, 2, 0}, {0, 2, 1}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.row * 4 + c.column);
        EXPECT_EQ(placed[static_cast<std::size_t>(c.row * 4 + c.column)], c.frame);
        const Rgb tile = meanOf(*doc->m_pWorkImage, c.column * kTileW, c.row * kTileH, kTileW, kTileH);
        EXPECT_TRUE(near(tile, kColours[shots[c.frame].colour], 4)) << tile.r << " " << tile.g << " " << tile.b;
    }
    for (const std::string& temp : doc->m_aFrameTempFiles)
        EXPECT_FALSE(fs::exists(temp)) << temp;
}

TEST_F(MosaicEndToEnd, TheCellUnderTheMouseAfterANewRunSelectsItsFrame)
{
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
    confirmSettings();
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    trackCell(2, 1);
    ASSERT_TRUE(frame->IsListItemSelected(rowOf(kCellColour[1][2])));

    // The new run selects its first frame; the same cell under the mouse then
    // selects its frame again and shows where it is.
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_SHOW_BEFORE));
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    ASSERT_TRUE(frame->IsListItemSelected(rowOf(photoMosaic().m_cellFrame.front())));
    frame->idleTextStatic()->clear();
    trackCell(2, 1);
    EXPECT_EQ(g_pDKPView->m_nMosaicCol, 2);
    EXPECT_EQ(g_pDKPView->m_nMosaicRow, 1);
    EXPECT_TRUE(frame->IsListItemSelected(rowOf(kCellColour[1][2])));
    EXPECT_EQ(frame->idleTextStatic()->text(), QStringLiteral("x=2 , y=1"));
}

TEST_F(MosaicEndToEnd, ACancelledRunLeavesTheCellsAndCountsOfTheMosaicBefore)
{
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
    confirmSettings();
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    const std::vector<int> placed = photoMosaic().m_cellFrame;
    const std::vector<int> counts = doc->m_aFrameValues;

    // A new run from the picture before, cancelled once its first tile is placed.
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_SHOW_BEFORE));
    host.onPump = [this](testing_support::RecordingRowHost&) {
        if (!photoMosaic().m_cellFrame.empty())
            doc->m_bBusy = 0;
    };
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    host.onPump = nullptr;
    EXPECT_EQ(fakes.sink.messages.back(), "処理を中止しました。");
    EXPECT_EQ(doc->m_pWorkImage->width, 100);

    // 進む shows the first run's mosaic; its cells and counts are still those.
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_SHOW_AFTER));
    ASSERT_EQ(doc->m_pWorkImage->width, 500);
    EXPECT_EQ(photoMosaic().m_cellFrame, placed);
    EXPECT_EQ(doc->m_aFrameValues, counts);
    EXPECT_EQ(rowText(rowOf(0)), QStringLiteral("○   000002   frame00.jpg"));
    trackCell(2, 1);
    EXPECT_EQ(g_pDKPView->m_nMosaicCol, 2);
    EXPECT_EQ(g_pDKPView->m_nMosaicRow, 1);
    EXPECT_TRUE(frame->IsListItemSelected(rowOf(kCellColour[1][2])));
}

TEST_F(MosaicEndToEnd, NewSettingsLeaveTheCellsAndTheAfterPictureOfTheMosaicMade)
{
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
    confirmSettings();
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    // Other tiles chosen, not yet run: the mosaic shown keeps its cells.
    withDialog(ID_PHOTOMOSAIC_SETTINGS, [](QDialog& d) {
        type(d, "1061", "250");
        type(d, "1062", "100");
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_EQ(doc->m_nMosaicColumns, 2);
    trackCell(2, 1);
    EXPECT_EQ(g_pDKPView->m_nMosaicCol, 2);
    EXPECT_EQ(g_pDKPView->m_nMosaicRow, 1);
    EXPECT_EQ(frame->idleTextStatic()->text(), QStringLiteral("x=2 , y=1"));
    EXPECT_TRUE(frame->IsListItemSelected(rowOf(kCellColour[1][2])));
    // 戻る and 進む still switch between the picture before and that mosaic.
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_SHOW_BEFORE));
    EXPECT_EQ(doc->m_pWorkImage->width, 100);
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_SHOW_AFTER));
    EXPECT_EQ(doc->m_pWorkImage->width, 500);
    EXPECT_EQ(doc->m_bShowingBefore, 0);
}

TEST_F(MosaicEndToEnd, APhotoOpenedAfterTheRunIsNotTrackedAsMosaicCells)
{
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
    confirmSettings();
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    const fs::path photo = dir.path() / "catch.jpg";
    ASSERT_TRUE(blocks(400, 300, 400, 300, [](int, int) { return Rgb{90, 120, 150}; })->SaveJpeg(photo.c_str()));
    ASSERT_TRUE(doc->OpenCatchPhotoFile(photo.string(), "catch.jpg"));
    ASSERT_EQ(doc->m_bStepFile1, 0);
    frame->idleTextStatic()->clear();
    trackCell(2, 1);
    EXPECT_EQ(g_pDKPView->m_nMosaicCol, 0);
    EXPECT_EQ(g_pDKPView->m_nMosaicRow, 0);
    EXPECT_TRUE(frame->idleTextStatic()->text().isEmpty());
}

TEST_F(MosaicEndToEnd, ARunOutOfMemoryGivesThePictureBackAndLeavesTheProgramFree)
{
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
    confirmSettings();
    // Memory runs out while the second frame is scaled to the tile.
    bool armed = false;
    host.onPump = [&](testing_support::RecordingRowHost&) {
        if (!armed && photoMosaic().m_frameMeanRed.size() == 1) {
            armed = true;
            Plane::failAllocationForTesting(2);
        }
    };
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    host.onPump = nullptr;
    Plane::failAllocationForTesting(0);
    ASSERT_TRUE(armed);
    EXPECT_EQ(fakes.sink.messages, Texts{platform::kOutOfMemoryText});
    EXPECT_EQ(doc->m_bBusy, 0);
    EXPECT_TRUE(host.frameEnabled);
    ASSERT_NE(doc->m_pWorkImage, nullptr);
    EXPECT_EQ(doc->m_pWorkImage->width, 100);
    for (const std::string& temp : doc->m_aFrameTempFiles)
        EXPECT_FALSE(fs::exists(temp)) << temp;

    // The next run goes through.
    fakes.sink.messages.clear();
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_RUN));
    EXPECT_EQ(fakes.sink.messages, Texts{"完了"});
    EXPECT_EQ(doc->m_pWorkImage->width, 500);
}

TEST_F(MosaicEndToEnd, FoldersWithoutPicturesAddNothingAndTheDocumentLeavesNoTempFile)
{
    fs::create_directories(dir.path() / "empty");
    std::ofstream(dir.path() / "empty" / "a.png") << "x";
    const struct {
        fs::path folder;
        std::string message;
    } cases[] = {
        {dir.path() / "empty", "フォルダに追加できるJPEGファイル（*.jpg）がありません。"},
        {dir.path() / "missing", "フォルダを読み込めませんでした。"},
    };
    for (const auto& c : cases) {
        fakes.sink.messages.clear();
        picked = QString::fromStdString(c.folder.string());
        ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
        EXPECT_EQ(fakes.sink.messages, Texts{c.message});
        EXPECT_EQ(doc->FrameCount(), 0);
        EXPECT_EQ(frame->GetListItemCount(), 0);
    }
    picked.clear();  // Cancel
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
    EXPECT_EQ(doc->FrameCount(), 0);

    // The settings dialog starts from the pictures and the start values.
    withDialog(ID_PHOTOMOSAIC_SETTINGS, [](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("1057"))->text(), QStringLiteral("100"));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("1061"))->text(), QStringLiteral("24"));
        EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("1247"))->isChecked());
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("1258"))->text(), QStringLiteral("20"));
        d.reject();
    });
    EXPECT_EQ(doc->m_bMosaicSettingsDone, 0);

    // A scatter above the frame rows is lowered to their count; the photo's
    // row is not a frame row.
    frame->InsertListItemAtTop(QStringLiteral("ファイルを開く ( catch.jpg )"));
    picked = QString::fromStdString(folder.string());
    ASSERT_TRUE(commands().execute(ID_PHOTOMOSAIC_ADD_FOLDER));
    withDialog(ID_PHOTOMOSAIC_SETTINGS, [](QDialog& d) {
        QTest::keyClick(d.findChild<QSlider*>(QStringLiteral("1253")), Qt::Key_End);
        type(d, "1057", "1000");
        type(d, "1061", "64");
        type(d, "1062", "48");
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(doc->m_nScatter, 12);
    EXPECT_EQ(doc->m_nMosaicColumns, 15);  // 1000 / 64
    EXPECT_EQ(doc->m_nMosaicRows, 12);     // 600 / 48
    EXPECT_EQ(doc->m_nMosaicWidth, 960);
    EXPECT_EQ(doc->m_nMosaicHeight, 576);

    // One frame's temporary file exists when the document ends, the other
    // names were never made: the work folder is left empty.
    std::ofstream(doc->m_aFrameTempFiles[3]) << "tile";
    const fs::path work = doc->m_strWorkFolder;
    frame.reset();
    doc.reset();
    EXPECT_TRUE(!fs::exists(work) || fs::is_empty(work));
}

} // namespace
