// Velloq's mouse-drag composite on a real frame: entering with the composite
// image dialog, drags sent as mouse events to the view turning each tool into
// the mask, the rubber bands, 初期表示に戻す, and the panel's 確定 and ｷｬﾝｾﾙ.
#include "CDextrelDoc.h"
#include "CCompositeImageDlg.h"
#include "CFwImage.h"
#include "CommandTable.h"
#include "DragComposite.h"
#include "EffectRunner.h"
#include "FilterFrame.h"
#include "FilterProgram.h"
#include "FilterView.h"
#include "ModalDialog.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "VelloqSteps.h"
#include "ViewFixtures.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Both planes are 160 x 100, so every drag below stays inside the picture; step 0 is filled with
// level 40 and step 1 with 200, which lets a display or step-file byte tell which step shows
// through at a point.
constexpr int kW = 160, kH = 100;
constexpr BYTE kFirst = 40, kCurrent = 200;

// Builds a picture of one grey level from a buffer of strideFor(w) * h bytes, then marks it as
// three bytes and 24 bits per pixel so the composite and the step files treat it as colour.
std::unique_ptr<CFwImage> solid(int w, int h, BYTE level)
{
    auto image = std::make_unique<CFwImage>();
    std::vector<BYTE> rows(strideFor(w) * static_cast<std::size_t>(h), level);
    image->SetDisp(w, h, rows.data());
    image->bytesPerPixel = 3;
    image->bitCount = 24;
    return image;
}

// Runs the filter program's real frame and view, so drags go through the view's own mouse handlers
// rather than calling the composite code directly.
class DragComposite : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    // The fakes record message boxes and the host's frame, wait and progress state, which the
    // tests read back.
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    std::unique_ptr<CDextrelDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    CFilterView* view = nullptr;

    static const FilterProgram& program()
    {
        static const FilterProgram p;
        return p;
    }
    // Declared after dir, so dir's folder already exists when the environment is built from its
    // path.
    testing_support::TestEnvironment env{dir.path()};
    void SetUp() override
    {
        // The profile and the program's hooks must be installed before the document and frame are
        // created.
        platform::setProfile(&profile);
        program().install();
        doc = std::make_unique<CDextrelDoc>();
        frame = program().createFrame();
        frame->resize(600, 400);
        frame->show();
        // Lets the shown frame finish laying out before its active view is taken.
        QApplication::processEvents();
        view = static_cast<CFilterView*>(frame->GetActiveView());
        // Step 0 the first picture, step 1 the current one.
        doc->m_pImage = solid(kW, kH, kFirst);
        // Records step 0 from the level-40 picture; recordCurrent adds step 1.
        ASSERT_TRUE(velloqRecordStep(*doc, "画像を開く"));
        // At zoom 1 and scroll (0, 0), a viewport point is the same image point, so the drag
        // coordinates below are image coordinates counted from the top.
        view->m_fZoom = 1.0f;
        view->UpdateScrollSizes();
        view->ScrollToPosition({0, 0});
    }
    void TearDown() override
    {
        // The frame goes first, the reverse of creation in SetUp; the global hooks and image
        // traits are then cleared so the next test starts without them.
        frame.reset();
        doc.reset();
        setEffectProgram(nullptr);
        setEffectUi(nullptr);
        setDocumentVariant(nullptr);
        imageTraits() = ImageTraits{};
    }
    void recordCurrent()
    {
        // Only the display pixels of the existing picture are replaced, so the document keeps its
        // image object and the new step records level 200.
        std::unique_ptr<CFwImage> current(solid(kW, kH, kCurrent));
        doc->m_pImage->SetDisp(kW, kH, current->dispPixels.data());
        ASSERT_TRUE(velloqRecordStep(*doc, "明るさ"));
    }
    // ID_COMPOSITE_MODE with the composite image dialog answered: choose row,
    // then OK.
    void enter(int row = 0)
    {
        // The answer is installed only while this object lives, so it covers just the dialog this
        // command opens; other widgets it is shown are ignored.
        const dialog_testing::ModalAnswer answer([row](QWidget* w) {
            auto* dlg = qobject_cast<CCompositeImageDlg*>(w);
            if (!dlg)
                return;
            dlg->list()->setCurrentRow(row);
            dlg->accept();
        });
        // The command opens the dialog modally, so the answer has chosen the row and accepted
        // before execute returns.
        frame->commands().execute(ID_COMPOSITE_MODE);
    }
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Local and global positions are both given, the global one mapped from the viewport, in
        // case the handler reads either.
        QMouseEvent event(type, QPointF(p), QPointF(view->viewport()->mapToGlobal(p)), button, buttons,
                          Qt::NoModifier);
        // sendEvent delivers the event straight to the viewport's handler, so its effects are
        // visible as soon as this returns.
        QApplication::sendEvent(view->viewport(), &event);
    }
    void press(QPoint p) { mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void move(QPoint p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint p) { mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    // The tool is set on the frame directly; the move to the midpoint draws one rubber band that
    // the move to the end erases again before release.
    void drag(int tool, QPoint from, QPoint to)
    {
        frame->m_nCompositeTool = tool;
        press(from);
        move((from + to) / 2);
        move(to);
        release(to);
    }
    // Mask byte of image point (x, y), y counted from the top.
    int maskAt(int x, int y) const { return doc->m_pImage->maskPixels.row(kH - 1 - y)[3 * x]; }
    // Same bottom-up row order as maskAt; the first byte of the pixel is the one compared with the
    // two grey levels.
    int displayAt(int x, int y) const { return doc->m_pImage->dispPixels.row(kH - 1 - y)[3 * x]; }
    // Counts mask bytes of 0, that is the points where the chosen step shows instead of the
    // current picture.
    int zeros() const
    {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                n += maskAt(x, y) == 0;
        return n;
    }
    // Null when there is no panel or it is not Velloq's panel class.
    velloq::CCompositePanelDlg* panel() const
    {
        return dynamic_cast<velloq::CCompositePanelDlg*>(doc->m_pCompositePanel);
    }
};

} // namespace

