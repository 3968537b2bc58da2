/*
 * Checks the main frame each of the three programs builds (cutout, layout, filter) through the Qt
 * widgets it exposes: tool bars and their pictures, the docked list and bottom bars the profile
 * switches, the progress row, the list box, the help pages, command enabling and the order of
 * dialog buttons. Most tests build a frame through the Frame fixture's make, which installs a
 * program and then constructs and shows a CountingFrame from its frame traits. A few start the
 * whole application through CDextrelApp, or test a command table alone. Process-wide settings such
 * as the page opener, the root check, the icon theme, the style and the row host are swapped for a
 * test and then put back.
 */
#include "CDextrelApp.h"
#include "CMainFrame.h"
#include "ColourChooser.h"
#include "CustomFileDialog.h"
#include "CutoutProgram.h"
#include "FilterProgram.h"
#include "GyotakuSettingsDialog.h"
#include "LayoutProgram.h"
#include "ManualWindow.h"
#include "ModalDialog.h"
#include "OptionDialogs.h"
#include "Program.h"
#include "ResourceIds.h"
#include "ToolBarIcons.h"
#include "QtRowHost.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QProgressBar>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace views_testing;

namespace {

// Pairs a label for SCOPED_TRACE with program traits held by reference; the accessors below return
// function-local statics, so the referenced traits outlive every case.
struct ProgramCase {
    const char* name;
    const ProgramTraits& program;
};

// Each accessor hands out one shared static, so tests can tell programs apart by address, as in
// &c.program == &filter().
const CutoutProgram& cutout()
{
    static const CutoutProgram p;
    return p;
}
const LayoutProgram& layout()
{
    static const LayoutProgram p;
    return p;
}
const FilterProgram& filter()
{
    static const FilterProgram p;
    return p;
}

// A frame that counts its list notifications.
class CountingFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    // Read by the tests to tell a notification that reached the frame's overridable handlers from
    // one that did not, such as a selection made by the program rather than through the list
    // widget.
    int selChanges = 0, dblClicks = 0;

protected:
    // The overrides only count, so a list notification has no further effect in these tests.
    void OnSelchangeList() override { ++selChanges; }
    void OnDblclkList() override { ++dblClicks; }
};

class Frame : public ViewFixture {
protected:
    // The program is installed before the frame is constructed from its traits. Create's result is
    // only an EXPECT, so a frame that fails to create is still returned for inspection. The frame
    // is shown so that isVisible on its bars reflects the bars' own state, since a child of a
    // hidden window never counts as visible.
    std::unique_ptr<CountingFrame> make(const ProgramTraits& program, QSize size = QSize(900, 600))
    {
        program.install();
        auto frame = std::make_unique<CountingFrame>(program.frameTraits());
        EXPECT_TRUE(frame->Create());
        frame->resize(size);
        frame->show();
        return frame;
    }
};

// Flattens a bar's actions into one list for a single comparison, with "|" for each separator; a
// bar holding Exit, a separator and Next gives {"Exit", "|", "Next"}.
QStringList buttonTexts(QToolBar* bar)
{
    QStringList texts;
    for (QAction* a : bar->actions())
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts;
}

} // namespace

