// The spray dialog: its controls per mode, the values it hands to the
// commands, its colour button, its previews against the effects' rules as the
// screen shows the area, and the commands run through it end to end.
#include "CSprayDlg.h"
#include "CSprayMoveDlg.h"
#include "DialogRecord.h"
#include "EffectRunnerTestSupport.h"
#include "SettingsDialogFixture.h"
#include "SettingsDialogs.h"
#include "SprayValues.h"

#include "Numeric.h"
#include "ResourceIds.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace {

// ---- Pixels -------------------------------------------------------------------------

PreviewPixels varied(int w, int h, std::uint32_t seed = 12345)
{
    // Fills every byte from a seed that is multiplied and added to before each byte, keeping bits
    // 16 to 23, so the same seed always gives the same area and a different seed gives another
    // one.
    PreviewPixels p(w, h);
    for (BYTE& b : p.bgr) {
        // The seed is unsigned, so the multiply-add wraps modulo 2^32 instead of overflowing.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<BYTE>(seed >> 16);
    }
    return p;
}

PreviewPixels flat(int w, int h, BYTE b, BYTE g, BYTE r)
{
    PreviewPixels p(w, h);
    // Each pixel is three bytes in blue, green, red order, so the loop steps by 3 and writes b, g,
    // r in that order.
    for (std::size_t i = 0; i < p.bgr.size(); i += 3)
        p.bgr[i] = b, p.bgr[i + 1] = g, p.bgr[i + 2] = r;
    return p;
}

const BYTE* at(const PreviewPixels& p, int x, int y)
{
    // No bounds check: callers keep x and y inside the area, and a pixel starts 3 * x bytes into
    // its row.
    return p.row(y) + 3 * x;
}

std::vector<BYTE> px(const PreviewPixels& p, int x, int y)
{
    // Copies the three bytes into a vector so EXPECT_EQ can compare pixels and print them on
    // failure.
    return {at(p, x, y), at(p, x, y) + 3};
}

PreviewPixels transposed(const PreviewPixels& p)
{
    // Width and height swap, and pixel (x, y) moves to (y, x): a 26 by 19 area becomes 19 by 26.
    PreviewPixels t(p.height, p.width);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            std::copy(at(p, x, y), at(p, x, y) + 3, t.row(x) + 3 * y);
    return t;
}

double y30(const BYTE* p)
{
    // Brightness with weights 0.11 for blue (p[0]), 0.59 for green and 0.30 for red; white gives
    // 255.
    return 0.11 * p[0] + 0.59 * p[1] + 0.30 * p[2];
}

double y33(const BYTE* p)
{
    // The same weights with 0.33 for red, used only by the edge check; white gives about 262.65
    // here.
    return 0.11 * p[0] + 0.59 * p[1] + 0.33 * p[2];
}

// ---- The rules as the screen shows the area (row 0 at the top) --------------------

// Each axis: pos + off, else pos - off; null when still outside.
const BYTE* reflected(const PreviewPixels& s, int x, int y, int dx, int dy)
{
    // Tries the offset forward, then mirrored: pos 20, off 5, len 23 gives 25 (out), then 15 (in),
    // so 15.
    auto axis = [](int pos, int off, int len) {
        if (pos + off >= 0 && pos + off < len)
            return pos + off;
        if (pos - off >= 0 && pos - off < len)
            return pos - off;
        return -1;
    };
    const int sx = axis(x, dx, s.width), sy = axis(y, dy, s.height);
    // Null only when both directions leave the area, e.g. height 17, pos 8, off 40: 48 and -32 are
    // both out.
    return sx < 0 || sy < 0 ? nullptr : at(s, sx, sy);
}

using Offsets = std::function<std::pair<int, int>(platform::Random&, int R)>;  // (dy, dx)

int drawOffset(platform::Random& r, int R)
{
    // With R = 1 the result is always 0, because any value mod 1 is 0 and 1 / 2 is 0 in integer
    // division.
    return r.next() % R - R / 2;
}

// The reflected-pick sprays; sand: a brighter source stays, anything else
// turns white.
PreviewPixels referenceSpray(const PreviewPixels& s, int R, const Offsets& offsets, bool sand)
{
    // Starts as a copy, so a pixel whose reflected neighbour is null keeps its own colour.
    PreviewPixels o = s;
    // A fresh generator seeded with 0 on each call, so the routine under test must draw the same
    // numbers in the same order, row by row from the top-left.
    platform::Random rng(0);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            // Offsets are drawn for every pixel, even ones that are skipped later, so each pixel
            // always uses up the same number of draws.
            const auto [dy, dx] = offsets(rng, R);
            const BYTE* n = reflected(s, x, y, dx, dy);
            if (!n)
                continue;
            BYTE* out = o.row(y) + 3 * x;
            // Reads the source s, not o, so pixels written earlier never feed later ones; a
            // neighbour of equal brightness counts as not brighter and gives white.
            if (sand && !(y30(n) > y30(at(s, x, y))))
                out[0] = out[1] = out[2] = 255;
            else
                std::copy(n, n + 3, out);
        }
    return o;
}

