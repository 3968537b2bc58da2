// Velloq's frame commands that no loaded menu carries (回転, 移動とサイズ変更,
// レイアウトに戻る, the compose commands' update handlers), the over-plane reset
// under 色補正, the single-colour prints' colour dialog, the shared composite
// panel's 確定 and 試し撮り, and the image's preview rectangles.
#include "CCompositeImageDlg.h"
#include "CCompositePanelDlg.h"
#include "CFilterDoc.h"
#include "CFwImage.h"
#include "CommandTable.h"
#include "EffectRunner.h"
#include "FilterFrame.h"
#include "FilterProgram.h"
#include "FilterView.h"
#include "ModalDialog.h"
#include "PlacementRecord.h"
#include "Profile.h"
#include "ProgramStarter.h"
#include "QtDrawContext.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "VelloqIds.h"
#include "VelloqSteps.h"
#include "ViewFixtures.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<BYTE>;

// Copies a plane's bytes so two planes compare with EXPECT_EQ and are printed on a mismatch.
Bytes bytes(const Plane& plane)
{
    return Bytes(plane.data(), plane.data() + plane.size());
}

// Each program start the code requests, as (folder, executable); cleared in every SetUp.
std::vector<std::pair<QString, QString>> g_starts;
// What fakeStart reports back; false makes the start fail.
bool g_startResult = true;

// Installed with setProgramStartHook, so a start is recorded instead of running a process.
bool fakeStart(const QString& folder, const QString& executable)
{
    g_starts.emplace_back(folder, executable);
    return g_startResult;
}

// Runs the modal dialog of type D that open() shows with act, then closes
// what is left; open's result.
template <class D>
bool answerModal(std::function<void(D&)> act, const std::function<bool()>& open)
{
    // The answer must exist before open() runs, because open() blocks in the modal loop. act runs
    // only on a widget of type D.
    const dialog_testing::ModalAnswer answer([&act](QWidget* w) {
        if (auto* dlg = qobject_cast<D*>(w))
            act(*dlg);
    });
    return open();
}

// Velloq's frame over a document made from a placement record: canvas
// 800 x 600, the outline's centre (400, 300).
class VelloqCommandRows : public ::testing::Test {
protected:
    // work is declared after dir and before env, so each is built from a member that already
    // exists.
    testing_support::TempDir dir;
    fs::path work = dir.path() / "work";
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    // Saved because a successful return to layout changes the current directory; TearDown restores
    // it.
    QString savedCwd = QDir::currentPath();
    std::unique_ptr<CFilterDoc> doc;
    std::unique_ptr<CMainFrame> frame;

    // A function-local static, built on first use and shared by every test.
    static const FilterProgram& program()
    {
        static const FilterProgram p;
        return p;
    }
    testing_support::TestEnvironment env{work};
    void SetUp() override
    {
        fs::create_directories(work);
        platform::setProfile(&profile);
        program().install();
        // Written before the document and frame are made. Both distances are equal, and the move
        // test finds the 100 x 50 picture placed unscaled around (400, 300).
        PlacementRecord record;
        record.importDistance = record.currentDistance = 50.0;
        record.outlineCentre = {400, 300};
        record.canvasWidth = 800;
        record.canvasHeight = 600;
        testing_support::writeBytes((work / "wbx_size.tmp").string(), record.encode());
        doc = std::make_unique<CFilterDoc>();
        frame = program().createFrame();
        frame->resize(700, 500);
        frame->show();
        QApplication::processEvents();
        // These globals outlive a test, so each SetUp resets them.
        g_starts.clear();
        g_startResult = true;
        platform::setProgramStartHook(fakeStart);
    }
    void TearDown() override
    {
        // The hook is removed and the folder restored before the frame, then the document, are
        // destroyed.
        platform::setProgramStartHook(nullptr);
        QDir::setCurrent(savedCwd);
        frame.reset();
        doc.reset();
        views_testing::uninstallProgram();
    }
    void use(std::unique_ptr<CFwImage> picture)
    {
        doc->m_pImage = std::move(picture);
    }
    // Reads the history rows from the frame's list, top to bottom.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < frame->GetListItemCount(); ++i)
            out.push_back(frame->GetListItemText(i).toStdString());
        return out;
    }
    // After any command, the frame must be enabled again with no wait state left open.
    void expectFrameRestored() const
    {
        EXPECT_TRUE(fakes.host.frameEnabled);
        EXPECT_EQ(fakes.host.waitDepth, 0);
    }
};

} // namespace

