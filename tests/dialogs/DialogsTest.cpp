// The save-option dialogs, the open-mask dialog and the file dialog's texts
// (offscreen widgets).
#include "CustomFileDialog.h"
#include "ModalDialog.h"
#include "OptionDialogs.h"

#include "../image/PictureFileTestSupport.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <functional>

using namespace testing_support;

namespace {

// Finds a widget by object name; a missing one is reported with its id and the test goes on, with
// nullptr returned to the caller.
template <class T>
T* child(QWidget* w, const char* id)
{
    T* c = w->findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}

TEST(OptionDialogs, JpegStartsAtSeventyFiveAndReturnsTheSliderAndTheBox)
{
    CJpegOptionsDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Jpeg形式で保存"));
    auto* slider = child<QSlider>(&dlg, "1066");
    auto* edit = child<QLineEdit>(&dlg, "1055");
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(slider->value(), 75);
    EXPECT_TRUE(edit->text().isEmpty());
    // m_quality stays 0 until the dialog is accepted; accept() copies the slider's 75 into it.
    EXPECT_EQ(dlg.m_quality, 0);
    dlg.accept();
    EXPECT_EQ(dlg.m_quality, 75);
    EXPECT_EQ(dlg.m_progressive, 0);

    CJpegOptionsDlg moved;
    auto* s = child<QSlider>(&moved, "1066");
    // While the thumb is held, setValue moves the slider but the box stays empty; the box is
    // written when the slider is released.
    s->setSliderDown(true);
    s->setValue(40);
    EXPECT_TRUE(child<QLineEdit>(&moved, "1055")->text().isEmpty());
    s->setSliderDown(false); // released
    EXPECT_EQ(child<QLineEdit>(&moved, "1055")->text(), QStringLiteral("40"));
    // Ticking 1192 gives m_progressive 1; left unticked it gave 0.
    child<QCheckBox>(&moved, "1192")->setChecked(true);
    moved.accept();
    EXPECT_EQ(moved.m_quality, 40);
    EXPECT_EQ(moved.m_progressive, 1);
}

TEST(OptionDialogs, PngTiffAndMaskStartValuesAndResults)
{
    CPngOptionsDlg png;
    // The PNG dialog's interlace box has the same object name 1192, unticked at first.
    EXPECT_FALSE(child<QCheckBox>(&png, "1192")->isChecked());
    png.accept();
    EXPECT_EQ(png.m_interlace, 0);
    CPngOptionsDlg ticked;
    child<QCheckBox>(&ticked, "1192")->setChecked(true);
    ticked.accept();
    EXPECT_EQ(ticked.m_interlace, 1);

    CTiffOptionsDlg tiff;
    EXPECT_EQ(child<QRadioButton>(&tiff, "1059")->text(), QStringLiteral("非圧縮"));
    // Neither TIFF choice is checked at first, and OK with none gives -1; choosing 1060 gives 1.
    EXPECT_FALSE(child<QRadioButton>(&tiff, "1059")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(&tiff, "1060")->isChecked());
    tiff.accept();
    EXPECT_EQ(tiff.m_compression, -1);
    CTiffOptionsDlg packBits;
    child<QRadioButton>(&packBits, "1060")->setChecked(true);
    packBits.accept();
    EXPECT_EQ(packBits.m_compression, 1);

    COpenMaskDlg mask;
    EXPECT_EQ(mask.windowTitle(), QStringLiteral("マスクを開く"));
    // The mask dialog starts with 1059 checked, giving combine mode 0; 1061 gives 2.
    EXPECT_TRUE(child<QRadioButton>(&mask, "1059")->isChecked());
    mask.accept();
    EXPECT_EQ(mask.m_combineMode, 0);
    COpenMaskDlg darker;
    child<QRadioButton>(&darker, "1061")->setChecked(true);
    darker.accept();
    EXPECT_EQ(darker.m_combineMode, 2);
}

// The Qt side of the save options: OK gives the dialog's members, Cancel none.
TEST(OptionDialogs, SaveOptionsUiRunsTheDialogsModally)
{
    QtSaveOptionsUi ui;
    QObject scope; // the timers go with this test, never into a later one
    // Queues a zero-delay timer that fires once the next ask's modal loop runs and accepts or
    // rejects whichever dialog is modal then; it must be queued before each ask, since the ask
    // blocks until the dialog closes.
    auto answer = [&scope](bool ok) {
        QTimer::singleShot(0, &scope, [ok] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                ok ? d->accept() : d->reject();
        });
    };
    answer(true);
    const auto jpeg = ui.askJpegOptions();
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->quality, 75);
    EXPECT_EQ(jpeg->progressive, 0);
    answer(false);
    EXPECT_FALSE(ui.askJpegOptions());
    answer(true);
    // Accepted with no TIFF choice ticked, askTiffOptions gives -1, as m_compression did above.
    EXPECT_EQ(ui.askTiffOptions(), -1);
    answer(false);
    // Cancel gives an empty result.
    EXPECT_FALSE(ui.askPngOptions());
}


