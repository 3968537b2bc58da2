// The photo-mosaic settings dialog, shown and driven by mouse and keyboard:
// the aspect guards and the total, the method rules, the OK-time checks and
// the text-to-number rule of the size edits.
#include "CPhotoMosaicDlg.h"
#include "Fakes.h"
#include "TextFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Texts = std::vector<std::string>;

class MosaicDialog : public ::testing::Test {
protected:
    testing_support::InstalledFakes fakes;
    CPhotoMosaicDlg dlg;

    // The document's start values for a 640 x 480 background and 64 x 48 frames.
    void SetUp() override
    {
        dlg.m_nSourceWidth = dlg.m_nMosaicWidth = 640;
        dlg.m_nSourceHeight = dlg.m_nMosaicHeight = 480;
        dlg.m_nFrameWidth = dlg.m_nTileWidth = 64;
        dlg.m_nFrameHeight = dlg.m_nTileHeight = 48;
        dlg.m_bKeepMosaicAspect = dlg.m_bKeepTileAspect = 1;
        dlg.m_nFrameCorrection = dlg.m_nBackgroundCorrection = 100;
        dlg.m_bCorrectBackground = 1;
        dlg.m_nSelectMethod = 0;
        dlg.m_nScatter = 20;
        dlg.m_nRedWeight = dlg.m_nGreenWeight = dlg.m_nBlueWeight = 50;
        dlg.m_nUsableFrames = 3;
        dlg.m_frameNames = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    }

