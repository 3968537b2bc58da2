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
#include "Profile.h"
#include "ProgramFolders.h"
#include "ProgramStarter.h"
#include "SensitivityDlg.h"
#include "ShapeModel.h"
#include "Transforms.h"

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
    int id;
    bool update;
};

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
    return rows({57600, 57601, 57603, 32772, 32773, 32816, 32845, 32847, 32848, 32852, 32882, 32883, 33141, 33142,
                 57607, 57608, 57609, 32775, 32825, 32846, 32890, 32904, 32949, 33070, 33174},
                {57664, 57665, 32884, 32885, 32787, 32788, 32789, 32790, 32880, 32881, 32826, 32827, 32828, 32829,
                 32888, 32889, 32891, 32892, 32894, 32976, 32977, 32978, 32979, 33072, 32781, 32886, 32887, 32898,
                 32899, 32900, 32901,
                 // Print setup and the recent-file entries.
                 57606, 57616, 57617, 57618, 57619, 57620, 57621, 57622, 57623, 57624, 57625, 57626, 57627, 57628,
                 57629, 57630, 57631});
}

std::vector<Row> regionRows()
{
    return rows({33132}, {33127, 33129, 33130, 33131, 33134, 33135, 33136, 33137, 33138, 33139, 33140, 33143});
}

std::vector<Row> plakettRows()
{
    std::vector<Row> r = sharedRows();
    const std::vector<Row> own = rows(
        {// Point-add sensitivity and the band of the selected point's edge.
         33154, 33144,
         // The view: confirm, cancel, delete point, quarter zoom.
         33191, 33208, 33125, 33165,
         // Point-set variants, point commands, outline-only save, render.
         33148, 33149, 33152, 33153, 33160, 33161, 33163, 33164, 33213, 33166,
         // Screen changes; transforms; shape list.
         33233, 33177, 33158, 33220, 33178, 33214, 33215, 33216, 33217, 33218},
        {33187, 33188, 33189, 33190, 33192, 33193, 33196, 33207, 33211, 33212, 33219, 33150, 33151, 33162, 33098,
         33229, 33230, 33235, 33179, 33180, 33194, 33195, 33203, 33204, 33205, 33206, 33209, 33210, 33159, 33221,
         33228, 33167, 33168, 33175, 33176,
         // The work-image effects.
         33103, 33112, 33113, 33114, 33115, 33116, 33117, 33118, 33119, 33120, 33121, 33122, 33123});
    r.insert(r.end(), own.begin(), own.end());
    const std::vector<Row> regions = regionRows();
    r.insert(r.end(), regions.begin(), regions.end());
    const std::vector<Row> points = rows({33124, 33126, 33133}, {33128, 33145});
    r.insert(r.end(), points.begin(), points.end());
    const std::vector<Row> mosaic = rows({}, {33094, 33099, 33100, 33101, 33102});
    r.insert(r.end(), mosaic.begin(), mosaic.end());
    return r;
}

std::vector<Row> scalmarkRows()
{
    std::vector<Row> r = sharedRows();
    const std::vector<Row> own = rows(
        {// Point-add sensitivity and the band of the selected point's edge.
         33154, 33144,
         // Panes' refresh; next and previous pane; the frame's other commands.
         33155, 33156, 33157, 57680, 57681, 33173,
         // The cut-out program's saves that no menu carries.
         33172, 33171, 33175, 33176,
         // The panes' point menus: delete, colour.
         33125, 33158, 33161, 33126, 33159, 33160},
        {// Open, sample, cut out, hand over, point set files, colour, fine-tune.
         33098, 33183, 33145, 33177, 33150, 33151, 33149, 33148, 33153, 33152,
         // The panes: fit, actual size, show and hide points.
         33146, 33147, 33095, 33096, 33167, 33168, 33169, 33170, 33165, 33166,
         // Layout of the panes, the explanation video.
         33163, 33164, 33184});
    r.insert(r.end(), own.begin(), own.end());
    const std::vector<Row> mosaic = rows({}, {33094, 33097, 33099, 33100, 33101, 33102});
    r.insert(r.end(), mosaic.begin(), mosaic.end());
    const std::vector<Row> regions = regionRows();
    r.insert(r.end(), regions.begin(), regions.end());
    const std::vector<Row> workImage = rows({33133}, {33128, 33103, 33112, 33113, 33114, 33115, 33116, 33117, 33118,
                                                      33119, 33120, 33121, 33122, 33123});
    r.insert(r.end(), workImage.begin(), workImage.end());
    return r;
}