// A click in the slider's groove pages the quality and lets go of the slider
// as a drag of the thumb does: the number box shows the quality the picture
// is then saved with.
TEST(OptionDialogs, JpegQualityBoxFollowsAGrooveClick)
{
    QtSaveOptionsUi ui;
    std::vector<QString> boxTexts;
    std::vector<int> positions;
    // ModalAnswer calls this with the modal widget the ask opens, so the slider is driven while
    // askJpegOptions waits.
    const dialog_testing::ModalAnswer answer([&](QWidget* w) {
        auto* d = qobject_cast<QDialog*>(w);
        ASSERT_NE(d, nullptr);
        auto* slider = child<QSlider>(d, "1066");
        auto* edit = child<QLineEdit>(d, "1055");
        // Twice below the thumb (75 -> 65 -> 55), then once above it.
        for (const bool right : {false, false, true}) {
            // x = 1 lies left of the thumb and width - 2 right of it; each groove click pages by
            // 10, so 75 gives 65, then 55, then 65 again.
            QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(right ? slider->width() - 2 : 1, slider->height() / 2));
            positions.push_back(slider->value());
            boxTexts.push_back(edit->text());
        }
        d->accept();
    });
    const auto jpeg = ui.askJpegOptions();
    ASSERT_TRUE(jpeg);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions, (std::vector<int>{65, 55, 65}));
    // After every click the box already shows the slider's value, the same as after a released
    // drag.
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(boxTexts[i], QString::number(positions[i])) << i;
    EXPECT_EQ(jpeg->quality, 65);
}

// The arrow keys move the slider without letting go of a thumb: the box
// follows them all the same, and shows the quality that is saved.
TEST(OptionDialogs, JpegQualityBoxFollowsTheKeyboard)
{
    QtSaveOptionsUi ui;
    QString shown;
    int position = -1;
    const dialog_testing::ModalAnswer answer([&](QWidget* w) {
        auto* d = qobject_cast<QDialog*>(w);
        ASSERT_NE(d, nullptr);
        auto* slider = child<QSlider>(d, "1066");
        // Three Left presses from 65 step by one each: 65 - 3 = 62, with no thumb let go of.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(1, slider->height() / 2));  // 75 -> 65
        slider->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(slider, Qt::Key_Left);
        position = slider->value();
        shown = child<QLineEdit>(d, "1055")->text();
        d->accept();
    });
    const auto jpeg = ui.askJpegOptions();
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(position, 62);
    EXPECT_EQ(shown, QStringLiteral("62"));
    EXPECT_EQ(jpeg->quality, 62);
}

