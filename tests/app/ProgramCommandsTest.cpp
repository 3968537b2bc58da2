// The real programs in this process: every command their documents, views and
// frames are given is on their command tables, the menus and keys reach them,
// and Plakett's select mode works by the mouse.
#include "CCutoutDoc.h"
#include "CDextrelApp.h"
#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CMainFrame.h"
#include "CommandTable.h"
#include "CPaneView.h"
#include "CFwImage.h"
#include "CutoutProgram.h"
#include "Fakes.h"
#include "FilterProgram.h"
#include "LayoutProgram.h"
#include "LayoutView.h"
#include "ModalDialog.h"
#include "OutlineGeometry.h"
#include "PlakettIds.h"
#include "Profile.h"
#include "ProgramFolders.h"
#include "ProgramStarter.h"
#include "ResourceIds.h"
#include "ScalmarkIds.h"
#include "SensitivityDlg.h"
#include "ShapeModel.h"
#include "Transforms.h"
#include "WorkIds.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QScrollBar>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>


namespace {

// A command and whether it has an update handler of its own.
struct Row {
    // The command identifier that must be looked up in the frame's command table.
    int id;
    // When true, the table must also carry an update handler for the id; when false, only the
    // handler is checked.
    bool update;
};

// Builds the rows in order: every id of handlersOnly with update false, then every id of
// withUpdates with update true. Duplicates are kept, so an id given in both lists is checked
// twice, once each way.
std::vector<Row> rows(std::initializer_list<int> handlersOnly, std::initializer_list<int> withUpdates)
{
    std::vector<Row> out;
    for (int id : handlersOnly)
        out.push_back({id, false});
    for (int id : withUpdates)
        out.push_back({id, true});
    return out;
}

// What all three programs hold: the application's file commands, the history,
// the view's zoom, display and print commands and the frame's own commands.
std::vector<Row> sharedRows()
{
    // Ids in the first list need only a handler; those in the second also need an update handler,
    // which checkTable tests with hasUpdate.
    return rows({ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_EMPTY_1,
                 ID_VIEW_EMPTY_2, ID_VIEW_EMPTY_3, ID_VIEW_EMPTY_4, ID_VIEW_EMPTY_5, ID_VIEW_EMPTY_6, ID_VIEW_EMPTY_7,
                 ID_VIEW_EMPTY_8, ID_VIEW_EMPTY_9,
                 ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, ID_FRAME_EMPTY_4, ID_FRAME_EMPTY_1,
                 ID_FRAME_EMPTY_2, ID_FRAME_EMPTY_3, ID_HELP_MANUAL, ID_HELP_MAKER_PAGE, ID_HELP_MAKER_SITE,
                 ID_LIST_DBLCLK},
                {ID_APP_ABOUT, ID_APP_EXIT, ID_HISTORY_UNDO, ID_HISTORY_REDO, ID_DISPLAY_COMPOSED, ID_DISPLAY_OVER,
                 ID_DISPLAY_MASK, ID_DISPLAY_BACKGROUND, ID_VIEW_FIT, ID_VIEW_ACTUAL_SIZE, ID_COMPOSITE_TOOL_HORIZONTAL,
                 ID_COMPOSITE_TOOL_VERTICAL, ID_COMPOSITE_TOOL_DIAGONAL, ID_COMPOSITE_TOOL_RADIAL,
                 ID_COMPOSITE_TOOL_ELLIPSE, ID_COMPOSITE_TOOL_RECTANGLE, ID_COMPOSITE_TOOL_ADD_RECTANGLE,
                 ID_COMPOSITE_TOOL_ADD_ELLIPSE, ID_COMPOSITE_TOOL_ADD_RADIAL, ID_VIEW_FULL_SCREEN, ID_VIEW_TOGGLE_REBAR,
                 ID_VIEW_TOGGLE_BOTTOM_BAR, ID_VIEW_TOGGLE_RIGHT_BAR, ID_HELP_EXPLANATION, ID_MASK_SAVE,
                 ID_COMPOSITE_MODE, ID_MASK_INVERT, ID_MASK_RESET,
                 ID_FILE_OPEN_WORK_IMAGE, ID_FILE_SAVE_IMAGE_AS, ID_MASK_OPEN,
                 // Print setup and the recent-file entries.
                 ID_FILE_PRINT_SETUP, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE2, ID_FILE_MRU_FILE3, ID_FILE_MRU_FILE4,
                 ID_FILE_MRU_FILE5, ID_FILE_MRU_FILE6, ID_FILE_MRU_FILE7, ID_FILE_MRU_FILE8, ID_FILE_MRU_FILE9,
                 ID_FILE_MRU_FILE10, ID_FILE_MRU_FILE11, ID_FILE_MRU_FILE12, ID_FILE_MRU_FILE13,
                 ID_FILE_MRU_FILE14, ID_FILE_MRU_FILE15, ID_FILE_MRU_FILE16});
}

// The region commands, appended to both the Plakett and the Scalmark lists; only the line colour
// needs no update handler.
std::vector<Row> regionRows()
{
    return rows({ID_LINE_COLOR},
                {ID_REGION_MOSAIC, ID_REGION_FILL_COLOR, ID_REGION_INVERT, ID_REGION_FILL_BEST_COLOR,
                 ID_REGION_MOSAIC_SHIFTED, ID_REGION_MOSAIC_SEE_THROUGH, ID_REGION_MOSAIC_CHOCOLATE,
                 ID_REGION_MOSAIC_BRICK, ID_REGION_SPRAY, ID_REGION_BLUR_HORIZONTAL, ID_REGION_BLUR_VERTICAL,
                 ID_REGION_BLUR});
}

// Plakett's expected table is the shared rows followed by its own rows, then the region, point and
// photomosaic rows. checkTable tests each row on its own, so the order only sets the order of
// reported failures.
std::vector<Row> plakettRows()
{
    std::vector<Row> r = sharedRows();
    const std::vector<Row> own = rows(
        {// Point-add sensitivity and the band of the selected point's edge.
         ID_POINT_ADD_SENSITIVITY, ID_POINTS_DRAW_AROUND_REGION,
         // The view: confirm, cancel, delete point, quarter zoom.
         ID_EDIT_CONFIRM, ID_EDIT_CANCEL, ID_POINT_DELETE, ID_VIEW_ZOOM_QUARTER,
         // Point-set variants, point commands, outline-only save, render.
         ID_FINE_TUNE_MODE, ID_BACKGROUND_COLOR, ID_SAVE_CUT_IMAGE, ID_SAVE_CUT_AWAY_IMAGE, ID_SHAPE_CLEAR_OUTLINE,
         ID_POINT_COORDS_COPY, ID_POINT_FIX, ID_POINT_UNFIX, ID_OUTLINE_FILE_SAVE, ID_SHAPE_RENDER,
         // Screen changes; transforms; shape list.
         ID_GO_TO_CUTOUT_SCREEN, ID_SHAPE_ROTATE_MINUS_30, ID_SHAPE_ADD, ID_GRADIENT_POINT_COLOR, ID_SHAPE_OBJECT_COLOR,
         ID_CANVAS_SAVE_JPEG, ID_CANVAS_SAVE_PNG, ID_CANVAS_SAVE_BMP, ID_GRADIENT_POINTS_APPEND,
         ID_GRADIENT_POINTS_SHOW},
        {ID_MODE_ROTATE, ID_MODE_DRAG, ID_MODE_POINTS, ID_MODE_ZOOM, ID_MODE_ZOOM_H, ID_MODE_ZOOM_V, ID_MODE_SELECT,
         ID_MODE_ROTATE_FIXED, ID_MODE_FIX, ID_MODE_DELETE, ID_MODE_GRADIENT, ID_POINT_SET_SAVE, ID_POINT_SET_LOAD,
         ID_POINT_COORDS_PASTE, ID_CANVAS_NEW,
         ID_IMPORT_FISH, ID_GO_TO_EDIT_SCREEN, ID_IMPORT_PICTURE, ID_SHAPE_FLIP_HORIZONTAL, ID_SHAPE_FLIP_VERTICAL,
         ID_SHAPE_ROTATE_90, ID_SHAPE_ROTATE_MINUS_90, ID_POINTS_FIX_ALL, ID_POINTS_UNFIX_ALL,
         ID_SHAPE_ROTATE_90_AT_FIXED_POINT, ID_SHAPE_ROTATE_MINUS_90_AT_FIXED_POINT,
         ID_SHAPE_FLIP_HORIZONTAL_AT_FIXED_POINT, ID_SHAPE_FLIP_VERTICAL_AT_FIXED_POINT, ID_SHAPE_DUPLICATE,
         ID_SHAPE_DELETE,
         ID_SHAPE_HIDE, ID_SHAPE_BRING_FORWARD, ID_SHAPE_SEND_BACKWARD, ID_SHAPE_BRING_TO_FRONT, ID_SHAPE_SEND_TO_BACK,
         // The work-image effects.
         ID_WORK_SAVE_RIGHT_IMAGE, ID_PHOTOMOSAIC_SAVE_CELL, ID_WORK_FOCUS_CORRECTION, ID_WORK_GAUSSIAN_BLUR,
         ID_WORK_FINE_DETAIL, ID_WORK_SKIN_SMOOTHING, ID_WORK_ILLUSTRATION, ID_WORK_BRIGHTNESS, ID_WORK_VIVIDNESS,
         ID_WORK_CONFIRM_PREVIEW, ID_WORK_REVOKE_CONFIRM, ID_WORK_SAVE_LEFT_IMAGE, ID_WORK_NOISE_REMOVAL});
    r.insert(r.end(), own.begin(), own.end());
    const std::vector<Row> regions = regionRows();
    r.insert(r.end(), regions.begin(), regions.end());
    // Adding a point and its colours needs only handlers; deleting all points and cutting out the
    // region also need update handlers.
    const std::vector<Row> points = rows({ID_POINT_ADD, ID_POINT_COLOR, ID_POINT_BASE_COLOR},
                                         {ID_POINTS_DELETE_ALL, ID_REGION_CUT_OUT});
    r.insert(r.end(), points.begin(), points.end());
    // Plakett's photomosaic rows leave out ID_PHOTOMOSAIC_RUN, which Scalmark's list carries; each
    // one listed needs an update handler.
    const std::vector<Row> mosaic = rows({},
                                         {ID_PHOTOMOSAIC_SETTINGS, ID_PHOTOMOSAIC_ADD_FOLDER, ID_PHOTOMOSAIC_CLEAR,
                                          ID_PHOTOMOSAIC_SHOW_BEFORE, ID_PHOTOMOSAIC_SHOW_AFTER});
    r.insert(r.end(), mosaic.begin(), mosaic.end());
    return r;
}

// Scalmark's expected table: the shared rows, its own rows, the photomosaic rows including the run
// command, the region rows, then the work-image rows.
std::vector<Row> scalmarkRows()
{
    std::vector<Row> r = sharedRows();
    const std::vector<Row> own = rows(
        {// Point-add sensitivity and the band of the selected point's edge.
         ID_POINT_ADD_SENSITIVITY, ID_POINTS_DRAW_AROUND_REGION,
         // Panes' refresh; next and previous pane; the frame's other commands.
         ID_PHOTO_REFRESH, ID_REMAINDER_REFRESH, ID_CUT_REFRESH, ID_NEXT_PANE, ID_PREV_PANE, ID_START_OTHER_LAYOUTER,
         // The cut-out program's saves that no menu carries.
         ID_CUTOUT_SAVE_REMAINDER_PNG, ID_CUTOUT_SAVE_CUT_PNG, ID_CUTOUT_SAVE_CROP_JPEG,
         ID_CUTOUT_SAVE_CROP_PNG_PROCESSED,
         // The panes' point menus: delete, colour.
         ID_PHOTO_POINT_DELETE, ID_CUT_POINT_DELETE, ID_REMAINDER_POINT_DELETE, ID_POINT_COLOR, ID_CUT_POINT_COLOR,
         ID_REMAINDER_POINT_COLOR},
        {// Open, sample, cut out, hand over, point set files, colour, fine-tune.
         ID_FILE_OPEN_CATCH_PHOTO, ID_CUTOUT_OPEN_SAMPLE_PHOTO, ID_REGION_CUT_OUT, ID_CUTOUT_GO_TO_LAYOUT,
             ID_POINT_SET_SAVE, ID_POINT_SET_LOAD, ID_BACKGROUND_COLOR, ID_FINE_TUNE_MODE, ID_SAVE_CUT_AWAY_IMAGE,
             ID_SAVE_CUT_IMAGE,
         // The panes: fit, actual size, show and hide points.
         ID_CUT_VIEW_FIT, ID_CUT_VIEW_ACTUAL_SIZE, ID_REMAINDER_VIEW_FIT, ID_REMAINDER_VIEW_ACTUAL_SIZE,
         ID_PHOTO_POINTS_SHOW, ID_PHOTO_POINTS_HIDE, ID_CUT_POINTS_SHOW, ID_CUT_POINTS_HIDE, ID_REMAINDER_POINTS_SHOW,
         ID_REMAINDER_POINTS_HIDE,
         // Layout of the panes, the explanation video.
         ID_SPLIT_TWO_COLUMNS, ID_SPLIT_THREE_COLUMNS, ID_HELP_VIDEO});
    r.insert(r.end(), own.begin(), own.end());
    const std::vector<Row> mosaic = rows({},
                                         {ID_PHOTOMOSAIC_SETTINGS, ID_PHOTOMOSAIC_RUN, ID_PHOTOMOSAIC_ADD_FOLDER,
                                          ID_PHOTOMOSAIC_CLEAR, ID_PHOTOMOSAIC_SHOW_BEFORE, ID_PHOTOMOSAIC_SHOW_AFTER});
    r.insert(r.end(), mosaic.begin(), mosaic.end());
    const std::vector<Row> regions = regionRows();
    r.insert(r.end(), regions.begin(), regions.end());
    // ID_POINT_BASE_COLOR needs only a handler; the work-image effects, which Plakett's own list
    // also holds, need update handlers here too.
    const std::vector<Row> workImage = rows({ID_POINT_BASE_COLOR},
                                            {ID_POINTS_DELETE_ALL, ID_WORK_SAVE_RIGHT_IMAGE, ID_PHOTOMOSAIC_SAVE_CELL,
                                             ID_WORK_FOCUS_CORRECTION, ID_WORK_GAUSSIAN_BLUR, ID_WORK_FINE_DETAIL,
                                             ID_WORK_SKIN_SMOOTHING, ID_WORK_ILLUSTRATION, ID_WORK_BRIGHTNESS,
                                                      ID_WORK_VIVIDNESS, ID_WORK_CONFIRM_PREVIEW,
                                                      ID_WORK_REVOKE_CONFIRM, ID_WORK_SAVE_LEFT_IMAGE,
                                                      ID_WORK_NOISE_REMOVAL});
    r.insert(r.end(), workImage.begin(), workImage.end());
    return r;
}

// Installed as the program start hook: it ignores both arguments and returns true, so a command
// that starts a sibling program sees success without anything being launched.
bool fakeStart(const QString&, const QString&)
{
    return true;
}

// A real program in private folders; sibling programs are not really started.
class ProgramRun : public ::testing::Test {
protected:
    // The private folders each test runs in; handOver puts the fish there before Plakett starts.
    testing_support::ProgramFolders folders;
    // The installed fakes; tests read the messages shown from fakes.sink.messages and the frame's
    // state from fakes.host.
    testing_support::InstalledFakes fakes;
    // The programs outlive the application object that runs one of them.
    const CutoutProgram cutout;
    const LayoutProgram layout;
    // Declared after the programs, so it is destroyed before them; TearDown resets it earlier
    // still, once the document is closed and the instance has exited.
    std::unique_ptr<CDextrelApp> app;

