// The layout program against outlines and document files made to hurt:
// coordinates at the ends of the int range, many points, many shapes.
#include "CFwImage.h"
#include "FileAccess.h"
#include "ImportFish.h"
#include "LayoutFixture.h"
#include "PeakMemory.h"
#include "ShapeFiles.h"

#include <climits>
#include <cmath>
#include <cstring>

using namespace testing_support;
using platform::Point;
using Points = std::vector<Point>;

namespace {

// What the import's plain loop over all pairs finds.
PointPair farthestByAllPairs(const Points& pts)
{
    PointPair best;
    double longest = -1.0;
    for (int i = 0; i < static_cast<int>(pts.size()); ++i)
        for (int j = 0; j < static_cast<int>(pts.size()); ++j) {
            const double d = PointDistance(pts[j].x, pts[j].y, pts[i].x, pts[i].y);
            if (d > longest)
                longest = d, best = {i, j};
        }
    return best;
}

// Points from the program's own generator, within +-range.
Points randomPoints(unsigned seed, int n, int range)
{
    Points pts;
    auto draw = [&seed, range] {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF) % (2 * range + 1) - range;
    };
    for (int i = 0; i < n; ++i) {
        const int x = draw();
        pts.push_back({x, draw()});
    }
    return pts;
}

} // namespace

TEST(FarthestPair, MatchesTheLoopOverAllPairs)
{
    const Points square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<Points> cases{
        {{5, 5}},
        {{5, 5}, {5, 5}, {5, 5}},                        // one place: the first point with itself
        {{0, 0}, {3, 0}, {1, 0}, {9, 0}, {9, 0}},        // a line, with a repeated end
        square,                                          // two diagonals of one length
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},    // closed: the first point again
        {{2, 2}, {0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}},  // inside points and edge points
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}},
    };
    // A regular octagon's four diagonals, listed from an inner point outwards.
    Points octagon{{0, 0}};
    for (int k = 0; k < 8; ++k)
        octagon.push_back({static_cast<int>(std::lround(1000 * std::cos(k * 0.785398163397448))),
                           static_cast<int>(std::lround(1000 * std::sin(k * 0.785398163397448)))});
    cases.push_back(octagon);
    for (unsigned seed = 1; seed <= 40; ++seed)
        cases.push_back(randomPoints(seed, 3 + static_cast<int>(seed * 7 % 60), seed % 2 ? 20 : 16000));
    for (const Points& pts : cases) {
        const PointPair want = farthestByAllPairs(pts), got = FarthestPointPair(pts);
        EXPECT_EQ(got.i, want.i) << pts.size() << " points from " << pts[0].x << "," << pts[0].y;
        EXPECT_EQ(got.j, want.j) << pts.size() << " points from " << pts[0].x << "," << pts[0].y;
    }
}

TEST(FarthestPair, DistanceAcrossTheWholeIntRange)
{
    // The squares alone pass 2^63: the sum must not wrap.
    EXPECT_EQ(PointDistance(INT_MIN, INT_MIN, INT_MAX, INT_MAX), std::sqrt(2.0 * 4294967295.0 * 4294967295.0));
    EXPECT_EQ(PointDistance(INT_MAX, 0, INT_MIN, 0), 4294967295.0);
}

