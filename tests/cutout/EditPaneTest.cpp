// Outline editing through real input on Scalmark's panes (offscreen): press,
// move, release, double-click and keys go through the frame's window.
#include "PaneTestFixture.h"

#include "CommandTable.h"
#include "WorkIds.h"

#include <QTest>
#include <QWindow>

using namespace pane_testing;
using platform::Point;

namespace {

// Counts calls to invalidateRecutBox. Once installed with doc->SetUi, this lets a test see how
// many re-cuts a gesture caused.
class RecutCounter : public CutoutUi {
public:
    int recuts = 0;
    void invalidateRecutBox(const platform::Rect&) override { ++recuts; }
};

// QTest events go to the frame's native window, not to a pane. So every point is first mapped from
// a pane's viewport into frame coordinates.
class EditPane_ : public PaneFixture {
protected:
    QWindow* window() const { return frame->windowHandle(); }
    // Client point c of a pane in the frame window's coordinates.
    QPoint at(CPaneView* pane, QPoint c) const { return pane->viewport()->mapTo(frame.get(), c); }
};

// The pane is not in fit mode and has not scrolled, so the click at (40, 50) is expected back
// unchanged as the new outline point.
TEST_F(EditPane_, DoubleClickOnEmptyOutlineCreatesPointZero)
{
    ASSERT_TRUE(makeFrame(12));
    givePictures(300, 200);
    doc->m_pointBaseColor = {1, 2, 3};
    ASSERT_FALSE(g_pDKPView->m_bFit);
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, at(g_pDKPView, QPoint(40, 50)));
    ASSERT_EQ(doc->m_outline.size(), 1u);
    EXPECT_EQ(doc->m_outline[0], (Point{40, 50}));
    EXPECT_EQ(doc->m_nSelPoint, 0);
    // The base colour {1, 2, 3} set above is stored per point; its green part, 2, lands in
    // m_outlineGreen.
    EXPECT_EQ(doc->m_outlineGreen[0], 2);
    // The release after the double-click cleared its latch and the capture.
    EXPECT_EQ(mainView()->m_bAfterDblClk, 0);
    EXPECT_EQ(mainView()->m_pCapture, nullptr);
}

// The seven points give edges 0→1 along y = 17 and 5→6 along y = 20. A press at (120, 20) lies on
// edge 5→6, so it is inserted between (20, 20) and (230, 20) as index 6. Edge 0→1, three pixels
// away, is not the one chosen.
TEST_F(EditPane_, PressNearEdgeFiveInsertsIndexSixAndDragsIt)
{
    ASSERT_TRUE(makeFrame(12));
    givePictures(300, 200);
    for (Point p : {Point{5, 17}, Point{250, 17}, Point{250, 150}, Point{5, 150}, Point{5, 100}, Point{20, 20},
                    Point{230, 20}})
        addPoint(p.x, p.y);
    // With no point selected, the press has to go through the insert path, not the select path.
    doc->m_nSelPoint = -1;
    CPaneView* pane = g_pCenterView;
    ASSERT_FALSE(pane->m_bFit);
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at(pane, QPoint(120, 20)));
    ASSERT_EQ(doc->m_outline.size(), 8u);
    EXPECT_EQ(doc->m_nSelPoint, 6);
    EXPECT_EQ(doc->m_outline[6], (Point{120, 20}));
    EXPECT_EQ(mainView()->m_bOutlineClosed, 1);
    // The inserted point stays selected while the button is down, so the move drags it.
    QTest::mouseMove(window(), at(pane, QPoint(130, 60)));
    EXPECT_EQ(doc->m_outline[6], (Point{130, 60}));
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at(pane, QPoint(130, 60)));
    EXPECT_EQ(mainView()->m_pCapture, nullptr);
    // The insert latch: a double-click far from the outline appends nothing.
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, at(pane, QPoint(280, 190)));
    EXPECT_EQ(doc->m_outline.size(), 8u);
}