    // The hook is in place before any program starts, so any sibling start goes to fakeStart.
    void SetUp() override { platform::setProgramStartHook(fakeStart); }
    void TearDown() override
    {
        // Only a started program is shut down, in the order close the document, exit the instance,
        // then destroy the application.
        if (app) {
            app->CloseDocument();
            app->ExitInstance();
            app.reset();
        }
        // The document variant and the start hook are cleared whether or not a program ran, so the
        // next test begins without them.
        setDocumentVariant(nullptr);
        platform::setProgramStartHook(nullptr);
    }
    void handOver() { folders.handOverFish(); }
    // Replaces app with a new application for program and initializes it with no arguments; the
    // returned frame belongs to that application.
    CMainFrame& start(const ProgramTraits& program)
    {
        app = std::make_unique<CDextrelApp>(program);
        EXPECT_TRUE(app->InitInstance({}));
        return *app->mainWindow();
    }
    // Each missing handler, and for rows with update set each missing update handler, adds one
    // failure naming the id; ids on the table but not on the list are not checked.
    static void checkTable(const platform::CommandTable& table, const std::vector<Row>& expected)
    {
        for (const Row& row : expected) {
            EXPECT_TRUE(table.hasHandler(row.id)) << row.id << " has no handler";
            if (row.update) {
                EXPECT_TRUE(table.hasUpdate(row.id)) << row.id << " has no update handler";
            }
        }
    }
    // Returns the menu of the first menu-bar action whose text equals title exactly, or null when
    // no top-level menu has that title.
    static QMenu* menuTitled(CMainFrame& frame, const QString& title)
    {
        for (QAction* a : frame.menuBar()->actions())
            if (a->menu() && a->text() == title)
                return a->menu();
        return nullptr;
    }
};

// A 40 x 30 grey JPEG in the start folder, named `name`; its path.
std::string writeCatchPhoto(const testing_support::ProgramFolders& folders, const char* name)
{
    // The photo goes into the start folder under the given name.
    const std::string path = (folders.dir.path() / "start" / name).string();
    CFwImage picture;
    // One row stride for a width of 40 times 30 rows, every byte 90, so the picture is flat grey.
    std::vector<BYTE> rows(strideFor(40) * 30, 90);
    picture.SetDisp(40, 30, rows.data());
    // Three bytes per pixel are set before saving; a failed save is a non-fatal failure and the
    // path is returned anyway.
    picture.bytesPerPixel = 3;
    EXPECT_TRUE(picture.SaveJpeg(path.c_str()));
    return path;
}

// Runs act on the modal dialog that open() shows; a failsafe rejects one left
// open.
void onNextModal(const std::function<void(QWidget&)>& act, const std::function<void()>& open)
{
    // The answer is installed before open() runs, so the dialog that open() shows is handed to
    // act; a null widget means no modal dialog appeared and is reported as a failure.
    const dialog_testing::ModalAnswer answer([&act](QWidget* w) {
        if (w)
            act(*w);
        else
            ADD_FAILURE() << "no modal dialog";
    });
    // open() must show its dialog while answer is alive; answer goes out of scope when onNextModal
    // returns.
    open();
}

} // namespace