Offsets angleOffsets(int A)
{
    return [A](platform::Random& r, int R) {
        // Converts -A degrees to radians (the factor is 1/180). For A = 30, t is about -0.577; for
        // A = -60, t is about 1.732.
        const double t = std::tan((-A * 3.14159265358979) * 0.005555555555555556);
        const int c = drawOffset(r, R);
        // When |t| >= 1 the row offset takes the whole draw: A = -60 and c = 5 give (5, trunc(5 /
        // 1.732) = 2). For A = 30, c = 5 gives (trunc(-2.89) = -2, 5).
        if (std::fabs(t) >= 1)
            return std::pair{c, platform::truncToInt((1 / t) * c)};
        return std::pair{platform::truncToInt(t * c), c};
    };
}

using Routine = std::function<void(const PreviewPixels&, PreviewPixels&, int R)>;

PreviewPixels run(const Routine& routine, const PreviewPixels& src, int R)
{
    // dst starts equal to src, so any pixel the routine leaves alone still matches the area.
    PreviewPixels dst = src;
    routine(src, dst, R);
    return dst;
}

TEST(SprayPreviews, ReflectedPickSpraysStartAtTheTopLeftAndSprayAsTheScreenShowsThem)
{
    // Two draws per pixel, the row offset first, then the column offset.
    const Offsets uniform = [](platform::Random& r, int R) {
        const int dy = drawOffset(r, R);
        return std::pair{dy, drawOffset(r, R)};
    };
    const struct {
        const char* name;
        Routine routine;
        Offsets offsets;
        bool sand;
    } cases[] = {
        {"uniform", CSprayDlg::PreviewSprayUniform, uniform, false},
        {"sand", CSprayDlg::PreviewSandPainting, uniform, true},
        {"horizontal", CSprayDlg::PreviewSprayHorizontal,
         [](platform::Random& r, int R) { return std::pair{0, drawOffset(r, R)}; }, false},
        {"vertical", CSprayDlg::PreviewSprayVertical,
         [](platform::Random& r, int R) { return std::pair{drawOffset(r, R), 0}; }, false},
        {"rising right", CSprayDlg::PreviewSprayRisingRight,
         [](platform::Random& r, int R) {
             // The column offset is the row offset negated: one row down means one column left,
             // which is a line rising to the right when row 0 is at the top.
             const int c = drawOffset(r, R);
             return std::pair{c, -c};
         },
         false},
        {"rising left", CSprayDlg::PreviewSprayRisingLeft,
         [](platform::Random& r, int R) {
             // Equal offsets run down to the right, which on the screen is a line rising to the
             // left.
             const int c = drawOffset(r, R);
             return std::pair{c, c};
         },
         false},
        {"angle 30", [](auto& s, auto& d, int R) { CSprayDlg::PreviewSprayAtAngle(s, d, R, 30); }, angleOffsets(30),
         false},
        {"angle -60", [](auto& s, auto& d, int R) { CSprayDlg::PreviewSprayAtAngle(s, d, R, -60); },
         angleOffsets(-60), false},
    };
    // An odd, non-square size, so a swapped axis or a mirror on the wrong side shows up.
    const PreviewPixels area = varied(23, 17);
    for (const auto& c : cases)
        for (const int R : {1, 7, 40}) {
            SCOPED_TRACE(std::string(c.name) + " R=" + std::to_string(R));
            EXPECT_EQ(run(c.routine, area, R).bgr, referenceSpray(area, R, c.offsets, c.sand).bgr);
        }
    // R = 1 moves nothing; the sand picture then turns white everywhere.
    EXPECT_EQ(run(CSprayDlg::PreviewSprayUniform, area, 1).bgr, area.bgr);
    // At R = 1 each pixel's neighbour is itself, which is never strictly brighter, so sand turns
    // every pixel white.
    EXPECT_EQ(run(CSprayDlg::PreviewSandPainting, area, 1).bgr, flat(23, 17, 255, 255, 255).bgr);
}

TEST(SprayPreviews, AngleSprayAtZeroAndNinetyIsTheRowAndColumnSpray)
{
    const PreviewPixels area = varied(30, 20);
    auto angle = [](int A) {
        return [A](const PreviewPixels& s, PreviewPixels& d, int R) { CSprayDlg::PreviewSprayAtAngle(s, d, R, A); };
    };
    // By the reference's formula, angle 0 gives t = 0 and offsets (0, c), the row spray. At plus
    // or minus 90, |t| is huge, so the column offset truncates to 0 and the column spray remains.
    EXPECT_EQ(run(angle(0), area, 9).bgr, run(CSprayDlg::PreviewSprayHorizontal, area, 9).bgr);
    EXPECT_EQ(run(angle(90), area, 9).bgr, run(CSprayDlg::PreviewSprayVertical, area, 9).bgr);
    EXPECT_EQ(run(angle(-90), area, 9).bgr, run(CSprayDlg::PreviewSprayVertical, area, 9).bgr);
}