TEST_F(Frame, EachProgramsBarsAndCaption)
{
    {
        auto f = make(layout());
        EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
        // Asserted first, so the area and text checks below never touch a null bar.
        ASSERT_TRUE(f->toolBar(239) && f->toolBar(237));
        EXPECT_EQ(f->toolBarArea(f->toolBar(239)), Qt::RightToolBarArea);
        EXPECT_EQ(f->toolBarArea(f->toolBar(237)), Qt::LeftToolBarArea);
        EXPECT_EQ(buttonTexts(f->toolBar(239)),
                  (QStringList{"切り抜き画面に戻る", "|", "編集画面に進む", "|", "切り抜き画面に戻る"}));
        EXPECT_EQ(f->toolBar(237)->actions().first()->toolTip(), QStringLiteral("マウスドラッグで移動"));
        // The layout program's list dock starts hidden yet stays docked on the right; the bottom
        // bar is shown and there is no rebar.
        EXPECT_FALSE(f->rightBar()->isVisible());
        EXPECT_EQ(f->dockWidgetArea(static_cast<QDockWidget*>(f->rightBar())), Qt::RightDockWidgetArea);
        EXPECT_TRUE(f->bottomBar()->isVisible());
        EXPECT_EQ(f->reBar(), nullptr);
        EXPECT_EQ(f->commands().action(ID_FILE_PRINT)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    }
    {
        auto f = make(filter());
        EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(f->rightBar()->isVisible());
        // ID_APP_EXIT stands twice on tool bar 202: two buttons.
        EXPECT_EQ(buttonTexts(f->toolBar(202)),
                  (QStringList{"レイアウト画面に戻る", "レイアウト画面に戻る", "設定", "編集履歴"}));
        // Tool bar 202 has four actions, and Qt adds its own extension button as one more
        // QToolButton child, hence five.
        EXPECT_EQ(f->toolBar(202)->findChildren<QToolButton*>().size(), 4 + 1);  // + the extension button
        // A command without a handler reports disabled through its update.
        EXPECT_FALSE(f->commands().update(ID_CAPTURE_SETTINGS).enabled);  // no handler
        EXPECT_EQ(f->GetActiveView()->traits().ground, qRgb(128, 128, 128));
    }
    {
        auto f = make(cutout());
        // Only the cutout frame keeps the window decorations and has a rebar, and its list dock
        // sits on the left rather than the right.
        EXPECT_FALSE(f->windowFlags() & Qt::FramelessWindowHint);
        ASSERT_NE(f->reBar(), nullptr);
        EXPECT_TRUE(f->reBar()->isVisible());
        EXPECT_FALSE(f->rightBar()->isVisible());
        EXPECT_EQ(f->dockWidgetArea(static_cast<QDockWidget*>(f->rightBar())), Qt::LeftDockWidgetArea);
        EXPECT_EQ(buttonTexts(f->toolBar(220)),
                  (QStringList{"終了", "|", "レイアウト画面に進む", "|", "図形リストを表示"}));
        // The command has no handler in this frame, so its update reports it disabled.
        EXPECT_FALSE(f->commands().update(ID_LIST_BAR_SHOW).enabled);  // Scalmark's frame has no handler
        EXPECT_EQ(f->GetActiveView()->traits().ground, qRgb(102, 102, 102));
    }
}

// Every button of a loaded tool bar shows a picture, drawn at the bar's size,
// with its text as tool tip; a button standing twice shows the same picture.
TEST_F(Frame, ToolBarButtonsArePicturesWithTheirTextsAsToolTips)
{
    // The same checks run for all three programs; the bars come from each program's own traits, so
    // any bar added to the traits is checked as well.
    for (const ProgramCase& c : {ProgramCase{"Scalmark", cutout()}, ProgramCase{"Plakett", layout()},
                                 ProgramCase{"Velloq", filter()}}) {
        SCOPED_TRACE(c.name);
        auto f = make(c.program);
        // Lets pending events run so the bars' buttons exist before they are inspected.
        QCoreApplication::processEvents();
        int buttons = 0;
        for (const ToolBarSpec& layout : c.program.frameTraits().toolBars) {
            QToolBar* bar = f->toolBar(layout.resourceId);
            ASSERT_NE(bar, nullptr);
            for (QAction* a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                ++buttons;
                SCOPED_TRACE(a->text().toStdString());
                // Every non-separator action must have a QToolButton widget on its bar.
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
                ASSERT_FALSE(a->icon().isNull());
                // The picture is drawn at the bar's icon size, the size the button shows it at.
                const QImage picture = a->icon().pixmap(bar->iconSize()).toImage();
                ASSERT_FALSE(picture.isNull());
                // Drawn, not blank: the picture has opaque pixels.
                bool opaque = false;
                // The scan stops at the first pixel with alpha above 128, so a fully transparent
                // picture fails the check below.
                for (int y = 0; y < picture.height() && !opaque; ++y)
                    for (int x = 0; x < picture.width() && !opaque; ++x)
                        opaque = qAlpha(picture.pixel(x, y)) > 128;
                EXPECT_TRUE(opaque);
                EXPECT_EQ(a->toolTip(), a->text());
                // The pictures are kept out of menus; there the commands show as text only.
                EXPECT_FALSE(a->isIconVisibleInMenu());
            }
        }
        // Counts buttons over all of a program's bars together, not per bar.
        EXPECT_GE(buttons, 5);
        // Each program also has its own window icon, both as a pixmap and as SVG source.
        EXPECT_FALSE(programIcon(c.program.executableName()).pixmap(32).isNull());
        EXPECT_TRUE(programIconSvg(c.program.executableName()).startsWith("<svg"));
    }
}

// Qt's own buttons and dialogs speak Japanese once the translations are in.
TEST(QtTexts, StandardButtonsAreJapanese)
{
    // The Cancel text must match exactly; the colour dialog title only has to differ from the
    // English.
    ASSERT_TRUE(installQtJapaneseTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_NE(QCoreApplication::translate("QColorDialog", "Select Color"), QStringLiteral("Select Color"));
}

// The open and save dialogs' columns -- size, type, date -- read Japanese as
// the rest of the dialog does, whatever the desktop's language; the dialog is
// saved as PNG for a look.
TEST(QtTexts, FileDialogColumnsAreJapanese)
{
    ASSERT_TRUE(installQtJapaneseTranslations());
    testing_support::TempDir dir;
    // The folder holds one subfolder and one three-byte file ("abc"), so the detail view should
    // list exactly two rows.
    std::filesystem::create_directory(dir.path() / "釣果");
    std::ofstream(dir.file("catch.jpg")) << "abc";
    // The same checks run for the open dialog and then the save dialog.
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        CCustomFileDialog dlg(!save, ".jpg", QString(), QStringLiteral("Jpegファイル(*.jpg)|*.jpg||"), 8, 6);
        dlg.setDirectory(QString::fromStdString(dir.path().string()));
        dlg.setViewMode(QFileDialog::Detail);
        dlg.show();
        auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        (void)QTest::qWaitFor([tree] { return tree->model()->rowCount(tree->rootIndex()) == 2; }, 5000);
        QTest::qWait(100);
        QAbstractItemModel& model = *tree->model();
        ASSERT_EQ(model.rowCount(tree->rootIndex()), 2);
        std::map<QString, QStringList> rows;
        // Four columns per row: the name is taken off as the map key, leaving size, type and date
        // at indexes 0, 1 and 2.
        for (int row = 0; row < 2; ++row) {
            QStringList texts;
            for (int column = 0; column < 4; ++column)
                texts << model.index(row, column, tree->rootIndex()).data().toString().trimmed();
            rows[texts.takeFirst()] = texts;
        }
        // A four-digit year, two-digit month and day separated by slashes, then an hour of one or
        // two digits and two-digit minutes.
        const QRegularExpression date(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$"));
        for (const auto& [name, texts] : rows)
            EXPECT_TRUE(date.match(texts[2]).hasMatch()) << name.toStdString() << ": " << texts[2].toStdString();
        // A folder shows an empty size, and the three bytes of catch.jpg read as "3 バイト".
        EXPECT_EQ(rows[QStringLiteral("釣果")].mid(0, 2), (QStringList{QString(), QStringLiteral("フォルダー")}));
        EXPECT_EQ(rows[QStringLiteral("catch.jpg")].mid(0, 2), (QStringList{QStringLiteral("3 バイト"), QStringLiteral("JPEG 画像")}));
        QDir().mkpath(QStringLiteral(GYO_SCREENSHOT_DIR));
        // The file name ends in open or save, so the two dialogs' pictures do not overwrite each
        // other.
        dlg.grab().save(QStringLiteral(GYO_SCREENSHOT_DIR "/file-dialog-%1.png").arg(save ? "save" : "open"));
    }
}

// A desktop's icon theme (GNOME's, say) has pictures under the standard names
// the tool bars' commands go by; the buttons keep the programs' own pictures.
TEST_F(Frame, ToolBarPicturesAreTheProgramsOwnUnderADesktopIconTheme)
{
    testing_support::TempDir dir;
    // Builds a one-directory icon theme with an index.theme file, so that QIcon::fromTheme can
    // find its pictures.
    const std::filesystem::path icons = dir.path() / "desktop" / "24x24" / "actions";
    std::filesystem::create_directories(icons);
    std::ofstream(dir.path() / "desktop" / "index.theme")
        << "[Icon Theme]\nName=desktop\nDirectories=24x24/actions\n\n[24x24/actions]\nSize=24\nType=Fixed\n";
    // Each themed picture is solid magenta, so a theme picture that reached a button would fail
    // the whole-image comparison below.
    QImage magenta(24, 24, QImage::Format_ARGB32);
    magenta.fill(Qt::magenta);
    for (const char* name : {"application-exit", "go-next", "go-previous", "document-open", "document-save", "edit-cut",
                             "edit-undo", "edit-redo", "zoom-in", "object-rotate-right", "object-flip-horizontal",
                             "object-flip-vertical"})
        ASSERT_TRUE(magenta.save(QString::fromStdString((icons / (std::string(name) + ".png")).string())));
    const QStringList savedPaths = QIcon::themeSearchPaths();
    const QString savedTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({QString::fromStdString(dir.path().string())});
    QIcon::setThemeName(QStringLiteral("desktop"));
    // The destructor puts the search paths and theme name back even when an ASSERT leaves the test
    // early.
    struct Restore {
        QStringList paths;
        QString theme;
        ~Restore()
        {
            QIcon::setThemeSearchPaths(paths);
            QIcon::setThemeName(theme);
        }
    } restore{savedPaths, savedTheme};
    // Proves the fake theme is active; without this the test could pass without a theme in use at
    // all.
    ASSERT_EQ(QIcon::fromTheme(QStringLiteral("document-open")).pixmap(24).toImage().pixel(12, 12),
              QColor(Qt::magenta).rgb());

    for (const ProgramCase& c : {ProgramCase{"Scalmark", cutout()}, ProgramCase{"Plakett", layout()},
                                 ProgramCase{"Velloq", filter()}}) {
        SCOPED_TRACE(c.name);
        auto f = make(c.program);
        const FrameTraits traits = c.program.frameTraits();
        ASSERT_FALSE(traits.toolIcons.empty());
        for (const ToolIcon& icon : traits.toolIcons) {
            SCOPED_TRACE(icon.file);
            const QSize size(24, 24);
            // The program's own picture is the SVG in Qt resources under the tool icon's file
            // name, drawn at the same 24 x 24.
            const QImage own =
                QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon.file))).pixmap(size).toImage();
            ASSERT_FALSE(own.isNull());
            // The action's icon must equal the resource picture pixel for pixel; the centre pixels
            // are printed on failure.
            const QImage shown = f->commands().action(icon.id)->icon().pixmap(size).toImage();
            EXPECT_TRUE(shown == own) << "centre pixel " << std::hex << shown.pixel(12, 12) << ", own "
                                      << own.pixel(12, 12);
        }
    }
}