// The quality box only shows the slider's position: a number typed into it
// would be shown and then silently not used.
TEST(OptionDialogs, JpegQualityBoxTakesNoTypedNumber)
{
    QtSaveOptionsUi ui;
    QString shown;
    const dialog_testing::ModalAnswer answer([&](QWidget* w) {
        auto* d = qobject_cast<QDialog*>(w);
        ASSERT_NE(d, nullptr);
        auto* slider = child<QSlider>(d, "1066");
        auto* edit = child<QLineEdit>(d, "1055");
        // The groove click sets 65 first, so the typed 90 is not mistaken for the slider's start
        // value.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(1, slider->height() / 2));  // 75 -> 65
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("90"));
        shown = edit->text();
        d->accept();
    });
    const auto jpeg = ui.askJpegOptions();
    ASSERT_TRUE(jpeg);
    // The box still shows 65 after typing 90, and the saved quality is the slider's 65.
    EXPECT_EQ(shown, QStringLiteral("65"));
    EXPECT_EQ(jpeg->quality, 65);
}
TEST(CustomFileDialog, SizeAndDepthTexts)
{
    // editedSizeText puts width and length into a fixed text with the spacing shown.
    EXPECT_EQ(editedSizeText(5000, 3750), "現在編集中の画像サイズは    Width = 5000 pixels , Length = 3750 pixels");
    TempDir dir;
    const struct {
        int bits;
        const char* depth;
    } cases[] = {{8, "256色：対応形式です。"}, {24, "24ビット色：対応形式です。"}, {1, "2色：非対応形式です。"},
                 {4, "16色：非対応形式です。"}, {16, "32000色：非対応形式です。"}, {32, "32ビット色：非対応形式です。"},
                 {12, nullptr}};
    // Each case rewrites the same 7 × 3 BMP at another bit depth: 8 and 24 bits get the supported
    // text, 1, 4, 16 and 32 the unsupported one, and 12 no depth text at all, while the size text
    // is always given.
    for (const auto& c : cases) {
        const std::string path = dir.file("f.bmp");
        writeBytes(path, makeBmp(7, 3, c.bits, [](int, int, int) { return 0; }));
        const auto texts = selectedFileTexts(path);
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->size, "選択されている画像サイズは   Width = 7 pixels , Length = 3 pixels");
        EXPECT_EQ(texts->depth.has_value(), c.depth != nullptr);
        if (c.depth) {
            EXPECT_EQ(*texts->depth, c.depth);
        }
    }
    // A file that is absent gives no texts at all.
    EXPECT_FALSE(selectedFileTexts(dir.file("missing")));

    // An open dialog for an edited 640 × 480 image: the '|'-separated filter becomes one Qt name
    // filter, and label 1056 shows the edited size.
    CCustomFileDialog dlg(true, "bmp", "", "bmpファイル(*.bmp)|*.bmp||", 640, 480);
    EXPECT_EQ(dlg.nameFilters(), QStringList{QStringLiteral("bmpファイル(*.bmp)")});
    EXPECT_EQ(child<QLabel>(&dlg, "1056")->text().toStdString(), editedSizeText(640, 480));
    writeBytes(dir.file("f.bmp"), makeBmp(7, 3, 8, [](int, int, int) { return 0; }));
    dlg.OnFileNameChange(QString::fromStdString(dir.file("f.bmp")));
    EXPECT_EQ(child<QLabel>(&dlg, "1057")->text(), QStringLiteral("256色：対応形式です。"));
    writeBytes(dir.file("f.bmp"), makeBmp(7, 3, 12, [](int, int, int) { return 0; }));
    dlg.OnFileNameChange(QString::fromStdString(dir.file("f.bmp")));
    EXPECT_EQ(child<QLabel>(&dlg, "1057")->text(), QStringLiteral("256色：対応形式です。")); // left as it was
    // A missing file leaves label 1055 showing the last file's 7 × 3 size.
    dlg.OnFileNameChange(QString::fromStdString(dir.file("missing")));
    EXPECT_EQ(child<QLabel>(&dlg, "1055")->text().toStdString(),
              "選択されている画像サイズは   Width = 7 pixels , Length = 3 pixels");
}