TEST(SprayPreviews, CutGlassOffsetsAreFixedToTheAreasTopLeft)
{
    const PreviewPixels area = varied(20, 20);
    const PreviewPixels out = run(CSprayDlg::PreviewCutGlass, area, 10);
    // trunc(10 sin 1) = 8: column 0, row 1 takes row 9; row 0 keeps its row.
    EXPECT_EQ(px(out, 0, 1), px(area, 0, 9));
    for (int x = 0; x < 20; ++x) {
        // In row 0, column x shifts by trunc(10 sin x): x = 4 gives -7, so 4 - 7 = -3 is out and
        // the mirror 4 + 7 = 11 is used.
        const int dx = platform::truncToInt(10 * std::sin(static_cast<double>(x)));
        const int sx = x + dx < 20 && x + dx >= 0 ? x + dx : x - dx;
        // If the mirror is out of the area too, the expected pixel is left unchecked.
        if (sx >= 0 && sx < 20) {
            EXPECT_EQ(px(out, x, 0), px(area, sx, 0)) << x;
        }
    }
    // The one-axis cut glass: row y takes row y + trunc(G sin y) (or the
    // mirror), whole.
    const PreviewPixels rows = run(CSprayDlg::PreviewCutGlassHorizontal, area, 10);
    // Column 5 of row 1 takes row 9, the same shift of 8 as before, applied across the whole row.
    EXPECT_EQ(px(rows, 5, 1), px(area, 5, 9));
    EXPECT_EQ(px(rows, 13, 0), px(area, 13, 0));
}

TEST(SprayPreviews, RandomVerticalMosaicIsTheTransposedHorizontalOne)
{
    const PreviewPixels area = varied(26, 19);
    // Each pair is passed as the third and fourth arguments; 40 and 50 exceed both sides of the 26
    // by 19 area.
    for (const auto& [L, band] : {std::pair{7, 3}, std::pair{40, 50}, std::pair{2, 1}}) {
        PreviewPixels vertical = area, horizontal;
        CSprayDlg::PreviewRandomVertical(area, vertical, L, band);
        const PreviewPixels t = transposed(area);
        // Assigned the transposed area so the target has the 19 by 26 shape before the horizontal
        // routine writes it.
        horizontal = t;
        CSprayDlg::PreviewRandomHorizontal(t, horizontal, L, band);
        // Transposing the horizontal result back must reproduce the vertical result exactly.
        EXPECT_EQ(vertical.bgr, transposed(horizontal).bgr) << L << " " << band;
    }
    // A run-length limit beyond the width: every band's first run may pick a
    // colour past the row's end and then keeps its pixels; some row stays.
    PreviewPixels out = area;
    // 300 is far beyond the width of 26.
    CSprayDlg::PreviewRandomHorizontal(area, out, 300, 1);
    int untouched = 0;
    for (int y = 0; y < area.height; ++y)
        untouched += std::equal(area.row(y), area.row(y) + 3 * area.width, out.row(y));
    EXPECT_GT(untouched, 0);
}

TEST(SprayPreviews, EdgesCompareEachPixelWithItsLowerRightNeighbourOnTheScreen)
{
    const PreviewPixels area = varied(15, 12, 99);
    // A threshold of 20 brightness units, and a shift of -30 applied to the darker pixel of each
    // pair.
    const int T = 20, D = -30;
    PreviewPixels shaded = area, own = area;
    CSprayDlg::PreviewEdgesShaded(area, shaded, T, D);
    CSprayDlg::PreviewEdgesInOwnColor(area, own, 1);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // The last column and last row have no lower-right neighbour, so both routines leave
            // them unchanged.
            if (x == area.width - 1 || y == area.height - 1) {
                EXPECT_EQ(px(shaded, x, y), px(area, x, y));
                EXPECT_EQ(px(own, x, y), px(area, x, y));
                continue;
            }
            const BYTE* p = at(area, x, y);
            const BYTE* q = at(area, x + 1, y + 1);
            std::vector<BYTE> want(p, p + 3);
            // The neighbour is never reflected: it is always (x + 1, y + 1). If the y33 difference
            // reaches T, the darker pixel's channels, each shifted by D, replace p's colour.
            if (std::fabs(y33(p) - y33(q)) >= T) {
                const BYTE* darker = y33(p) > y33(q) ? q : p;
                for (int c = 0; c < 3; ++c)
                    want[c] = platform::clampByte(darker[c] + D);
            }
            EXPECT_EQ(px(shaded, x, y), want);
            // Threshold 1: white exactly where some channel equals the
            // neighbour's.
            const bool same = p[0] == q[0] || p[1] == q[1] || p[2] == q[2];
            const std::vector<BYTE> white(3, 255), kept(p, p + 3);
            EXPECT_EQ(px(own, x, y), same ? white : kept);
        }
}

TEST(SprayPreviews, OutlineSprayReadsTheUnreflectedNeighbourBelowAndRight)
{
    // A radius of 5, and a margin of 3 brightness units by which the neighbour must be darker.
    const PreviewPixels area = varied(21, 14, 7);
    const int R = 5, S = 3;
    PreviewPixels out = area;
    CSprayDlg::PreviewSprayOutline(area, out, R, S);
    // Seeded with 0 and drawn row offset first, then column offset, for every pixel, in the same
    // order as the routine.
    platform::Random rng(0);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const int dy = drawOffset(rng, R), dx = drawOffset(rng, R);
            std::vector<BYTE> want{255, 255, 255};
            const int nx = x + dx, ny = y + dy;
            // Here an out-of-area neighbour gives white instead of being reflected, and only a
            // neighbour darker by more than S passes on its colour.
            if (nx >= 0 && nx < area.width && ny >= 0 && ny < area.height &&
                y30(at(area, nx, ny)) + S < y30(at(area, x, y)))
                want = px(area, nx, ny);
            EXPECT_EQ(px(out, x, y), want) << x << "," << y;
        }
}