namespace {

// A desktop's style that lays button boxes out as GNOME's theme does:
// キャンセル first, OK last.
class CancelFirstStyle final : public QProxyStyle {
public:
    // Wraps Fusion and only changes the dialog button layout.
    CancelFirstStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Every other hint passes through to Fusion unchanged.
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::GnomeLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The buttons of the dialog's button boxes from left to right on screen, with
// whether each one says yes (OK, はい, 印刷) or no (キャンセル, いいえ).
QString buttonsOnScreen(const QDialog& dialog, bool& yesBeforeNo)
{
    // Visible buttons are gathered from every button box in the dialog, keyed by their global x,
    // so the order is the one on screen whichever box a button belongs to.
    std::vector<std::pair<int, QAbstractButton*>> placed;
    QMap<QAbstractButton*, QDialogButtonBox::ButtonRole> roles;
    for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible()) {
                placed.emplace_back(b->mapToGlobal(QPoint(0, 0)).x(), b);
                roles[b] = box->buttonRole(b);
            }
    // Sorts by x, with the button pointer breaking ties.
    std::sort(placed.begin(), placed.end());
    QStringList texts;
    // yesBeforeNo holds only when the last yes button stands left of the first no button: OK|キャンセル
    // gives 0 and 1, true; キャンセル|OK gives 1 and 0, false; a dialog lacking either role gives
    // false.
    int lastYes = -1, firstNo = -1;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        QAbstractButton* b = placed[i].second;
        texts << b->text();
        const QDialogButtonBox::ButtonRole role = roles[b];
        if (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole)
            lastYes = static_cast<int>(i);
        if ((role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::NoRole) && firstNo < 0)
            firstNo = static_cast<int>(i);
    }
    yesBeforeNo = lastYes >= 0 && firstNo >= 0 && lastYes < firstNo;
    return texts.join(QLatin1Char('|'));
}

} // namespace

