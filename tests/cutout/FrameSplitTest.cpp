/*
 * Checks how the frame splits its panes for layouts 12 and 13. The headless tests cover two steps:
 * PaneSplit::forDesktop turns a layout type and a desktop size into start sizes, and
 * PaneSplitter::sizesFor fits those sizes into a real splitter length. The frame tests build real
 * frames with makeFrame and check several things: which pane sits in which splitter, that the
 * layout commands only write the profile and take effect when the frame is next built, the menu
 * and tool bar texts, F6 pane cycling, and a photo opened through its file dialog showing in every
 * pane. The last test saves screenshots of both layouts.
 */
#include "PaneTestFixture.h"

#include "CommandTable.h"
#include "PictureFileTestSupport.h"
#include "ResourceIds.h"
#include "ScalmarkIds.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <optional>

using namespace pane_testing;

namespace {

// ---- Split arithmetic (headless) ----------------------------------------------------------

TEST(PaneSplitSizes, FromTheDesktop)
{
    // Layout 13 gives columns width/2 and width/4, then 0, and no rows. Layout 12 gives column
    // width/2, then 0, and right rows height/2 − 52. For example, 601 gives 300 − 52 = 248, and 90
    // gives 45 − 52 = −7, which is left negative here.
    const struct {
        int type, width, height;
        std::vector<int> columns, rightRows;
    } cases[] = {
        {13, 1024, 768, {512, 256, 0}, {}},
        {12, 1024, 768, {512, 0}, {332, 0}},
        {13, 1025, 601, {512, 256, 0}, {}},
        {12, 1025, 601, {512, 0}, {248, 0}},
        {12, 90, 90, {45, 0}, {-7, 0}},
    };
    for (const auto& c : cases) {
        const std::optional<PaneSplit> s = PaneSplit::forDesktop(c.type, c.width, c.height);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->columns, c.columns) << c.type << " " << c.width;
        EXPECT_EQ(s->rightRows, c.rightRows) << c.type << " " << c.height;
    }
    // Every other type tried here, including a negative one, gives no split.
    for (int type : {0, 5, 11, 14, -12})
        EXPECT_FALSE(PaneSplit::forDesktop(type, 1024, 768).has_value()) << type;
}

TEST(PaneSplitSizes, LastPaneTakesTheRest)
{
    // The length minus one handle between each pair of panes is shared out in order. Each wanted
    // size is capped by what remains, a negative size counts as zero, and the last pane gets the
    // rest. For example, 1000 with two handles of 4 leaves 992; after 512 and 256 that leaves 224.
    // A length of 600 leaves 592, so after 512 only 80 is left and the last pane gets nothing. A
    // length of 4 minus 8 leaves nothing at all.
    const struct {
        std::vector<int> wanted;
        int panes, length, handle;
        QList<int> sizes;
    } cases[] = {
        {{512, 256, 0}, 3, 1000, 4, {512, 256, 224}},
        {{512, 256, 0}, 3, 600, 4, {512, 80, 0}},
        {{512, 0}, 2, 1024, 6, {512, 506}},
        {{332, 0}, 2, 700, 6, {332, 362}},
        {{-7, 0}, 2, 100, 6, {0, 94}},  // a negative start size is none
        {{512, 256, 0}, 3, 4, 4, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaneSplitter::sizesFor(c.wanted, c.panes, c.length, c.handle), c.sizes) << c.length;
}

// ---- The frame ---------------------------------------------------------------------------

class FrameSplit : public PaneFixture {};

// The sizes match PaneSplit::forDesktop(12, 1024, 768) above: a left column of 512 and a top right
// row of 332.
TEST_F(FrameSplit, FreshProfileStartsInLayout12)
{
    ASSERT_TRUE(makeFrame(0));
    ASSERT_NE(frame->m_wndSplitter, nullptr);
    ASSERT_NE(frame->m_wndSplitter2, nullptr);
    EXPECT_EQ(frame->m_wndSplitter->orientation(), Qt::Horizontal);
    ASSERT_EQ(frame->m_wndSplitter->count(), 2);
    EXPECT_EQ(frame->m_wndSplitter->widget(0), g_pView);
    EXPECT_EQ(frame->m_wndSplitter->widget(1), frame->m_wndSplitter2);
    EXPECT_EQ(frame->m_wndSplitter2->orientation(), Qt::Vertical);
    EXPECT_EQ(frame->m_wndSplitter2->widget(0), g_pCenterView);
    EXPECT_EQ(frame->m_wndSplitter2->widget(1), g_pDKPView);
    EXPECT_EQ(frame->GetActiveView(), g_pView);
    EXPECT_EQ(frame->m_wndSplitter->sizes()[0], 512);
    EXPECT_EQ(frame->m_wndSplitter2->sizes()[0], 332);  // 768 / 2 - 52
    EXPECT_EQ(g_pCenterView->height(), 332);
}

// After the resize the first two columns keep 512 and 256, so all 100 extra pixels go to the last
// pane.
TEST_F(FrameSplit, Layout13HasThreeColumnsAndTheLastTakesEveryResize)
{
    ASSERT_TRUE(makeFrame(13));
    EXPECT_EQ(frame->m_wndSplitter2, nullptr);
    ASSERT_EQ(frame->m_wndSplitter->count(), 3);
    EXPECT_EQ(frame->m_wndSplitter->widget(1), g_pCenterView);
    EXPECT_EQ(frame->m_wndSplitter->widget(2), g_pDKPView);
    EXPECT_EQ(g_pView->width(), 512);
    EXPECT_EQ(g_pCenterView->width(), 256);
    const int rest = g_pDKPView->width();
    EXPECT_GT(rest, 0);
    frame->resize(1300, 800);
    EXPECT_EQ(g_pView->width(), 512);
    EXPECT_EQ(g_pCenterView->width(), 256);
    EXPECT_EQ(g_pDKPView->width(), rest + 100);
}

// Type 5 has no split, so building the frame fails and shows exactly one message.
TEST_F(FrameSplit, UnknownLayoutStopsTheStart)
{
    EXPECT_FALSE(makeFrame(5));
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"ウィンドウの分割に失敗"});
}

