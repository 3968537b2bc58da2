// Outline editing without widgets: the editor over recording panes.
#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "CutoutProgram.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "OutlineEditor.h"
#include "OutlineGeometry.h"
#include "Profile.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <vector>

using namespace testing_support;
using platform::Point;
using platform::PolygonRegion;
using platform::Rect;

namespace {

// One invalidation as a pane received it.
struct Inval {
    // `kind` says which of `rect` or `region` carries the invalidation; the other keeps its
    // default.
    enum Kind { kRect, kRegion, kAll } kind;
    Rect rect{};
    PolygonRegion region{};
    friend bool operator==(const Inval& a, const Inval& b)
    {
        // Compares both the rect and the region whatever the kind, so expected entries must leave
        // the unused member at its default, just as the recording pane does.
        return a.kind == b.kind && a.rect.left == b.rect.left && a.rect.top == b.rect.top &&
               a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom && a.region == b.region;
    }
};

// gtest calls PrintTo for failure messages. A region prints as its bounding box, so two unequal
// regions can print alike.
void PrintTo(const Inval& v, std::ostream* os)
{
    const Rect r = v.kind == Inval::kRegion ? v.region.boundingBox() : v.rect;
    *os << (v.kind == Inval::kRect ? "rect " : v.kind == Inval::kRegion ? "region box " : "all ") << r.left << ','
        << r.top << ',' << r.right << ',' << r.bottom;
}

// A pane at actual size scrolled to `scroll`: client = picture - scroll.
class RecordingPane : public EditPane {
public:
    explicit RecordingPane(CCutoutDoc& d) : doc(d) {}
    CCutoutDoc& doc;
    bool fit = false;
    Point scroll{};
    int keyMoveFlag = 0, actualSizeRuns = 0;
    PolygonRegion region;
    std::vector<Inval> inval;
    std::vector<std::array<Point, 2>> lines;

    // A ±5 box around the point, shifted by the scroll. For example, point (20, 30) in pane b,
    // scrolled (3, 4), gives {12, 21, 22, 31}.
    Rect GetPointHandleRect(int i) const override
    {
        if (i < 0 || static_cast<std::size_t>(i) >= doc.m_outline.size())
            return {};
        const Point p = doc.m_outline[static_cast<std::size_t>(i)];
        return {p.x - scroll.x - 5, p.y - scroll.y - 5, p.x - scroll.x + 5, p.y - scroll.y + 5};
    }
    // An out-of-range edge leaves the previous region in place.
    void SetEdgeRegion(int edge, int halfWidth) override
    {
        if (edge < 0 || static_cast<std::size_t>(edge) >= doc.m_outline.size())
            return;
        // The hexagon comes in picture coordinates and is shifted into this pane's client
        // coordinates.
        EdgeHexagon h = EdgeHexagonVertices(doc.m_outline, edge, halfWidth);
        for (Point& p : h)
            p = {p.x - scroll.x, p.y - scroll.y};
        region = PolygonRegion(std::span<const Point>(h));
    }
    PolygonRegion edgeRegion() const override { return region; }
    void invalidateRect(const Rect& r) override { inval.push_back({Inval::kRect, r, {}}); }
    void invalidateRegion(const PolygonRegion& r) override { inval.push_back({Inval::kRegion, {}, r}); }
    void invalidateAll() override { inval.push_back({Inval::kAll, {}, {}}); }
    bool isFit() const override { return fit; }
    float zoom() const override { return 1.0f; }
    Point scrollPosition() const override { return scroll; }
    void xorLine(Point a, Point b) override { lines.push_back({a, b}); }
    // Only counts calls; `fit` stays as the test set it.
    void viewActualSize() override { ++actualSizeRuns; }
    // Returned by reference so the editor sets and clears the flag in place, and the test reads it
    // back.
    int& keyMove() override { return keyMoveFlag; }
};

class RecutCounter : public CutoutUi {
public:
    std::vector<Rect> boxes;
    std::optional<DocColor> colour;
    std::vector<DocColor> asked;
    // Records each initial colour offered; `colour` empty means Cancel.
    std::optional<DocColor> askColor(DocColor initial) override
    {
        asked.push_back(initial);
        return colour;
    }
    void invalidateRecutBox(const Rect& b) override { boxes.push_back(b); }
};

class EditOutlineTest : public ::testing::Test {
protected:
    TempDir dir;
    platform::MemoryProfile profile;
    CutoutProgram program;
    RecordingRowHost host;
    RecordingMessageSink sink;
    std::unique_ptr<CCutoutDoc> doc;
    std::unique_ptr<RecordingPane> a, b, c;
    RecutCounter ui;
    Point oldPoint{};
    int afterDblClk = 0, outlineClosed = 0;
    EditPane* capture = nullptr;
    // Declared after `dir`, so the temporary directory exists before the environment puts its work
    // folder inside it.
    testing_support::TestEnvironment env{dir.path() / "work"};