bool fakeStart(const QString&, const QString&)
{
    return true;
}

// A real program in private folders; sibling programs are not really started.
class ProgramRun : public ::testing::Test {
protected:
    testing_support::ProgramFolders folders;
    testing_support::InstalledFakes fakes;
    // The programs outlive the application object that runs one of them.
    const CutoutProgram cutout;
    const LayoutProgram layout;
    std::unique_ptr<CDextrelApp> app;

    void SetUp() override { platform::setProgramStartHook(fakeStart); }
    void TearDown() override
    {
        if (app) {
            app->CloseDocument();
            app->ExitInstance();
            app.reset();
        }
        setDocumentVariant(nullptr);
        platform::setProgramStartHook(nullptr);
    }
    void handOver() { folders.handOverFish(); }
    CMainFrame& start(const ProgramTraits& program)
    {
        app = std::make_unique<CDextrelApp>(program);
        EXPECT_TRUE(app->InitInstance({}));
        return *app->mainWindow();
    }
    static void checkTable(const platform::CommandTable& table, const std::vector<Row>& expected)
    {
        for (const Row& row : expected) {
            EXPECT_TRUE(table.hasHandler(row.id)) << row.id << " has no handler";
            if (row.update) {
                EXPECT_TRUE(table.hasUpdate(row.id)) << row.id << " has no update handler";
            }
        }
    }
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
    const std::string path = (folders.dir.path() / "start" / name).string();
    CFwImage picture;
    std::vector<BYTE> rows(strideFor(40) * 30, 90);
    picture.SetDisp(40, 30, rows.data());
    picture.bytesPerPixel = 3;
    EXPECT_TRUE(picture.SaveJpeg(path.c_str()));
    return path;
}

// Runs act on the modal dialog that open() shows; a failsafe rejects one left
// open.
void onNextModal(const std::function<void(QWidget&)>& act, const std::function<void()>& open)
{
    const dialog_testing::ModalAnswer answer([&act](QWidget* w) {
        if (w)
            act(*w);
        else
            ADD_FAILURE() << "no modal dialog";
    });
    open();
}

} // namespace

TEST_F(ProgramRun, ScalmarkTableHoldsEveryCommandOfItsParts)
{
    checkTable(start(cutout).commands(), scalmarkRows());
}

TEST_F(ProgramRun, PlakettTableHoldsEveryCommandOfItsParts)
{
    handOver();
    checkTable(start(layout).commands(), plakettRows());
}