TEST(SprayPreviews, NoiseOfOneRaisesEveryChannelByOne)
{
    // Channels 10, 254 and 255 become 11, 255 and 255: the top channel saturates instead of
    // wrapping to 0.
    PreviewPixels area = flat(9, 7, 10, 254, 255);
    // Both noise routines take the same arguments, so they are run through one loop of function
    // pointers.
    for (const auto routine : {&CSprayDlg::PreviewNoiseColor, &CSprayDlg::PreviewNoiseGray}) {
        PreviewPixels out = area;
        routine(area, out, 1);
        EXPECT_EQ(out.bgr, flat(9, 7, 11, 255, 255).bgr);
    }
}

TEST(SprayPreviews, FlatAreasTurnIntoTheBaseOrTheDrawingColour)
{
    const PreviewPixels area = flat(30, 30, 40, 90, 160);
    const std::uint32_t C = 0x00336699;  // red 0x99, green 0x66, blue 0x33
    // The drawing colour's bytes in blue, green, red order, which is the reverse of the packed
    // value.
    const PreviewPixels white = flat(30, 30, 255, 255, 255), drawn = flat(30, 30, 0x33, 0x66, 0x99);
    PreviewPixels out;
    // No neighbour is brighter than a pixel of a flat area.
    CSprayDlg::PreviewSandOnWhite(area, out, 5, C);
    // Sand on white gives the white base wherever no neighbour is brighter.
    EXPECT_EQ(out.bgr, white.bgr);
    CSprayDlg::PreviewSandOnBlack(area, out, 5, C);
    // Sand on black puts the drawing colour wherever no neighbour is brighter.
    EXPECT_EQ(out.bgr, drawn.bgr);
    // With S = 0 an equal neighbour is never darker, and an out-of-area one gives white, so the
    // whole area turns white.
    CSprayDlg::PreviewSprayOutline(area, out, 5, 0);
    EXPECT_EQ(out.bgr, white.bgr);
}

TEST(SprayPreviews, PearlFamilyKeepsTheAreaInTheUnblurredBand)
{
    using Fn = void (*)(const PreviewPixels&, PreviewPixels&, int);
    const struct {
        Fn routine;
        int kind;  // 0 white, 1 black, 2 the area
    } cases[] = {{CSprayDlg::PreviewPearl, 0}, {CSprayDlg::PreviewSoftGlow, 1}, {CSprayDlg::PreviewHaze, 2},
                 {CSprayDlg::PreviewDull, 2}};
    // Checks only the pixels within band of any edge; ASSERT_EQ inside the lambda ends just the
    // lambda at the first mismatch.
    auto expectBand = [](const PreviewPixels& area, const PreviewPixels& out, int kind, int band) {
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                if (x >= band && x < area.width - band && y >= band && y < area.height - band)
                    continue;
                const std::vector<BYTE> want = kind == 0   ? std::vector<BYTE>{255, 255, 255}
                                               : kind == 1 ? std::vector<BYTE>{0, 0, 0}
                                                           : px(area, x, y);
                ASSERT_EQ(px(out, x, y), want) << x << "," << y;
            }
    };
    // Narrower than 11: nothing is blurred anywhere.
    const PreviewPixels narrow = varied(10, 20, 3);
    // Larger: the 5-pixel band; inside, the blur of the scatter shows.
    const PreviewPixels large = varied(30, 24, 4);
    for (const auto& c : cases) {
        PreviewPixels out;
        c.routine(narrow, out, 6);
        // With width 10 and band 10, x >= band is never true, so every pixel is checked.
        expectBand(narrow, out, c.kind, 10);
        c.routine(large, out, 6);
        // In the 30 by 24 area, only columns 5 to 24 and rows 5 to 18 are left out as the blurred
        // inside.
        expectBand(large, out, c.kind, 5);
        if (c.kind != 2) {
            // (15, 12) lies inside, so the white and black kinds must show something other than
            // their plain base there.
            EXPECT_NE(px(out, 15, 12), std::vector<BYTE>(3, c.kind == 0 ? 255 : 0));
        }
    }
    // Haze keeps the brighter of area and blur, dull the darker.
    PreviewPixels haze, dull;
    CSprayDlg::PreviewHaze(large, haze, 6);
    CSprayDlg::PreviewDull(large, dull, 6);
    // The same inner region that expectBand skipped for the 30 by 24 area.
    for (int y = 5; y < 19; ++y)
        for (int x = 5; x < 25; ++x)
            EXPECT_GE(y30(at(haze, x, y)), y30(at(dull, x, y))) << x << "," << y;
}

