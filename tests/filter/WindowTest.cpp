// Velloq's window: its view centres the picture and ends the progress display
// on a repaint, the history bar follows "frame"/"right_bar", the main menu
// nests the gyotaku and filter submenus; a screenshot with the dialog.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CommandScope.h"
#include "EffectRunner.h"
#include "FilterFrame.h"
#include "FilterProgram.h"
#include "FilterView.h"
#include "GyotakuSettingsDialog.h"
#include "Profile.h"
#include "QtRowHost.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test gets a temporary directory, installed fakes, an in-memory profile and a fresh
// document. TearDown clears the effect program, effect UI, document variant and image traits so
// that none of them carries into the next test.
class VelloqWindow : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    std::unique_ptr<CDextrelDoc> doc;
    const FilterProgram& program()
    {
        // The program is a function-local static built once and shared by every test; SetUp
        // installs it again for each one.
        static const FilterProgram p;
        return p;
    }
    // env is declared after dir, and members are initialised in declaration order, so dir.path()
    // is ready when env is built.
    testing_support::TestEnvironment env{dir.path()};

    void SetUp() override
    {
        // The profile is set before the program is installed and the document is created, so this
        // test's in-memory profile is already in place for both.
        platform::setProfile(&profile);
        program().install();
        doc = std::make_unique<CDextrelDoc>();
    }
    void TearDown() override
    {
        // The document is released first, while the program's globals are still set; those globals
        // are cleared afterwards.
        doc.reset();
        setEffectProgram(nullptr);
        setEffectUi(nullptr);
        setDocumentVariant(nullptr);
        imageTraits() = ImageTraits{};
    }
    std::unique_ptr<CMainFrame> frame(QSize size)
    {
        // Showing the frame and processing events finishes its layout and first paint before the
        // test inspects it.
        auto f = program().createFrame();
        f->resize(size);
        f->show();
        QApplication::processEvents();
        return f;
    }
};

// The titles of a menu's entries, "title>" for a pop-up.
std::vector<std::string> entries(const QMenu* menu)
{
    std::vector<std::string> out;
    for (QAction* a : menu->actions())
        out.push_back(a->isSeparator() ? "-" : a->text().toStdString() + (a->menu() ? ">" : ""));
    return out;
}

} // namespace

TEST_F(VelloqWindow, TheInitialUpdateCentresTheCanvasAtActualSize)
{
    // The position is half of the picture size minus the viewport size: (1280 - 1000) / 2 = 140
    // and (1024 - 800) / 2 = 112. For 801 x 600 the result is (801 - 1000) / 2 = -99.5, truncated
    // to -99, and (600 - 800) / 2 = -100. A negative value means the picture is smaller than the
    // viewport.
    EXPECT_EQ(CFilterView::centredScrollPosition(1280, 1024, 1000, 800), QPoint(140, 112));
    EXPECT_EQ(CFilterView::centredScrollPosition(801, 600, 1000, 800), QPoint(-99, -100));

    doc->m_pImage = views_testing::makePicture(1280, 1024);
    CFilterView view(program().frameTraits().view);
    EXPECT_EQ(view.m_nDisplayMode, 1);
    EXPECT_EQ(view.m_bFit, 0);
    EXPECT_EQ(view.m_ptBandEnd.x, -1);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With both scroll bars always on, the widget is sized to the viewport plus each bar's
    // thickness, so the viewport comes out at exactly 1000 x 800, as the assert checks.
    view.resize(1000 + view.verticalScrollBar()->sizeHint().width(), 800 + view.horizontalScrollBar()->sizeHint().height());
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(view.viewport()->size(), QSize(1000, 800));
    view.OnInitialUpdate();
    // The view lands on the same position the static helper gave for 1280 x 1024 in 1000 x 800, at
    // zoom 1 and without fit.
    EXPECT_EQ(view.GetScrollPosition(), QPoint(140, 112));
    EXPECT_EQ(view.m_fZoom, 1.0f);
    EXPECT_EQ(view.m_bFit, 0);
}

TEST_F(VelloqWindow, ARepaintEndsTheProgressOnlyWhenNothingRuns)
{
    auto f = frame(QSize(600, 400));
    CDextrelView& view = *f->GetActiveView();
    fakes.host.visible = true;
    fakes.host.pos = 7;
    // The progress host is set up to look as if an operation were halfway through.
    fakes.host.operation = "透明感のある魚拓";
    {
        // While a CommandScope is alive, a repaint leaves the progress alone. Once the scope has
        // ended, the next repaint hides it, resets its position to 0 and clears the operation
        // name.
        CommandScope running;
        view.Invalidate();
        view.repaint();
        EXPECT_TRUE(fakes.host.visible);
        EXPECT_EQ(fakes.host.pos, 7);
    }
    view.Invalidate();
    view.repaint();
    EXPECT_FALSE(fakes.host.visible);
    EXPECT_EQ(fakes.host.pos, 0);
    EXPECT_EQ(fakes.host.operation, "");
}