    // Runs the dialog; act works on it while it is shown. Returns exec()'s result.
    int run(const std::function<void()>& act)
    {
        bool acted = false;
        QTimer::singleShot(0, &dlg, [&] {
            acted = QApplication::activeModalWidget() == &dlg;
            if (acted)
                act();
            if (dlg.isVisible())
                dlg.reject();
        });
        const int result = dlg.exec();
        EXPECT_TRUE(acted);
        return result;
    }
    template <class T>
    T* child(const char* id)
    {
        T* w = dlg.findChild<T*>(QString::fromLatin1(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QString text(const char* id) { return child<QLineEdit>(id)->text(); }
    void type(const char* id, const char* value)
    {
        QLineEdit* edit = child<QLineEdit>(id);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(value));
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }
    void clickOk()
    {
        QTest::mouseClick(dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
};

TEST_F(MosaicDialog, SizesFollowTheAspectAndTheTotalFollowsTheSizes)
{
    run([&] {
        // Every text shows whole at the font in use.
        for (QWidget* w : dlg.findChildren<QWidget*>())
            if (w->isVisible()) {
                EXPECT_GE(w->width(), textWidthNeeded(w)) << w->metaObject()->className() << " " << w->objectName().toStdString();
            }
        // Opening writes nothing but the members.
        EXPECT_EQ(text("1057"), QStringLiteral("640"));
        EXPECT_EQ(text("1058"), QStringLiteral("480"));
        EXPECT_EQ(text("1064"), QStringLiteral("100"));  // (480 / 48) x (640 / 64)
        EXPECT_EQ(text("1063"), QStringLiteral("3"));
        type("1057", "1000");
        EXPECT_EQ(text("1058"), QStringLiteral("750"));
        EXPECT_EQ(text("1064"), QStringLiteral("225"));
        type("1062", "24");  // tile height: the width follows, 24 x 64 / 48
        EXPECT_EQ(text("1061"), QStringLiteral("32"));
        EXPECT_EQ(text("1064"), QStringLiteral("961"));  // (750 / 24) x (1000 / 32)
        // Without 縦横比を保つ the partner stays.
        click(child<QCheckBox>("1247"));
        type("1058", "600");
        EXPECT_EQ(text("1057"), QStringLiteral("1000"));
        EXPECT_EQ(text("1064"), QStringLiteral("775"));  // 25 x 31
        // A tile edit emptied gives no total change (no division by 0).
        type("1061", "");
        EXPECT_EQ(text("1064"), QStringLiteral("775"));
    });
}

TEST_F(MosaicDialog, OkStoresTheControlsAndRefusesSizesOutOfRange)
{
    const struct {
        const char* id;
        const char* value;
        std::string message;
    } refusals[] = {
        {"1057", "499", "500 から 10000 までの整数を入力してください。"},
        {"1058", "10001", "500 から 10000 までの整数を入力してください。"},
        {"1061", "9", "10 から 500 までの整数を入力してください。"},
        {"1062", "501", "10 から 500 までの整数を入力してください。"},
        {"1062", "4x", "整数を入力してください。"},
    };
    dlg.m_nMosaicHeight = 600;  // the source's 480 is itself below the range
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.id);
        fakes.sink.messages.clear();
        const int result = run([&] {
            click(child<QCheckBox>("1247"));  // no aspect: only this edit changes
            click(child<QCheckBox>("1248"));
            type(r.id, r.value);
            clickOk();
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(fakes.sink.messages, Texts{r.message});
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(dlg.m_nMosaicWidth, 640);
        EXPECT_EQ(dlg.m_nTileHeight, 48);
    }

    const int result = run([&] {
        type("1057", "1000");
        click(child<QCheckBox>("1250"));  // background correction off
        QTest::keyClick(child<QSlider>("1253"), Qt::Key_Home);
        QTest::keyClick(child<QSlider>("1254"), Qt::Key_End);
        clickOk();
    });
    ASSERT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.m_nMosaicWidth, 1000);
    EXPECT_EQ(dlg.m_nMosaicHeight, 750);  // 1000 x 480 / 640
    EXPECT_EQ(dlg.m_bCorrectBackground, 0);
    EXPECT_EQ(dlg.m_nScatter, 1);
    EXPECT_EQ(dlg.m_nRedWeight, 100);
    EXPECT_EQ(dlg.m_nSelectMethod, 0);
    EXPECT_EQ(dlg.m_nInitialRow, 2);  // the oldest frame, at the bottom
}

TEST_F(MosaicDialog, MethodRulesEnableTheirControlsAndTickFrameCorrection)
{
    const std::string rule = "色補正の「コマ画像を補正する。」をチェックします。不要ならチェックを外してください。";
    dlg.m_nSelectMethod = 2;  // list order repeated with frame correction off
    run([&] {
        // Opening neither shows the message nor ticks the box.
        EXPECT_TRUE(fakes.sink.messages.empty());
        EXPECT_FALSE(child<QCheckBox>("1249")->isChecked());
        EXPECT_FALSE(child<QSlider>("1251")->isEnabled());
        EXPECT_TRUE(child<QListWidget>("1199")->isEnabled());
        EXPECT_EQ(child<QListWidget>("1199")->item(0)->text(), QStringLiteral("c.jpg"));
        for (const char* id : {"1253", "1254", "1255", "1071"})
            EXPECT_FALSE(child<QSlider>(id)->isEnabled()) << id;
        EXPECT_FALSE(child<QRadioButton>("1195")->isVisible());

        click(child<QRadioButton>("1194"));
        EXPECT_TRUE(fakes.sink.messages.empty());
        EXPECT_FALSE(child<QListWidget>("1199")->isEnabled());
        EXPECT_TRUE(child<QSlider>("1253")->isEnabled());
        EXPECT_TRUE(child<QLineEdit>("1261")->isEnabled());

        click(child<QRadioButton>("1072"));
        EXPECT_EQ(fakes.sink.messages, Texts{rule});
        EXPECT_TRUE(child<QCheckBox>("1249")->isChecked());
        EXPECT_TRUE(child<QSlider>("1251")->isEnabled());
        EXPECT_EQ(text("1256"), QStringLiteral("100"));
        EXPECT_FALSE(child<QSlider>("1254")->isEnabled());
        // Once ticked, a list method asks nothing more.
        click(child<QRadioButton>("1072"));
        EXPECT_EQ(fakes.sink.messages.size(), 1u);
    });
}

TEST(MosaicDialogText, SizesReadAsTheCLibraryReadsNumbers)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {{"750", 750},   {"  12ab", 12}, {"-5", -5},  {"+7", 7},
                 {"abc", 0},     {"", 0},        {"12345678901", 1234567890}, {"99999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(CPhotoMosaicDlg::TextToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

} // namespace