TEST(SprayPreviews, RepeatableOnTheSameObjectAndSilentToTheProgramsProgress)
{
    // The recording host counts row positions, pumps, frame disables and waits, so any progress
    // activity from a preview would show up in these counts.
    testing_support::RecordingRowHost host;
    const testing_support::TestEnvironment env;
    // Installed before the previews run, with a non-zero position, so a reset or advance of the
    // position can be detected.
    platform::setRowHost(&host);
    host.pos = 5;
    const PreviewPixels area = varied(40, 30);
    const PreviewPixels once = run(CSprayDlg::PreviewSprayWhite, area, 9);
    // A second run on the same input must match, so no state may carry over between calls.
    EXPECT_EQ(run(CSprayDlg::PreviewSprayWhite, area, 9).bgr, once.bgr);
    // The sketch dialog's call: one object as source and target.
    PreviewPixels same = area;
    // Passing one object as both source and target must give the same result as separate objects.
    CSprayDlg::PreviewSprayWhite(same, same, 9);
    EXPECT_EQ(same.bgr, once.bgr);
    PreviewPixels pearl = area;
    CSprayDlg::PreviewPearl(pearl, pearl, 9);
    EXPECT_EQ(&platform::rowHost(), &host);
    EXPECT_EQ(host.pos, 5);
    EXPECT_EQ(host.pumps, 0);
    EXPECT_EQ(host.frameDisables, 0);
    EXPECT_EQ(host.waitBegun, 0);
}

// ---- The dialog ---------------------------------------------------------------------

using dialog_testing::child;
using dialog_testing::clickOk;
using dialog_testing::runDialog;

class SprayDialog : public dialog_testing::SettingsDialogTest {
protected:
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        // Every dialog test in this fixture opens on a 200 by 160 pattern picture.
        usePicture(std::unique_ptr<CFwImage>(effect_testing::patternPicture(200, 160)));
    }
};

TEST_F(SprayDialog, EachModeOpensWithItsCaptionSlidersAndColourControls)
{
    struct Slider {
        // An empty Slider (null label) means the row must be hidden.
        const char* label;  // null: hidden
        int min, max, value;
        const char* echo;
    };
    const struct {
        int mode;
        const char* caption;
        Slider first, second;
        bool colour;
    } cases[] = {
        {0, "スプレー", {"半径", 2, 300, 10, "10"}, {}, false},
        {3, "砂絵", {"半径", 2, 300, 100, "100"}, {}, false},
        {8, "スプレー（任意の角度）", {"半径", 2, 300, 10, "10"}, {"角度", -90, 90, 0, "0°"}, false},
        {11, "油絵", {"半径", 1, 5, 1, "1"}, {"粗さ", 1, 50, 10, "10"}, false},
        {12, "ランダム（横）", {"幅", 2, 300, 10, "10"}, {"高さ", 1, 50, 10, "10"}, false},
        {13, "ランダム（縦）", {"高さ", 2, 300, 10, "10"}, {"幅", 1, 50, 10, "10"}, false},
        {16, "ノイズ（全面カラー）", {"効果", 1, 255, 50, "50"}, {}, false},
        {18, "エッジ（濃淡で描く）", {"閾値", 1, 254, 1, "1"}, {"濃淡", -255, 255, -50, "-50"}, false},
        {19, "エッジ（指定色で描く）", {"閾値", 1, 254, 1, "1"}, {}, true},
        {22, "パール", {"半径", 2, 300, 10, "10"}, {}, false},
        {26, "スプレー（輪郭）", {"半径", 2, 300, 10, "10"}, {"感度", 0, 50, 10, "10"}, false},
        {27, "エッジ（カラーで描く）", {"半径", 1, 255, 10, "10"}, {}, false},
        {29, "スプレー", {"半径", 2, 300, 10, "10"}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        values.mode = c.mode;
        const bool ok = runDialog("CSprayDlg", values, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            const struct {
                const Slider& want;
                const char *slider, *edit, *label;
            } rows[] = {{c.first, "1066", "1055", "1217"}, {c.second, "1067", "1056", "1212"}};
            for (const auto& r : rows) {
                auto* s = child<QSlider>(d, r.slider);
                // Visibility must match whether the case gives a label at all.
                EXPECT_EQ(s->isVisible(), r.want.label != nullptr) << r.slider;
                if (!r.want.label)
                    continue;
                EXPECT_EQ(child<QLabel>(d, r.label)->text(), QString::fromUtf8(r.want.label));
                EXPECT_EQ(s->minimum(), r.want.min);
                EXPECT_EQ(s->maximum(), r.want.max);
                EXPECT_EQ(s->value(), r.want.value);
                EXPECT_EQ(child<QLineEdit>(d, r.edit)->text(), QString::fromUtf8(r.want.echo));
            }
            EXPECT_EQ(child<QPushButton>(d, "1225")->isVisible(), c.colour);
            EXPECT_EQ(child<QWidget>(d, "1224")->isVisible(), c.colour);
            auto* group = child<QGroupBox>(d, "1226");
            EXPECT_EQ(group->isVisible(), c.colour);
            if (c.colour) {
                EXPECT_EQ(group->title(), QStringLiteral("描画色"));
            }
            // Rejecting closes the dialog, so runDialog returns false.
            d.reject();
        });
        EXPECT_FALSE(ok);
    }
}