// The dialogs keep OK first under a desktop style that puts キャンセル first,
// once the programs' style is installed as they start: the programs' own
// dialogs and Qt's colour, print and message dialogs alike.
TEST(ProgramStyle, DialogButtonsStandOkFirstWhateverTheDesktopsOrder)
{
    ASSERT_TRUE(installQtJapaneseTranslations());
    // An in-memory profile is installed so the dialogs read and write settings without touching a
    // real one.
    platform::MemoryProfile profile;
    testing_support::TestEnvironment env;
    platform::setProfile(&profile);
    // Restores the style by name at scope end, which also undoes installProgramStyle for the tests
    // that follow.
    struct RestoreStyle {
        QString name = QApplication::style()->name();
        ~RestoreStyle() { QApplication::setStyle(name); }
    } restore;
    // QApplication takes ownership of the style passed to setStyle.
    QApplication::setStyle(new CancelFirstStyle);

    const struct {
        const char* name;
        std::function<void()> open;
    } dialogs[] = {
        {"透明感のある魚拓",
         [] {
             CGyotakuSettingsDialog d;
             d.m_nMode = 2;
             d.exec();
         }},
        {"PNG形式で保存", [] { (void)QtSaveOptionsUi().askPngOptions(); }},
        {"色の設定", [] { (void)chooseColorRef(0x0000FF); }},
        {"印刷",
         [] {
             QPrintDialog d(&CDextrelView::printerSettings());
             d.exec();
         }},
        {"質問", [] { (void)platform::QtMessageSink().question("保存しますか？"); }},
        {"保存の質問", [] { (void)platform::QtMessageSink().askYesNoCancel("保存しますか？"); }},
    };
    // The first pass runs under the desktop's style and expects no button before yes; the second,
    // after the programs' style is installed, expects yes first in every dialog.
    for (const bool programStyle : {false, true}) {
        if (programStyle)
            installProgramStyle();
        for (const auto& d : dialogs) {
            SCOPED_TRACE(std::string(d.name) + (programStyle ? ", programs' style" : ", desktop's style"));
            bool yesBeforeNo = false;
            QString order;
            // onModalDialog runs open and hands each modal dialog to the lambda; rejecting it
            // makes exec return so the loop can go on.
            EXPECT_TRUE(dialog_testing::onModalDialog(
                [&](QDialog& dialog) {
                    order = buttonsOnScreen(dialog, yesBeforeNo);
                    dialog.reject();
                },
                d.open));
            EXPECT_EQ(yesBeforeNo, programStyle) << order.toStdString();
        }
    }
}

TEST_F(Frame, ProfileDecidesTheBarsAtStart)
{
    const struct {
        const ProgramTraits& program;
        const char* rightBar;
        const char* dlgBar;
        bool listShown, bottomShown;
    } cases[] = {
        {layout(), "SHOW", "TRUE", false, true},  // Plakett hides its list whatever the profile says
        {filter(), "TRUE", "TRUE", true, true},
        {filter(), "HIDE", "HIDE", false, false},
        {filter(), "hide", "Hide", true, true},  // only the exact "HIDE" hides
        {cutout(), "SHOW", "HIDE", false, false},
    };
    // Each case writes the profile before make, because the frame reads the bar settings while it
    // is built.
    for (const auto& c : cases) {
        profile.writeString("frame", "right_bar", c.rightBar);
        profile.writeString("frame", "dlg_bar", c.dlgBar);
        auto f = make(c.program);
        EXPECT_EQ(f->rightBar()->isVisible(), c.listShown) << c.rightBar;
        EXPECT_EQ(f->bottomBar()->isVisible(), c.bottomShown) << c.dlgBar;
    }
    // Only the cutout frame has a rebar, so re_bar is checked on that program alone.
    profile.writeString("frame", "re_bar", "HIDE");
    EXPECT_FALSE(make(cutout())->reBar()->isVisible());
}