TEST_F(VelloqCommandRows, RotateAndMoveAreStepsThatResizeThePicture)
{
    platform::CommandTable& table = frame->commands();
    for (int id : {ID_CANVAS_ROTATE_FIXED, ID_CANVAS_MOVE_AND_RESIZE}) {
        // With no picture, both commands are disabled and execute reports false.
        EXPECT_FALSE(table.update(id).enabled) << id << ": no picture";
        EXPECT_FALSE(table.execute(id));
    }

    // 回転: 25 degrees clockwise, 200 x 100 becomes 223 x 175.
    use(views_testing::makePicture(200, 100));
    // The expected result comes from RotateNearest applied directly to an identical picture, at 25
    // * pi / 180 radians. Size: 200cos25 + 100sin25 is about 223.5, giving 223, and 200sin25 +
    // 100cos25 is about 175.2, giving 175.
    std::unique_ptr<CFwImage> direct(views_testing::makePicture(200, 100));
    direct->CopyDispToBack();
    direct->RotateNearest(0.4363323129985819);
    EXPECT_TRUE(table.execute(ID_CANVAS_ROTATE_FIXED));
    ASSERT_EQ(doc->m_pImage->width, 223);
    ASSERT_EQ(doc->m_pImage->height, 175);
    EXPECT_EQ(bytes(doc->m_pImage->dispPixels), bytes(direct->dispPixels));
    const BYTE* corner = doc->m_pImage->dispPixels.row(0);
    // Corners lie outside the rotated picture and are filled white.
    EXPECT_EQ(Bytes(corner, corner + 3), (Bytes{255, 255, 255}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"回転"}));
    // The undo file for step 0 already holds the rotated 223-wide picture.
    EXPECT_EQ(CFwImage::ReadRawImageFileWidth(doc->MakeUndoFileName(0).c_str()), 223);
    // The progress range is twice the source height of 100.
    EXPECT_EQ(fakes.host.high, 2 * 100);
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    expectFrameRestored();

    // 移動とサイズ変更: a 100 x 50 picture onto the black 800 x 600 canvas,
    // its stored origin at (400 - 50, 300 - 25).
    use(views_testing::makePicture(100, 50));
    // A separate copy is needed because the document's picture is replaced by the command.
    std::unique_ptr<CFwImage> source(views_testing::makePicture(100, 50));
    EXPECT_TRUE(table.execute(ID_CANVAS_MOVE_AND_RESIZE));
    const CFwImage& moved = *doc->m_pImage;
    ASSERT_EQ(moved.width, 800);
    ASSERT_EQ(moved.height, 600);
    auto pixel = [](const CFwImage& img, int x, int row) {
        const BYTE* p = img.dispPixels.row(row) + 3 * x;
        return Bytes(p, p + 3);
    };
    const Bytes black{0, 0, 0};
    // The origin is (400 - 50, 300 - 25) = (350, 275), so source (99, 49) lands at (449, 324). The
    // black checks sit one pixel left, right and past the last row.
    EXPECT_EQ(pixel(moved, 350, 275), pixel(*source, 0, 0));
    EXPECT_EQ(pixel(moved, 449, 324), pixel(*source, 99, 49));
    EXPECT_EQ(pixel(moved, 349, 275), black);
    EXPECT_EQ(pixel(moved, 450, 324), black);
    EXPECT_EQ(pixel(moved, 350, 325), black);
    EXPECT_EQ(pixel(moved, 0, 0), black);
    EXPECT_EQ(rows(), (std::vector<std::string>{"回転", "移動とサイズ変更"}));
    EXPECT_EQ(doc->m_nCurStep, 1);
    expectFrameRestored();

    // Not in composite mode: its planes belong to the blend.
    doc->m_bComposite = 1;
    EXPECT_FALSE(table.update(ID_CANVAS_ROTATE_FIXED).enabled);
    EXPECT_FALSE(table.update(ID_CANVAS_MOVE_AND_RESIZE).enabled);
    doc->m_bComposite = 0;
}