TEST(FileDialogs, TheChosenTypeGivesATypedNameItsExtension)
{
    // Only each description becomes a Qt name filter; the pattern after its '|' and the closing
    // '||' are dropped.
    EXPECT_EQ(nameFiltersFrom(QStringLiteral("Jpegファイル(*.jpg)|*.jpg||")), QStringList{QStringLiteral("Jpegファイル(*.jpg)")});
    const struct {
        const char* filter;
        const char* extension;
    } filters[] = {{"Jpegファイル(*.jpg)", "jpg"}, {"PNGファイル(*.png)", "png"}, {"bmpファイル (*.bmp *.dib)", "bmp"},
                   {"すべてのファイル (*)", ""}, {"全部 (*.*)", ""}, {"名前だけ", ""}};
    // The extension is the first pattern's suffix without its dot, so '*.bmp *.dib' gives bmp;
    // '*', '*.*' and a filter without parentheses give none.
    for (const auto& f : filters)
        EXPECT_EQ(extensionOfNameFilter(QString::fromUtf8(f.filter)), QString::fromUtf8(f.extension)) << f.filter;

    // Velloq's save: PNG first; the user picks the JPEG type and types "print".
    TempDir dir;
    writeBytes(dir.file("print.png"), {1, 2, 3});  // no overwrite question about it
    const struct {
        int typeSteps;
        const char* typed;
        const char* saved;
    } cases[] = {{1, "print", "print.jpg"}, {0, "作品", "作品.png"}, {1, "作品.png", "作品.png"}, {1, "魚", "魚.jpg"}};
    // typeSteps is how many Down presses move the type box from PNG to JPEG; a name without an
    // extension takes the chosen type's, one ending in .png keeps it even with JPEG chosen, and
    // the full-width names check the same for non-ASCII text.
    for (const auto& c : cases) {
        CCustomFileDialog dlg(false, ".png", "名称未設定", "PNGファイル(*.png)|*.png|Jpegファイル(*.jpg)|*.jpg||", 8, 6);
        dlg.setDirectory(QString::fromStdString(dir.path().string()));
        dlg.show();
        auto* types = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(types && name);
        // A question (an overwrite question about print.png, say) is a failure; it is answered no.
        bool asked = false;
        // Every 200 ms the failsafe rejects any message box then modal and notes that one was
        // shown, so a stray question fails the case instead of hanging it.
        QTimer failsafe;
        failsafe.setInterval(200);
        QObject::connect(&failsafe, &QTimer::timeout, [&asked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = true;
                box->reject();
            }
        });
        failsafe.start();
        for (int i = 0; i < c.typeSteps; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        name->setFocus();
        name->selectAll();
        name->insert(QString::fromUtf8(c.typed));  // as an input method types it
        // Return in the name edit accepts the dialog; result() is then Accepted and selectedFiles
        // holds a single path.
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_FALSE(asked) << c.typed;
        ASSERT_EQ(dlg.result(), QDialog::Accepted) << c.typed;
        ASSERT_EQ(dlg.selectedFiles().size(), 1);
        EXPECT_EQ(QFileInfo(dlg.selectedFiles().first()).fileName(), QString::fromUtf8(c.saved)) << c.typed;
    }
}

TEST(FileDialogs, QtsOwnDialogShowsItsSizeAndDateColumns)
{
    TempDir dir;
    writeBytes(dir.file("釣果の写真をそのまま保存したとても長い名前のファイル.jpg"), {1, 2, 3});
    QFileDialog dlg;
    // The non-native dialog is needed so its tree view and header can be found by object name.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    prepareFileDialog(dlg, true, QString(), QString(), QStringLiteral("Jpegファイル(*.jpg)|*.jpg||"));
    dlg.setDirectory(QString::fromStdString(dir.path().string()));
    dlg.setViewMode(QFileDialog::Detail);
    QFont large = dlg.font();
    large.setPointSize(14);  // a large desktop font
    dlg.setFont(large);
    dlg.show();
    auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    (void)QTest::qWaitFor([tree] { return tree->model()->rowCount(tree->rootIndex()) > 0; }, 5000);
    QTest::qWait(100);
    ASSERT_GT(tree->model()->rowCount(tree->rootIndex()), 0);
    QHeaderView* header = tree->header();
    // Each shown column must end within the viewport's width, so at the larger font none is pushed
    // out of sight.
    const int visible = header->viewport()->width();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const std::string title = header->model()->headerData(column, Qt::Horizontal).toString().toStdString();
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), visible) << title;
        // Column 0 holds the long name and is left out of the cell check; in every other column,
        // each cell's text must be narrower than the column.
        for (int row = 0; column > 0 && row < tree->model()->rowCount(tree->rootIndex()); ++row) {
            const QString text = tree->model()->index(row, column, tree->rootIndex()).data().toString();
            EXPECT_GT(header->sectionSize(column), tree->fontMetrics().horizontalAdvance(text)) << title;
        }
    }
}

