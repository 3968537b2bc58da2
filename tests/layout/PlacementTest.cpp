/*
 * Tests the placement record that going to the edit screen writes, and the start and back commands
 * around it. Each case builds a fish outline through the points-file import, or appends outline
 * points directly, then calls MakePlacementRecord or OnGoToEditScreen. It compares the record
 * field by field, or byte for byte against recordBytes. Starts and closes go through counting
 * lambdas, so no program runs. Messages are read back from the fixture.
 */
#include "CFwImage.h"
#include "ImportFish.h"
#include "LayoutFixture.h"
#include "Placement.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

using namespace testing_support;
using platform::Point;

namespace {

// Writes the double's raw bit pattern low byte first, whatever the host byte order, so expected
// bytes match a little-endian record.
void putDouble(std::vector<unsigned char>& out, double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    for (int s = 0; s < 64; s += 8)
        out.push_back(static_cast<unsigned char>(u >> s));
}

// Fields in the order recordBytes writes them. Eight ints and six doubles make up the 80 bytes the
// tests check, so each int takes four bytes.
struct Expected {
    int a, b;
    double importDistance, currentDistance;
    int flipH, flipV;
    double importAngle, currentAngle, rotation;
    Point centre;
    int w, h;
    double opacity;
};

std::vector<unsigned char> recordBytes(const Expected& e)
{
    std::vector<unsigned char> out;
    putInt(out, e.a);
    putInt(out, e.b);
    putDouble(out, e.importDistance);
    putDouble(out, e.currentDistance);
    putInt(out, e.flipH);
    putInt(out, e.flipV);
    putDouble(out, e.importAngle);
    putDouble(out, e.currentAngle);
    putDouble(out, e.rotation);
    putInt(out, e.centre.x);
    putInt(out, e.centre.y);
    putInt(out, e.w);
    putInt(out, e.h);
    putDouble(out, e.opacity);
    return out;
}

class PlacementTest : public LayoutFixture {
protected:
    int starts = 0;
    bool startResult = true;
    // Counts calls in starts and returns startResult, so a test can tell whether a start was tried
    // and make it fail.
    std::function<bool()> starter()
    {
        return [this] {
            ++starts;
            return startResult;
        };
    }
    std::string recordPath() const { return (work / "wbx_size.tmp").string(); }
    void importFish(const std::vector<Point>& pts)
    {
        // A points file: the four header bytes, then the count, then x,y pairs.
        std::vector<unsigned char> bytes{'I', 'J', 'I', 'E'};
        putInt(bytes, static_cast<int>(pts.size()));
        for (const Point& p : pts) {
            putInt(bytes, p.x);
            putInt(bytes, p.y);
        }
        // Three zero bytes per point follow the pairs.
        bytes.resize(bytes.size() + 3 * pts.size(), 0);
        writeBytes((work / "wux_pts.tmp").string(), bytes);
        // The shape set is reset before the import so each call starts from the fish alone.
        model->OnResetShapeSet();
        model->ImportFish();
    }
};

} // namespace

TEST_F(PlacementTest, RecordOfTheWorkedFishHasItsExactBytesAndTheFilterStarts)
{
    importFish({{100, 100}, {300, 100}, {200, 250}});
    // The 200-byte file must end up 80 bytes long, so the record replaces the file rather than
    // writing over its start.
    writeBytes(recordPath(), std::vector<unsigned char>(200, 9));  // an older, longer record goes
    EXPECT_TRUE(OnGoToEditScreen(*model, {0.25, 800, 600}, starter()));

    // The pair's distance of 250 and tangent of 0.75 fit legs of 200 and 150. With no scale change
    // the current values equal the import values, and the 0.25 passed in becomes the rotation
    // field.
    const double angle = std::atan(0.75);
    EXPECT_EQ(readBytes(recordPath()),
              recordBytes({7, 0, 250.0, 250.0, 0, 0, angle, angle, 0.25, {400, 300}, 800, 600, 1.0}));
    EXPECT_EQ(readBytes(recordPath()).size(), 80u);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(model->m_ptOutlineCentre, (Point{400, 300}));
}

TEST_F(PlacementTest, RecordOfTheScaledFishMeasuresThePairOnTheCanvas)
{
    // The pair is 1000 apart across and 200 down, so the import distance is sqrt(1040000) and the
    // angle atan(0.2). Fitting the fish to the 800x600 canvas changes both current values.
    importFish({{0, 0}, {1000, 0}, {500, 200}});
    doc->m_pImage->opacity = 0.5;
    EXPECT_TRUE(OnGoToEditScreen(*model, {0.0, 800, 600}, starter()));
    // The pair now lies at (765, 373) and (34, 226); the box runs 34..765, 226..373.
    EXPECT_EQ(readBytes(recordPath()),
              recordBytes({7, 0, std::sqrt(1040000.0), std::sqrt(731.0 * 731 + 147 * 147), 0, 0, std::atan(0.2),
                           std::atan(147.0 / 731.0), 0.0, {399, 299}, 800, 600, 0.5}));
}

TEST_F(PlacementTest, OneFlipNegatesTheCurrentAngleTwoDoNot)
{
    importFish({{100, 100}, {300, 100}, {200, 250}});
    const double angle = std::atan(0.75);
    const struct {
        int h, v;
        double angle;
    } cases[] = {{0, 0, angle}, {1, 0, -angle}, {0, 1, -angle}, {1, 1, angle}};
    for (const auto& c : cases) {
        doc->m_bFlipHorizontal = c.h;
        doc->m_bFlipVertical = c.v;
        // Besides filling the record, MakePlacementRecord stores the signed angle in
        // m_dCurrentAngle.
        const PlacementRecord r = MakePlacementRecord(*model, {});
        EXPECT_EQ(r.currentAngle, c.angle) << c.h << c.v;
        EXPECT_EQ(model->m_dCurrentAngle, c.angle);
        EXPECT_EQ(r.flipHorizontal, c.h);
        EXPECT_EQ(r.flipVertical, c.v);
    }
}