// Scalmark starts without a hand-over; every row of scalmarkRows is checked against its command
// table.
TEST_F(ProgramRun, ScalmarkTableHoldsEveryCommandOfItsParts)
{
    checkTable(start(cutout).commands(), scalmarkRows());
}

TEST_F(ProgramRun, PlakettTableHoldsEveryCommandOfItsParts)
{
    // Plakett is started only after the fish has been handed over.
    handOver();
    checkTable(start(layout).commands(), plakettRows());
}

TEST_F(ProgramRun, NewOpenSaveAndPrintByTheKeyboard)
{
    const struct {
        int id;
        QKeySequence keys;
    } keys[] = {{ID_FILE_NEW, QKeySequence(Qt::CTRL | Qt::Key_N)},
                {ID_FILE_OPEN, QKeySequence(Qt::CTRL | Qt::Key_O)},
                {ID_FILE_SAVE, QKeySequence(Qt::CTRL | Qt::Key_S)},
                {ID_FILE_PRINT, QKeySequence(Qt::CTRL | Qt::Key_P)}};
    // Each program is started, checked and fully shut down before the next one, because start()
    // replaces app.
    for (const ProgramTraits* program : std::initializer_list<const ProgramTraits*>{&cutout, &layout}) {
        CMainFrame& frame = start(*program);
        for (const auto& k : keys)
            EXPECT_EQ(frame.commands().action(k.id)->shortcut(), k.keys) << program->executableName().toStdString();
        // The shutdown is done here rather than in TearDown, so the next program gets a fresh
        // application; after the loop app is null and TearDown skips it.
        app->CloseDocument();
        app->ExitInstance();
        app.reset();
    }
    // Velloq does not start without a placement record: its accelerator table.
    const FilterProgram filter;
    // Velloq is checked through its frame traits instead: print becomes true once any accelerator
    // pairs ID_FILE_PRINT with Ctrl+P, and a later entry cannot reset it.
    bool print = false;
    for (const AcceleratorSpec& a : filter.frameTraits().accelerators)
        print = print || (a.id == ID_FILE_PRINT && a.keys == QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_TRUE(print);
}

// Print setup changes the page that the print commands then use: landscape
// chosen there gives a landscape page when printing straight to a file.
TEST_F(ProgramRun, PrintSetupSetsThePageOfThePrintCommands)
{
    CMainFrame& frame = start(cutout);
    // Starting from portrait means a landscape result can only come from the dialog.
    CDextrelView::printerSettings().setPageOrientation(QPageLayout::Portrait);
    // In the page setup dialog, the radio button whose object name is landscape is clicked and the
    // dialog accepted.
    onNextModal([](QWidget& w) {
        auto* dialog = qobject_cast<QPageSetupDialog*>(&w);
        ASSERT_NE(dialog, nullptr);
        auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"));
        ASSERT_NE(landscape, nullptr);
        landscape->click();
        dialog->accept();
    }, [&] { EXPECT_TRUE(frame.commands().execute(ID_FILE_PRINT_SETUP)); });
    // The orientation is kept in the view's shared printer settings, which the print commands
    // read.
    EXPECT_EQ(CDextrelView::printerSettings().pageLayout().orientation(), QPageLayout::Landscape);

    // With a printer installed, direct printing would go to that printer instead of a file, so the
    // rest of the test is skipped.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the page would go to it";
    const std::string pdf = (folders.dir.path() / "page.pdf").string();
    // The file dialog that direct printing shows is pointed at page.pdf and accepted.
    onNextModal([&pdf](QWidget& w) {
        auto* dialog = qobject_cast<QFileDialog*>(&w);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(pdf));
        static_cast<QDialog*>(dialog)->accept();
    }, [&] { EXPECT_TRUE(frame.commands().execute(ID_FILE_PRINT_DIRECT)); });
    std::ifstream in(pdf, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first /MediaBox entry of the PDF gives the page corners. For example, 0 0 842 595 gives
    // a width of 842 over a height of 595 and passes as landscape.
    const std::size_t box = text.find("/MediaBox [");
    ASSERT_NE(box, std::string::npos);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // All four numbers must parse, or the test stops here.
    ASSERT_EQ(std::sscanf(text.c_str() + box, "/MediaBox [%lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4);
    EXPECT_GT(x1 - x0, y1 - y0) << "landscape";
    // Set back to portrait, because the settings are shared with later tests.
    CDextrelView::printerSettings().setPageOrientation(QPageLayout::Portrait);
}

TEST_F(ProgramRun, ScalmarkSensitivityFromItsMenuAndTheEdgeBand)
{
    CMainFrame& frame = start(cutout);
    // The menu and then the action are found by their exact texts; both must exist.
    QMenu* settings = menuTitled(frame, QStringLiteral("設定"));
    ASSERT_NE(settings, nullptr);
    QAction* sensitivity = nullptr;
    for (QAction* a : settings->actions())
        if (a->text() == QStringLiteral("ポイント追加の感度"))
            sensitivity = a;
    ASSERT_NE(sensitivity, nullptr);

    int maximum = 0;
    onNextModal([&](QWidget& w) {
        auto& dlg = dynamic_cast<CPointSensitivityDlg&>(w);
        maximum = dlg.m_wndSlider->maximum();
        dlg.m_wndSlider->setValue(35);
        dlg.accept();
    }, [&] {
        // aboutToShow is emitted before the trigger, as happens when the user opens the menu.
        emit settings->aboutToShow();
        sensitivity->trigger();
    });
    // The slider runs up to 50. The 35 chosen reaches the document and is written to the profile
    // under c_limit_distance; the 0 passed is the fallback for a missing entry.
    EXPECT_EQ(maximum, 50);
    EXPECT_EQ(g_pDoc->m_nLimitDistance, 35);
    EXPECT_EQ(platform::profile().getInt("c_limit_distance", "c_limit_distance", 0), 35);

    // ID_POINTS_DRAW_AROUND_REGION: the band of half-width 50 around the edge
    // from the selected point.
    CCutoutDoc* doc = cutoutDoc();
    ASSERT_NE(doc, nullptr);
    // Three outline points; point 1 at (200,10) is where the right-angled corner is.
    doc->m_outline = {{10, 10}, {200, 10}, {200, 120}};
    // With -1, no point is selected and the command must leave the edge corners unset, checked at
    // index 1.
    doc->m_nSelPoint = -1;
    ASSERT_TRUE(frame.commands().execute(ID_POINTS_DRAW_AROUND_REGION));
    EXPECT_EQ(doc->m_ptEdge[1], (platform::Point{0, 0})) << "no selected point: nothing";
    doc->m_nSelPoint = 1;
    ASSERT_TRUE(frame.commands().execute(ID_POINTS_DRAW_AROUND_REGION));
    // The six expected corners come from EdgeHexagonVertices for point 1 with half-width 50.
    const EdgeHexagon expected = EdgeHexagonVertices(doc->m_outline, 1, 50);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(doc->m_ptEdge[i], expected[static_cast<std::size_t>(i)]) << i;
    // (230,60) is 30 pixels right of the edge from (200,10) to (200,120), within the half-width of
    // 50, so it lies inside the band.
    EXPECT_TRUE(doc->m_rgnEdge.contains(230, 60));
}

TEST_F(ProgramRun, ScalmarkPanesKeepThePhotoWhenADroppedFileDoesNotOpen)
{
    start(cutout);
    const std::string photo = writeCatchPhoto(folders, "catch.jpg");
    ASSERT_NE(app->OpenDocumentFile(QString::fromStdString(photo)), nullptr);
    CCutoutDoc* doc = cutoutDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->m_pImage, nullptr);
    // The 40-pixel-wide photo is opened as a picture 5000 wide; the rest of the test depends on
    // that width.
    ASSERT_EQ(doc->m_pImage->width, 5000);
    // A pane's zoom, fit flag and scroll-bar maxima; together they show whether that pane's view
    // of the photo changed.
    struct PaneState {
        float zoom;
        int fit, hMax, vMax;
    };
    auto states = [] {
        std::vector<PaneState> out;
        for (CPaneView* pane : cutoutPanes())
            out.push_back({pane->m_fZoom, pane->m_bFit, pane->horizontalScrollBar()->maximum(),
                           pane->verticalScrollBar()->maximum()});
        return out;
    };
    const std::vector<PaneState> before = states();
    // The photo must still be 5000 wide, and each pane's state must equal the one recorded at the
    // same index before.
    auto expectUnchanged = [&] {
        EXPECT_EQ(doc->m_pImage->width, 5000);
        const std::vector<PaneState> after = states();
        for (std::size_t k = 0; k < after.size(); ++k) {
            EXPECT_EQ(after[k].zoom, before[k].zoom) << k;
            EXPECT_EQ(after[k].fit, before[k].fit) << k;
            EXPECT_EQ(after[k].hMax, before[k].hMax) << k;
            EXPECT_EQ(after[k].vMax, before[k].vMax) << k;
        }
    };
    // A damaged photo and a point set file dropped on the window: the photo
    // stays, and so do the panes' zoom and scroll ranges over it.
    for (const char* name : {"broken.jpg", "outline.pts"}) {
        SCOPED_TRACE(name);
        const std::string path = (folders.dir.path() / "start" / name).string();
        // Three bytes form neither a valid JPEG nor a valid point set file; the result of
        // OpenDocumentFile is not checked, only that nothing changed.
        testing_support::writeBytes(path, std::vector<unsigned char>{1, 2, 3});
        app->OpenDocumentFile(QString::fromStdString(path));
        expectUnchanged();
    }
    // New (Ctrl+N) keeps Scalmark's photo as well, and the panes' view of it.
    ASSERT_TRUE(app->mainWindow()->commands().execute(ID_FILE_NEW));
    expectUnchanged();
}

TEST_F(ProgramRun, ScalmarkDroppedPhotoTakesANewOutlineByDoubleClicks)
{
    start(cutout);
    ASSERT_NE(app->OpenDocumentFile(QString::fromStdString(writeCatchPhoto(folders, "first.jpg"))), nullptr);
    CCutoutDoc* doc = cutoutDoc();
    ASSERT_NE(doc, nullptr);
    // An outline with a point inserted on an edge: appends are latched off.
    doc->m_outline = {{10, 10}, {200, 10}, {200, 120}};
    doc->m_outlineRed = doc->m_outlineGreen = doc->m_outlineBlue = {0, 0, 0};
    // The outline is marked closed; opening a second photo must clear both the outline and this
    // flag.
    g_pView->m_bOutlineClosed = 1;

    const std::string second = writeCatchPhoto(folders, "second.jpg");
    ASSERT_NE(app->OpenDocumentFile(QString::fromStdString(second)), nullptr);
    EXPECT_TRUE(doc->m_outline.empty());
    EXPECT_EQ(g_pView->m_bOutlineClosed, 0);
    QWidget* surface = g_pView->viewport();
    // A double click on the viewport at (30,40) then starts a new outline with a single point,
    // which shows the latch was released.
    QTest::mouseDClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    EXPECT_EQ(doc->m_outline.size(), 1u);
}

TEST_F(ProgramRun, PlakettMenuBarCarriesTheScreenChanges)
{
    handOver();
    CMainFrame& frame = start(layout);
    QMenu* screens = menuTitled(frame, QStringLiteral("画面遷移"));
    ASSERT_NE(screens, nullptr);
    QStringList texts;
    for (QAction* a : screens->actions())
        texts << a->text();
    // The menu holds exactly two entries, in this order.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("切り抜き画面に戻る"), QStringLiteral("編集画面に進む")}));
    EXPECT_TRUE(frame.menuBar()->isVisible());
    // Emitting aboutToShow lets the menu update its entries; the second one must be enabled
    // because the fish was handed over.
    emit screens->aboutToShow();
    EXPECT_TRUE(screens->actions()[1]->isEnabled()) << "the fish was imported";
}

TEST_F(ProgramRun, PlakettSaveFailureSaysSoOnce)
{
    handOver();
    start(layout);
    // Saving into a folder that does not exist must fail and show exactly one message.
    EXPECT_FALSE(app->DoSave(QString::fromStdString((folders.dir.path() / "missing" / "x.wbx").string())));
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"ファイルを保存できませんでした。"});
}