    void SetUp() override
    {
        platform::setProfile(&profile);
        program.install();
        platform::setRowHost(&host);
        platform::setMessageSink(&sink);
        doc = std::make_unique<CCutoutDoc>();
        // Auto render is off by default; tests that expect re-cut boxes turn it on themselves.
        doc->m_bAutoRender = 0;
        doc->SetUi(&ui);
        a = std::make_unique<RecordingPane>(*doc);
        b = std::make_unique<RecordingPane>(*doc);
        c = std::make_unique<RecordingPane>(*doc);
        // Only pane b is scrolled, so comparing panes shows the conversion between client and
        // picture coordinates.
        b->scroll = {3, 4};
    }
    void TearDown() override
    {
        // The document goes first, while the installed variant and image traits it may use are
        // still in place.
        doc.reset();
        setDocumentVariant(nullptr);
        imageTraits() = ImageTraits{};
    }

    OutlineEditor editor()
    {
        // A new editor each call. Its latches, old point and capture live in fixture fields passed
        // by reference, so they persist from one editor() call to the next.
        return OutlineEditor(*doc, {oldPoint, afterDblClk, outlineClosed, capture}, {a.get(), b.get(), c.get()});
    }
    void outline(std::initializer_list<Point> pts)
    {
        for (const Point& p : pts)
            doc->AppendOutlinePoint(p.x, p.y, 1, 2, 3);
        doc->m_nSelPoint = -1;
    }
    void clearLogs()
    {
        for (RecordingPane* p : {a.get(), b.get(), c.get()}) {
            p->inval.clear();
            p->lines.clear();
        }
    }
    // A photo and a work image of w x h, as after a cut-out.
    void givePictures(int w, int h)
    {
        doc->m_pImage = std::make_unique<CFwImage>();
        // The photo varies by column, row and channel, and the work image is a flat 9 in both
        // display and over planes, so any copy between them shows.
        setDisplay(*doc->m_pImage, w, h, [](int x, int r, int ch) { return (x * 5 + r * 3 + ch * 80) & 0xFF; });
        doc->m_pWorkImage = std::make_unique<CFwImage>();
        setDisplay(*doc->m_pWorkImage, w, h, [](int, int, int) { return 9; });
        doc->m_pWorkImage->CopyDispToOver();
    }
};

// Mirrors SetEdgeRegion so expected band regions match what a pane with that scroll records.
PolygonRegion band(const std::vector<Point>& outline, int edge, int halfWidth, Point scroll)
{
    EdgeHexagon h = EdgeHexagonVertices(outline, edge, halfWidth);
    for (Point& p : h)
        p = {p.x - scroll.x, p.y - scroll.y};
    return PolygonRegion(std::span<const Point>(h));
}

const std::vector<Point> kSquare{{100, 100}, {200, 100}, {200, 200}, {100, 200}};

TEST_F(EditOutlineTest, BandHalfWidthStartsAtFiveAndAMissSetsWidestTriedPlusSix)
{
    EXPECT_EQ(doc->m_nBandHalfWidth, 5);
    outline({{100, 100}, {200, 100}, {200, 200}});
    struct Case {
        int limit, expected;
    } cases[] = {{10, 15}, {2, 7}, {1, 7}, {20, 25}};
    // A miss at limit 10 leaves 15, and limits 1 and 2 both leave 7.
    for (const Case& k : cases) {
        doc->m_nLimitDistance = k.limit;
        doc->m_nBandHalfWidth = 5;
        // (500, 500) lies far from every edge, so this is always a miss.
        EXPECT_EQ(editor().HitTestOutlineEdge(500, 500), -1);
        EXPECT_EQ(doc->m_nBandHalfWidth, k.expected) << "limit " << k.limit;
    }
    // A hit leaves the width of the last miss.
    doc->m_nLimitDistance = 10;
    // (150, 100) lies on edge 0, and the hit keeps the 25 left by the limit-20 miss.
    EXPECT_EQ(editor().HitTestOutlineEdge(150, 100), 0);
    EXPECT_EQ(doc->m_nBandHalfWidth, 25);
}

TEST_F(EditOutlineTest, DoubleClickAppendsSelectedPointInBaseColourAndRepaintsBands)
{
    doc->m_pointBaseColor = {10, 20, 30};
    editor().OnLButtonDblClk(*a, {20, 30});
    ASSERT_EQ(doc->m_outline.size(), 1u);
    EXPECT_EQ(doc->m_outline[0], (Point{20, 30}));
    EXPECT_EQ(doc->m_nSelPoint, 0);
    EXPECT_EQ(doc->m_outlineRed[0], 10);
    EXPECT_EQ(doc->m_outlineBlue[0], 30);
    EXPECT_EQ(afterDblClk, 1);
    EXPECT_EQ(oldPoint, (Point{20, 30}));
    // Only the new handle, in every pane (each in its own client coordinates).
    EXPECT_EQ(b->inval, (std::vector<Inval>{{Inval::kRect, {12, 21, 22, 31}, {}}}));

    // A double-click in pane b (scrolled) appends picture (53, 64): the
    // bands of the new edge and the closing edge, each at twice the width.
    editor().OnLButtonUp(*a);
    clearLogs();
    // Pane b is scrolled (3, 4), so client (50, 60) is picture (53, 64).
    editor().OnLButtonDblClk(*b, {50, 60});
    ASSERT_EQ(doc->m_outline.size(), 2u);
    EXPECT_EQ(doc->m_outline[1], (Point{53, 64}));
    const int w = 2 * doc->m_nBandHalfWidth;
    EXPECT_EQ(w, 30);
    // In unscrolled pane a: the new handle around (53, 64) is {48, 59, 58, 69}. Then come the
    // bands of edge 0 (0 to 1) and of the closing edge 1 (1 to 0).
    EXPECT_EQ(a->inval, (std::vector<Inval>{{Inval::kRect, {48, 59, 58, 69}, {}},
                                            {Inval::kRegion, {}, band(doc->m_outline, 0, w, {})},
                                            {Inval::kRegion, {}, band(doc->m_outline, 1, w, {})}}));
}

TEST_F(EditOutlineTest, LatchesGateAppendsAndInserts)
{
    outline({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    // Near an edge a double-click appends nothing but still sets its latch,
    // which keeps the press of the same gesture from inserting.
    editor().OnLButtonDblClk(*a, {150, 101});
    EXPECT_EQ(doc->m_outline.size(), 4u);
    EXPECT_EQ(afterDblClk, 1);
    editor().OnLButtonDown(*a, {150, 101});
    EXPECT_EQ(doc->m_outline.size(), 4u);
    // The press still takes the capture although it inserts nothing.
    EXPECT_EQ(capture, a.get());
    editor().OnLButtonUp(*a);
    EXPECT_EQ(afterDblClk, 0);
    EXPECT_EQ(capture, nullptr);

    // Now the press inserts after edge 0 and sets the insert latch...
    editor().OnLButtonDown(*a, {150, 101});
    ASSERT_EQ(doc->m_outline.size(), 5u);
    EXPECT_EQ(doc->m_outline[1], (Point{150, 101}));
    EXPECT_EQ(doc->m_nSelPoint, 1);
    EXPECT_EQ(outlineClosed, 1);
    editor().OnLButtonUp(*a);
    // ...after which double-clicks far from every edge append nothing.
    editor().OnLButtonDblClk(*a, {400, 400});
    EXPECT_EQ(doc->m_outline.size(), 5u);
    // 全削除 clears both latches; the next double-click appends again.
    editor().OnClearPoints();
    EXPECT_EQ(outlineClosed, 0);
    EXPECT_EQ(afterDblClk, 0);
    editor().OnLButtonDblClk(*a, {400, 400});
    EXPECT_EQ(doc->m_outline.size(), 1u);
}

TEST_F(EditOutlineTest, PressWhileAnotherPaneHoldsTheCaptureIsIgnored)
{
    outline({{100, 100}, {200, 100}, {200, 200}});
    // Pane a takes the capture at (0, 0), so c's press is dropped even though it lands on point 0.
    editor().OnLButtonDown(*a, {0, 0});
    editor().OnLButtonDown(*c, {100, 100});
    EXPECT_EQ(doc->m_nSelPoint, -1);
    EXPECT_EQ(capture, a.get());
}

TEST_F(EditOutlineTest, NarrowestBandWinsAndTheSamePressDrags)
{
    // Edge 5 runs along y = 40, edge 0 along y = 37: the click on edge 5 lies
    // within half-width 3 of edge 0 as well, but the narrower band wins.
    outline({{0, 37}, {300, 37}, {300, 300}, {0, 300}, {0, 200}, {20, 40}, {280, 40}});
    const Point click{150, 40};
    ASSERT_TRUE(PolygonHolds(EdgeHexagonVertices(doc->m_outline, 0, 4), click.x, click.y));
    editor().OnLButtonDown(*a, click);
    ASSERT_EQ(doc->m_outline.size(), 8u);
    EXPECT_EQ(doc->m_nSelPoint, 6);
    EXPECT_EQ(doc->m_outline[6], click);
    // The same press drags the new point; `oldPoint` keeps where it was before the move.
    editor().OnMouseMove(*a, {160, 90});
    EXPECT_EQ(doc->m_outline[6], (Point{160, 90}));
    EXPECT_EQ(oldPoint, click);
}

TEST_F(EditOutlineTest, ClickNearClosingEdgeInsertsAtTheEnd)
{
    outline({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    // (100, 150) lies on the closing edge 3 to 0, so the point goes at index 4, not index 0.
    editor().OnLButtonDown(*a, {100, 150});
    ASSERT_EQ(doc->m_outline.size(), 5u);
    EXPECT_EQ(doc->m_outline[4], (Point{100, 150}));
    EXPECT_EQ(doc->m_nSelPoint, 4);
}

TEST_F(EditOutlineTest, NeighboursAndDeleteMidpoint)
{
    using A = std::array<int, 2>;
    // Indices wrap: index 0 of 5 has neighbours 4 and 1. With two points both neighbours are the
    // other point, and with one point both are 0.
    EXPECT_EQ(OutlineEditor::Neighbours(0, 5), (A{4, 1}));
    EXPECT_EQ(OutlineEditor::Neighbours(4, 5), (A{3, 0}));
    EXPECT_EQ(OutlineEditor::Neighbours(2, 5), (A{1, 3}));
    EXPECT_EQ(OutlineEditor::Neighbours(1, 2), (A{0, 0}));
    EXPECT_EQ(OutlineEditor::Neighbours(0, 1), (A{0, 0}));

    struct Case {
        std::vector<Point> outline;
        int s;
        Point P, M, N;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}}, 0, {10, 10}, {10, 5}, {10, 0}},
        {{{0, 0}, {10, 0}, {10, 10}}, 2, {10, 0}, {5, 0}, {0, 0}},
        // Halves truncate toward zero, also below zero.
        {{{-5, 3}, {7, 7}, {2, -8}}, 1, {-5, 3}, {-1, -2}, {2, -8}},
        {{{-3, -3}, {4, 4}}, 0, {-3, -3}, {-3, -3}, {-3, -3}},
    };
    for (const Case& k : cases) {
        const auto r = OutlineEditor::DeleteNeighbours(k.outline, k.s);
        EXPECT_EQ(r.P, k.P);
        EXPECT_EQ(r.M, k.M);
        EXPECT_EQ(r.N, k.N);
    }
}

TEST_F(EditOutlineTest, DeleteInvalidatesHandleAndTheThreeBandsInEveryPane)
{
    outline({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    // Half-width 7, so every band below is 14 wide.
    doc->m_nBandHalfWidth = 7;
    editor().OnLButtonDown(*a, {200, 100});  // selects point 1
    editor().OnLButtonUp(*a);
    ASSERT_EQ(doc->m_nSelPoint, 1);
    clearLogs();
    const std::vector<Point> before = doc->m_outline;
    editor().OnDeletePoint();
    const std::vector<Point> after = doc->m_outline;
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(doc->m_nSelPoint, -1);
    for (RecordingPane* p : {a.get(), b.get(), c.get()}) {
        const Point s = p->scroll;
        // For each pane, in its own scroll: the deleted handle at (200, 100), the two old bands
        // touching point 1, and the new edge 0 that joins old points 0 and 2.
        const std::vector<Inval> expected{
            {Inval::kRect, {195 - s.x, 95 - s.y, 205 - s.x, 105 - s.y}, {}},
            {Inval::kRegion, {}, band(before, 0, 14, s)},
            {Inval::kRegion, {}, band(before, 1, 14, s)},
            {Inval::kRegion, {}, band(after, 0, 14, s)},
        };
        EXPECT_EQ(p->inval, expected);
    }
    // Deleting point 0 rejoins through the closing edge.
    doc->m_nSelPoint = 0;
    clearLogs();
    editor().OnDeletePoint();
    // With two points left, edge 1 is the closing edge back to point 0.
    EXPECT_EQ(a->inval.back(), (Inval{Inval::kRegion, {}, band(doc->m_outline, 1, 14, {})}));
    // The only point: the handle and the whole pane.
    doc->m_outline.resize(1);
    doc->m_outlineRed.resize(1);
    doc->m_outlineGreen.resize(1);
    doc->m_outlineBlue.resize(1);
    doc->m_nSelPoint = 0;
    const Point last = doc->m_outline[0];
    clearLogs();
    editor().OnDeletePoint();
    EXPECT_TRUE(doc->m_outline.empty());
    // Removing the last point invalidates its handle and then the whole pane.
    EXPECT_EQ(a->inval, (std::vector<Inval>{{Inval::kRect, {last.x - 5, last.y - 5, last.x + 5, last.y + 5}, {}},
                                            {Inval::kAll, {}, {}}}));
}

TEST_F(EditOutlineTest, PointCommandsWithoutSelectionDoNothing)
{
    outline({{100, 100}, {200, 100}, {200, 200}});
    // Auto render is on and pictures exist, so the empty results below come from the missing
    // selection alone.
    doc->m_bAutoRender = 1;
    givePictures(300, 300);
    editor().OnDeletePoint();
    doc->OnAddPoint();
    editor().OnKeyDown(*a, kKeyLeft);
    EXPECT_EQ(doc->m_outline.size(), 3u);
    EXPECT_TRUE(a->inval.empty());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(sink.questions.empty());
}

TEST_F(EditOutlineTest, DragDrawsRubberLinesTwiceAndRepaintsOldAndNewHandles)
{
    outline({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    editor().OnLButtonDown(*a, {100, 100});
    clearLogs();
    editor().OnMouseMove(*a, {110, 90});
    EXPECT_EQ(doc->m_outline[0], (Point{110, 90}));
    // Before and after the move, both edges at point 0 in the outline's own
    // direction: edge 0 (0 -> 1) and the closing edge (3 -> 0).
    using L = std::array<Point, 2>;
    // Each edge is XOR-drawn once at the old position to erase it and once at the new position.
    // Edge 0 comes before the closing edge.
    EXPECT_EQ(c->lines, (std::vector<L>{{Point{100, 100}, Point{200, 100}},
                                        {Point{100, 200}, Point{100, 100}},
                                        {Point{110, 90}, Point{200, 100}},
                                        {Point{100, 200}, Point{110, 90}}}));
    // The old handle around (100, 100) and the new one around (110, 90).
    EXPECT_EQ(c->inval, (std::vector<Inval>{{Inval::kRect, {95, 95, 105, 105}, {}},
                                            {Inval::kRect, {105, 85, 115, 95}, {}}}));
    // Two points: both lines are the same segment, so they cancel.
    doc->m_outline.resize(2);
    clearLogs();
    editor().OnMouseMove(*a, {50, 50});
    ASSERT_EQ(a->lines.size(), 4u);
    EXPECT_EQ(a->lines[0], a->lines[1]);
    EXPECT_EQ(a->lines[2], a->lines[3]);
    // Beyond the picture the point keeps its coordinates.
    editor().OnMouseMove(*a, {-40, -7});
    EXPECT_EQ(doc->m_outline[0], (Point{-40, -7}));
}

TEST_F(EditOutlineTest, ArrowKeysAskInFitModeAndMoveOnePixelAtActualSize)
{
    outline({{100, 100}, {200, 100}, {200, 200}});
    doc->m_nSelPoint = 2;
    a->fit = true;
    sink.answer = true;
    // In fit mode an arrow asks first; a yes runs actual size and the point stays put.
    editor().OnKeyDown(*a, kKeyUp);
    EXPECT_EQ(sink.questions, (std::vector<std::string>{OutlineEditor::kArrowQuestion}));
    EXPECT_EQ(a->actualSizeRuns, 1);
    EXPECT_EQ(doc->m_outline[2], (Point{200, 200}));
    editor().OnKeyDown(*a, 0x41);  // not an arrow: no question
    EXPECT_EQ(sink.questions.size(), 1u);

    // At actual size in fine-tune mode: one pixel per key-down, one re-cut
    // on the key-up, with the position from before the first key-down.
    givePictures(300, 300);
    doc->m_bAutoRender = 1;
    // Two right, one down, three left and two up net to (-1, -1), so (200, 200) becomes (199,
    // 199).
    for (int key : {kKeyRight, kKeyRight, kKeyDown, kKeyLeft, kKeyLeft, kKeyLeft, kKeyUp, kKeyUp})
        editor().OnKeyDown(*b, key);
    EXPECT_EQ(doc->m_outline[2], (Point{199, 199}));
    EXPECT_EQ(b->keyMoveFlag, 1);
    EXPECT_TRUE(ui.boxes.empty());
    // Only the key-up re-cuts, once, and clears the key-move flag.
    editor().OnKeyUp(*b, kKeyUp);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(b->keyMoveFlag, 0);
    EXPECT_EQ(capture, nullptr);
    EXPECT_EQ(oldPoint, (Point{200, 200}));
}

TEST_F(EditOutlineTest, FineTuneButtonUpReCutsOnlyWithASelectedPoint)
{
    outline({{100, 100}, {200, 100}, {200, 200}});
    givePictures(300, 300);
    doc->m_bAutoRender = 1;
    // Neither a handle nor an edge is hit, so no point is selected and the button-up re-cuts
    // nothing.
    editor().OnLButtonDown(*a, {5, 280});  // no handle, no edge
    editor().OnLButtonUp(*a);
    EXPECT_TRUE(ui.boxes.empty());
    editor().OnLButtonDown(*a, {200, 100});  // a plain click on a handle
    editor().OnLButtonUp(*a);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // Points 0..2 in plane rows of a 300-row picture: rows 99..199.
    EXPECT_EQ(ui.boxes[0].left, 100);
    EXPECT_EQ(ui.boxes[0].right, 200);
    EXPECT_EQ(ui.boxes[0].top, 99);
    EXPECT_EQ(ui.boxes[0].bottom, 199);
}

TEST_F(EditOutlineTest, BusyDocumentIgnoresEveryHandler)
{
    outline({{100, 100}, {200, 100}, {200, 200}});
    // While busy, neither the double-click nor the press changes the outline, the selection, the
    // capture or the latch.
    doc->m_bBusy = 1;
    editor().OnLButtonDblClk(*a, {400, 400});
    editor().OnLButtonDown(*a, {100, 100});
    EXPECT_EQ(doc->m_outline.size(), 3u);
    EXPECT_EQ(doc->m_nSelPoint, -1);
    EXPECT_EQ(capture, nullptr);
    EXPECT_EQ(afterDblClk, 0);
    doc->m_bBusy = 0;
}

TEST_F(EditOutlineTest, InsertAndDuplicatePoint)
{
    outline({{1, 1}, {2, 2}});
    // Returns the new count and selects the inserted point.
    EXPECT_EQ(doc->InsertOutlinePoint(9, 9, 4, 5, 6, 0), 3);
    EXPECT_EQ(doc->m_outline[0], (Point{9, 9}));
    EXPECT_EQ(doc->m_outlineGreen[0], 5);
    EXPECT_EQ(doc->m_nSelPoint, 0);
    // Index 4 of 3 points is refused, and the count stays 3. Index 3, equal to the size, appends.
    EXPECT_EQ(doc->InsertOutlinePoint(8, 8, 0, 0, 0, 4), 3);  // past the end: nothing
    EXPECT_EQ(doc->InsertOutlinePoint(8, 8, 0, 0, 0, 3), 4);
    EXPECT_EQ(doc->m_outline[3], (Point{8, 8}));
    // ID_POINT_ADD at index 0: the copy takes index 0, the original moves to 1.
    doc->m_nSelPoint = 0;
    // The copy keeps the selected point's colour, so blue 6 from the inserted point.
    doc->OnAddPoint();
    ASSERT_EQ(doc->m_outline.size(), 5u);
    EXPECT_EQ(doc->m_outline[0], doc->m_outline[1]);
    EXPECT_EQ(doc->m_outlineBlue[0], 6);
    EXPECT_EQ(doc->m_nSelPoint, 0);
}

TEST_F(EditOutlineTest, ClearPointsCopiesPhotoOnlyBetweenPlanesOfItsSize)
{
    // No photo at all: points and latches go, nothing else is touched.
    outline({{1, 1}, {2, 2}, {3, 3}});
    // Set so the test shows that clearing resets it; clearing also turns auto render off.
    outlineClosed = 1;
    doc->m_bAutoRender = 1;
    editor().OnClearPoints();
    EXPECT_TRUE(doc->m_outline.empty() && doc->m_outlineRed.empty() && doc->m_outlineBlue.empty());
    EXPECT_EQ(doc->m_nSelPoint, -1);
    EXPECT_EQ(doc->m_bAutoRender, 0);
    EXPECT_EQ(c->inval, (std::vector<Inval>{{Inval::kAll, {}, {}}}));

    // A work image of another size keeps its planes.
    givePictures(6, 4);
    // 5 x 4 against the 6 x 4 photo, so the work planes keep their 9s.
    doc->m_pWorkImage = std::make_unique<CFwImage>();
    setDisplay(*doc->m_pWorkImage, 5, 4, [](int, int, int) { return 9; });
    doc->OnClearPoints();
    EXPECT_EQ(doc->m_pWorkImage->dispPixels.data()[0], 9);

    // Same size: both planes show the photo.
    doc->m_pWorkImage = std::make_unique<CFwImage>();
    setDisplay(*doc->m_pWorkImage, 6, 4, [](int, int, int) { return 9; });
    // The over plane holds 9s too, so the check on it shows a real copy.
    doc->m_pWorkImage->CopyDispToOver();
    doc->OnClearPoints();
    const Plane& photo = doc->m_pImage->dispPixels;
    for (const Plane* p : {&doc->m_pWorkImage->dispPixels, &doc->m_pWorkImage->overPixels})
        EXPECT_TRUE(std::equal(photo.data(), photo.data() + photo.size(), p->data()));
}

} // namespace

namespace {

TEST_F(EditOutlineTest, PointColourRecoloursEveryPointFromTheProfileStart)
{
    outline({{1, 1}, {2, 2}, {3, 3}});
    // The stored 0x00112233 is offered as {0x33, 0x22, 0x11}, with the low byte first. Cancel
    // returns false and leaves the points' colours from outline().
    profile.writeInt("color", "point_base", 0x00112233);
    EXPECT_FALSE(doc->OnPointBaseColor());  // Cancel
    EXPECT_EQ(ui.asked.back(), (DocColor{0x33, 0x22, 0x11}));
    EXPECT_EQ(doc->m_outlineRed[2], 1);

    // The accepted colour is written back as 0x00070809 and applied to every point.
    ui.colour = DocColor{9, 8, 7};
    EXPECT_TRUE(doc->OnPointBaseColor());
    EXPECT_EQ(profile.getInt("color", "point_base", 0), 0x00070809);
    EXPECT_EQ(doc->m_pointBaseColor, (DocColor{9, 8, 7}));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(doc->m_outlineRed[i] == 9 && doc->m_outlineGreen[i] == 8 && doc->m_outlineBlue[i] == 7);
}

} // namespace