TEST_F(ProgramRun, NewOpenSaveAndPrintByTheKeyboard)
{
    const struct {
        int id;
        QKeySequence keys;
    } keys[] = {{57600, QKeySequence(Qt::CTRL | Qt::Key_N)},
                {57601, QKeySequence(Qt::CTRL | Qt::Key_O)},
                {57603, QKeySequence(Qt::CTRL | Qt::Key_S)},
                {57607, QKeySequence(Qt::CTRL | Qt::Key_P)}};
    for (const ProgramTraits* program : std::initializer_list<const ProgramTraits*>{&cutout, &layout}) {
        CMainFrame& frame = start(*program);
        for (const auto& k : keys)
            EXPECT_EQ(frame.commands().action(k.id)->shortcut(), k.keys) << program->executableName().toStdString();
        app->CloseDocument();
        app->ExitInstance();
        app.reset();
    }
    // Velloq does not start without a placement record: its accelerator table.
    const FilterProgram filter;
    bool print = false;
    for (const AcceleratorSpec& a : filter.frameTraits().accelerators)
        print = print || (a.id == 57607 && a.keys == QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_TRUE(print);
}

// Print setup changes the page that the print commands then use: landscape
// chosen there gives a landscape page when printing straight to a file.
TEST_F(ProgramRun, PrintSetupSetsThePageOfThePrintCommands)
{
    CMainFrame& frame = start(cutout);
    CDextrelView::printerSettings().setPageOrientation(QPageLayout::Portrait);
    onNextModal([](QWidget& w) {
        auto* dialog = qobject_cast<QPageSetupDialog*>(&w);
        ASSERT_NE(dialog, nullptr);
        auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"));
        ASSERT_NE(landscape, nullptr);
        landscape->click();
        dialog->accept();
    }, [&] { EXPECT_TRUE(frame.commands().execute(57606)); });
    EXPECT_EQ(CDextrelView::printerSettings().pageLayout().orientation(), QPageLayout::Landscape);

    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the page would go to it";
    const std::string pdf = (folders.dir.path() / "page.pdf").string();
    onNextModal([&pdf](QWidget& w) {
        auto* dialog = qobject_cast<QFileDialog*>(&w);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(pdf));
        static_cast<QDialog*>(dialog)->accept();
    }, [&] { EXPECT_TRUE(frame.commands().execute(57608)); });
    std::ifstream in(pdf, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t box = text.find("/MediaBox [");
    ASSERT_NE(box, std::string::npos);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + box, "/MediaBox [%lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4);
    EXPECT_GT(x1 - x0, y1 - y0) << "landscape";
    CDextrelView::printerSettings().setPageOrientation(QPageLayout::Portrait);
}

TEST_F(ProgramRun, ScalmarkSensitivityFromItsMenuAndTheEdgeBand)
{
    CMainFrame& frame = start(cutout);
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
        emit settings->aboutToShow();
        sensitivity->trigger();
    });
    EXPECT_EQ(maximum, 50);
    EXPECT_EQ(g_pDoc->m_nLimitDistance, 35);
    EXPECT_EQ(platform::profile().getInt("c_limit_distance", "c_limit_distance", 0), 35);

    // 33144: the band of half-width 50 around the edge from the selected point.
    CCutoutDoc* doc = cutoutDoc();
    ASSERT_NE(doc, nullptr);
    doc->m_outline = {{10, 10}, {200, 10}, {200, 120}};
    doc->m_nSelPoint = -1;
    ASSERT_TRUE(frame.commands().execute(33144));
    EXPECT_EQ(doc->m_ptEdge[1], (platform::Point{0, 0})) << "no selected point: nothing";
    doc->m_nSelPoint = 1;
    ASSERT_TRUE(frame.commands().execute(33144));
    const EdgeHexagon expected = EdgeHexagonVertices(doc->m_outline, 1, 50);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(doc->m_ptEdge[i], expected[static_cast<std::size_t>(i)]) << i;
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
    ASSERT_EQ(doc->m_pImage->width, 5000);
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
        testing_support::writeBytes(path, std::vector<unsigned char>{1, 2, 3});
        app->OpenDocumentFile(QString::fromStdString(path));
        expectUnchanged();
    }
    // New (Ctrl+N) keeps Scalmark's photo as well, and the panes' view of it.
    ASSERT_TRUE(app->mainWindow()->commands().execute(57600));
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
    g_pView->m_bOutlineClosed = 1;

    const std::string second = writeCatchPhoto(folders, "second.jpg");
    ASSERT_NE(app->OpenDocumentFile(QString::fromStdString(second)), nullptr);
    EXPECT_TRUE(doc->m_outline.empty());
    EXPECT_EQ(g_pView->m_bOutlineClosed, 0);
    QWidget* surface = g_pView->viewport();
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
    EXPECT_EQ(texts, (QStringList{QStringLiteral("切り抜き画面に戻る"), QStringLiteral("編集画面に進む")}));
    EXPECT_TRUE(frame.menuBar()->isVisible());
    emit screens->aboutToShow();
    EXPECT_TRUE(screens->actions()[1]->isEnabled()) << "the fish was imported";
}

