// The photo-edit preview dialog (offscreen): what each mode shows and hands
// back, the frames on a small picture, dragging the previewed area, a preview
// that is the command's result on the area, the slow modes' check box, and a
// command run through the real dialog with OK and with Cancel.
#include "EffectRunnerTestSupport.h"
#include "DialogTestSupport.h"
#include "ModalDialog.h"

#include "CDextrelDoc.h"
#include "EffectCommandsFrame.h"
#include "PhotoEditCommands.h"
#include "PhotoEditDialog.h"
#include "VelloqEffectCommands.h"
#include "VelloqIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

using namespace effect_testing;

namespace {

// Exposes the protected OnInitDialog as init(), so tests build and fill the widgets without
// running the dialog modally.
class TestableDialog : public CPhotoEditDialog {
public:
    using CPhotoEditDialog::CPhotoEditDialog;
    void init() { OnInitDialog(); }
};

using dialog_testing::child;
using dialog_testing::letGo;
using dialog_testing::mouse;

// The picture as the command prepares it before the dialog opens.
std::unique_ptr<CFwImage> prepared(int w, int h)
{
    // Back gets a copy of the display, work is cleared, and save is cleared and then filled from
    // the display, so back, save and display hold the same pixels.
    std::unique_ptr<CFwImage> image(patternPicture(w, h));
    image->CopyDispToBack();
    image->ClearWork();
    image->ClearSave();
    image->CopyDispToSave();
    return image;
}

// rect of plane (x, y: lower-left pixel, rows counted from the bottom) as
// the screen shows it.
QImage shownArea(const Plane& plane, QRect rect)
{
    // Plane rows run bottom-up with three bytes per pixel in B, G, R order. Plane row r goes to
    // image row height - 1 - r with the bytes reordered. For a 2-row rect, the plane's lower row
    // lands in image row 1.
    QImage out(rect.size(), QImage::Format_RGB32);
    for (int r = 0; r < rect.height(); ++r) {
        // The cast makes the byte offset of x a size_t product, not an int one.
        const BYTE* p = plane.row(rect.y() + r) + 3 * static_cast<std::size_t>(rect.x());
        for (int c = 0; c < rect.width(); ++c, p += 3)
            out.setPixel(c, rect.height() - 1 - r, qRgb(p[2], p[1], p[0]));
    }
    return out;
}

// Renders the widget and converts it to RGB32, the same format shownArea builds, so QImage
// equality compares pixels.
QImage grabbed(QWidget& d, const char* id)
{
    return child(d, id)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Press, a single move and release, all sent to the dialog itself in dialog coordinates, not to
// the child under the pointer.
void drag(QWidget& d, QPoint from, QPoint to)
{
    mouse(&d, QEvent::MouseButtonPress, from);
    mouse(&d, QEvent::MouseMove, to);
    mouse(&d, QEvent::MouseButtonRelease, to);
}

// A slider row's expected visibility, range, start value and label. A high of 0 skips the range
// checks, and a null label skips the label check.
struct RowState {
    bool shown;
    int low, high, value;
    const char* label;  // null: not checked
};

// For each mode: the default results before init, then after init each row's visibility and range,
// the swatch, key group, help and slow check box, and finally the results accept hands back.
TEST(PhotoEditDialog, EachModeSetsItsRowsColoursAndHandsBackTheStartPositions)
{
    const std::unique_ptr<CFwImage> image = prepared(40, 30);
    const RowState off{false, 0, 0, 0, nullptr};
    const struct {
        int mode;
        const char* title;
        RowState top, middle, bottom, red;
        bool greenShown, keyGroup, help, slow;
        std::vector<int> results;
    } cases[] = {
        {1, "フラッシュ", {true, 1, 100, 10, "強度"}, {true, 1, 100, 10, "効果"}, off, off, false, false, false, false,
         {10, 10, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0}},
        {3, "ビビットカラー", {false, 1, 100, 10, nullptr}, {true, 1, 100, 10, nullptr}, off, off, false, false, false,
         false, {10, 10, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0}},
        {10, "美肌", {true, 1, 10, 10, nullptr}, {true, 1, 100, 100, nullptr}, {true, 1, 100, 10, "注目色の精度"}, off,
         false, true, true, true, {10, 100, 10, 0, 0, 0, 255, 255, 255, 250, 214, 186}},
        {15, "カラーライト", off, {true, 1, 100, 50, nullptr}, off, {true, 0, 255, 255, "red"}, true, false, false,
         false, {0, 50, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0}},
        {16, "ウォーム", off, {true, 1, 100, 10, nullptr}, off, {false, 0, 255, 255, nullptr}, false, false, false,
         false, {0, 10, 0, 255, 87, 0, 255, 87, 0, 0, 0, 0}},
        {33, "彩度の強調", {false, 0, 255, 10, nullptr}, {true, 1, 100, 10, nullptr}, off, off, false, false, false,
         false, {10, 10, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0}},
        {36, "色相の強調", {true, 1, 100, 50, "色相"}, {true, 1, 100, 10, "効果"}, off, off, false, false, false, false,
         {50, 10, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0}},
        {40, "水彩画", {true, 1, 100, 10, nullptr}, off, off, off, false, false, false, false,
         {10, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0}},
        // The length starts at 0, shown as the slider's minimum.
        {42, "泳ぐ水彩画", {true, 1, 100, 1, "長さ"}, {true, 0, 360, 30, "角度"}, {true, 1, 25, 15, "角度誤差範囲"}, off,
         false, false, false, false, {1, 30, 15, 0, 0, 0, 255, 255, 255, 0, 0, 0}},
        {43, "泳ぐ魚拓（左向き）", {true, 1, 100, 50, "長さ"}, {true, -45, 45, 0, "角度"}, {true, 1, 25, 15, nullptr},
         {true, 0, 100, 50, "加速度"}, false, false, false, false, {50, 0, 15, 50, 0, 0, 50, 255, 255, 0, 0, 0}},
        {45, "泳ぐ魚拓（下向き）", {true, 1, 100, 50, nullptr}, {true, 45, 135, 90, nullptr}, {true, 1, 25, 15, nullptr},
         {true, 0, 100, 50, nullptr}, false, false, false, false, {50, 90, 15, 50, 0, 0, 50, 255, 255, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TestableDialog d(image.get(), c.mode);
        // Before init the results are twelve defaults, with 255 in the three positions 6 to 8.
        EXPECT_EQ(d.results(), std::vector<int>({0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0}));
        d.init();
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.title));
        const struct {
            const RowState& want;
            const char *label, *slider, *echo;
        } rows[] = {{c.top, "1065", "1066", "1055"},
                    {c.middle, "1229", "1067", "1056"},
                    {c.bottom, "1230", "1068", "1057"},
                    {c.red, "1070", "1073", "1061"}};
        for (const auto& r : rows) {
            SCOPED_TRACE(r.slider);
            auto* s = child<QSlider>(d, r.slider);
            EXPECT_EQ(s->isVisibleTo(&d), r.want.shown);
            EXPECT_EQ(child(d, r.echo)->isVisibleTo(&d), r.want.shown);
            // The echo beside each slider is disabled in every mode, whether or not it is shown.
            EXPECT_FALSE(child(d, r.echo)->isEnabled());
            // Mode 16's hidden red slider still has its range checked, because its high is 255.
            if (r.want.high > 0) {
                EXPECT_EQ(s->minimum(), r.want.low);
                EXPECT_EQ(s->maximum(), r.want.high);
                EXPECT_EQ(s->value(), r.want.value);
                EXPECT_EQ(child<QLineEdit>(d, r.echo)->text(), QString::number(r.want.value));
            }
            if (r.want.label) {
                EXPECT_EQ(child<QLabel>(d, r.label)->text(), QString::fromUtf8(r.want.label));
            }
        }
        EXPECT_EQ(child(d, "1074")->isVisibleTo(&d), c.greenShown);
        EXPECT_EQ(child(d, "1232")->isVisibleTo(&d), c.greenShown);
        EXPECT_EQ(child(d, "1237")->isVisibleTo(&d), c.keyGroup);
        EXPECT_EQ(child(d, "1069")->isVisibleTo(&d), c.keyGroup);
        EXPECT_EQ(child(d, "1238")->isVisibleTo(&d), c.help);
        auto* check = child<QCheckBox>(d, "1192");
        // The check box is ticked and disabled in modes that are not slow. In slow modes it starts
        // unticked and enabled.
        EXPECT_EQ(check->isChecked(), !c.slow);
        EXPECT_EQ(check->isEnabled(), c.slow);
        // Results are read only after accept. In mode 42 the first result is 1, the slider's
        // clamped value, not 0.
        d.accept();
        EXPECT_EQ(d.results(), c.results);
    }
}

// In mode 15 the red and blue sliders write straight into m_nLightRed and m_nLightBlue. In mode 13
// the middle slider reaches -100 and its echo keeps the minus sign.
TEST(PhotoEditDialog, TheLightColourFollowsTheShownSlidersAndTheEchoShowsTheSign)
{
    const std::unique_ptr<CFwImage> image = prepared(40, 30);
    TestableDialog light(image.get(), 15);
    light.init();
    child<QSlider>(light, "1073")->setValue(30);
    child<QSlider>(light, "1075")->setValue(200);
    EXPECT_EQ(light.m_nLightRed, 30);
    EXPECT_EQ(light.m_nLightBlue, 200);

    TestableDialog sign(image.get(), 13);
    sign.init();
    EXPECT_EQ(child<QSlider>(sign, "1067")->minimum(), -100);
    child<QSlider>(sign, "1067")->setValue(-5);
    EXPECT_EQ(child<QLineEdit>(sign, "1056")->text(), QStringLiteral("-5"));
}

// A row's right-aligned label ends before its slider begins, its whole text
// in it, in the modes whose labels are long for their template places.
TEST(PhotoEditDialog, RowLabelsEndBeforeTheirSliders)
{
    const std::unique_ptr<CFwImage> image = prepared(40, 30);
    const struct {
        int mode;
        std::vector<std::pair<const char*, const char*>> rows;  // label, slider
    } cases[] = {
        {43, {{"1070", "1073"}, {"1065", "1066"}, {"1230", "1068"}}},
        {44, {{"1070", "1073"}}},
        {45, {{"1070", "1073"}}},
        {46, {{"1070", "1073"}}},
        {15, {{"1070", "1073"}, {"1071", "1074"}, {"1072", "1075"}, {"1229", "1067"}}},
    };
    for (const auto& c : cases) {
        TestableDialog d(image.get(), c.mode);
        d.init();
        for (const auto& [labelId, sliderId] : c.rows) {
            SCOPED_TRACE(std::to_string(c.mode) + " " + labelId);
            auto* label = child<QLabel>(d, labelId);
            // QRect::right() is the last pixel column, so a strictly smaller value means label and
            // slider do not overlap. A width of at least sizeHint means the text is not clipped.
            EXPECT_LT(label->geometry().right(), child(d, sliderId)->x());
            EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_TRUE(label->alignment() & Qt::AlignRight);
        }
    }
}

// The colour swatches fill the inside of their black frames, all four
// sides of the frame left standing.
TEST(PhotoEditDialog, SwatchesKeepTheirFrames)
{
    const std::unique_ptr<CFwImage> image = prepared(40, 30);
    const struct {
        int mode;
        const char* swatch;
        QRgb inside;
    } cases[] = {{15, "1232", qRgb(255, 255, 255)}, {10, "1049", qRgb(250, 214, 186)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.swatch);
        TestableDialog d(image.get(), c.mode);
        d.init();
        const QImage shown = grabbed(d, c.swatch);
        // r and b are the last column and row. Four mid-side points and the bottom-right corner
        // must be black, while (1, 1) and (r - 1, b - 1) are already the fill colour, so the frame
        // is at most one pixel wide there.
        const int r = shown.width() - 1, b = shown.height() - 1;
        for (const QPoint frame : {QPoint(0, b / 2), QPoint(r, b / 2), QPoint(r / 2, 0), QPoint(r / 2, b), QPoint(r, b)})
            EXPECT_EQ(shown.pixel(frame), qRgb(0, 0, 0)) << frame.x() << "," << frame.y();
        EXPECT_EQ(shown.pixel(1, 1), c.inside);
        EXPECT_EQ(shown.pixel(r - 1, b - 1), c.inside);
    }
}

TEST(PhotoEditDialog, DraggingTheOverviewMovesTheAreaWithinThePicture)
{
    // A picture larger than the frames, so the previewed area can move. Both frames share one
    // size, which the clamps below use.
    const std::unique_ptr<CFwImage> large = prepared(600, 500);
    TestableDialog d(large.get(), 1);
    d.init();
    const QRect o = child(d, "1048")->geometry();
    const QSize area = child(d, "1063")->size();
    ASSERT_EQ(area, child(d, "1064")->size());
    const QPoint inside = o.topLeft() + QPoint(5, 5);
    const struct {
        QPoint to;
        int x, y;
    } cases[] = {
        // Overview scale 255 / 600 = 0.425: the pointer is the lower-left corner.
        {o.topLeft() + QPoint(50, 171), 117, 98},
        {o.topRight() + QPoint(50, -50), 600 - area.width(), 500 - area.height()},
        {o.bottomLeft() + QPoint(-30, 40), 0, 0},
    };
    for (const auto& c : cases) {
        drag(d, inside, c.to);
        EXPECT_EQ(d.m_nPreviewX, c.x);
        EXPECT_EQ(d.m_nPreviewY, c.y);
    }
    // Moves the area back to (117, 98) before grabbing the overview to find its red frame.
    drag(d, inside, cases[0].to);
    // The red frame's corners for (117, 98).
    const QImage overview = grabbed(d, "1048");
    EXPECT_EQ(overview.pixel(50, 79), qRgb(255, 0, 0));
    EXPECT_EQ(overview.pixel(157, 169), qRgb(255, 0, 0));
    // Moves without a press in the overview (or the middle picture) do nothing.
    mouse(&d, QEvent::MouseMove, cases[1].to);
    drag(d, QPoint(o.right() + 3, o.bottom() + 40), cases[1].to);
    EXPECT_EQ(d.m_nPreviewX, 117);
    EXPECT_EQ(d.m_nPreviewY, 98);

    // The marker follows a drag in the middle picture and stays inside it.
    const QRect m = child(d, "1063")->geometry();
    // Dragging from (4, 4) to (-5, 20) puts the marker at x 0 and y 20, so x is clamped at the
    // left edge. The right-edge clamp leaves a one-pixel gap, and neither drag moves the previewed
    // area.
    drag(d, m.topLeft() + QPoint(4, 4), m.topLeft() + QPoint(-5, 20));
    EXPECT_EQ(d.m_rcMarker.topLeft(), QPoint(0, 20));
    drag(d, m.topLeft() + QPoint(4, 4), m.topLeft() + QPoint(m.width() + 30, 3));
    EXPECT_EQ(d.m_rcMarker.left(), m.width() - d.m_rcMarker.width() - 1);
    EXPECT_EQ(d.m_nPreviewX, 117);

    // A picture smaller than the frames: they shrink to it and the area
    // cannot move.
    const std::unique_ptr<CFwImage> small = prepared(40, 30);
    TestableDialog s(small.get(), 1);
    s.init();
    EXPECT_EQ(child(s, "1063")->size(), QSize(40, 30));
    EXPECT_EQ(child(s, "1064")->size(), QSize(40, 30));
    drag(s, inside, o.topLeft() + QPoint(200, 10));
    EXPECT_EQ(s.m_nPreviewX, 0);
    EXPECT_EQ(s.m_nPreviewY, 0);
}

TEST(PhotoEditDialog, ThePreviewIsTheCommandsResultOnTheArea)
{
    const int W = 300, H = 260;
    // The area is dragged away from the origin, and the strength and effect sliders are released
    // at 4 and 37 where shown. The whole picture is then run through the same recipe; the right
    // frame must equal that result's crop, and the left frame the back plane's crop.
    for (int mode : {1, 2, 3, 7, 8, 20, 29, 31, 34, 35, 36, 40}) {
        SCOPED_TRACE(mode);
        const std::unique_ptr<CFwImage> image = prepared(W, H);
        TestableDialog d(image.get(), mode);
        d.init();
        const QRect o = child(d, "1048")->geometry();
        drag(d, o.topLeft() + QPoint(5, 5), o.topLeft() + QPoint(20, 120));
        for (const auto& [id, value] : {std::pair{"1066", 4}, std::pair{"1067", 37}}) {
            auto* s = child<QSlider>(d, id);
            if (s->isVisibleTo(&d))
                letGo(s, value);
        }
        const QRect area = d.previewArea();
        ASSERT_GT(area.x(), 0);
        ASSERT_GT(area.y(), 0);

        PhotoEditValues v;
        // 10 is the start value the strength slider keeps in modes where it is hidden.
        v.strength = child<QSlider>(d, "1066")->isVisibleTo(&d) ? 4 : 10;
        v.effect = 37;
        v.lightRed = v.lightGreen = v.lightBlue = 255;
        std::unique_ptr<CFwImage> full = prepared(W, H);
        photoEditRecipe(mode)(*full, v, PhotoEditArea{});

        EXPECT_EQ(grabbed(d, "1063"), shownArea(image->backPixels, area));
        EXPECT_EQ(grabbed(d, "1064"), shownArea(full->dispPixels, area));
    }
}

TEST(PhotoEditDialog, SlowModesPreviewOnlyWhileTickedAndModesWithoutACommandNever)
{
    const std::unique_ptr<CFwImage> image = prepared(80, 60);
    const Bytes saved = plane(image->savePixels);
    // In slow mode 9 both frames first match and the display equals save, so nothing is computed.
    // Ticking the box runs the preview into both the right frame and the display.
    TestableDialog slow(image.get(), 9);
    slow.init();
    const QImage before = grabbed(slow, "1063");
    EXPECT_EQ(grabbed(slow, "1064"), before);
    EXPECT_EQ(plane(image->dispPixels), saved);
    child<QCheckBox>(slow, "1192")->click();
    EXPECT_NE(grabbed(slow, "1064"), before);
    EXPECT_NE(plane(image->dispPixels), saved);

    const std::unique_ptr<CFwImage> other = prepared(80, 60);
    // Mode 11 has a title but no command. The right frame shows the same colour at its centre and
    // near its corner, and the display still equals save.
    TestableDialog none(other.get(), 11);
    none.init();
    EXPECT_EQ(none.windowTitle(), QStringLiteral("指定色をぼかす"));
    const QImage right = grabbed(none, "1064");
    EXPECT_EQ(right.pixel(40, 30), right.pixel(2, 2));
    EXPECT_EQ(plane(other->dispPixels), plane(other->savePixels));
}

// Runs commands through the real registered dialog and the frame UI. g_pDoc points at the
// fixture's document during the test and is cleared before the base TearDown runs.
class PhotoEditThroughTheDialog : public EffectFixture {
protected:
    FrameEffectUi frame;
    void SetUp() override
    {
        EffectFixture::SetUp();
        installVelloqEffectCommands();
        setEffectUi(&frame);
        registerPhotoEditDialog();
        g_pDoc = doc.get();
    }
    void TearDown() override
    {
        g_pDoc = nullptr;
        EffectFixture::TearDown();
    }
};

TEST_F(PhotoEditThroughTheDialog, CancelRestoresThePreviewedPictureAndOkRecordsTheSliders)
{
    doc->m_pImage = patternPicture(60, 40);
    const Bytes before = display();
    // Button "2" is checked as Cancel (display back, no row), then "1" as OK. onModalDialog runs
    // the lambda while run() holds the dialog open.
    for (const char* button : {"2", "1"}) {
        SCOPED_TRACE(button);
        QString title;
        bool previewed = false;
        dialog_testing::onModalDialog(
            [&](QDialog& dlg) {
                auto* d = qobject_cast<CPhotoEditDialog*>(&dlg);
                ASSERT_NE(d, nullptr);
                title = d->windowTitle();
                letGo(child<QSlider>(*d, "1066"), 3);
                // Grabbing the right frame paints it, which leaves a preview in the display;
                // previewed records that it did.
                grabbed(*d, "1064");
                previewed = display() != before;
                child<QPushButton>(*d, button)->click();
            },
            [&] { run(ID_PHOTO_FLASH); });
        EXPECT_EQ(title, QStringLiteral("フラッシュ"));
        EXPECT_TRUE(previewed);
        if (*button == '2') {
            EXPECT_EQ(display(), before);
            EXPECT_TRUE(ui.rows.empty());
        }
    }
    // The expected result uses the strength slider's 3 and the middle slider's untouched start of
    // 10 (0.03 * 10). Only one row exists, because the Cancel pass recorded nothing.
    std::unique_ptr<CFwImage> expected(patternPicture(60, 40));
    expected->CopyDispToBack();
    expected->ClearWork();
    expected->WorkGaussianBlur(3);
    expected->BlendWithStrength(0.03 * 10);
    expectRecorded({"フラッシュ"});
    EXPECT_EQ(display(), plane(expected->dispPixels));
}

} // namespace
