// The settings dialog frame: the area under the red frame, the drag in the
// overview, the computed and the unprocessed preview, the slow dialogs' box.
#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CPreviewFilterDlg.h"
#include "SettingsDialogFixture.h"
#include "SettingsDialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using dialog_testing::mouse;

// Inverts its area.
class InvertDlg final : public CPreviewFilterDlg {
public:
    explicit InvertDlg(bool slow = false)
    {
        setUpStatics(Variant::Area, QRect(10, 10, 120, 80), QRect(140, 10, 40, 30));
        if (slow)
            addPreviewCheck(QRect(10, 100, 100, 20), false);
        echo = addEdit("1056", QRect(10, 130, 40, 20));
        slider = addSlider("1066", QRect(60, 130, 100, 20), echo);
        slider->setRange(0, 50);
    }
    void init() { OnInitDialog(); }
    int runs = 0;
    QSlider* slider = nullptr;
    QLineEdit* echo = nullptr;

protected:
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override
    {
        ++runs;
        for (std::size_t i = 0; i < src.bgr.size(); ++i)
            dst.bgr[i] = static_cast<BYTE>(255 - src.bgr[i]);
        return true;
    }
};

// A picture whose pixel (x, y from the bottom) is (x, y, 7).
std::unique_ptr<CFwImage> ramp(int w, int h)
{
    auto image = std::make_unique<CFwImage>(w, h, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image->dispPixels.row(y) + 3 * x;
            p[0] = 7, p[1] = static_cast<BYTE>(y), p[2] = static_cast<BYTE>(x);
        }
    return image;
}

class PreviewFrame : public dialog_testing::DocumentPictureTest {
protected:
    // The preview static as shown: pixel (x, y) from its top-left.
    static QImage shown(CPreviewFilterDlg& d) { return d.previewStatic()->grab().toImage(); }
};

TEST_F(PreviewFrame, ANewDialogShowsTheProcessedBottomLeftCornerUnderTheFrame)
{
    usePicture(ramp(240, 160));
    InvertDlg d;
    d.init();
    EXPECT_EQ(d.m_nPreviewX, 0);
    EXPECT_EQ(d.m_nPreviewY, 0);
    const QImage img = shown(d);
    // Top-left of the preview is picture row 29 (from the bottom), column 0.
    EXPECT_EQ(img.pixel(0, 0), qRgb(255 - 0, 255 - 29, 255 - 7));
    EXPECT_EQ(img.pixel(39, 29), qRgb(255 - 39, 255 - 0, 255 - 7));
    // s = min(120 / 240, 80 / 160) = 0.5: the frame at the thumbnail's
    // bottom-left corner.
    EXPECT_FLOAT_EQ(d.overviewScale(), 0.5f);
    const QRect f = d.redFrame();
    EXPECT_EQ(f.left(), 1);
    EXPECT_EQ(f.right(), 19);   // trunc(40 * 0.5 - 1)
    EXPECT_EQ(f.bottom(), 79);  // trunc(160 * 0.5 - 1)
    EXPECT_EQ(f.top(), 65);     // trunc(79 - 15 + 1)
}

TEST_F(PreviewFrame, PressAndDragMoveTheAreaInsideThePicture)
{
    usePicture(ramp(240, 160));
    InvertDlg d;
    d.init();
    QWidget* ov = d.overviewStatic();
    struct Case {
        QPoint press, release;
        int x, y;
    } cases[] = {
        {{30, 60}, {30, 60}, 60, 40},    // lower-left corner under the pointer
        {{30, 0}, {30, 0}, 60, 130},     // near the top: the area's top at the top row
        {{119, 79}, {119, 79}, 200, 2},  // right edge: clamped to W - pvW
        {{10, 10}, {-50, 200}, 0, 0},    // dragged beyond the overview: clamped to 0
    };
    for (const Case& c : cases) {
        mouse(ov, QEvent::MouseButtonPress, c.press);
        mouse(ov, QEvent::MouseMove, c.release);
        EXPECT_TRUE(d.dragging());
        // While dragging the preview shows the unprocessed area.
        const int before = d.runs;
        const QImage raw = shown(d);
        EXPECT_EQ(d.runs, before);
        EXPECT_EQ(qRed(raw.pixel(0, raw.height() - 1)), d.m_nPreviewX);
        mouse(ov, QEvent::MouseButtonRelease, c.release);
        EXPECT_FALSE(d.dragging());
        EXPECT_EQ(d.m_nPreviewX, c.x) << c.release.x() << "," << c.release.y();
        EXPECT_EQ(d.m_nPreviewY, c.y) << c.release.x() << "," << c.release.y();
        const QImage done = shown(d);
        EXPECT_EQ(qRed(done.pixel(0, done.height() - 1)), 255 - c.x);
        EXPECT_EQ(qGreen(done.pixel(0, done.height() - 1)), 255 - c.y);
    }
    // A press outside the overview starts nothing.
    mouse(d.previewStatic(), QEvent::MouseButtonPress, {5, 5});
    mouse(ov, QEvent::MouseButtonRelease, {60, 40});
    EXPECT_FALSE(d.dragging());
    EXPECT_EQ(d.m_nPreviewX, 0);
}