TEST_F(VelloqWindow, TheHistoryBarFollowsTheProfileAndStillTakesRows)
{
    {
        auto f = frame(QSize(600, 400));
        // With no "right_bar" entry the bar is shown; the frame built after "HIDE" is written
        // starts with it hidden.
        EXPECT_FALSE(f->rightBar()->isHidden());
    }
    profile.writeString("frame", "right_bar", "HIDE");
    auto f = frame(QSize(600, 400));
    EXPECT_TRUE(f->rightBar()->isHidden());
    doc->m_pImage = views_testing::makePicture(8, 6);
    // A hidden history bar still gets a row for the executed command.
    EXPECT_TRUE(f->commands().execute(ID_COLOR_GRAYSCALE));
    EXPECT_EQ(f->GetListItemCount(), 1);
}

TEST_F(VelloqWindow, TheMainMenuNestsTheGyotakuAndFilterSubmenus)
{
    auto f = frame(QSize(600, 400));
    const QList<QAction*> top = f->menuBar()->actions();
    ASSERT_EQ(top.size(), 2);
    // The first menu has two commands with a separator between them.
    EXPECT_EQ(entries(top[0]->menu()), (std::vector<std::string>{"保存", "-", "レイアウト画面に戻る"}));
    const QMenu* edit = top[1]->menu();
    const auto editEntries = entries(edit);
    ASSERT_GE(editEntries.size(), 6u);
    EXPECT_EQ(editEntries[5], "魚拓画像処理（オリジナル）>");
    const QMenu* original = edit->actions()[5]->menu();
    EXPECT_EQ(entries(original), (std::vector<std::string>{"透明感のある魚拓", "絵画風の魚拓", "白黒にする"}));
    // The photo edits come between the original gyotaku and the filters.
    ASSERT_GE(editEntries.size(), 8u);
    EXPECT_EQ(editEntries[6], "魚拓画像処理（ほのかるて）>");
    EXPECT_EQ(editEntries[7], "画像処理フィルター>");
    const QMenu* filters = edit->actions()[7]->menu();
    ASSERT_NE(filters, nullptr);
    const QMenu* colour = filters->actions()[0]->menu();
    ASSERT_NE(colour, nullptr);
    // The empty string is an entry whose text is empty, not a separator, which entries() would
    // write as "-".
    EXPECT_EQ(entries(colour),
              (std::vector<std::string>{"明るさ", "コントラスト", "", "ポスタリゼーション", "色の反転"}));
    // A nested item reaches its command.
    doc->m_pImage = views_testing::makePicture(8, 6);
    // Refreshing the command states now that a picture exists must enable the third original
    // gyotaku item.
    f->commands().updateAll();
    EXPECT_TRUE(original->actions()[2]->isEnabled());
}

TEST_F(VelloqWindow, ScreenshotOfTheWindowWithAPictureAndTheDialog)
{
    // GYO_SCREENSHOT_DIR is a compile-time macro; mkpath creates the folder if it is missing.
    const QString folder = QStringLiteral(GYO_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    doc->m_pImage = views_testing::makePicture(400, 300);
    auto f = frame(QSize(1000, 640));
    f->OnInitialUpdate();
    // Four history rows are added, the fourth is selected, and the view is switched to display
    // mode 4 before the grab.
    for (const char* row : {"画像を開く", "透明感のある魚拓", "金属（グレー）", "絵画風の魚拓"})
        f->InsertListItem(QString::fromUtf8(row), -1);
    f->SetListSel(3);
    f->GetActiveView()->m_nDisplayMode = 4;
    f->GetActiveView()->Invalidate();
    QApplication::processEvents();
    const QImage window = f->grab().toImage();
    EXPECT_TRUE(window.save(folder + QStringLiteral("/velloq-window.png")));

    CGyotakuSettingsDialog dialog;
    dialog.m_nMode = 1;
    dialog.OnInitDialog();
    dialog.show();
    QApplication::processEvents();
    const QImage box = dialog.grab().toImage();
    QImage both(window.width(), window.height(), QImage::Format_RGB32);
    QPainter p(&both);
    p.drawImage(0, 0, window);
    // The dialog is drawn centred over the window grab, offset by half of the size difference on
    // each axis.
    p.drawImage((window.width() - box.width()) / 2, (window.height() - box.height()) / 2, box);
    p.end();
    EXPECT_TRUE(both.save(folder + QStringLiteral("/velloq-window-dialog.png")));
}
