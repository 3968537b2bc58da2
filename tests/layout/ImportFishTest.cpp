/*
 * Tests the import of a fish outline from the points file: parsing it into a new shape, centring
 * it in the window, scaling it when it does not fit, and taking its reference pair and measures.
 * It also covers the background file written on the first import and the messages for unusable
 * input, and checks PointDistance and PointAngle on worked pairs. Each test writes the points file
 * into the work folder, resets the shape set and calls ImportFish. It then reads the model's
 * outline, colour arrays, reference indices and gradient points.
 */
#include "CFwImage.h"
#include "ImportFish.h"
#include "LayoutFixture.h"
#include "Numeric.h"

#include <cmath>
#include <filesystem>
#include <limits>

using namespace testing_support;
using platform::Point;
using Points = std::vector<Point>;

namespace {

// The cut-out program's hand-over form: "IJIE", n, n (x, y), n red, n green, n blue.
std::vector<unsigned char> handOverBytes(const Points& pts)
{
    std::vector<unsigned char> out{'I', 'J', 'I', 'E'};
    // The count and every coordinate are four little-endian bytes, from putInt.
    putInt(out, static_cast<int>(pts.size()));
    for (const Point& p : pts) {
        putInt(out, p.x);
        putInt(out, p.y);
    }
    for (int plane = 0; plane < 3; ++plane)
        for (std::size_t i = 0; i < pts.size(); ++i)
            out.push_back(static_cast<unsigned char>(10 * plane + i));
    return out;
}

class ImportFishTest : public LayoutFixture {
protected:
    // The file ImportFish reads its points from.
    std::string pointsPath() const { return (work / "wux_pts.tmp").string(); }
    void handOver(const Points& pts) { writeBytes(pointsPath(), handOverBytes(pts)); }
    void startUp()
    {
        // After the reset the imported fish becomes shape 1, after the base shape.
        model->OnResetShapeSet();
        model->ImportFish();
    }
    // The four messages expected, in order, when the points file is missing or unusable; a wrong
    // magic gives a different one.
    const std::vector<std::string> kAlone{
        "このアプリケーションを単独で起動しないでください。",
        "画面右上の「切り抜き画面に戻る」ボタン、あるいはファイルメニューの「切り抜き画面に戻る」を実行して"
        "アプリケーションを終了してください。",
        "繰り返します。次のメッセージをよく読んでください。",
        "画面右上の「切り抜き画面に戻る」ボタン、あるいはファイルメニューの「切り抜き画面に戻る」を実行して"
        "アプリケーションを終了してください。"};
};

} // namespace

TEST(PointMeasures, DistanceAndAngleOfTheWorkedPairs)
{
    // 3, 4, 5 triangle.
    EXPECT_EQ(PointDistance(0, 0, 3, 4), 5.0);
    // 64-bit sum: points 100000 apart are 100000 apart.
    EXPECT_EQ(PointDistance(-50000, 0, 50000, 0), 100000.0);
    const double pi = platform::kPi;
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        int x1, y1, x2, y2;
        double angle;
    } cases[] = {
        {10, 0, 0, 0, 0.0},
        {0, 0, 10, 0, pi / 2 + std::atan(inf)},
        {0, 10, 0, 0, pi / 2},
        {0, 0, 0, 10, std::atan(-inf)},
        {10, 10, 0, 0, pi / 2 - std::atan(1.0)},
        {0, 0, 10, 10, pi / 2 - std::atan(1.0)},
        {4, 3, 0, 0, std::atan(0.75)},
        {-4, 3, 0, 0, pi / 2 - std::atan(-4.0 / 3.0)},
        {7, 7, 7, 7, 0.0},  // no direction: 0, not NaN
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointAngle(c.x1, c.y1, c.x2, c.y2), c.angle) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // A pair going right gives pi / 2 + atan(infinity), which is pi within rounding.
    EXPECT_NEAR(PointAngle(0, 0, 10, 0), pi, 1e-12);
}

TEST_F(ImportFishTest, ThreePointFishIsBoxedCentredAndMeasuredWithoutScaling)
{
    // Box (100, 100)-(300, 250) has centre (200, 175); moving it onto the window centre (400, 300)
    // shifts each point by (200, 125).
    handOver({{100, 100}, {300, 100}, {200, 250}});
    startUp();

    EXPECT_EQ(doc->m_shapeNames, (std::vector<std::string>{"背景", "魚影 - 1"}));
    EXPECT_EQ(host.rows.front(), "○   魚影 - 1");
    EXPECT_EQ(doc->m_nCurShape, 1);
    EXPECT_EQ(doc->m_bFishImported, 1);
    EXPECT_EQ(model->m_shapeDrawPoints[1], 0);
    // The three handed-over points followed by eight more that the import appends, before the
    // shift.
    const Points before{{100, 100}, {300, 100}, {200, 250}, {100, 100}, {200, 250}, {100, 250},
                        {200, 250}, {300, 250}, {200, 250}, {300, 100}, {200, 250}};
    Points expected;
    for (Point p : before)
        expected.push_back({p.x + 200, p.y + 125});
    EXPECT_EQ(model->m_outline, expected);
    EXPECT_EQ(model->m_outlineRed[2], 2);
    EXPECT_EQ(model->m_outlineBlue[1], 21);
    // Appended points carry colour 0.
    EXPECT_EQ(model->m_outlineRed[3], 0);
    EXPECT_EQ(model->m_nRefIndexB, 0);
    // Points 0 and 7, (300, 225) and (500, 375) after the shift, are farthest apart: 200 across
    // and 150 down give 250 and atan(150 / 200).
    EXPECT_EQ(model->m_nRefIndexA, 7);
    EXPECT_EQ(model->m_dImportDistance, 250.0);
    EXPECT_EQ(model->m_dImportAngle, std::atan(0.75));
    // The gradient points always sit at the window centre and 40 either side of it on the
    // diagonal.
    EXPECT_EQ(model->m_gradientPoints, (Points{{360, 260}, {400, 300}, {440, 340}}));
    EXPECT_TRUE(messages().empty());
    // The point file holds the fish as it stands.
    EXPECT_TRUE(std::filesystem::exists(pointFile(1)));
}