TEST_F(Frame, BarTogglesWriteShowAndHide)
{
    auto f = make(layout());
    platform::CommandTable& c = f->commands();
    const struct {
        int id;
        const char* key;
        QWidget* bar;
    } toggles[] = {{ID_VIEW_TOGGLE_RIGHT_BAR, "right_bar", f->rightBar()},
                   {ID_VIEW_TOGGLE_BOTTOM_BAR, "dlg_bar", f->bottomBar()}};
    // Each toggle flips its bar, writes the opposite of the old state (HIDE when the bar was
    // shown), and a second toggle writes the original state back.
    for (const auto& t : toggles) {
        const bool shown = t.bar->isVisible();
        EXPECT_EQ(c.update(t.id).checked, shown);
        ASSERT_TRUE(c.execute(t.id));
        EXPECT_EQ(t.bar->isVisible(), !shown);
        EXPECT_EQ(profile.getString("frame", t.key, "-"), shown ? "HIDE" : "SHOW");
        ASSERT_TRUE(c.execute(t.id));
        EXPECT_EQ(profile.getString("frame", t.key, "-"), shown ? "SHOW" : "HIDE");
    }
    // Plakett has no rebar: the toggle only writes.
    ASSERT_TRUE(c.execute(ID_VIEW_TOGGLE_REBAR));
    EXPECT_EQ(profile.getString("frame", "re_bar", "-"), "SHOW");

    // Full screen sets the frame's flag to 1 and shows the command as checked.
    ASSERT_TRUE(c.execute(ID_VIEW_FULL_SCREEN));
    EXPECT_EQ(f->m_bFullScreen, 1);
    EXPECT_TRUE(c.update(ID_VIEW_FULL_SCREEN).checked);
}

TEST_F(Frame, ProgressGoesToBar1186AndTheOperationName)
{
    // A real QtRowHost is attached to the frame's bar and labels and installed process-wide, so
    // the frame's progress calls reach the widgets; the fake host is put back at the end.
    auto f = make(filter());
    platform::QtRowHost host;
    host.attach(f.get(), f->progressBar(), f->operationNameStatic(), f->idleTextStatic());
    platform::setRowHost(&host);
    f->idleTextStatic()->setText(QStringLiteral("idle"));

    EXPECT_FALSE(f->progressBar()->isVisible());
    f->BeginProgress();
    f->SetProgressRange(0, 200);
    f->SetOperationName(QStringLiteral("ぼかし"));
    // The position starts at 0 after BeginProgress, so adding 5 gives 5 on both the frame and the
    // bar.
    f->SetProgressPos(f->GetProgressPos() + 5);
    EXPECT_TRUE(f->progressBar()->isVisible());
    // While progress runs the idle text is empty; EndProgress hides the bar, clears the operation
    // name and shows the idle text again.
    EXPECT_EQ(f->idleTextStatic()->text(), QString());
    EXPECT_EQ(f->operationNameStatic()->text(), QStringLiteral("ぼかし"));
    EXPECT_EQ(f->progressBar()->maximum(), 200);
    EXPECT_EQ(f->GetProgressPos(), 5);
    EXPECT_EQ(f->progressBar()->value(), 5);
    f->EndProgress();
    EXPECT_FALSE(f->progressBar()->isVisible());
    EXPECT_EQ(f->operationNameStatic()->text(), QString());
    EXPECT_TRUE(f->idleTextStatic()->isVisible());
    platform::setRowHost(&fakes.host);
}

TEST_F(Frame, ListBoxRowsSelectionAndShapeRows)
{
    auto f = make(layout());
    // Traced: a at 0 gives [a]; c at -1 appends, [a, c]; b at 1 gives [a, b, c]; x at 9 is
    // ignored; top goes first, [top, a, b, c].
    f->InsertListItem(QStringLiteral("a"), 0);
    f->InsertListItem(QStringLiteral("c"), -1);
    f->InsertListItem(QStringLiteral("b"), 1);
    f->InsertListItem(QStringLiteral("x"), 9);  // past the end: nothing
    f->InsertListItemAtTop(QStringLiteral("top"));
    ASSERT_EQ(f->GetListItemCount(), 4);
    EXPECT_EQ(f->GetListItemText(0), QStringLiteral("top"));
    EXPECT_EQ(f->GetListItemText(2), QStringLiteral("b"));
    // An index past the end reads as an empty string.
    EXPECT_EQ(f->GetListItemText(7), QString());

    // Selecting from the program runs no selection handler.
    f->SetListSel(2);
    EXPECT_TRUE(f->IsListItemSelected(2));
    EXPECT_FALSE(f->IsListItemSelected(1));
    EXPECT_EQ(f->selChanges, 0);
    // The user's selection does.
    f->listBox()->setCurrentRow(1);
    EXPECT_EQ(f->selChanges, 1);
    emit f->listBox()->itemDoubleClicked(f->listBox()->item(1));
    EXPECT_EQ(f->dblClicks, 1);

    // Shape rows: the newest shape on top.
    EXPECT_EQ(f->GetSelectedShapeIndex(), 2);  // 4 - 1 - 1
    // Shape row n maps to list row count - 1 - n, so row 0 of four rows selects list row 3.
    f->SelectShapeRow(0);
    EXPECT_TRUE(f->IsListItemSelected(3));
    doc->m_shapeNames = {"背景", "魚"};
    // The row text is a mark (○ or ×), three spaces and the name from the document's shape names.
    EXPECT_EQ(f->MakeShapeRowText(0, 1, 1), QStringLiteral("○   魚"));
    EXPECT_EQ(f->MakeShapeRowText(0, 0, 0), QStringLiteral("×   背景"));

    // Deleting row 0 removes "top"; row 17 is out of range and removes nothing, leaving 3.
    f->DeleteListItem(0);
    f->DeleteListItem(17);
    EXPECT_EQ(f->GetListItemCount(), 3);
    f->ResetList();
    EXPECT_EQ(f->GetListItemCount(), 0);
    // Neither the deletes nor ResetList raise a selection notification; the count stays at the
    // single user selection.
    EXPECT_EQ(f->selChanges, 1);
}