TEST_F(ProgramRun, PlakettSaveFailureSaysSoOnce)
{
    handOver();
    start(layout);
    EXPECT_FALSE(app->DoSave(QString::fromStdString((folders.dir.path() / "missing" / "x.wbx").string())));
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"ファイルを保存できませんでした。"});
}

// Plakett with the fish (shape 1) and two squares: shape 2 in the middle of
// the view, shape 3 moved 150 pixels to its right and current.
class PlakettSelect : public ProgramRun {
protected:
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
        ASSERT_TRUE(frame->commands().execute(33158));
        ASSERT_TRUE(frame->commands().execute(33158));
        ASSERT_EQ(model->doc().m_nCurShape, 3);
        shape_transform::OffsetCurrentShape(*model, 150, 0, true);
        settle();
    }
    void settle()
    {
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
    platform::Point corner(int shape)
    {
        model->LoadShapeGeometry(shape);
        const platform::Point p = model->m_outline[0];
        model->LoadShapeGeometry(model->doc().m_nCurShape);
        return p;
    }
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
    ASSERT_TRUE(frame->commands().execute(33196));
    ASSERT_EQ(view->m_bModeSelect, 1);
    const QPoint corner2 = client(corner(2)), corner3 = client(corner(3));
    const QImage before = shown();

    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, corner2 + QPoint(20, 20));
    const QImage after = shown();
    EXPECT_EQ(model->doc().m_nCurShape, 2);
    EXPECT_EQ(frame->listBox()->currentRow(), frame->GetListItemCount() - 2 - 1);
    EXPECT_EQ(model->m_outline[0], corner(2));
    EXPECT_FALSE(sameAround(before, after, corner2)) << "shape 2's handles are drawn";
    EXPECT_FALSE(sameAround(before, after, corner3)) << "shape 3's handles are gone";
    EXPECT_TRUE(fakes.sink.messages.empty());

    // A click on the base shape beside them selects shape 0.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(model->doc().m_nCurShape, 0);
    EXPECT_EQ(frame->listBox()->currentRow(), frame->GetListItemCount() - 1);
}

TEST_F(PlakettSelect, ListSelectionConfirmsAZoomButNotAFixedPointRotation)
{
    // A pending zoom of shape 3 is applied before shape 2 becomes current.
    const std::vector<platform::Point> square = model->m_outline;
    ASSERT_TRUE(frame->commands().execute(33190));
    QWheelEvent e(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &e);
    frame->listBox()->setCurrentRow(frame->GetListItemCount() - 2 - 1);
    EXPECT_EQ(model->doc().m_nCurShape, 2);
    model->LoadShapeGeometry(3);
    EXPECT_NE(model->m_outline, square) << "the zoom was applied to shape 3";
    model->LoadShapeGeometry(2);

    // No point is fixed: confirming a rotation about the fixed point would
    // complain, so a list selection leaves it alone.
    view->OnModeRotateFixed();
    ASSERT_EQ(view->m_bModeRotateFixed, 1);
    frame->listBox()->setCurrentRow(frame->GetListItemCount() - 3 - 1);
    EXPECT_EQ(model->doc().m_nCurShape, 3);
    EXPECT_TRUE(fakes.sink.messages.empty());
}

TEST_F(PlakettSelect, FixAndUnfixAllRepaintTheHandles)
{
    const QPoint corner3 = client(corner(3));
    const QImage free = shown();
    ASSERT_TRUE(frame->commands().execute(33203));
    const QImage fixed = shown();
    EXPECT_FALSE(sameAround(free, fixed, corner3)) << "fixed handles look different";
    ASSERT_TRUE(frame->commands().execute(33204));
    EXPECT_TRUE(sameAround(free, shown(), corner3));
}