// A name to save longer than the file system takes: typed and entered, the
// dialog says so in a box and stays open with the name in it; a name within
// the limit (255 bytes: 255 half-width letters, 85 full-width ones) is
// accepted. Full-width letters count three bytes each.
TEST(FileDialogs, ANameTooLongToSaveIsSaidAndTheDialogStays)
{
    TempDir dir;
    // The cases below count against a 255-byte limit, so a file system with another limit stops
    // the test here.
    const long longest = longestFileName(QString::fromStdString(dir.path().string()));
    ASSERT_EQ(longest, 255);
    const QString fish = QStringLiteral("魚");
    const struct {
        const char* name;
        QString typed; // the whole name, its extension included
        bool tooLong;
    } cases[] = {
        {"256 half-width", QString(252, QLatin1Char('a')) + QStringLiteral(".png"), true},
        {"255 half-width", QString(251, QLatin1Char('a')) + QStringLiteral(".png"), false},
        {"84 full-width and .png (256 bytes)", fish.repeated(84) + QStringLiteral(".png"), true},
        {"83 full-width and .png (253 bytes)", fish.repeated(83) + QStringLiteral(".png"), false},
    };
    // Byte counts: 252 letters + '.png' = 256, and 251 + 4 = 255; each 魚 is 3 bytes, so 84 × 3 + 4
    // = 256 and 83 × 3 + 4 = 253.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCustomFileDialog dlg(false, ".png", "名称未設定", "PNGファイル(*.png)|*.png||", 8, 6);
        dlg.setDirectory(QString::fromStdString(dir.path().string()));
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        // Half-width names are typed key by key; full-width ones are inserted in one go.
        if (c.typed.front() == QLatin1Char('a'))
            QTest::keyClicks(name, c.typed);
        else
            name->insert(c.typed); // as an input method types it
        ASSERT_EQ(name->text(), c.typed);
        std::vector<QString> said;
        {
            // Scoped to this block, the answer sees only the widgets that this Return and the
            // events processed after it open; it records a message box's text and closes it with
            // Return, and passes over anything else.
            const dialog_testing::ModalAnswer answer([&said](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box)
                    return;
                said.push_back(box->text());
                QTest::keyClick(box, Qt::Key_Return);
            });
            QTest::keyClick(name, Qt::Key_Return);
            QApplication::processEvents();
        }
        if (c.tooLong) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said.front().toStdString(),
                      "ファイル名が長すぎます。\n名前は半角で255文字、全角で85文字までにしてください。");
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.result(), QDialog::Rejected) << "not accepted";
            EXPECT_EQ(name->text(), c.typed) << "the name stays for the user to shorten";
            // Shortened by the keyboard, it is taken.
            name->setFocus();
            // Deleting the first character leaves 251 letters + '.png' = 255 bytes, or 83 × 3 + 4
            // = 253, both within the limit, so Return now accepts and the saved name is
            // typed.mid(1).
            name->setCursorPosition(0);
            QTest::keyClick(name, Qt::Key_Delete);
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            EXPECT_TRUE(said.empty());
        }
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        const QString saved = QFileInfo(dlg.selectedFiles().value(0)).fileName();
        EXPECT_EQ(saved, c.tooLong ? c.typed.mid(1) : c.typed);
    }
}

} // namespace