// Each layout command writes split_type (13, then 12), and the check mark follows the stored
// value. The splitters already built do not change.
TEST_F(FrameSplit, LayoutCommandsApplyAtTheNextStart)
{
    ASSERT_TRUE(makeFrame(0));
    platform::CommandTable& c = frame->commands();
    EXPECT_TRUE(c.update(ID_SPLIT_TWO_COLUMNS).checked);
    EXPECT_FALSE(c.update(ID_SPLIT_THREE_COLUMNS).checked);
    EXPECT_TRUE(c.execute(ID_SPLIT_THREE_COLUMNS));
    EXPECT_EQ(profile.getInt("frame", "split_type", 0), 13);
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"Window分割の設定は、次回起動したときに適用されます。"});
    EXPECT_NE(frame->m_wndSplitter2, nullptr);  // the panes stay as they are
    EXPECT_TRUE(c.update(ID_SPLIT_THREE_COLUMNS).checked);
    EXPECT_TRUE(c.update(ID_SPLIT_THREE_COLUMNS).enabled);
    EXPECT_TRUE(c.execute(ID_SPLIT_TWO_COLUMNS));
    EXPECT_EQ(profile.getInt("frame", "split_type", 0), 12);
    // The frame is built again, and it has the second splitter that layout 12 uses.
    frame.reset();
    ASSERT_TRUE(makeFrame(0));  // the next start
    EXPECT_NE(frame->m_wndSplitter2, nullptr);
}

// Separators become "|", so a whole menu, separators included, can be compared as one list.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList list;
    for (QAction* a : actions)
        list << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return list;
}