TEST_F(ImportFishTest, FishWiderThanTheWindowIsScaledAboutTheCentre)
{
    handOver({{0, 0}, {1000, 0}, {500, 200}});
    startUp();

    // Centring: box (0, 0)-(1000, 200), centre (500, 100) onto (400, 300).
    const Points centred{{-100, 200}, {900, 200}, {400, 400}, {-100, 200}, {400, 400}, {-100, 400},
                         {400, 400}, {900, 400}, {400, 400}, {900, 200}, {400, 400}};
    // Before the fit: (900, 400) and (-100, 200) are farthest apart.
    EXPECT_EQ(model->m_nRefIndexB, 0);
    EXPECT_EQ(model->m_nRefIndexA, 7);
    EXPECT_EQ(model->m_dImportDistance, std::sqrt(1040000.0));
    EXPECT_EQ(model->m_dImportAngle, std::atan(200.0 / 1000.0));
    // kx = 1 (x 900), ky = 2 (y 400); fx = -140 / 520 is the smaller factor.
    const double fx = (0.95 * 800 - 900) / (900 - 0.475 * 800);
    const double fy = (0.95 * 600 - 400) / (400 - 0.475 * 600);
    ASSERT_LT(fx, fy);
    Points expected;
    for (Point p : centred)
        expected.push_back({platform::truncToInt(p.x + (p.x - 400) * fx), platform::truncToInt(p.y + (p.y - 300) * fx)});
    EXPECT_EQ(model->m_outline, expected);
    EXPECT_EQ(expected[0], (Point{34, 226}));
    EXPECT_EQ(expected[7], (Point{765, 373}));
    EXPECT_EQ(model->m_gradientPoints, (Points{{360, 260}, {400, 300}, {440, 340}}));
}

TEST_F(ImportFishTest, BackgroundFileIsWrittenOnceAndASecondImportAddsTheNextFish)
{
    handOver({{100, 100}, {300, 100}, {200, 250}});
    startUp();
    const std::string background = (work / "wux_background.tmp").string();
    ASSERT_TRUE(std::filesystem::exists(background));
    ASSERT_NE(doc->m_pBackgroundImage, nullptr);
    // The background matches the host's 800 x 600 window.
    EXPECT_EQ(doc->m_pBackgroundImage->width, 800);
    EXPECT_EQ(doc->m_pBackgroundImage->height, 600);
    const std::vector<unsigned char> first = readBytes(background);
    ASSERT_FALSE(first.empty());
    // A later import leaves the background file alone.
    writeBytes(background, {1, 2, 3});
    model->ImportFish();
    EXPECT_EQ(readBytes(background), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(doc->m_shapeNames.back(), "魚影 - 2");
    EXPECT_EQ(doc->m_nCurShape, 2);
    // The profile counter counts both imports.
    EXPECT_EQ(profile.getInt("counter", "m_new_point_set_yobidashi_count", 0), 2);
}

TEST_F(ImportFishTest, WithoutUsablePointsTheMessagesComeAndAnEmptyFishLiesAtTheCentre)
{
    const std::vector<unsigned char> wrongMagic{'X', 'J', 'I', 'E', 0, 0, 0, 0};
    std::vector<unsigned char> shortCount = handOverBytes({{1, 2}, {3, 4}});
    // Byte 4 is the count's low byte, so the file promises 200 points but holds bytes for only
    // two.
    shortCount[4] = 200;  // promises 200 points
    std::vector<unsigned char> negativeCount = handOverBytes({{1, 2}});
    // Byte 7 is the count's high byte; 0x80 sets its sign bit and makes the count negative.
    negativeCount[7] = 0x80;
    const struct {
        const char* what;
        std::optional<std::vector<unsigned char>> bytes;
        bool wrongMagic;
    } cases[] = {
        {"missing", std::nullopt, false},
        {"wrong magic", wrongMagic, true},
        {"count beyond the bytes", shortCount, false},
        {"negative count", negativeCount, false},
        {"truncated magic", std::vector<unsigned char>{'I', 'J'}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(pointsPath());
        if (c.bytes)
            writeBytes(pointsPath(), *c.bytes);
        messages().clear();
        startUp();
        if (c.wrongMagic)
            EXPECT_EQ(messages(), std::vector<std::string>{"ファイル形式が無効です。"});
        else
            EXPECT_EQ(messages(), kAlone);
        // Without points the outline is just the eight appended points, all at the window centre.
        EXPECT_EQ(model->m_outline, Points(8, Point{400, 300}));
        EXPECT_EQ(model->m_nRefIndexA, 0);
        EXPECT_EQ(model->m_nRefIndexB, 0);
        EXPECT_EQ(model->m_dImportDistance, 0.0);
        EXPECT_EQ(model->m_dImportAngle, 0.0);
        // The document is still marked as having imported a fish.
        EXPECT_EQ(doc->m_bFishImported, 1);
        EXPECT_EQ(model->m_gradientPoints, (Points{{360, 260}, {400, 300}, {440, 340}}));
    }
}