// Every dialog the programs open for a file or a folder is Qt's own (a
// desktop's would speak its own language and skip the programs' name check)
// and opens where the user last chose a file or folder in this program; before
// any choice, or when that folder is gone, in the Pictures folder, else at
// home: never in the programs' folder, their current folder.
TEST(FileDialogs, QtsOwnDialogsOpenWhereTheUserLastChose)
{
    TempDir dir;
    const QString root = QString::fromStdString(dir.path().string());
    const QString home = root + QStringLiteral("/home"), pictures = home + QStringLiteral("/Pictures"),
                  programs = root + QStringLiteral("/bin"), catches = root + QStringLiteral("/釣果");
    for (const QString& folder : {home, programs, catches})
        ASSERT_TRUE(QDir().mkpath(folder));
    writeBytes((catches + QStringLiteral("/鯛.jpg")).toStdString(), {1, 2, 3});
    // HOME and XDG_CONFIG_HOME point into the temp folder, so the Pictures folder is home/Pictures
    // and the configuration folder lies under the temp folder too.
    const testing_support::ScopedVariable homeVariable("HOME", home.toStdString()),
        configVariable("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toStdString());
    const QString savedCwd = QDir::currentPath();
    // The current folder becomes the programs' folder, so a dialog opening there would show up as
    // a wrong folder.
    QDir::setCurrent(programs);

    // The ways the programs open them, each with what the user picks in the
    // folder of the catches.
    const struct {
        const char* name;
        std::function<void()> open;
        QString chosen;
    } dialogs[] = {
        {"open a photo", [] { askFilePath(nullptr, true, QString(), QString(), QStringLiteral("Jpegファイル(*.jpg)|*.jpg||")); },
         catches + QStringLiteral("/鯛.jpg")},
        {"save points", [] { askFilePath(nullptr, false, QStringLiteral("pts"), QStringLiteral("名称未設定"),
                                         QStringLiteral("ポイントファイル(*.pts)|*.pts||")); },
         catches + QStringLiteral("/鯛.pts")},
        {"save a picture", [] {
             // The custom save dialog is run with exec() and must follow the same starting-folder
             // rule as askFilePath and chooseFolder.
             CCustomFileDialog dialog(false, ".png", "名称未設定", "PNGファイル(*.png)|*.png||", 8, 6);
             dialog.exec();
         },
         catches + QStringLiteral("/魚拓.png")},
        {"choose a folder", [] { chooseFolder(nullptr, QStringLiteral("フォルダーの選択")); }, catches},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        // Each dialog starts with no remembered choice and no Pictures folder.
        rememberFileDialogChoice(QString());
        QDir(pictures).removeRecursively();
        // Opens the dialog and notes where; picks `pick` when given, else cancels.
        auto openAt = [&d](const QString& pick) {
            QString at;
            // answerFileDialog writes into at the folder the next file dialog opens in, then picks
            // pick or cancels; it lasts until openAt returns.
            const auto answer = dialog_testing::answerFileDialog(at, pick);
            d.open();
            return at;
        };
        // No Pictures folder gives home; with Pictures it opens there; a pick still opens at
        // Pictures but is remembered, so the next two opens, one after a cancel, start in the
        // catches folder; once that folder is renamed away the dialog falls back to Pictures.
        EXPECT_EQ(openAt(QString()), home);
        ASSERT_TRUE(QDir().mkpath(pictures));
        EXPECT_EQ(openAt(QString()), pictures);
        EXPECT_EQ(openAt(d.chosen), pictures);
        EXPECT_EQ(openAt(QString()), catches);
        EXPECT_EQ(openAt(QString()), catches) << "a cancelled dialog changes nothing";
        ASSERT_TRUE(QDir(catches).rename(catches, catches + QStringLiteral("-moved")));
        EXPECT_EQ(openAt(QString()), pictures);
        // The folder is renamed back so the next dialog's case finds it.
        ASSERT_TRUE(QDir(root).rename(catches + QStringLiteral("-moved"), catches));
    }
    // The remembered choice and the current folder are reset, so later tests start from neither.
    rememberFileDialogChoice(QString());
    QDir::setCurrent(savedCwd);
}