// Matches the title exactly and returns nullptr when no submenu has it.
QMenu* subMenu(QMenu* menu, const QString& title)
{
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

TEST_F(FrameSplit, MenusToolBarsAndPaneKeys)
{
    ASSERT_TRUE(makeFrame(13));
    QList<QMenu*> menus;
    for (QAction* a : frame->menuBar()->actions())
        menus << a->menu();
    ASSERT_EQ(menus.size(), 5);
    EXPECT_EQ(texts(frame->menuBar()->actions()), (QStringList{"ファイル", "編集", "ポイント", "設定", "ヘルプ"}));
    EXPECT_EQ(texts(menus[0]->actions()),
              (QStringList{"釣果写真を開く", "サンプル画像を開く", "|", "ポイントの保存", "ポイントの読み込み", "|", "終了"}));
    EXPECT_EQ(texts(menus[1]->actions()), (QStringList{"切り抜く", "|", "レイアウト画面に進む"}));
    EXPECT_EQ(texts(menus[2]->actions()), (QStringList{"全削除"}));
    QMenu* split = subMenu(menus[3], QStringLiteral("ウィンドウ分割"));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(texts(split->actions()), (QStringList{"左1、右２", "横３分割"}));
    QMenu* video = subMenu(menus[4], QStringLiteral("YouTube動画で解説"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(texts(video->actions()), (QStringList{"Scalmark完全解説"}));
    EXPECT_EQ(texts(menus[4]->actions()).last(), QStringLiteral("バージョン情報..."));

    // 全削除 from the menu empties the outline.
    givePictures(40, 30);
    addPoint(5, 5);
    addPoint(20, 5);
    // The menu is never opened offscreen, so aboutToShow is emitted by hand before the enabled
    // state of its first action is checked.
    emit menus[2]->aboutToShow();
    ASSERT_TRUE(menus[2]->actions()[0]->isEnabled());
    menus[2]->actions()[0]->trigger();
    EXPECT_TRUE(doc->m_outline.empty());

    // Tool bar 222: the same open command as the menu, with its short text.
    QToolBar* left = frame->toolBar(222);
    ASSERT_NE(left, nullptr);
    // The button is the same QAction as File's first item, but its button text is a shorter one.
    EXPECT_EQ(left->actions().value(0), menus[0]->actions().value(0));
    QStringList buttons;
    for (QAction* a : left->actions())
        buttons << qobject_cast<QToolButton*>(left->widgetForAction(a))->text();
    EXPECT_EQ(buttons, (QStringList{"開く", "切り抜く"}));
    EXPECT_EQ(frame->toolBar(220)->actions().size(), 5);

    // F6 and Shift+F6 go round the three panes.
    EXPECT_EQ(frame->commands().action(ID_NEXT_PANE)->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(frame->commands().action(ID_PREV_PANE)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
    g_pView->setFocus();
    // Starting from g_pView, the next-pane command goes centre, DKP, back to g_pView, then centre
    // again. Going back from centre reaches g_pView, then DKP.
    const std::vector<QWidget*> forward = {g_pCenterView, g_pDKPView, g_pView, g_pCenterView};
    for (QWidget* expected : forward) {
        EXPECT_TRUE(frame->commands().execute(ID_NEXT_PANE));
        EXPECT_EQ(frame->focusWidget(), expected);
    }
    EXPECT_TRUE(frame->commands().execute(ID_PREV_PANE));
    EXPECT_EQ(frame->focusWidget(), g_pView);
    EXPECT_TRUE(frame->commands().execute(ID_PREV_PANE));
    EXPECT_EQ(frame->focusWidget(), g_pDKPView);
}

TEST_F(FrameSplit, OpeningTheCatchPhotoShowsItInAllThreePanes)
{
    testing_support::LoadedPictureLibrary library;
    const std::string path = dir.file("catch.jpg");
    {
        CFwImage photo;
        photo.SetDisp(50, 2, patternRows(50, 2, 90).data());
        photo.bytesPerPixel = 3;
        ASSERT_TRUE(photo.SaveFile(path.c_str(), 0));
    }
    ASSERT_TRUE(makeFrame(12));
    // The menu's (and the tool bar's) action: its file dialog answered.
    QObject scope; // the timer goes with this run, never into a later one
    // trigger() blocks inside the modal file dialog. This zero-delay timer fires from that
    // dialog's event loop, picks the file and accepts.
    QTimer::singleShot(0, &scope, [&path] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    QAction* open = frame->toolBar(222)->actions().value(0);
    // The command's enabled state is updated before the action is checked.
    frame->commands().update(ID_FILE_OPEN_CATCH_PHOTO);
    ASSERT_TRUE(open->isEnabled());
    open->trigger();
    ASSERT_NE(doc->m_pImage, nullptr);
    EXPECT_EQ(doc->m_pImage->width, 5000);
    EXPECT_EQ(frame->GetListItemText(0), QStringLiteral("ファイルを開く ( catch.jpg )"));
    const CFwImage& p = *doc->m_pImage;
    // Rows are read bottom-up (row height − 1 − y) with bytes in blue, green, red order. The alpha
    // is masked off so the value can be compared with the pane's pixel.
    auto photoRgb = [&p](int x, int y) {
        const BYTE* px = p.dispPixels.row(p.height - 1 - y) + 3 * x;
        return qRgb(px[2], px[1], px[0]) & 0xFFFFFFu;
    };
    for (CPaneView* pane : cutoutPanes()) {
        SCOPED_TRACE(pane->objectName().toStdString());
        const QImage& img = rendered(pane);
        for (QPoint at_ : {QPoint(3, 3), QPoint(40, 150), QPoint(img.width() - 1, 20)})
            EXPECT_EQ(at(img, at_.x(), at_.y()), photoRgb(at_.x(), at_.y()));
        // A scroll range above zero shows the picture is wider than the pane.
        EXPECT_GT(pane->horizontalScrollBar()->maximum(), 0);
    }
}

// Both layouts with a photo and an outline, saved as PNG for a look.
TEST_F(FrameSplit, ScreenshotsOfBothLayouts)
{
    const QString folder = QStringLiteral(GYO_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    for (int type : {12, 13}) {
        ASSERT_TRUE(makeFrame(type, QSize(1200, 800)));
        frame->setWindowTitle(QStringLiteral("Scalmark"));
        givePictures(640, 480);
        doc->m_outline.clear();
        doc->m_outlineRed.clear();
        doc->m_outlineGreen.clear();
        doc->m_outlineBlue.clear();
        // Eight points are added in red, and point 3 is then selected.
        const int pts[][2] = {{120, 200}, {220, 130}, {380, 120}, {520, 180}, {600, 240}, {520, 300}, {380, 340}, {220, 320}};
        for (const auto& pt : pts)
            addPoint(pt[0], pt[1], 255, 40, 40);
        doc->m_nSelPoint = 3;
        // Both panes are fitted, so the whole picture shows in the screenshot.
        mainView()->OnViewFit();
        g_pDKPView->OnViewFit();
        frame->idleTextStatic()->setText(QStringLiteral("レディ"));
        for (CPaneView* pane : cutoutPanes())
            pane->Invalidate();
        const QImage shot = frame->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(folder + QStringLiteral("/Scalmark_split_%1.png").arg(type)));
        // The frame is dropped so the next pass builds a new one in the other layout.
        frame.reset();
    }
}

} // namespace