TEST_F(VelloqCommandRows, ReturnToLayoutStartsTheLayoutProgramOrStays)
{
    const fs::path start = dir.path() / "start";
    fs::create_directories(start);
    frame->m_strStartDir = QString::fromStdString(start.string());
    use(views_testing::makePicture(8, 6));

    // Not started: the message, and the picture stays open for the user.
    g_startResult = false;
    // The command counts as handled even when the start fails; only the message shows the failure.
    EXPECT_TRUE(frame->commands().execute(ID_RETURN_TO_LAYOUT));
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"レイアウト画面を表示できません。"});
    EXPECT_TRUE(frame->isVisible());

    fakes.sink.messages.clear();
    g_startResult = true;
    EXPECT_TRUE(frame->commands().execute(ID_RETURN_TO_LAYOUT));
    // Both attempts are recorded, the failed one and the successful one.
    ASSERT_EQ(g_starts.size(), 2u);
    for (const auto& [folder, executable] : g_starts) {
        EXPECT_EQ(folder, frame->m_strStartDir);
        EXPECT_EQ(executable, QStringLiteral("Plakett"));
    }
    // Canonical paths are compared, so a link in the temp path cannot make the same folder look
    // different.
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(frame->m_strStartDir).canonicalPath());
    EXPECT_TRUE(fakes.sink.messages.empty());
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(VelloqCommandRows, TheColourCorrectionMenuCarriesTheOverPlaneReset)
{
    QMenu* colour = nullptr;
    // Searches every QMenu under the menu bar; if several match, the last one wins.
    for (QMenu* menu : frame->menuBar()->findChildren<QMenu*>())
        if (menu->title() == QStringLiteral("色補正"))
            colour = menu;
    ASSERT_NE(colour, nullptr);
    const QList<QAction*> items = colour->actions();
    // The reset is the third of five items. It is found by its data value 1, because its text is
    // empty.
    ASSERT_EQ(items.size(), 5);
    QAction* reset = items[2];
    EXPECT_FALSE(reset->isSeparator());
    EXPECT_EQ(reset->data().toInt(), 1);
    EXPECT_TRUE(reset->text().isEmpty());

    // A picture whose over plane and mask differ from its background: the
    // reset shows the background again.
    use(views_testing::makePicture(40, 30));
    const CFwImage* picture = doc->m_pImage.get();
    // Over plane and mask are changed so they differ from the background before the reset.
    doc->m_pImage->CopyDispToOver();
    doc->m_pImage->FillMask(0);
    // Clicked through a real popup, so the menu's own wiring to the command is exercised.
    colour->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(colour));
    const QRect where = colour->actionGeometry(reset);
    // A zero height would mean the action was never laid out, so the click would miss.
    ASSERT_GT(where.height(), 0);
    QTest::mouseClick(colour, Qt::LeftButton, {}, where.center());
    QApplication::processEvents();
    EXPECT_EQ(bytes(picture->overPixels), bytes(picture->backPixels));
    EXPECT_EQ(picture->maskPixels.data()[0], 255);
    // A repaint rebuilds the shown plane from the others; after the reset it equals the
    // background.
    frame->GetActiveView()->repaint();
    EXPECT_EQ(bytes(picture->dispPixels), bytes(picture->backPixels));
    EXPECT_TRUE(rows().empty()) << "no history step";
}

TEST_F(VelloqCommandRows, ComposeCommandsFollowTheHistoryAndDropALeftoverPanel)
{
    platform::CommandTable& table = frame->commands();
    use(views_testing::makePicture(16, 12));
    // With a single row, both compose commands stay disabled.
    ASSERT_TRUE(velloqRecordStep(*doc, "画像を開く"));
    for (int id : {ID_COMPOSE_CUT_OUT_REGION, ID_COMPOSE_BACKGROUND})
        EXPECT_FALSE(table.update(id).enabled) << id << ": one row";
    // The picture is changed before the second step, so the two rows hold different pictures.
    doc->m_pImage->FillDisp(200, 200, 200);
    ASSERT_TRUE(velloqRecordStep(*doc, "明るさ"));
    for (int id : {ID_COMPOSE_CUT_OUT_REGION, ID_COMPOSE_BACKGROUND})
        EXPECT_TRUE(table.update(id).enabled) << id;
    doc->m_bComposite = 1;
    for (int id : {ID_COMPOSE_CUT_OUT_REGION, ID_COMPOSE_BACKGROUND})
        EXPECT_FALSE(table.update(id).enabled) << id << ": composite mode";
    doc->m_bComposite = 0;

    // A mouse-drag composite cancelled leaves its panel object behind.
    ASSERT_TRUE(answerModal<CCompositeImageDlg>(
        [](CCompositeImageDlg& dlg) {
            dlg.list()->setCurrentRow(0);
            dlg.accept();
        },
        [&] { return table.execute(ID_COMPOSITE_MODE); }));
    // QPointer turns null once the panel object is deleted, which is how its later removal is
    // seen.
    QPointer<::CCompositePanelDlg> panel = doc->m_pCompositePanel;
    ASSERT_FALSE(panel.isNull());
    // reject() ends the window but keeps the object, and the document still points at it.
    panel->reject();
    EXPECT_EQ(panel->windowHandle(), nullptr) << "the window is destroyed, the object kept";
    ASSERT_EQ(doc->m_pCompositePanel, panel.data());

    // 切り抜き範囲を合成 with step 0 through the fitted mask deletes it.
    std::unique_ptr<CFwImage> mask(views_testing::makePicture(16, 12));
    mask->FillDisp(0, 0, 0);
    ASSERT_TRUE(mask->WriteRawImageFile(doc->GetMask2TempPath().c_str()));
    EXPECT_TRUE(answerModal<CCompositeImageDlg>(
        [](CCompositeImageDlg& dlg) {
            dlg.list()->setCurrentRow(0);
            dlg.accept();
        },
        [&] { return table.execute(ID_COMPOSE_CUT_OUT_REGION); }));
    // The compose deletes the leftover panel and clears the document's pointer to it.
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(doc->m_pCompositePanel, nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"画像を開く", "明るさ", "切り抜き範囲を合成"}));
    expectFrameRestored();
}