TEST_F(Frame, SizeMessagesFitTheListFromTheSecondOnAndClearPlakettsModes)
{
    const struct {
        const ProgramTraits& program;
        bool modesCleared;
    } cases[] = {{layout(), true}, {filter(), false}};
    for (const auto& c : cases) {
        c.program.install();
        CountingFrame f(c.program.frameTraits());
        const QRect made(10, 11, 75, 393);  // template 163's place of list box 1199
        ASSERT_TRUE(f.Create());  // the first size message: the program starts with no mode
        EXPECT_EQ(f.listBox()->geometry(), made);
        // At the first size message the layout program clears its select mode, while the filter
        // program keeps it at 1.
        EXPECT_EQ(f.GetActiveView()->m_bModeSelect, c.modesCleared ? 0 : 1);
        f.GetActiveView()->m_bModeDrag = 1;
        // The later resize and show send another size message: the layout program clears its drag
        // mode, and the list is fitted to its dock, a fixed 170 x 524 for the filter program.
        f.resize(720, 520);
        f.show();
        EXPECT_EQ(f.GetActiveView()->m_bModeDrag, c.modesCleared ? 0 : 1);
        if (&c.program == &filter())
            EXPECT_EQ(f.listBox()->geometry(), QRect(0, 0, 170, 524));
        else
            EXPECT_EQ(f.listBox()->geometry(), QRect(0, 0, f.rightBar()->width() - 3, f.rightBar()->widget()->height()));
    }
}

TEST_F(Frame, ManualAndExplanationPagesFromTheStartFolder)
{
    testing_support::TempDir dir;
    auto f = make(layout());
    // The start folder is empty, so both pages are missing on the first attempt.
    f->m_strStartDir = QString::fromStdString(dir.path().string());
    QStringList opened;
    auto saved = CMainFrame::pageOpener();
    // The opener is replaced with a recorder that reports success, and the root check is forced
    // false, so the desktop path is taken.
    CMainFrame::pageOpener() = [&opened](const QString& page) {
        opened << page;
        return true;
    };
    auto savedRoot = CMainFrame::runsAsRoot();
    CMainFrame::runsAsRoot() = [] { return false; };

    // Missing files fail with the programs' messages.
    ASSERT_TRUE(f->commands().execute(ID_HELP_MANUAL));
    ASSERT_TRUE(f->commands().execute(ID_HELP_EXPLANATION));
    EXPECT_EQ(fakes.sink.messages,
              (std::vector<std::string>{"マニュアルを起動できません。", "説明用ファイルを開けませんでした。"}));
    EXPECT_TRUE(opened.isEmpty());

    QDir(f->m_strStartDir).mkpath(QStringLiteral("manual"));
    QDir(f->m_strStartDir).mkpath(QStringLiteral("Tukaikata"));
    std::ofstream(dir.path() / "manual" / "index.html") << "<html></html>";
    std::ofstream(dir.path() / "Tukaikata" / "Tukaikata.htm") << "<html></html>";
    // Once the files exist, each page opens by its path under the start folder and no own window
    // is made.
    f->OnManual();
    f->OnExplanation();
    EXPECT_EQ(opened, (QStringList{f->m_strStartDir + "/manual/index.html", f->m_strStartDir + "/Tukaikata/Tukaikata.htm"}));
    EXPECT_EQ(f->manualWindow(), nullptr);  // the desktop showed them

    // Busy: the explanation does nothing and is disabled, as is exit.
    doc->m_bBusy = 1;
    f->OnExplanation();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_FALSE(f->commands().update(ID_HELP_EXPLANATION).enabled);
    EXPECT_FALSE(f->commands().update(ID_APP_EXIT).enabled);
    doc->m_bBusy = 0;
    f->GetActiveView()->m_bCaptureTimer = 1;
    EXPECT_FALSE(f->commands().update(ID_APP_ABOUT).enabled);

    // The maker's page asks first.
    fakes.sink.answer = false;
    f->OnMakerPage();
    EXPECT_EQ(opened.size(), 2);
    fakes.sink.answer = true;
    f->OnMakerPage();
    EXPECT_EQ(opened.size(), 3);
    CMainFrame::pageOpener() = saved;
    CMainFrame::runsAsRoot() = savedRoot;
}