class LayoutHostileInput : public LayoutFixture {
protected:
    std::string wbx() const { return dir.file("doc.wbx"); }
    void writeDocument(const DocumentFileData& data)
    {
        const std::string bytes = encodeDocumentFile(data);
        writeBytes(wbx(), std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    static ShapeRecord shape(const Points& outline, std::uint8_t red, int visible = 1)
    {
        ShapeRecord s;
        s.visible = visible;
        s.red = red;
        s.green = static_cast<std::uint8_t>(255 - red);
        s.blue = 40;
        for (const Point& p : outline) {
            s.geometry.outline.push_back(p);
            s.geometry.outlineRed.push_back(0);
            s.geometry.outlineGreen.push_back(0);
            s.geometry.outlineBlue.push_back(0);
            s.geometry.outlineFixed.push_back(0);
        }
        return s;
    }
};

TEST_F(LayoutHostileInput, FishAtTheEndOfTheIntRangeImportsWithoutWrapping)
{
    // The box's centre of points near the largest int, and a centring shift
    // that carries points past the smallest one.
    const Points cases[] = {
        {{INT_MAX, 0}, {INT_MAX - 1, 10}, {INT_MAX, 5}},
        {{INT_MIN, 3}, {INT_MAX, 7}, {0, 5}},
    };
    for (const Points& pts : cases) {
        model->OnResetShapeSet();
        std::vector<unsigned char> bytes{'I', 'J', 'I', 'E'};
        putInt(bytes, static_cast<int>(pts.size()));
        for (const Point& p : pts) {
            putInt(bytes, p.x);
            putInt(bytes, p.y);
        }
        bytes.insert(bytes.end(), 3 * pts.size(), 0);
        writeBytes((work / "wux_pts.tmp").string(), bytes);
        model->ImportFish();
        ASSERT_EQ(model->m_outline.size(), pts.size() + 8);
        EXPECT_GT(model->m_dImportDistance, 0.0);
        EXPECT_LE(model->m_dImportDistance, 4294967295.0 * std::sqrt(2.0));
    }
}

// Many overlapping shapes, some hidden: the shapes below each new top shape
// are added to the back layer one at a time while the file loads, and the
// canvas must show what painting every shape in order shows.
TEST_F(LayoutHostileInput, LoadedShapesShowAsAllShapesPaintedInOrder)
{
    constexpr int W = 64, H = 48;
    DocumentFileData data;
    data.width = W, data.height = H;
    data.pointFileCount = 11;
    data.shapes.push_back(shape({{0, 0}, {0, H}, {W, H}, {W, 0}}, 255));
    for (int k = 0; k < 11; ++k) {
        // A hidden shape keeps its points 20000 further right and down.
        const bool hidden = k % 4 == 3;
        const int x = 3 + 5 * k + (hidden ? 20000 : 0), y = 2 + 3 * (k % 5) + (hidden ? 20000 : 0);
        data.shapes.push_back(shape({{x, y}, {x + 20, y + 4}, {x + 6, y + 26}}, static_cast<std::uint8_t>(20 * k),
                                    hidden ? 0 : 1));
    }
    writeDocument(data);
    model->OnResetShapeSet();
    ASSERT_TRUE(model->LoadDocumentFile(wbx()));
    ASSERT_NE(doc->m_pImage, nullptr);
    EXPECT_EQ(doc->m_nCurShape, 0);
    EXPECT_EQ(host.rows.size(), data.shapes.size());
    for (std::size_t i = 0; i < data.shapes.size(); ++i)
        EXPECT_EQ(pointBytes(static_cast<int>(i)), [&] {
            ShapeGeometry g = data.shapes[i].geometry;
            const std::string b = encodeFullPointSet(g);
            return std::vector<unsigned char>(b.begin(), b.end());
        }()) << i;

    const Plane display = doc->m_pImage->dispPixels.clone();
    // Every shape painted in order, from scratch, into the back plane.
    model->CompositeShapes(static_cast<int>(data.shapes.size()));
    const Plane& painted = doc->m_pImage->backPixels;
    ASSERT_EQ(display.size(), painted.size());
    EXPECT_EQ(std::memcmp(display.data(), painted.data(), display.size()), 0);
}

TEST_F(LayoutHostileInput, LargestCounterLoadsAndTheNextShapeKeepsIt)
{
    DocumentFileData data;
    data.width = 8, data.height = 6;
    data.pointFileCount = INT_MAX;
    data.shapes.push_back(shape({{0, 0}, {0, 6}, {8, 6}, {8, 0}}, 255));
    writeDocument(data);
    ASSERT_TRUE(model->LoadDocumentFile(wbx()));
    EXPECT_EQ(doc->m_nPointFileCount, INT_MAX);
    model->AddNewShape();
    EXPECT_EQ(doc->m_nPointFileCount, INT_MAX);
    EXPECT_EQ(doc->m_shapeNames.back(), "図形 - 2147483647");
}

// A canvas whose three planes the memory left cannot hold: the file is
// refused before anything of the shapes there goes.
TEST_F(LayoutHostileInput, CanvasTooLargeForTheMemoryLeftChangesNothing)
{
    model->OnResetShapeSet();
    model->AddNewShape();
    const std::vector<std::string> names = doc->m_shapeNames;
    const std::vector<unsigned char> file1 = pointBytes(1);
    const CFwImage* canvas = doc->m_pImage.get();
    DocumentFileData data;
    data.width = 5000, data.height = 5000;
    data.shapes.push_back(shape({{0, 0}, {0, 5000}, {5000, 5000}, {5000, 0}}, 255));
    writeDocument(data);
    platform::setAvailableMemoryForTesting(std::uint64_t{200} << 20);
    const bool loaded = model->LoadDocumentFile(wbx());
    platform::setAvailableMemoryForTesting(std::nullopt);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(doc->m_pImage, canvas);
    EXPECT_EQ(doc->m_shapeNames, names);
    EXPECT_EQ(pointBytes(1), file1);
    EXPECT_EQ(doc->m_bLoadedFromFile, 0);
}

// A small file naming a canvas larger than any screen: refused before the
// canvas is made, however much memory the machine has.
TEST_F(LayoutHostileInput, CanvasLargerThanAnyScreenIsRefusedBeforeItIsMade)
{
    model->OnResetShapeSet();
    const CFwImage* canvas = doc->m_pImage.get();
    DocumentFileData data;
    data.width = 30000, data.height = 30000;
    data.shapes.push_back(shape({{0, 0}, {0, 30000}, {30000, 30000}, {30000, 0}}, 255));
    writeDocument(data);
    platform::setAvailableMemoryForTesting(std::uint64_t{1} << 40);
    const long before = peakRssKb();
    const bool loaded = model->LoadDocumentFile(wbx());
    const long grown = peakRssKb() - before;
    platform::setAvailableMemoryForTesting(std::nullopt);
    EXPECT_FALSE(loaded);
    EXPECT_LT(grown, 10 * 1024) << "kB of peak memory";
    EXPECT_EQ(doc->m_pImage, canvas);
    EXPECT_EQ(doc->m_bLoadedFromFile, 0);

    // The largest screen's sides pass the file's check (not loaded here: its
    // canvas would be 2.4 GB).
    const struct {
        int width, height;
        bool sound;
    } sides[] = {{16384, 16384, true}, {16384, 1, true}, {1, 16384, true}, {16385, 1, false},
                 {1, 16385, false}, {30000, 30000, false}};
    for (const auto& s : sides) {
        data.width = s.width, data.height = s.height;
        DocumentFileData parsed;
        EXPECT_EQ(parseDocumentFile(encodeDocumentFile(data), parsed) == ParseResult::Ok, s.sound)
            << s.width << " x " << s.height;
    }
}

// Every form of Plakett's files holds at most kMaxOutlinePoints points per
// outline and per gradient, however many bytes follow the count.
TEST(LayoutPointCounts, EveryFileFormStopsAtTheOutlineLimit)
{
    for (const int n : {kMaxOutlinePoints, kMaxOutlinePoints + 1}) {
        const bool sound = n <= kMaxOutlinePoints;
        ShapeGeometry g;
        g.outline.assign(static_cast<std::size_t>(n), Point{3, 4});
        g.outlineRed.assign(g.outline.size(), 1);
        g.outlineGreen = g.outlineBlue = g.outlineRed;
        g.outlineFixed.assign(g.outline.size(), 0);
        ShapeGeometry gradient;
        gradient.gradientPoints = g.outline;
        gradient.gradientRed = gradient.gradientGreen = gradient.gradientBlue = g.outlineRed;
        DocumentFileData doc;
        doc.width = doc.height = 8;
        doc.shapes.push_back({});
        doc.shapes[0].geometry = g;
        ShapeGeometry parsed;
        DocumentFileData parsedDoc;
        EXPECT_EQ(parseOutlinePointSet(encodeOutlinePointSet(g), parsed) == ParseResult::Ok, sound) << n;
        EXPECT_EQ(parseFullPointSet(encodeFullPointSet(g), parsed) == ParseResult::Ok, sound) << n;
        EXPECT_EQ(parseFullPointSet(encodeFullPointSet(gradient), parsed) == ParseResult::Ok, sound) << n;
        EXPECT_EQ(parseDocumentFile(encodeDocumentFile(doc), parsedDoc) == ParseResult::Ok, sound) << n;
    }
}

// A document file holds at most kMaxDocumentShapes shapes; one more is
// refused before a record of it is made.
TEST(LayoutPointCounts, DocumentFilesStopAtTheShapeLimit)
{
    for (const int shapes : {kMaxDocumentShapes, kMaxDocumentShapes + 1}) {
        DocumentFileData data;
        data.width = data.height = 8;
        data.shapes.resize(static_cast<std::size_t>(shapes));
        DocumentFileData parsed;
        EXPECT_EQ(parseDocumentFile(encodeDocumentFile(data), parsed) == ParseResult::Ok,
                  shapes <= kMaxDocumentShapes)
            << shapes;
    }
}

// A shape of thousands of edges, each over the whole int range of rows: its
// regions hold only the canvas, so loading the file, picking the shape, hiding
// and showing it again and storing the file cost no more than a canvas, and
// the shape shows where it covers it.
TEST_F(LayoutHostileInput, OutlineOfManyTallEdgesCostsOnlyTheCanvas)
{
    constexpr int W = 64, H = 48, teeth = 3000;
    Points comb;
    for (int i = 0; i < teeth; ++i)
        comb.insert(comb.end(), {{2 * i, INT_MIN}, {2 * i, INT_MAX}, {2 * i + 1, INT_MAX}, {2 * i + 1, INT_MIN}});
    DocumentFileData data;
    data.width = W, data.height = H;
    data.shapes.push_back(shape({{0, 0}, {0, H}, {W, H}, {W, 0}}, 255));
    data.shapes.push_back(shape(comb, 0));
    writeDocument(data);
    model->OnResetShapeSet();
    const long before = peakRssKb();
    ASSERT_TRUE(model->LoadDocumentFile(wbx()));
    EXPECT_EQ(model->SelectShapeAt(2, 5, 1.0, 0, 0, false), 1);
    EXPECT_EQ(model->SelectShapeAt(3, 5, 1.0, 0, 0, false), 0);
    host.SetListSel(0);
    host.SelectShapeFromList();
    ASSERT_EQ(doc->m_nCurShape, 1);
    model->SetCurrentShapeHidden(false);
    model->SetCurrentShapeHidden(true);
    EXPECT_FALSE(model->StoreDocument().empty());
    EXPECT_LT(peakRssKb() - before, 100 * 1024) << "kB of peak memory";

    // Plane rows: the base shape leaves the picture's top row, the last one.
    const Plane& display = doc->m_pImage->dispPixels;
    for (const int y : {0, H / 2, H - 2})
        for (int x = 0; x < W; ++x) {
            const BYTE* px = display.row(y) + 3 * x;
            const int red = x % 2 == 0 ? 0 : 255;
            ASSERT_EQ((std::vector<int>{px[0], px[1], px[2]}), (std::vector<int>{40, 255 - red, red})) << x << "," << y;
        }
}