// Three key presses move point 0 from (30, 40) to (33, 40). The re-cut is held back until the key
// is released.
TEST_F(EditPane_, ArrowKeyMovesOnePixelPerPressAndReCutsOnceOnRelease)
{
    ASSERT_TRUE(makeFrame(12));
    givePictures(300, 200);
    for (Point p : {Point{30, 40}, Point{200, 40}, Point{200, 150}})
        addPoint(p.x, p.y);
    doc->m_nSelPoint = 0;
    // Auto render must be on for a re-cut to happen at all, and the counter sees re-cuts only
    // while it is installed as the UI.
    doc->m_bAutoRender = 1;
    RecutCounter counter;
    doc->SetUi(&counter);
    CPaneView* pane = g_pCenterView;
    pane->setFocus();
    // Lets the focus change settle, so the key events sent to the window reach this pane.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), pane);
    for (int i = 0; i < 3; ++i)
        QTest::keyPress(window(), Qt::Key_Right);
    EXPECT_EQ(doc->m_outline[0], (Point{33, 40}));
    EXPECT_EQ(pane->m_bKeyMove, 1);
    EXPECT_EQ(counter.recuts, 0);
    QTest::keyRelease(window(), Qt::Key_Right);
    EXPECT_EQ(counter.recuts, 1);
    EXPECT_EQ(pane->m_bKeyMove, 0);
    EXPECT_EQ(mainView()->m_pCapture, nullptr);
    // The key never scrolled the pane.
    EXPECT_EQ(pane->GetScrollPosition(), QPoint(0, 0));
    // The counter is a local object, so it is detached before it goes out of scope.
    doc->SetUi(nullptr);
}

// Cutting out turns auto render on, so the drag below re-cuts. Deleting the dragged point leaves
// the four corners, and both pictures must then match the ones a new cut of those corners gives.
TEST_F(EditPane_, DeletingAPointMovedAfterTheCutOutLeavesWhatAFreshCutGives)
{
    ASSERT_TRUE(makeFrame(12));
    givePictures(300, 200);
    for (Point p : {Point{50, 50}, Point{100, 50}, Point{150, 50}, Point{150, 150}, Point{50, 150}})
        addPoint(p.x, p.y);
    // With no selection, the press at (100, 50) picks up existing point 1 instead of inserting
    // one.
    doc->m_nSelPoint = -1;
    ASSERT_TRUE(frame->commands().execute(ID_REGION_CUT_OUT));
    ASSERT_EQ(doc->m_bAutoRender, 1);
    CPaneView* pane = g_pCenterView;
    ASSERT_FALSE(pane->m_bFit);
    // Point 1 dragged up, which re-cuts the fish up to its new place.
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at(pane, QPoint(100, 50)));
    ASSERT_EQ(doc->m_nSelPoint, 1);
    QTest::mouseMove(window(), at(pane, QPoint(100, 10)));
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at(pane, QPoint(100, 10)));
    ASSERT_EQ(doc->m_outline[1], (Point{100, 10}));
    // Its point menu's 削除: the outline is the straight top edge again.
    ASSERT_TRUE(frame->commands().execute(pane->desc().deleteId));
    ASSERT_EQ(doc->m_outline.size(), 4u);
    // The pixels are copied out because freshRemainder and freshCut refer to the same members
    // after the second cut.
    const std::vector<BYTE> remainder(doc->m_pWorkImage->dispPixels.data(),
                                      doc->m_pWorkImage->dispPixels.data() + doc->m_pWorkImage->dispPixels.size());
    const std::vector<BYTE> cut(doc->m_pWorkImage->overPixels.data(),
                                doc->m_pWorkImage->overPixels.data() + doc->m_pWorkImage->overPixels.size());
    ASSERT_TRUE(frame->commands().execute(ID_REGION_CUT_OUT));
    const Plane& freshRemainder = doc->m_pWorkImage->dispPixels;
    const Plane& freshCut = doc->m_pWorkImage->overPixels;
    EXPECT_TRUE(remainder == std::vector<BYTE>(freshRemainder.data(), freshRemainder.data() + freshRemainder.size()));
    EXPECT_TRUE(cut == std::vector<BYTE>(freshCut.data(), freshCut.data() + freshCut.size()));
}

// No photo is loaded, so the double-click and addPoint build an outline over no picture at all.
TEST_F(EditPane_, ClearAllWithoutPhotoDoesNotCrash)
{
    ASSERT_TRUE(makeFrame(12));
    ASSERT_EQ(doc->m_pImage, nullptr);
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, at(g_pDKPView, QPoint(10, 10)));
    addPoint(50, 10);
    addPoint(50, 50);
    mainView()->m_bOutlineClosed = 1;
    // Delete-all also clears the selection and reopens the outline.
    ASSERT_TRUE(frame->commands().execute(ID_POINTS_DELETE_ALL));
    EXPECT_TRUE(doc->m_outline.empty());
    EXPECT_EQ(doc->m_nSelPoint, -1);
    EXPECT_EQ(mainView()->m_bOutlineClosed, 0);
    // Each pane is painted once with an empty outline and no photo.
    for (CPaneView* pane : cutoutPanes())
        rendered(pane);
}

} // namespace