TEST_F(SprayDialog, OkHandsRadiusAngleAndColourInTheRowsOrder)
{
    // Mode 0 opens with the profile's 37, but mode 22 still opens at 10, so only some modes read
    // this key.
    profile.writeInt("spray", "delta", 37);
    profile.writeInt("color", "sand2_color", 0x123456);
    const struct {
        int mode;
        int radius, angle;  // 0: left as opened
        SprayValues values;
        const char* angleEcho;
    } cases[] = {
        {0, 0, 0, {37, 0, 0xFFFFFF}, nullptr},
        {8, 25, -45, {25, -45, 0xFFFFFF}, "-45°"},
        {18, 0, 0, {1, -50, 0xFFFFFF}, "-50"},
        {20, 150, 0, {150, 0, 0x123456}, nullptr},
        {22, 0, 0, {10, 0, 0xFFFFFF}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        DialogValues values;
        values.mode = c.mode;
        const bool ok = runDialog("CSprayDlg", values, [&](QDialog& d) {
            if (c.radius)
                child<QSlider>(d, "1066")->setValue(c.radius);
            if (c.angle)
                child<QSlider>(d, "1067")->setValue(c.angle);
            if (c.angleEcho) {
                EXPECT_EQ(child<QLineEdit>(d, "1056")->text(), QString::fromUtf8(c.angleEcho));
            }
            clickOk(d);
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(readRecord<SprayValues>(values), c.values);
    }
    // Cancel hands nothing back.
    DialogValues values;
    values.mode = 3;
    // The control named "2" cancels: runDialog returns false and no record is written.
    EXPECT_FALSE(runDialog("CSprayDlg", values, [](QDialog& d) { child<QPushButton>(d, "2")->click(); }));
    EXPECT_TRUE(values.values.empty());
}

TEST_F(SprayDialog, TheColourButtonStoresThePickAndCancelKeepsTheProfile)
{
    long offered = -1;
    long answer = 0x0000FF;
    // Replaces the colour picker: it records the colour offered and returns answer, where -1
    // stands for a cancelled pick.
    CPreviewFilterDlg::colourChooser() = [&](long initial) {
        offered = initial;
        return answer;
    };
    DialogValues values;
    values.mode = 19;
    ASSERT_TRUE(runDialog("CSprayDlg", values, [&](QDialog& d) {
        auto* swatch = child<QWidget>(d, "1224");
        // Inside the swatch the colour is white, and its corner pixel is black.
        EXPECT_EQ(swatch->grab().toImage().pixel(5, 5), qRgb(255, 255, 255));
        EXPECT_EQ(swatch->grab().toImage().pixel(0, 0), qRgb(0, 0, 0));
        child<QPushButton>(d, "1225")->click();
        EXPECT_EQ(offered, 0xFFFFFF);
        // The value 0x0000FF is shown as red, so red is stored in the low byte.
        EXPECT_EQ(swatch->grab().toImage().pixel(5, 5), qRgb(255, 0, 0));
        clickOk(d);
    }));
    EXPECT_EQ(profile.getInt("color", "edge_color", -1), 0x0000FF);
    EXPECT_EQ(readRecord<SprayValues>(values).colour, 0x0000FF);

    // A cancelled pick: the profile's 0x0000FF is offered and then kept, both in the profile and
    // in the record.
    answer = -1;
    values.values.clear();
    ASSERT_TRUE(runDialog("CSprayDlg", values, [&](QDialog& d) {
        child<QPushButton>(d, "1225")->click();
        EXPECT_EQ(offered, 0x0000FF);
        clickOk(d);
    }));
    EXPECT_EQ(profile.getInt("color", "edge_color", -1), 0x0000FF);
    EXPECT_EQ(readRecord<SprayValues>(values).colour, 0x0000FF);
}

TEST_F(SprayDialog, ThePreviewShowsTheModesRoutineOnTheAreaAtTheBottomLeft)
{
    DialogValues values;
    values.mode = 6;
    runDialog("CSprayDlg", values, [&](QDialog& d) {
        auto& dlg = static_cast<CSprayDlg&>(d);
        child<QSlider>(d, "1066")->setValue(15);
        QWidget* preview = dlg.previewStatic();
        const QImage shown = preview->grab().toImage();
        // The area at the bottom-left corner of the picture, as the screen
        // shows it.
        const int w = preview->width(), h = preview->height();
        QImage raw(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The stored rows run bottom-up, so screen row y reads stored row h - 1 - y; this
                // takes the bottom-left area of the picture.
                const BYTE* p = doc.m_pImage->dispPixels.row(h - 1 - y) + 3 * x;
                // The stored bytes are blue, green, red, so they are reversed into qRgb.
                raw.setPixel(x, y, qRgb(p[2], p[1], p[0]));
            }
        PreviewPixels want;
        // Mode 6 previews the rising-right spray at the radius of 15 set above.
        CSprayDlg::PreviewSprayRisingRight(previewPixelsFrom(raw), want, 15);
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), imageFrom(want));
        d.reject();
    });
}

// ---- End to end: the command, the dialog, the method, the step ----------------------

class SprayCommandsThroughTheDialog : public dialog_testing::DialogCommandsTest {};

TEST_F(SprayCommandsThroughTheDialog, TheVelloqMenuCommandsRunWithTheDialogsValues)
{
    const struct {
        int id;
        int radius;
        std::function<void(CFwImage&)> method;
        const char* name;
    } cases[] = {
        {ID_ART_SAND_PICTURE, 37, [](CFwImage& i) { i.SandPainting(37); }, "砂絵"},
        {ID_TEXTURE_PEARL, 12, [](CFwImage& i) { i.Pearl(12); }, "パール"},
        {ID_OUTLINE_SOFT_GLOW, 0, [](CFwImage& i) { i.SoftGlow(10); }, "ほんのり光る"},
        {ID_SPRAY_ANGLE, 20, [](CFwImage& i) { i.SprayAtAngle(20, 30); }, "スプレー（任意の角度）"},
    };
    std::vector<std::string> rows;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts on a fresh 48 by 36 picture, so earlier commands do not leak into the
        // next one.
        doc->m_pImage = effect_testing::patternPicture(48, 36);
        // A radius of 0 leaves the slider as opened, so soft glow runs at the dialog's 10.
        act = [&](QDialog& d) {
            if (c.radius)
                child<QSlider>(d, "1066")->setValue(c.radius);
            if (c.id == ID_SPRAY_ANGLE)
                child<QSlider>(d, "1067")->setValue(30);
            clickOk(d);
        };
        // The expected display first: its row steps reach the fake frame too,
        // which the command then enables again.
        std::unique_ptr<CFwImage> want(effect_testing::patternPicture(48, 36));
        want->CopyDispToBack();
        c.method(*want);
        run(c.id);
        rows.push_back(c.name);
        // The names accumulate, so each command must add exactly one record after those already
        // made.
        expectRecorded(rows);
        EXPECT_EQ(display(), effect_testing::plane(want->dispPixels));
    }
    // Cancel records nothing.
    act = [](QDialog& d) { d.reject(); };
    // After the cancel, the list of records must still be the four names above.
    run(ID_ART_SAND_PICTURE);
    expectRecorded(rows);
}