TEST_F(VelloqCommandRows, SingleColourPrintsOfferTheStoredColour)
{
    use(views_testing::makePicture(16, 12));
    // Stored with red in the low byte: the dialog shows QColor(255, 0, 0), and the pixels hold it
    // as bytes {0, 0, 255}.
    const int red = 0x0000FF;
    profile.writeInt("color", "soshiki_color", red);
    QColor offered;
    EXPECT_TRUE(answerModal<QColorDialog>(
        [&offered](QColorDialog& dlg) {
            offered = dlg.currentColor();
            dlg.accept();
        },
        [&] { return frame->commands().execute(ID_PRINT_SINGLE_COLOR_ORDERED); }));
    EXPECT_EQ(offered, QColor(255, 0, 0));
    // Accepting the offered colour leaves the stored value unchanged.
    EXPECT_EQ(profile.getInt("color", "soshiki_color", -1), red);
    EXPECT_EQ(rows(), (std::vector<std::string>{"単一色の印刷物（組織的）"}));
    // Dark pixels take the red ink, light ones white: no pixel is anything else.
    for (int r = 0; r < 12; ++r)
        for (int x = 0; x < 16; ++x) {
            const BYTE* p = doc->m_pImage->dispPixels.row(r) + 3 * x;
            const Bytes px(p, p + 3);
            EXPECT_TRUE(px == (Bytes{0, 0, 255}) || px == (Bytes{255, 255, 255})) << x << "," << r;
        }
}

TEST_F(VelloqCommandRows, TheSharedPanelsTestShotAndOk)
{
    use(views_testing::makePicture(40, 30));
    CDextrelView* view = frame->GetActiveView();
    const float zoom = view->m_fZoom;
    view->m_nDisplayMode = 1;
    // The right and bottom edges are exclusive, so this rectangle is 24 x 16, the size the test
    // shot must give.
    view->m_rcCapture = {0, 0, 24, 16};
    ::CCompositePanelDlg panel(frame.get());
    panel.CreateModeless();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    // 試し撮り: a grab of the capture rectangle becomes the picture; the view
    // takes it at its next repaint.
    QTest::mouseClick(panel.testShotButton(), Qt::LeftButton);
    ASSERT_NE(doc->m_pImage, nullptr);
    EXPECT_EQ(doc->m_pImage->width, 24);
    EXPECT_EQ(doc->m_pImage->height, 16);
    // The test shot keeps the panel open and leaves the view's display mode and zoom as they were.
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(view->m_nDisplayMode, 1);
    EXPECT_EQ(view->m_fZoom, zoom);

    // 確定: the capture rectangle, then the window is destroyed.
    panel.accept();
    const QRect r = panel.frameGeometry();
    // QRect's right() and bottom() are inclusive while Rect's are exclusive, hence the +1.
    EXPECT_EQ(view->m_rcCapture, (platform::Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.windowHandle(), nullptr);
}

TEST(PreviewRectangles, DrawACopyOfThePlaneOneToOneAndWhiteOutside)
{
    std::unique_ptr<CFwImage> image(views_testing::makePicture(6, 4));
    // Only the shown plane is filled; the back plane keeps the generated picture.
    image->FillDisp(10, 20, 30);
    QImage target(3, 3, QImage::Format_RGB32);
    target.fill(Qt::black);
    platform::QImageDrawContext dc(target);

    // Columns 1 to 3 of stored rows 1 to 3: the top-down y of makePicture is
    // 3 - row, so the target's top row shows the picture's top row.
    image->DrawBackRect(dc, 1, 1, 3, 3);
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx)
            EXPECT_EQ(target.pixel(tx, ty), qRgb(1 + tx, ty, 9)) << tx << "," << ty;
    // Drawing the back plane sizes only its own 3 x 3 preview; the shown plane's preview is still
    // unallocated.
    EXPECT_TRUE(image->previewBackPixels.fits(3, 3));
    EXPECT_FALSE(image->previewDispPixels);

    // Reaching past the right edge and the top: the picture's part, white
    // around it.
    image->DrawDispRect(dc, 4, 2, 3, 3);
    EXPECT_EQ(target.pixel(0, 2), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_TRUE(image->previewDispPixels.fits(3, 3));
}