TEST_F(PlacementTest, CentreOfTheBoxAndReferencesOutsideTheOutline)
{
    model->ClearCurrentOutline();
    for (Point p : {Point{101, 50}, Point{300, 151}, Point{200, 100}})
        model->AppendOutlinePoint(p.x, p.y, 0, 0, 0, 0);
    // The box runs 101..300 and 50..151, giving (401/2, 201/2) = (200, 100). The pair is points 1
    // and 0.
    model->m_nRefIndexA = 1;
    model->m_nRefIndexB = 0;
    PlacementRecord r = MakePlacementRecord(*model, {});
    EXPECT_EQ(r.outlineCentre, (Point{200, 100}));
    EXPECT_EQ(r.currentDistance, PointDistance(300, 151, 101, 50));

    // The current shape no longer holds the pair: 0.0, no read past the outline.
    for (auto [a, b] : {std::pair{3, 0}, std::pair{0, -1}, std::pair{-1, -1}}) {
        // With three points, index 3 is one past the end. Each invalid pair still has its indices
        // copied into the record as given.
        model->m_nRefIndexA = a;
        model->m_nRefIndexB = b;
        r = MakePlacementRecord(*model, {});
        EXPECT_EQ(r.currentDistance, 0.0);
        EXPECT_EQ(r.currentAngle, 0.0);
        EXPECT_EQ(r.refIndexA, a);
    }
}

TEST_F(PlacementTest, CentreOfPointsAtTheEndsOfTheIntRange)
{
    constexpr int hi = std::numeric_limits<int>::max();
    constexpr int lo = std::numeric_limits<int>::min();
    // The box starts from min 1000000 and max -1000000, so points all beyond
    // one of those keep it as that side.
    constexpr int far = 1074241823; // (1000000 + INT_MAX) / 2
    struct Case {
        Point a, b, centre;
    } cases[] = {
        {{hi, hi}, {hi - 2, hi - 1}, {far, far}},
        {{lo, lo}, {lo + 2, lo + 1}, {-far - 1, -far - 1}},
        {{lo, hi}, {hi, lo}, {0, 0}},
        {{lo, hi}, {hi - 1, lo + 2}, {-1, 0}},
        {{hi, 3}, {lo, 4}, {0, 3}},
        {{-3, lo}, {0, lo + 1}, {-1, -far - 1}}, // halves truncate toward zero
    };
    for (const Case& c : cases) {
        model->ClearCurrentOutline();
        model->AppendOutlinePoint(c.a.x, c.a.y, 0, 0, 0, 0);
        model->AppendOutlinePoint(c.b.x, c.b.y, 0, 0, 0, 0);
        // Indices of -1 leave only the centre to check.
        model->m_nRefIndexA = model->m_nRefIndexB = -1;
        // For example, x from lo and hi-1 sums to -2, which halves to -1. So the sum must not
        // overflow int.
        EXPECT_EQ(MakePlacementRecord(*model, {}).outlineCentre, c.centre) << c.a.x << ',' << c.a.y;
        EXPECT_EQ(model->m_ptOutlineCentre, c.centre);
    }
}

TEST_F(PlacementTest, FailedStartsAndAnUnwritableRecord)
{
    importFish({{100, 100}, {300, 100}, {200, 250}});
    startResult = false;
    // The record is written before the start is tried.
    EXPECT_FALSE(OnGoToEditScreen(*model, {0.0, 800, 600}, starter()));
    EXPECT_EQ(messages(), std::vector<std::string>{"フィルターを起動できません。"});
    EXPECT_EQ(readBytes(recordPath()).size(), 80u) << "the record stays for a later start";

    // A folder where the record should go: nothing is started.
    messages().clear();
    std::filesystem::remove(recordPath());
    // A directory named like the record makes the write fail before any start.
    std::filesystem::create_directories(std::filesystem::path(recordPath()) / "x");
    startResult = true;
    starts = 0;
    EXPECT_FALSE(OnGoToEditScreen(*model, {0.0, 800, 600}, starter()));
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(messages().size(), 1u);
    // The directory is removed, so the back-to-cut-out cases below do not depend on it.
    std::filesystem::remove_all(recordPath());

    // Back to the cut-out program: closes whether or not the start worked.
    for (bool started : {true, false}) {
        messages().clear();
        int closes = 0;
        // The first lambda reports whether the start worked; the second counts closes.
        OnBackToCutOutScreen([started] { return started; }, [&closes] { ++closes; });
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(messages(), started ? std::vector<std::string>{}
                                      : std::vector<std::string>{"切抜き画面に戻れません。"});
    }
}

TEST_F(PlacementTest, EditScreenIsEnabledOnlyAfterTheImport)
{
    // Before any import the command is off. A failed import (no points file) still turns it on.
    EXPECT_FALSE(OnUpdateGoToEditScreen(*doc));
    model->OnResetShapeSet();
    model->ImportFish();  // no points file: the four messages, still enabled afterwards
    EXPECT_EQ(messages().size(), 4u);
    EXPECT_TRUE(OnUpdateGoToEditScreen(*doc));
}