// ---- The spray-move dialog ----------------------------------------------------------

// The picture as the screen shows it (top row first).
QImage shownPicture(const CFwImage& image)
{
    QImage out(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Bottom-up storage again: screen row y comes from stored row height - 1 - y.
            const BYTE* p = image.dispPixels.row(image.height - 1 - y) + 3 * x;
            out.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    return out;
}

using dialog_testing::mouse;

QWidget* overviewOf(QDialog& d)
{
    return static_cast<CSprayMoveDlg&>(d).overviewStatic();
}

TEST_F(SprayDialog, SprayMoveSpreadsOverTheDesktopWithItsControlsWithinReach)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int Wd = screen.width(), Hd = screen.height();
    for (const auto& [w, h, shownW, shownH] : {std::tuple{200, 160, 200, 160}, std::tuple{1600, 1200, 0, 0}}) {
        doc.m_pImage = effect_testing::patternPicture(w, h);
        DialogValues values;
        runDialog("CSprayMoveDlg", values, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("スプレー（移動）"));
            // Inset 75 and 30 from the desktop edges: a 1920 by 1080 desktop gives 1770 by 1020 at
            // (75, 30).
            EXPECT_EQ(d.geometry(), QRect(screen.x() + 75, screen.y() + 30, Wd - 150, Hd - 60));
            auto* slider = child<QSlider>(d, "1066");
            auto* combo = child<QComboBox>(d, "1214");
            const struct {
                const char* id;
                int x;
            } row[] = {{"1", Wd - 370},
                       {"2", Wd - 270},
                       {"1213", Wd - 730},
                       {"1066", Wd - 700},
                       {"1055", Wd - 685 + slider->width()}};
            for (const auto& c : row)
                EXPECT_EQ(child<QWidget>(d, c.id)->pos(), QPoint(c.x, Hd - 130)) << c.id;
            // The direction choice joins the row where the desktop is wide
            // enough and otherwise gets a row of its own from the left edge,
            // so it can always be reached.
            auto* label = child<QWidget>(d, "1215");
            // 7 is the left margin: at width 1920 with a 120-wide combo box, 1920 - 800 - 120 =
            // 1000, so the combo box joins the row.
            if (Wd - 800 - combo->width() >= 7) {
                EXPECT_EQ(combo->pos(), QPoint(Wd - 760 - combo->width(), Hd - 130));
                EXPECT_EQ(label->pos(), QPoint(Wd - 800 - combo->width(), Hd - 130));
            } else {
                // Otherwise the label starts 7 pixels in, one combo height plus 8 above the button
                // row.
                EXPECT_EQ(label->pos(), QPoint(7, Hd - 130 - combo->height() - 8));
                EXPECT_EQ(combo->y(), label->y());
                EXPECT_GT(combo->x(), label->x() + label->width());
                EXPECT_LE(combo->x() + combo->width(), d.width());
            }
            EXPECT_EQ(combo->count(), 6);
            EXPECT_EQ(combo->currentText(), QStringLiteral("右から左へ"));
            EXPECT_EQ(slider->value(), 10);
            EXPECT_EQ(child<QLineEdit>(d, "1055")->text(), QStringLiteral("10"));
            // The overview takes the picture's proportions; a small picture
            // keeps its own size.
            const QSize room(d.width() - 36, d.height() - 100);
            // For 1600 by 1200 in a 1734 by 920 room, s = min(1.084, 0.767) = 0.767, which gives
            // 1226 by 920.
            const float s = std::min(static_cast<float>(room.width()) / static_cast<float>(w),
                                     static_cast<float>(room.height()) / static_cast<float>(h));
            const QSize want = shownW ? QSize(shownW, shownH)
                                      : QSize(static_cast<int>(w * static_cast<double>(s)),
                                              static_cast<int>(h * static_cast<double>(s)));
            EXPECT_EQ(overviewOf(d)->size(), want);
            d.reject();
        });
    }
}