TEST_F(DragComposite, EnteringNeedsAnotherStepAndOpensVelloqsPanel)
{
    // With only step 0 there is no other step to composite with.
    EXPECT_FALSE(frame->commands().update(ID_COMPOSITE_MODE).enabled) << "one history row";
    recordCurrent();
    EXPECT_TRUE(frame->commands().update(ID_COMPOSITE_MODE).enabled);
    EXPECT_FALSE(frame->commands().update(ID_MASK_RESET).enabled);
    EXPECT_FALSE(frame->commands().update(ID_COMPOSITE_TOOL_RECTANGLE).enabled);

    // Row 1 is the step already showing, so the command shows its message and leaves every
    // composite member unset.
    enter(1);  // the current step
    EXPECT_EQ(fakes.sink.messages,
              std::vector<std::string>{"合成画像が現在の画像と同一です。\n別の画像を選択してください。"});
    EXPECT_EQ(doc->m_bComposite, 0);
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_EQ(doc->m_pCompositePanel, nullptr);

    // Row 0 is accepted: the current picture stays in the display, the chosen step goes to the
    // background, and a mask of 255 shows the current picture everywhere.
    enter(0);
    ASSERT_EQ(doc->m_bComposite, 1);
    EXPECT_EQ(displayAt(0, 0), kCurrent) << "the picture looks unchanged";
    EXPECT_EQ(maskAt(5, 5), 255);
    EXPECT_EQ(doc->m_pImage->backPixels.data()[0], kFirst);
    // 4 is the display mode composite mode is expected to switch the view to.
    EXPECT_EQ(view->m_nDisplayMode, 4);
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_FALSE(panel()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(panel()->windowTitle(), QStringLiteral("マウスドラッグで合成"));
    EXPECT_EQ(panel()->cancelButton()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    // Entering leaves the frame enabled and no wait pending, so the panel and view can take input.
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);
    EXPECT_FALSE(frame->commands().update(ID_COMPOSITE_MODE).enabled);
    // Undo is disabled while composite mode is active.
    EXPECT_FALSE(frame->commands().update(ID_HISTORY_UNDO).enabled);
    EXPECT_TRUE(frame->commands().update(ID_MASK_RESET).enabled);
    frame->commands().execute(ID_COMPOSITE_TOOL_ELLIPSE);
    // Choosing the ellipse tool sets tool number 6, and its menu item shows checked.
    EXPECT_EQ(frame->m_nCompositeTool, 6);
    EXPECT_TRUE(frame->commands().update(ID_COMPOSITE_TOOL_ELLIPSE).checked);
}

TEST_F(DragComposite, EachDragTurnsTheToolIntoTheMask)
{
    recordCurrent();
    enter(0);
    ASSERT_EQ(doc->m_bComposite, 1);

    // Rectangles: set, added elsewhere, set again.
    drag(5, {10, 20}, {110, 70});
    // The end point is exclusive: from (10, 20) to (110, 70) covers 100 x 50 points, so (109, 69)
    // is inside and (110, 69) and (10, 70) are outside.
    EXPECT_EQ(zeros(), 100 * 50);
    EXPECT_EQ(maskAt(10, 20), 0);
    EXPECT_EQ(maskAt(109, 69), 0);
    EXPECT_EQ(maskAt(110, 69), 255);
    EXPECT_EQ(maskAt(10, 70), 255);
    // Drags change only the mask; the display shows the blend only after this repaint.
    view->renderInvalid();
    EXPECT_EQ(displayAt(50, 50), kFirst) << "the repaint shows the chosen step";
    EXPECT_EQ(displayAt(150, 50), kCurrent);
    // Tool 8 adds a rectangle; dragged from (150, 90) to (130, 80) it is normalised to 20 x 10
    // points, giving 5000 + 200 zeros.
    drag(8, {150, 90}, {130, 80});  // dragged up and left
    EXPECT_EQ(zeros(), 100 * 50 + 20 * 10);
    // Tool 5 sets the mask anew, so the first rectangle is cleared and only this 20 x 10 area is
    // left at 0.
    drag(5, {130, 80}, {150, 90});
    EXPECT_EQ(zeros(), 20 * 10);
    // The drag's points are cleared by every release.
    EXPECT_EQ(view->m_ptDragStart, (platform::Point{0, 0}));
    EXPECT_EQ(view->m_ptDragEnd, (platform::Point{0, 0}));
    EXPECT_EQ(view->m_ptBandEnd, (platform::Point{-1, -1}));
    EXPECT_FALSE(view->hasCapture());

    // Horizontal ramp: the chosen step left of 100, the current picture
    // right of 140, linear between.
    drag(1, {100, 10}, {140, 60});
    EXPECT_EQ(maskAt(99, 0), 0);
    EXPECT_EQ(maskAt(100, 99), 0);
    // Halfway across the 40-column ramp, 255 * 20 / 40 = 127.5, truncated to 127.
    EXPECT_EQ(maskAt(120, 50), 127);
    EXPECT_EQ(maskAt(140, 5), 255);
    // Vertical ramp from top-down 10 to 60: the ramps take a row as height - y,
    // so it runs from stored row 90 (0, top-down 9) to 40 (255, top-down 59).
    drag(2, {30, 10}, {70, 60});
    EXPECT_EQ(maskAt(0, 0), 0);
    EXPECT_EQ(maskAt(0, 9), 0);
    EXPECT_EQ(maskAt(0, 10), 5);
    EXPECT_EQ(maskAt(0, 34), 127);
    EXPECT_EQ(maskAt(0, 59), 254) << "255 / -50 * -50 in doubles, truncated";
    EXPECT_EQ(maskAt(0, 60), 255);
    EXPECT_EQ(maskAt(0, 99), 255);
    // Radial: a disc of the chosen step around stored (80, 50) fading out at
    // radius 50.
    drag(4, {80, 50}, {80, 0});
    EXPECT_EQ(maskAt(80, 49), 0);
    // Both points are 25 from the centre: 255 * 25 / 50 = 127.5, truncated to 127.
    EXPECT_EQ(maskAt(105, 49), 127);
    EXPECT_EQ(maskAt(80, 74), 127);
    // 50 from the centre gives 254 rather than 255, the same double rounding as the vertical ramp;
    // one column further the mask is 255.
    EXPECT_EQ(maskAt(130, 49), 254);
    EXPECT_EQ(maskAt(131, 49), 255);
    EXPECT_EQ(maskAt(0, 0), 255);
    // Added discs keep the smaller value.
    drag(7, {10, 10}, {10, 20});
    // Tool 7 adds a disc around (10, 10), and the first disc's centre (80, 49) keeps its 0.
    EXPECT_EQ(maskAt(10, 9), 0);
    EXPECT_EQ(maskAt(80, 49), 0);
    // Ellipse inscribed in (40, 20) - (120, 80).
    drag(6, {40, 20}, {120, 80});
    // The inscribed ellipse reaches the bounding box's edges at mid-height and mid-width, with the
    // right and bottom edges exclusive as for rectangles.
    EXPECT_EQ(maskAt(80, 50), 0);
    EXPECT_EQ(maskAt(40, 50), 0);
    EXPECT_EQ(maskAt(119, 50), 0);
    EXPECT_EQ(maskAt(120, 50), 255);
    EXPECT_EQ(maskAt(80, 20), 0);
    EXPECT_EQ(maskAt(80, 79), 0);
    EXPECT_EQ(maskAt(41, 21), 255) << "outside the ellipse near the corner";
    EXPECT_EQ(maskAt(118, 78), 255);
    // Ellipse added.
    const int before = zeros();
    // Tool 9 adds an ellipse: the zeros grow and the existing ones stay.
    drag(9, {0, 0}, {20, 10});
    EXPECT_GT(zeros(), before);
    EXPECT_EQ(maskAt(10, 5), 0);
}

TEST_F(DragComposite, ClicksWithoutAreaOrToolChangeWhatTheToolSays)
{
    recordCurrent();
    enter(0);
    ASSERT_EQ(doc->m_bComposite, 1);
    drag(5, {10, 10}, {60, 60});
    // A copy of the mask after one rectangle, compared after each drag that should change nothing.
    const std::vector<BYTE> selected(doc->m_pImage->maskPixels.data(),
                                     doc->m_pImage->maskPixels.data() + doc->m_pImage->maskPixels.size());
    auto mask = [&] {
        return std::vector<BYTE>(doc->m_pImage->maskPixels.data(),
                                 doc->m_pImage->maskPixels.data() + doc->m_pImage->maskPixels.size());
    };
    // Same point for the ramps, empty rectangles for the adding regions, any
    // drag with tool 0: the mask stays.
    for (int tool : {0, 3, 4, 7, 8, 9}) {
        // Ramps get a zero-length drag, the adding tools 8 and 9 a zero-width rectangle from (30,
        // 30) to (30, 70), and tool 0 a full drag.
        drag(tool, {30, 30}, tool == 0 ? QPoint(90, 90) : tool >= 8 ? QPoint(30, 70) : QPoint(30, 30));
        EXPECT_EQ(mask(), selected) << "tool " << tool;
    }
    // Empty rectangles for the setting regions: 255 everywhere.
    for (int tool : {5, 6}) {
        // Each case first sets a rectangle again, so the following empty drag has zeros to remove.
        drag(5, {10, 10}, {60, 60});
        // From (30, 30) to (70, 30) the area has height 0: the setting tools clear the mask to 255
        // with nothing set to 0.
        drag(tool, {30, 30}, {70, 30});
        EXPECT_EQ(zeros(), 0) << "tool " << tool;
        EXPECT_EQ(maskAt(30, 30), 255);
    }
    // A right click or a drag outside composite mode (tool 0) changes nothing.
    mouse(QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(view->hasCapture());
}

TEST_F(DragComposite, RubberBandsAreDrawnInXorAndErasedByTheNextMove)
{
    recordCurrent();
    enter(0);
    // The repaint leaves the surface without any band, and that copy is the reference for changed.
    view->renderInvalid();
    QImage clean = view->surface().copy();
    auto changed = [&](int x, int y) { return view->surface().pixel(x, y) != clean.pixel(x, y); };

    frame->m_nCompositeTool = 5;
    press({10, 20});
    move({60, 40});
    // The band is drawn by XOR, so its pixels differ from the reference; its right edge is column
    // 59 for an end at column 60.
    EXPECT_TRUE(changed(10, 20));
    EXPECT_TRUE(changed(59, 30)) << "right edge of the first band";
    EXPECT_FALSE(changed(60, 30));
    // The band end is kept so the next move can draw the same band again, which erases it under
    // XOR.
    EXPECT_EQ(view->m_ptBandEnd, (platform::Point{60, 40}));
    // Drawing the first band a second time erases it, and the second band is drawn from the same
    // start.
    move({110, 70});
    EXPECT_FALSE(changed(59, 30)) << "the first band is erased";
    EXPECT_TRUE(changed(109, 69));
    EXPECT_TRUE(changed(10, 20));
    release({110, 70});
    view->renderInvalid();
    clean = view->surface().copy();
    // A full repaint after the release gives the same surface as the repaint right after it, so no
    // band pixels are left.
    view->Invalidate();
    view->renderInvalid();
    EXPECT_EQ(view->surface(), clean) << "the repaint after the release wiped the band";

    // A horizontal line band follows the pointer's column only.
    frame->m_nCompositeTool = 1;
    // For the horizontal ramp the band is a line along the press row (y 30) from the press column
    // to the pointer's column, whatever the pointer's row.
    press({20, 30});
    move({50, 80});
    EXPECT_TRUE(changed(20, 30));
    EXPECT_TRUE(changed(49, 30));
    EXPECT_FALSE(changed(50, 30));
    // Moving back to column 40 erases the old line up to 49 and draws a new one up to 39.
    move({40, 10});
    EXPECT_FALSE(changed(45, 30));
    EXPECT_TRUE(changed(39, 30));
    release({40, 10});

    // Without the capture nothing is drawn.
    view->renderInvalid();
    clean = view->surface().copy();
    // After release the mouse is not captured, so a move draws no band.
    move({70, 70});
    EXPECT_EQ(view->surface(), clean);
}

TEST_F(DragComposite, ImagePointsFollowZoomAndScroll)
{
    doc->m_pImage = solid(800, 600, 10);
    view->m_fZoom = 2.0f;
    view->UpdateScrollSizes();
    view->ScrollToPosition({100, 50});
    ASSERT_EQ(view->GetScrollPosition(), QPoint(100, 50));
    // An image point is (viewport + scroll) / zoom: (10 + 100) / 2 = 55 and (20 + 50) / 2 = 35.
    EXPECT_EQ(view->imagePoint({10, 20}), (platform::Point{55, 35}));
    view->m_fZoom = 0.5f;
    // At zoom 0.5: (10 + 100) / 0.5 = 220 and (21 + 50) / 0.5 = 142.
    EXPECT_EQ(view->imagePoint({10, 21}), (platform::Point{220, 142}));
}

TEST_F(DragComposite, ResetShowsTheCurrentPictureAndKeepsTheMode)
{
    recordCurrent();
    enter(0);
    drag(5, {10, 10}, {60, 60});
    // Reset sets every mask byte to 255 and leaves both the mode and the tool as they were.
    frame->commands().execute(ID_MASK_RESET);
    EXPECT_EQ(zeros(), 0);
    EXPECT_EQ(doc->m_bComposite, 1);
    EXPECT_EQ(frame->m_nCompositeTool, 5);
    view->renderInvalid();
    EXPECT_EQ(displayAt(30, 30), kCurrent);
}

TEST_F(DragComposite, ConfirmRecordsTheBlendAndCancelRecordsNothing)
{
    recordCurrent();
    enter(0);
    // The blend is computed from the mask even though no repaint ran after the drag.
    drag(5, {10, 20}, {110, 70});  // no repaint before 確定
    panel()->okButton()->click();
    // Confirming adds step 2 as a third history row, selects it and makes it current.
    ASSERT_EQ(frame->GetListItemCount(), 3);
    EXPECT_EQ(frame->GetListItemText(2), QStringLiteral("マウスドラッグで合成"));
    EXPECT_TRUE(frame->IsListItemSelected(2));
    EXPECT_EQ(doc->m_nCurStep, 2);
    CFwImage step;
    // Step 2's file holds the blend: level 40 inside the rectangle, 200 outside it.
    ASSERT_TRUE(step.ReadRawImageFile(doc->MakeUndoFileName(2).c_str()));
    EXPECT_EQ(step.dispPixels.row(kH - 1 - 50)[3 * 50], kFirst);
    EXPECT_EQ(step.dispPixels.row(kH - 1 - 50)[3 * 150], kCurrent);
    // Confirming leaves composite mode, resets the tool to 0 and empties the background, overlay
    // and mask planes.
    EXPECT_EQ(doc->m_bComposite, 0);
    EXPECT_EQ(frame->m_nCompositeTool, 0);
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_TRUE(doc->m_pImage->IsOverEmpty());
    EXPECT_TRUE(doc->m_pImage->IsMaskEmpty());
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);

    // Again, and cancel: the current picture, no row.
    enter(0);
    ASSERT_EQ(doc->m_bComposite, 1);
    drag(6, {10, 20}, {110, 70});
    view->renderInvalid();
    // Cancelling adds no row and leaves the display showing step 2, even though the ellipse drag
    // and the repaint ran before it.
    panel()->cancelButton()->click();
    EXPECT_EQ(frame->GetListItemCount(), 3);
    EXPECT_EQ(doc->m_bComposite, 0);
    EXPECT_EQ(frame->m_nCompositeTool, 0);
    EXPECT_EQ(displayAt(60, 50), kFirst) << "step 2's blend is the current picture";
    EXPECT_EQ(displayAt(150, 50), kCurrent);
    EXPECT_TRUE(doc->m_pImage->IsMaskEmpty());
    EXPECT_FALSE(panel()->isVisible());
}