// Plakett with the fish (shape 1) and two squares: shape 2 in the middle of
// the view, shape 3 moved 150 pixels to its right and current.
class PlakettSelect : public ProgramRun {
protected:
    // Set in SetUp. view is the frame's active view as a layout view; model is the shape model of
    // the application's document.
    CMainFrame* frame = nullptr;
    CLayoutView* view = nullptr;
    ShapeModel* model = nullptr;

    void SetUp() override
    {
        ProgramRun::SetUp();
        handOver();
        frame = &start(layout);
        view = dynamic_cast<CLayoutView*>(frame->GetActiveView());
        model = ShapeModel::of(app->document());
        ASSERT_TRUE(view && model);
        // Two ADD commands give shapes 2 and 3, and the one added last is current.
        ASSERT_TRUE(frame->commands().execute(ID_SHAPE_ADD));
        ASSERT_TRUE(frame->commands().execute(ID_SHAPE_ADD));
        ASSERT_EQ(model->doc().m_nCurShape, 3);
        shape_transform::OffsetCurrentShape(*model, 150, 0, true);
        // The move is left to repaint before any test grabs the view.
        settle();
    }
    void settle()
    {
        // Five passes of the event loop let queued repaints run before a grab.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QImage shown()
    {
        settle();
        return view->viewport()->grab().toImage();
    }
    // The client position of picture point p (no scrolling at zoom 1).
    QPoint client(platform::Point p) const { return QPoint(p.x, p.y) - view->GetScrollPosition(); }
    // Loads the shape's geometry to read its first outline point, then reloads the current shape
    // so that model->m_outline belongs to it again.
    platform::Point corner(int shape)
    {
        model->LoadShapeGeometry(shape);
        const platform::Point p = model->m_outline[0];
        model->LoadShapeGeometry(model->doc().m_nCurShape);
        return p;
    }
    // Compares the 11 x 11 pixel square centred on at; a single differing pixel makes the result
    // false.
    static bool sameAround(const QImage& a, const QImage& b, QPoint at)
    {
        for (int dy = -5; dy <= 5; ++dy)
            for (int dx = -5; dx <= 5; ++dx)
                if (a.pixel(at + QPoint(dx, dy)) != b.pixel(at + QPoint(dx, dy)))
                    return false;
        return true;
    }
};

TEST_F(PlakettSelect, AClickInsideShape2SelectsItAndMovesTheHandles)
{
    // Select mode is entered by its command before any click.
    ASSERT_TRUE(frame->commands().execute(ID_MODE_SELECT));
    ASSERT_EQ(view->m_bModeSelect, 1);
    // Both corners are turned into client coordinates before any click changes the current shape.
    const QPoint corner2 = client(corner(2)), corner3 = client(corner(3));
    const QImage before = shown();

    // 20 pixels right and down from shape 2's first corner lands inside shape 2.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, corner2 + QPoint(20, 20));
    const QImage after = shown();
    EXPECT_EQ(model->doc().m_nCurShape, 2);
    // The list holds the shapes in reverse: with N rows, shape s is row N - s - 1. For example,
    // with 4 rows shape 2 is row 1.
    EXPECT_EQ(frame->listBox()->currentRow(), frame->GetListItemCount() - 2 - 1);
    EXPECT_EQ(model->m_outline[0], corner(2));
    EXPECT_FALSE(sameAround(before, after, corner2)) << "shape 2's handles are drawn";
    EXPECT_FALSE(sameAround(before, after, corner3)) << "shape 3's handles are gone";
    EXPECT_TRUE(fakes.sink.messages.empty());

    // A click on the base shape beside them selects shape 0.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(model->doc().m_nCurShape, 0);
    // Shape 0 maps to row N - 1, the last row.
    EXPECT_EQ(frame->listBox()->currentRow(), frame->GetListItemCount() - 1);
}

TEST_F(PlakettSelect, ListSelectionConfirmsAZoomButNotAFixedPointRotation)
{
    // A pending zoom of shape 3 is applied before shape 2 becomes current.
    const std::vector<platform::Point> square = model->m_outline;
    ASSERT_TRUE(frame->commands().execute(ID_MODE_ZOOM));
    // One wheel notch of -120 at (10,10) in zoom mode, sent straight to the viewport.
    QWheelEvent e(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &e);
    // Row N - 3 is shape 2; selecting it must first apply the pending zoom to shape 3.
    frame->listBox()->setCurrentRow(frame->GetListItemCount() - 2 - 1);
    EXPECT_EQ(model->doc().m_nCurShape, 2);
    // Shape 3's stored outline must differ from the copy; shape 2 is then loaded back as the
    // current shape.
    model->LoadShapeGeometry(3);
    EXPECT_NE(model->m_outline, square) << "the zoom was applied to shape 3";
    model->LoadShapeGeometry(2);

    // No point is fixed: confirming a rotation about the fixed point would
    // complain, so a list selection leaves it alone.
    view->OnModeRotateFixed();
    ASSERT_EQ(view->m_bModeRotateFixed, 1);
    // Row N - 4 is shape 3; the switch must happen with no message shown.
    frame->listBox()->setCurrentRow(frame->GetListItemCount() - 3 - 1);
    EXPECT_EQ(model->doc().m_nCurShape, 3);
    EXPECT_TRUE(fakes.sink.messages.empty());
}

TEST_F(PlakettSelect, FixAndUnfixAllRepaintTheHandles)
{
    // The corner is taken before any point is fixed, to watch the handle drawn there.
    const QPoint corner3 = client(corner(3));
    const QImage free = shown();
    ASSERT_TRUE(frame->commands().execute(ID_POINTS_FIX_ALL));
    const QImage fixed = shown();
    EXPECT_FALSE(sameAround(free, fixed, corner3)) << "fixed handles look different";
    ASSERT_TRUE(frame->commands().execute(ID_POINTS_UNFIX_ALL));
    // Unfixing all points returns the pixels around the corner to how they looked before fixing.
    EXPECT_TRUE(sameAround(free, shown(), corner3));
}