TEST_F(Frame, HelpShowsTheManualInItsOwnWindowWhenTheDesktopCannot)
{
    // The shipped manual: two pages, the first with a picture and a link to
    // the second.
    testing_support::TempDir dir;
    const std::filesystem::path manual = dir.path() / "Tukaikata";
    std::filesystem::create_directories(manual / "screens");
    QImage picture(120, 40, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 40));
    ASSERT_TRUE(picture.save(QString::fromStdString((manual / "screens" / "mark.png").string())));
    // Two linked pages with one picture; the own window must show the picture, follow the link,
    // and come back to the first page.
    std::ofstream(manual / "Tukaikata.htm")
        << "<html><head><meta charset=\"utf-8\"><title>操作マニュアル</title></head><body>"
           "<h1>操作マニュアル</h1><p><img src=\"screens/mark.png\"></p>"
           "<p><a href=\"saving.htm\">保存について</a></p></body></html>";
    std::ofstream(manual / "saving.htm")
        << "<html><head><meta charset=\"utf-8\"><title>保存について</title></head><body><p>PNG</p></body></html>";

    const struct {
        const char* name;
        bool root;
        bool desktopOpens;
        std::vector<std::string> said;
    } cases[] = {
        // The desktop reported it could not open the page.
        {"desktop fails", false, false, {"説明用ファイルを開けませんでした。"}},
        // As root the desktop's browser would refuse: straight to the own
        // window, and nothing failed that could be said.
        {"root", true, true, {}},
    };
    auto savedOpener = CMainFrame::pageOpener();
    auto savedRoot = CMainFrame::runsAsRoot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.sink.messages.clear();
        int asked = 0;
        // The opener counts its calls and reports whatever the case says; as root it is never
        // called at all.
        CMainFrame::pageOpener() = [&asked, &c](const QString&) {
            ++asked;
            return c.desktopOpens;
        };
        CMainFrame::runsAsRoot() = [&c] { return c.root; };
        auto f = make(cutout());
        f->m_strStartDir = QString::fromStdString(dir.path().string());

        // ヘルプ → 使い方: the menu item's action.
        QAction* help = f->commands().action(ID_HELP_EXPLANATION);
        ASSERT_EQ(help->text(), QStringLiteral("使い方"));
        help->trigger();

        EXPECT_EQ(fakes.sink.messages, c.said);
        EXPECT_EQ(asked, c.root ? 0 : 1);
        ManualWindow* window = f->manualWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("操作マニュアル"));
        QTextBrowser* page = window->browser();
        EXPECT_TRUE(page->isReadOnly());
        EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("操作マニュアル")));
        // The picture is painted: the window shows its colour.
        const QImage shown = page->viewport()->grab().toImage();
        int red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                red += shown.pixel(x, y) == qRgb(200, 30, 40);
        EXPECT_GE(red, 100 * 30);

        // A link inside the manual is followed in the same window.
        page->setFocus();
        // Tab moves focus onto the page's only link, and Return follows it in the same browser.
        QTest::keyClick(page, Qt::Key_Tab);
        QTest::keyClick(page, Qt::Key_Return);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("保存について"));
        EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("PNG")));

        // Asked again, the same window comes back with the manual.
        help->trigger();
        EXPECT_EQ(f->manualWindow(), window);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("操作マニュアル"));
    }
    CMainFrame::pageOpener() = savedOpener;
    CMainFrame::runsAsRoot() = savedRoot;
}

TEST_F(Frame, CompositeToolsNeedCompositeMode)
{
    auto f = make(layout());
    platform::CommandTable& c = f->commands();
    // Without composite mode the tool command is refused.
    EXPECT_FALSE(c.execute(ID_COMPOSITE_TOOL_RECTANGLE));
    doc->m_bComposite = 1;
    const int tools[] = {ID_COMPOSITE_TOOL_HORIZONTAL, ID_COMPOSITE_TOOL_VERTICAL, ID_COMPOSITE_TOOL_DIAGONAL,
                         ID_COMPOSITE_TOOL_RADIAL, ID_COMPOSITE_TOOL_RECTANGLE, ID_COMPOSITE_TOOL_ELLIPSE,
                         ID_COMPOSITE_TOOL_ADD_RADIAL, ID_COMPOSITE_TOOL_ADD_RECTANGLE, ID_COMPOSITE_TOOL_ADD_ELLIPSE};
    // Tool n sets the frame's tool to n + 1; the rectangle at index 4 gives 5.
    for (int n = 0; n < 9; ++n) {
        ASSERT_TRUE(c.execute(tools[n]));
        EXPECT_EQ(f->m_nCompositeTool, n + 1);
        EXPECT_TRUE(c.update(tools[n]).checked);
    }
    // Only the last chosen tool, add-ellipse, stays checked.
    EXPECT_FALSE(c.update(ID_COMPOSITE_TOOL_HORIZONTAL).checked);
    EXPECT_TRUE(c.update(ID_FRAME_EMPTY_1).enabled);  // the empty commands stay enabled
}

TEST_F(Frame, MenusAndShortcutsFollowTheUpdateCallbacks)
{
    FrameTraits traits = layout().frameTraits();
    // One menu holding fit, a separator (0) and actual size: three actions.
    traits.menus = {{QStringLiteral("表示"), {ID_VIEW_FIT, 0, ID_VIEW_ACTUAL_SIZE}}};
    CMainFrame f(traits);
    ASSERT_TRUE(f.Create());
    QMenu* menu = f.menuBar()->findChildren<QMenu*>().value(0);
    ASSERT_NE(menu, nullptr);
    QAction* fit = f.commands().action(ID_VIEW_FIT);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0], fit);

    setPicture(makePicture(4, 4));
    f.GetActiveView()->m_bFit = 1;
    // aboutToShow runs the update callbacks: with a picture and fit on, fit is enabled and
    // checked; without a picture it is disabled.
    emit menu->aboutToShow();
    EXPECT_TRUE(fit->isEnabled());
    EXPECT_TRUE(fit->isChecked());
    setPicture(nullptr);
    emit menu->aboutToShow();
    EXPECT_FALSE(fit->isEnabled());
    // A disabled command does not run, whatever its action says.
    fit->setEnabled(true);
    f.GetActiveView()->m_bFit = 0;
    // The table checks the update again before running, so m_bFit stays 0.
    fit->trigger();
    EXPECT_EQ(f.GetActiveView()->m_bFit, 0);
}