TEST_F(SprayDialog, SprayMovePreviewsEachDirectionOnTheThumbnail)
{
    // A picture smaller than the room: the thumbnail is the picture at 1:1 and
    // the preview is the method's own result.
    const std::function<void(CFwImage&)> methods[] = {
        [](CFwImage& i) { i.SprayMoveRightToLeft(14); }, [](CFwImage& i) { i.SprayMoveLeftToRight(14); },
        [](CFwImage& i) { i.SprayMoveTopToBottom(14); }, [](CFwImage& i) { i.SprayMoveBottomToTop(14); },
        [](CFwImage& i) { i.SprayMoveFromCentre(14); },
    };
    // Each expected image comes from a fresh picture, so results never build on one another.
    auto expected = [&](const std::function<void(CFwImage&)>& method) {
        std::unique_ptr<CFwImage> want(effect_testing::patternPicture(200, 160));
        want->CopyDispToBack();
        method(*want);
        return shownPicture(*want);
    };
    DialogValues values;
    ASSERT_TRUE(runDialog("CSprayMoveDlg", values, [&](QDialog& d) {
        QWidget* overview = overviewOf(d);
        child<QSlider>(d, "1066")->setValue(14);
        for (int direction = 0; direction < 5; ++direction) {
            child<QComboBox>(d, "1214")->setCurrentIndex(direction);
            EXPECT_EQ(overview->grab().toImage().convertToFormat(QImage::Format_RGB32), expected(methods[direction]))
                << direction;
            // Clicks choose nothing in these directions.
            mouse(overview, QEvent::MouseButtonPress, {50, 40});
            mouse(overview, QEvent::MouseButtonRelease, {50, 40});
        }
        // The sixth direction: the centre starts at the bottom-left corner; a
        // release sets it, y counted from the bottom row.
        child<QComboBox>(d, "1214")->setCurrentIndex(5);
        const QImage atCorner = overview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage wantCorner = expected([](CFwImage& i) { i.SprayMoveFromPoint(14, 0, 0); });
        EXPECT_EQ(atCorner.copy(0, 0, 200, 140), wantCorner.copy(0, 0, 200, 140));
        // The bottom 20 rows differ from the method's result because a prompt is drawn over them.
        EXPECT_NE(atCorner.copy(0, 140, 200, 20), wantCorner.copy(0, 140, 200, 20));  // the prompt
        mouse(overview, QEvent::MouseButtonPress, {30, 20});
        mouse(overview, QEvent::MouseMove, {90, 50});
        // While the button is held the plain thumbnail shows.
        const QImage held = overview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The top 140 rows must match the undisturbed picture while the button is held.
        EXPECT_EQ(held.copy(0, 0, 200, 140), shownPicture(*doc.m_pImage).copy(0, 0, 200, 140));
        mouse(overview, QEvent::MouseButtonRelease, {120, 60});
        const QImage picked = overview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(picked.copy(0, 0, 200, 140),
                  expected([](CFwImage& i) { i.SprayMoveFromPoint(14, 120, 100); }).copy(0, 0, 200, 140));
        clickOk(d);
    }));
    // Release (120, 60) on a 160-high picture gives the centre 160 - 60 = 100.
    EXPECT_EQ(readRecord<SprayMoveValues>(values), (SprayMoveValues{14, 5, 120, 100}));

    // A release beyond the overview gives a centre outside the picture.
    values.values.clear();
    ASSERT_TRUE(runDialog("CSprayMoveDlg", values, [&](QDialog& d) {
        child<QComboBox>(d, "1214")->setCurrentIndex(5);
        mouse(overviewOf(d), QEvent::MouseButtonPress, {10, 10});
        mouse(overviewOf(d), QEvent::MouseButtonRelease, {-30, 250});
        clickOk(d);
    }));
    // Release (-30, 250) gives y = 160 - 250 = -90; the radius stays at its opening value of 10.
    EXPECT_EQ(readRecord<SprayMoveValues>(values), (SprayMoveValues{10, 5, -30, -90}));
}

TEST_F(SprayCommandsThroughTheDialog, SprayMoveRunsTheChosenDirectionsMethod)
{
    doc->m_pImage = effect_testing::patternPicture(48, 36);
    std::unique_ptr<CFwImage> want(effect_testing::patternPicture(48, 36));
    want->CopyDispToBack();
    // Index 3 of the direction box selects bottom-to-top, here at radius 9.
    want->SprayMoveBottomToTop(9);
    act = [](QDialog& d) {
        child<QSlider>(d, "1066")->setValue(9);
        child<QComboBox>(d, "1214")->setCurrentIndex(3);
        clickOk(d);
    };
    run(ID_SPRAY_MOVE);
    expectRecorded({"スプレー（移動）"});
    // The command's display must match the method applied directly to the same pattern.
    EXPECT_EQ(display(), effect_testing::plane(want->dispPixels));
}

} // namespace