TEST_F(PreviewFrame, APictureSmallerThanTheStaticIsShownWhole)
{
    usePicture(ramp(30, 20));
    InvertDlg d;
    d.init();
    mouse(d.overviewStatic(), QEvent::MouseButtonPress, {100, 10});
    mouse(d.overviewStatic(), QEvent::MouseButtonRelease, {100, 10});
    EXPECT_EQ(d.m_nPreviewX, 0);
    EXPECT_EQ(d.m_nPreviewY, 0);
    const QImage img = shown(d);
    EXPECT_EQ(img.pixel(29, 0), qRgb(255 - 29, 255 - 19, 255 - 7));
    // s = 4: the thumbnail is 120 x 80 and the frame stays inside it.
    const QRect f = d.redFrame();
    EXPECT_LE(f.right(), 120);
    EXPECT_LE(f.bottom(), 80);
}

// Runs over the whole overview and records the size it was given.
class WholeDlg final : public CPreviewFilterDlg {
public:
    WholeDlg() { setUpStatics(Variant::WholeOverview, QRect(10, 10, 101, 50)); }
    QSize seen;

protected:
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override
    {
        seen = QSize(src.width, src.height);
        for (std::size_t i = 0; i < src.bgr.size(); ++i)
            dst.bgr[i] = static_cast<BYTE>(255 - src.bgr[i]);
        return true;
    }
};

TEST_F(PreviewFrame, TheWholeOverviewRoutineSeesTheScaledPictureOnly)
{
    // 200 x 100 at the scale 0.5 is 100 x 50 in a static of 101 x 50: the
    // spare column is no part of the picture and gets no effect; it shows
    // the static's black frame.
    usePicture(ramp(200, 100));
    WholeDlg d;
    const QImage img = d.overviewStatic()->grab().toImage();
    EXPECT_EQ(d.seen, QSize(100, 50));
    EXPECT_EQ(img.pixel(99, 49), qRgb(255 - 198, 255 - 0, 255 - 7));
    EXPECT_EQ(img.pixel(100, 25), qRgb(0, 0, 0));
}

TEST_F(PreviewFrame, ASlowDialogComputesOnlyWhileItsBoxIsTicked)
{
    usePicture(ramp(240, 160));
    InvertDlg d(true);
    d.init();
    QImage img = shown(d);
    EXPECT_EQ(d.runs, 0);
    EXPECT_EQ(qRed(img.pixel(0, 0)), 0);
    d.previewCheck()->click();
    img = shown(d);
    EXPECT_EQ(d.runs, 1);
    EXPECT_EQ(qRed(img.pixel(0, 0)), 255);
}

TEST_F(PreviewFrame, TheEditFollowsTheSliderAndTheCaptionStartsAsAPlaceholder)
{
    usePicture(ramp(240, 160));
    InvertDlg d;
    d.init();
    d.slider->setValue(17);
    EXPECT_EQ(d.echo->text(), QStringLiteral("17"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
}

} // namespace

namespace {

TEST(ColourDialog, HandsTheChosenColourBackAndNothingWhenCancelled)
{
    registerSettingsDialogs();
    FrameEffectUi ui;
    long offered = -1;
    for (const long answer : {0x123456L, -1L}) {
        CPreviewFilterDlg::colourChooser() = [&](long initial) {
            offered = initial;
            return answer;
        };
        DialogValues values;
        values.values = {0x00FF8040};
        const bool ok = ui.runSettingsDialog({"CColorDialog", 0}, values);
        EXPECT_EQ(offered, 0x00FF8040);
        EXPECT_EQ(ok, answer >= 0);
        EXPECT_EQ(values.at(0), answer >= 0 ? answer : 0x00FF8040);
    }
    CPreviewFilterDlg::colourChooser() = nullptr;
}

} // namespace
