// The save-option dialogs, the open-mask dialog and the file dialog's texts
// (offscreen widgets).
#include "CustomFileDialog.h"
#include "OptionDialogs.h"

#include "../image/PictureFileTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

using namespace testing_support;

namespace {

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
    EXPECT_EQ(dlg.m_quality, 0);
    dlg.accept();
    EXPECT_EQ(dlg.m_quality, 75);
    EXPECT_EQ(dlg.m_progressive, 0);

    CJpegOptionsDlg moved;
    auto* s = child<QSlider>(&moved, "1066");
    s->setSliderDown(true);
    s->setValue(40);
    EXPECT_TRUE(child<QLineEdit>(&moved, "1055")->text().isEmpty());
    s->setSliderDown(false); // released
    EXPECT_EQ(child<QLineEdit>(&moved, "1055")->text(), QStringLiteral("40"));
    child<QCheckBox>(&moved, "1192")->setChecked(true);
    moved.accept();
    EXPECT_EQ(moved.m_quality, 40);
    EXPECT_EQ(moved.m_progressive, 1);
}

TEST(OptionDialogs, PngTiffAndMaskStartValuesAndResults)
{
    CPngOptionsDlg png;
    EXPECT_FALSE(child<QCheckBox>(&png, "1192")->isChecked());
    png.accept();
    EXPECT_EQ(png.m_interlace, 0);
    CPngOptionsDlg ticked;
    child<QCheckBox>(&ticked, "1192")->setChecked(true);
    ticked.accept();
    EXPECT_EQ(ticked.m_interlace, 1);

    CTiffOptionsDlg tiff;
    EXPECT_EQ(child<QRadioButton>(&tiff, "1059")->text(), QStringLiteral("非圧縮"));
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
    EXPECT_EQ(ui.askTiffOptions(), -1);
    answer(false);
    EXPECT_FALSE(ui.askPngOptions());
}

TEST(CustomFileDialog, SizeAndDepthTexts)
{
    EXPECT_EQ(editedSizeText(5000, 3750), "現在編集中の画像サイズは    Width = 5000 pixels , Length = 3750 pixels");
    TempDir dir;
    const struct {
        int bits;
        const char* depth;
    } cases[] = {{8, "256色：対応形式です。"}, {24, "24ビット色：対応形式です。"}, {1, "2色：非対応形式です。"},
                 {4, "16色：非対応形式です。"}, {16, "32000色：非対応形式です。"}, {32, "32ビット色：非対応形式です。"},
                 {12, nullptr}};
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
    EXPECT_FALSE(selectedFileTexts(dir.file("missing")));

    CCustomFileDialog dlg(true, "bmp", "", "bmpファイル(*.bmp)|*.bmp||", 640, 480);
    EXPECT_EQ(dlg.nameFilters(), QStringList{QStringLiteral("bmpファイル(*.bmp)")});
    EXPECT_EQ(child<QLabel>(&dlg, "1056")->text().toStdString(), editedSizeText(640, 480));
    writeBytes(dir.file("f.bmp"), makeBmp(7, 3, 8, [](int, int, int) { return 0; }));
    dlg.OnFileNameChange(QString::fromStdString(dir.file("f.bmp")));
    EXPECT_EQ(child<QLabel>(&dlg, "1057")->text(), QStringLiteral("256色：対応形式です。"));
    writeBytes(dir.file("f.bmp"), makeBmp(7, 3, 12, [](int, int, int) { return 0; }));
    dlg.OnFileNameChange(QString::fromStdString(dir.file("f.bmp")));
    EXPECT_EQ(child<QLabel>(&dlg, "1057")->text(), QStringLiteral("256色：対応形式です。")); // left as it was
    dlg.OnFileNameChange(QString::fromStdString(dir.file("missing")));
    EXPECT_EQ(child<QLabel>(&dlg, "1055")->text().toStdString(),
              "選択されている画像サイズは   Width = 7 pixels , Length = 3 pixels");
}

} // namespace