// A command that changes what others may do shows on the bars as soon as the
// event loop runs again, without waiting for the idle tick.
TEST(CommandTableUpdates, BarsFollowACommandAtTheNextTurnOfTheLoop)
{
    platform::CommandTable c;
    bool cut = false;
    c.setHandler(1, [&] { cut = true; });
    c.setHandler(2, [] {});
    c.setUpdate(2, [&](platform::CmdUI& ui) { ui.Enable(cut); });
    // Before anything runs, cut is false, so command 2 is disabled.
    EXPECT_FALSE(c.action(2)->isEnabled());
    ASSERT_TRUE(c.execute(1));
    // After a command, the bars' update is queued for the next turn of the event loop, which
    // processEvents delivers.
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.action(2)->isEnabled());

    // A handler that ends the table's owner leaves nothing queued behind.
    auto owned = std::make_unique<platform::CommandTable>();
    platform::CommandTable* raw = owned.get();
    // The handler destroys the table inside its own execute; the queued update must not touch it
    // afterwards.
    raw->setHandler(3, [&] { owned.reset(); });
    ASSERT_TRUE(raw->execute(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(owned, nullptr);
}

// Each program's frame with a picture, saved as PNG for a look.
TEST_F(Frame, ScreenshotsOfTheThreeFrames)
{
    const QString folder = QStringLiteral(GYO_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const ProgramCase programs[] = {{"Scalmark", cutout()}, {"Plakett", layout()}, {"Velloq", filter()}};
    for (const ProgramCase& p : programs) {
        setPicture(makePicture(240, 160));
        auto f = make(p.program, QSize(1000, 640));
        f->setWindowTitle(QString::fromLatin1(p.name));
        f->OnInitialUpdate();
        f->InsertListItem(QStringLiteral("ぼかし"), 0);
        f->InsertListItem(QStringLiteral("モノクロ"), 1);
        f->SetListSel(1);
        f->idleTextStatic()->setText(QStringLiteral("レディ"));
        // Only the filter frame shows a progress row, through a real row host; the fake host is
        // restored right after.
        if (&p.program == &filter()) {
            platform::QtRowHost host;
            host.attach(f.get(), f->progressBar(), f->operationNameStatic(), f->idleTextStatic());
            platform::setRowHost(&host);
            f->BeginProgress();
            f->SetProgressRange(0, 100);
            f->SetProgressPos(40);
            f->SetOperationName(QStringLiteral("魚拓　：　処理中"));
            platform::setRowHost(&fakes.host);
        }
        const QImage shot = f->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(folder + "/" + p.name + ".png"));
    }
}

// The real start-up: the frame is maximised before the view's first initial
// update, and the row host steps the frame's progress bar.
TEST(FrameStartUp, ViewSeesItsClientAreaAndTheRowHostTheFramesBar)
{
    testing_support::TempDir dir;
    const QString savedCwd = QDir::currentPath();
    QDir().mkpath(QString::fromStdString((dir.path() / "start").string()));
    // The start folder becomes the working directory, matching the programs' folders set up below.
    QDir::setCurrent(QString::fromStdString((dir.path() / "start").string()));
    testing_support::RecordingMessageSink sink;
    platform::QtRowHost host;
    testing_support::TestEnvironment env;
    env.useProgramFolders(dir.path());
    platform::setMessageSink(&sink);
    platform::setRowHost(&host);
    {
        CDextrelApp app(layout());
        ASSERT_TRUE(app.InitInstance({}));
        CMainFrame* frame = app.mainWindow();
        CDextrelView* view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
        // Start-up sets the process-wide frame and view pointers to the frame and view it made.
        EXPECT_EQ(g_pMainFrame, frame);
        EXPECT_EQ(g_pView, view);
        EXPECT_EQ(frame->m_strStartDir, app.m_strStartDir);
        // The canvas equals the viewport's size and exceeds 200, showing the frame was maximised
        // before the view's first update.
        EXPECT_EQ(view->m_nCanvasWidth, view->viewport()->width());
        EXPECT_EQ(view->m_nCanvasHeight, view->viewport()->height());
        EXPECT_GT(view->m_nCanvasWidth, 200);
        // The process-wide row host drives the frame's own progress bar.
        platform::rowHost().beginProgress();
        platform::rowHost().setProgressRange(0, 10);
        platform::rowHost().setProgressPos(3);
        EXPECT_TRUE(frame->progressBar()->isVisible());
        EXPECT_EQ(frame->progressBar()->value(), 3);
        platform::rowHost().endProgress();
        app.CloseDocument();
        app.ExitInstance();
    }
    // The working directory goes back only after the application inside the block is gone.
    QDir::setCurrent(savedCwd);
}
