/*
 * Checks the cut-out program's picture panes. First it tests the static helpers that map picture
 * points to client points, handle rectangles and back, including how values stop at the ends of
 * the int range, and the segment drawing that inverts pixels with XOR. Then, on a frame built by
 * the fixture, it checks how each pane paints its picture, handles and outline. It also covers the
 * fit, actual-size and point commands each pane answers, its context menus, scroll sharing between
 * panes, refitting on resize and the edge band. Drawing checks compare rendered pixels with
 * patternRgb for a picture pixel or with kGround for the grey beside the picture.
 */
#include "PaneTestFixture.h"

#include "CommandTable.h"
#include "Numeric.h"
#include "ResourceIds.h"
#include "ScalmarkIds.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <climits>

using namespace pane_testing;
using platform::Point;
using platform::Rect;

namespace {

// ---- Coordinates (headless) ---------------------------------------------------------

TEST(PaneCoordinates, ClientAndPictureAtFitAndAtActualSize)
{
    // At fit the scroll position is (0, 0) and the zoom below 1; at actual
    // size the zoom is 1 and the pane scrolled.
    const struct {
        // Each case gives a mode, zoom and scroll, then a picture point with its expected client
        // point and handle rectangle, and a client click with the picture point expected back.
        bool fit;
        float zoom;
        QPoint scroll;
        Point picture;
        QPoint client;      // where the picture point lies
        Rect handle;        // its handle rectangle
        QPoint click;       // a client point ...
        Point clickPicture; // ... taken into picture pixels
    } cases[] = {
        {true, 0.37f, {0, 0}, {100, 50}, {37, 18}, {32, 13, 42, 23}, {37, 18}, {100, 48}},
        {true, 0.37f, {0, 0}, {2, 3}, {0, 1}, {-5, -4, 5, 6}, {1, 1}, {2, 2}},
        {true, 0.37f, {0, 0}, {4999, 3749}, {1849, 1387}, {1844, 1382, 1854, 1392}, {1849, 1387}, {4997, 3748}},
        {false, 1.0f, {300, 120}, {350, 200}, {50, 80}, {45, 75, 55, 85}, {50, 80}, {350, 200}},
        {false, 1.0f, {300, 120}, {10, 10}, {-290, -110}, {-295, -115, -285, -105}, {0, 0}, {300, 120}},
        // Points at the ends of the int range (a point file may hold them):
        // the client point and the handle stop at the range's ends.
        {false, 1.0f, {300, 120}, {INT_MIN, INT_MIN}, {INT_MIN, INT_MIN}, {INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5},
         {0, 0}, {300, 120}},
        {false, 1.0f, {0, 0}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX - 5, INT_MIN, INT_MAX, INT_MIN + 5},
         {0, 0}, {0, 0}},
        {true, 2.0f, {0, 0}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MAX - 5, INT_MIN + 5, INT_MAX},
         {0, 0}, {0, 0}},
    };
    // First case traced: 100 x 0.37 = 37 and 50 x 0.37 = 18.5, truncated to (37, 18), and the
    // handle reaches 5 either side, (32, 13, 42, 23). The click (37, 18) divides back to 100 and
    // 48.6, truncated to (100, 48), so the round trip can lose a row. At actual size the scroll is
    // subtracted: (350, 200) - (300, 120) = (50, 80).
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.x << "," << c.picture.y << " fit " << c.fit);
        EXPECT_EQ(CPaneView::ImageToClient(c.picture, c.zoom, c.scroll), c.client);
        const Rect h = CPaneView::HandleRect(c.picture, c.fit, c.zoom, c.scroll);
        EXPECT_EQ((Rect{h.left, h.top, h.right, h.bottom}), c.handle);
        // Even in the INT_MIN case the click side uses the ordinary client point (0, 0), which
        // yields the scroll position (300, 120).
        const Point p = CPaneView::ClientToImage(c.click, c.zoom, c.scroll);
        EXPECT_EQ(p.x, c.clickPicture.x);
        EXPECT_EQ(p.y, c.clickPicture.y);
    }
}

TEST(PaneCoordinates, XorSegmentLeavesItsEndPointAndStaysInTheClip)
{
    QImage target(20, 10, QImage::Format_RGB32);
    target.fill(qRgb(10, 20, 30));
    ViewDC dc(target, QPoint(5, 0), QRect(0, 0, 12, 10));  // logical x 5..16 visible
    // The segment covers logical x 0..29, wider than the clip. Device x 0..11 (logical 5..16) turn
    // from (10, 20, 30) to its inverse (245, 235, 225), and device 12..19 stay as they were. The &
    // 0xFFFFFF drops qRgb's opaque alpha byte so only colour is compared.
    XorSegment(dc, {0, 2}, {30, 2});
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(at(target, x, 2), x < 12 ? qRgb(245, 235, 225) & 0xFFFFFFu : qRgb(10, 20, 30) & 0xFFFFFFu) << x;
    // The end point is left for the next segment; a segment of no length draws nothing.
    XorSegment(dc, {6, 5}, {9, 5});
    // Logical 6..8 land on device 1..3. Device 3 is inverted, while device 4 (logical 9, the end
    // point) is not.
    EXPECT_NE(at(target, 3, 5), qRgb(10, 20, 30) & 0xFFFFFFu);
    EXPECT_EQ(at(target, 4, 5), qRgb(10, 20, 30) & 0xFFFFFFu);
    // A zero-length segment at logical 7 would touch device 2, which stays unchanged.
    XorSegment(dc, {7, 7}, {7, 7});
    EXPECT_EQ(at(target, 2, 7), qRgb(10, 20, 30) & 0xFFFFFFu);
}

// ---- Drawing ---------------------------------------------------------------------------

class PaneView : public PaneFixture {};

TEST_F(PaneView, WithoutPicturesThePanesAreGreyAndHaveNoMenu)
{
    ASSERT_TRUE(makeFrame(13));
    addPoint(10, 10);
    addPoint(50, 10);
    addPoint(50, 50);
    // With points but no pictures, each sampled pixel of every cut-out pane is the ground, and a
    // right click there gives menu id 0, meaning no menu.
    for (CPaneView* pane : cutoutPanes()) {
        const QImage& s = repainted(pane);
        for (QPoint p : {QPoint(0, 0), QPoint(10, 10), QPoint(30, 10), QPoint(s.width() - 1, s.height() - 1)})
            EXPECT_EQ(at(s, p.x(), p.y()), kGround) << pane->objectName().toStdString();
        EXPECT_EQ(pane->ContextMenuAt(QPoint(10, 10)), 0);
    }
    // The cut-out pane needs the work image's over plane, the remainder its display.
    givePictures(40, 30);
    // Freeing the over plane after givePictures leaves the cut-out pane grey while the remainder
    // pane still draws its picture pattern.
    doc->m_pWorkImage->FreeOver();
    EXPECT_EQ(at(repainted(g_pCenterView), 5, 5), kGround);
    EXPECT_EQ(at(repainted(g_pDKPView), 5, 5), patternRgb(5, 5, kRemainderBlue));
}

TEST_F(PaneView, EachPaneShowsItsPictureAtActualSizeAndAtFit)
{
    ASSERT_TRUE(makeFrame(13));
    givePictures(900, 700);
    const struct {
        CPaneView* pane;
        int blue;
    } panes[] = {{mainView(), kPhotoBlue}, {g_pCenterView, kCutBlue}, {g_pDKPView, kRemainderBlue}};
    for (const auto& p : panes) {
        SCOPED_TRACE(p.pane->objectName().toStdString());
        EXPECT_EQ(p.pane->m_fZoom, 1.0f);
        // The requested (300, 250) may be limited by the scroll range, so the checks use the
        // position read back. Client (0, 0) then shows picture pixel s, and client (17, 9) shows
        // pixel s + (17, 9).
        p.pane->ScrollToPosition(QPoint(300, 250));
        const QPoint s = p.pane->GetScrollPosition();
        ASSERT_GT(s.x(), 0);
        const QImage& img = rendered(p.pane);
        EXPECT_EQ(at(img, 0, 0), patternRgb(s.x(), s.y(), p.blue));
        EXPECT_EQ(at(img, 17, 9), patternRgb(s.x() + 17, s.y() + 9, p.blue));

        // Fit: zoomed, never scrolled.
        ASSERT_TRUE(frame->commands().execute(p.pane->desc().fitId));
        // The zoom the fit command must reach is recomputed from the viewport and picture sizes
        // and compared exactly.
        const float zoom = CDextrelView::fitZoom(p.pane->viewport()->width(), p.pane->viewport()->height(), 900, 700);
        EXPECT_EQ(p.pane->m_fZoom, zoom);
        EXPECT_LT(zoom, 1.0f);
        EXPECT_EQ(p.pane->GetScrollPosition(), QPoint(0, 0));
        // The reduced picture from the top-left corner (rows sampled from the
        // bottom up), the grey ground beside or below it.
        const QImage& fit = rendered(p.pane);
        // The reduced picture ends at its truncated scaled size: a zoom of 0.5 would give right
        // 450 and bottom 350, so that column and row are ground when they fall inside the
        // viewport.
        const int right = platform::truncToInt(900 * static_cast<double>(zoom));
        const int bottom = platform::truncToInt(700 * static_cast<double>(zoom));
        // Checked by channel, because a sampled pixel of the reduced picture need not equal one
        // particular patternRgb value.
        EXPECT_EQ(qBlue(at(fit, 0, 0)), p.blue);
        EXPECT_EQ(qRed(at(fit, 0, 0)), 0);
        EXPECT_EQ(qBlue(at(fit, right - 1, bottom - 1)), p.blue);
        if (right < fit.width()) {
            EXPECT_EQ(at(fit, right, 2), kGround);
        }
        if (bottom < fit.height()) {
            EXPECT_EQ(at(fit, 2, bottom), kGround);
        }
        // Back at actual size: zoom 1, scrollable again from the start.
        ASSERT_TRUE(frame->commands().execute(p.pane->desc().actualId));
        EXPECT_EQ(p.pane->m_fZoom, 1.0f);
        EXPECT_EQ(p.pane->GetScrollPosition(), QPoint(0, 0));
        EXPECT_GT(p.pane->horizontalScrollBar()->maximum(), 0);
    }
}

TEST_F(PaneView, HandlesStayInTheirRectanglesInThePointsColour)
{
    ASSERT_TRUE(makeFrame(12));
    givePictures(600, 400);
    addPoint(120, 80, 255, 0, 255);
    addPoint(300, 200, 0, 255, 0);
    CPaneView* pane = g_pDKPView;
    // Both passes run on the remainder pane, first at actual size and then after OnViewFit.
    for (bool fit : {false, true}) {
        SCOPED_TRACE(fit ? "fit" : "actual size");
        if (fit)
            pane->OnViewFit();
        pane->m_bShowPoints = 0;
        // A copy, so it keeps this paint whatever later repaints do to the image the returned
        // reference names.
        const QImage plain = repainted(pane).copy();  // the picture and the outline
        pane->m_bShowPoints = 1;
        for (int selected : {-1, 0}) {
            doc->m_nSelPoint = selected;
            const QImage& img = repainted(pane);
            const Rect rects[] = {pane->GetPointHandleRect(0), pane->GetPointHandleRect(1)};
            const QRgb colours[] = {0xFF00FFu, 0x00FF00u};
            int count[2] = {0, 0};
            // Every pixel that differs from the plain image must lie in a handle rectangle, tested
            // half-open with left and top in and right and bottom out. If rectangles overlap, the
            // last one that matches wins.
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    if (at(img, x, y) == at(plain, x, y))
                        continue;
                    int k = -1;
                    for (int i = 0; i < 2; ++i)
                        if (x >= rects[i].left && x < rects[i].right && y >= rects[i].top && y < rects[i].bottom)
                            k = i;
                    ASSERT_NE(k, -1) << "a handle pixel outside its rectangle at " << x << "," << y;
                    // The handle's colour, or its inverse where the outline crosses it.
                    const QRgb c = at(img, x, y);
                    EXPECT_TRUE(c == colours[k] || c == (~colours[k] & 0xFFFFFFu)) << x << "," << y;
                    // Only exact handle-colour pixels are counted, so inverted pixels where the
                    // outline crosses add to neither count.
                    count[k] += c == colours[k] ? 1 : 0;
                }
            // Each handle needs more than 10 exact-colour pixels. With point 0 selected it must
            // outnumber point 1 by more than 8; otherwise the two differ by at most 3.
            EXPECT_GT(count[0], 10);
            // The selected point adds four small circles.
            if (selected == 0)
                EXPECT_GT(count[0], count[1] + 8);
            else
                EXPECT_NEAR(count[0], count[1], 3);
        }
    }
}

TEST_F(PaneView, OutlineInvertsOnceAlongEverySegment)
{
    ASSERT_TRUE(makeFrame(13));
    givePictures(200, 150);
    CPaneView* pane = g_pCenterView;
    // Handles are hidden so the outline's inverted pixels are the only change to the picture.
    pane->m_bShowPoints = 0;
    addPoint(10, 10);
    addPoint(60, 10);
    {
        // Two points: one segment, not there and back.
        const QImage& img = repainted(pane);
        // (30, 10) inverted shows the segment was drawn once, because a return segment would XOR
        // it back. Its end (60, 10) stays as the picture.
        EXPECT_EQ(at(img, 30, 10), ~patternRgb(30, 10, kCutBlue) & 0xFFFFFFu);
        EXPECT_EQ(at(img, 10, 10), ~patternRgb(10, 10, kCutBlue) & 0xFFFFFFu);
        EXPECT_EQ(at(img, 60, 10), patternRgb(60, 10, kCutBlue));
    }
    addPoint(60, 50);
    const QImage& img = repainted(pane);
    // Corners are inverted once: each segment leaves its end to the next one.
    for (QPoint p : {QPoint(10, 10), QPoint(60, 10), QPoint(60, 50), QPoint(30, 10), QPoint(60, 30), QPoint(35, 30)})
        EXPECT_EQ(at(img, p.x(), p.y()), ~patternRgb(p.x(), p.y(), kCutBlue) & 0xFFFFFFu) << p.x() << "," << p.y();
    // (35, 30) lies on the closing edge from (60, 50) to (10, 10), where y rises 0.8 per column.
    // (30, 30) is inside the triangle and stays untouched.
    EXPECT_EQ(at(img, 30, 30), patternRgb(30, 30, kCutBlue));
    // Drawn once more on the surface, the outline is gone again.
    const QImage before = img.copy();
    // DrawOutline XORs straight onto the surface. Drawing once erases the outline, as (30, 10)
    // shows, and a second time restores the surface exactly.
    ViewDC dc = pane->surfaceDC();
    pane->DrawOutline(dc);
    EXPECT_EQ(at(pane->surface(), 30, 10), patternRgb(30, 10, kCutBlue));
    pane->DrawOutline(dc);
    EXPECT_EQ(pane->surface(), before);
}

// ---- Commands --------------------------------------------------------------------------

TEST_F(PaneView, FitCommandsPerPaneAndOnlyTheMainViewWritesTheProfile)
{
    ASSERT_TRUE(makeFrame(12));
    platform::CommandTable& c = frame->commands();
    // With no pictures, all six fit and actual-size commands are disabled.
    for (int id : {ID_VIEW_FIT, ID_VIEW_ACTUAL_SIZE, ID_CUT_VIEW_FIT, ID_CUT_VIEW_ACTUAL_SIZE, ID_REMAINDER_VIEW_FIT,
                   ID_REMAINDER_VIEW_ACTUAL_SIZE})
        EXPECT_FALSE(c.update(id).enabled) << id;
    // The main view needs the photo; the other panes the work image.
    givePictures(300, 200);
    // Dropping only the work image enables the main view's fit but not the cut-out pane's. The
    // second givePictures restores both pictures.
    doc->m_pWorkImage.reset();
    EXPECT_TRUE(c.update(ID_VIEW_FIT).enabled);
    EXPECT_FALSE(c.update(ID_CUT_VIEW_FIT).enabled);
    givePictures(300, 200);

    // Fit on the cut-out pane sets only its own m_bFit and checks only its own fit command.
    // Neither the cut-out nor the remainder commands write the profile's sFit.
    EXPECT_TRUE(c.execute(ID_CUT_VIEW_FIT));
    EXPECT_TRUE(g_pCenterView->m_bFit);
    EXPECT_FALSE(mainView()->m_bFit);
    EXPECT_FALSE(g_pDKPView->m_bFit);
    EXPECT_TRUE(c.update(ID_CUT_VIEW_FIT).checked);
    EXPECT_FALSE(c.update(ID_CUT_VIEW_ACTUAL_SIZE).checked);
    EXPECT_TRUE(c.execute(ID_REMAINDER_VIEW_ACTUAL_SIZE));  // already at actual size: nothing
    EXPECT_TRUE(c.execute(ID_CUT_VIEW_ACTUAL_SIZE));
    EXPECT_EQ(profile.getString("view", "sFit", "none"), "none");

    // The main view writes sFit only when its state changes: TRUE on entering fit and FALSE on
    // leaving it. It writes nothing when already in that state, as the planted x shows.
    EXPECT_TRUE(c.execute(ID_VIEW_ACTUAL_SIZE));  // not fitting: nothing, nothing written
    EXPECT_EQ(profile.getString("view", "sFit", "none"), "none");
    EXPECT_TRUE(c.execute(ID_VIEW_FIT));
    EXPECT_EQ(profile.getString("view", "sFit", "none"), "TRUE");
    profile.writeString("view", "sFit", "x");
    EXPECT_TRUE(c.execute(ID_VIEW_FIT));  // already fitting: nothing written
    EXPECT_EQ(profile.getString("view", "sFit", "none"), "x");
    EXPECT_TRUE(c.execute(ID_VIEW_ACTUAL_SIZE));
    EXPECT_EQ(profile.getString("view", "sFit", "none"), "FALSE");
    EXPECT_EQ(mainView()->m_fZoom, 1.0f);
}

TEST_F(PaneView, ShowAndHidePointsActOnOnePane)
{
    ASSERT_TRUE(makeFrame(13));
    givePictures(200, 150);
    addPoint(40, 40, 0, 0, 255);
    platform::CommandTable& c = frame->commands();
    const struct {
        CPaneView* pane;
        int show, hide;
    } panes[] = {{mainView(), ID_PHOTO_POINTS_SHOW, ID_PHOTO_POINTS_HIDE},
                 {g_pCenterView, ID_CUT_POINTS_SHOW, ID_CUT_POINTS_HIDE},
                 {g_pDKPView, ID_REMAINDER_POINTS_SHOW, ID_REMAINDER_POINTS_HIDE}};
    for (const auto& p : panes) {
        // After a repaint each pane reports show checked and hide unchecked, so points start
        // shown.
        repainted(p.pane);
        EXPECT_TRUE(c.update(p.show).checked);
        EXPECT_FALSE(c.update(p.hide).checked);
    }
    // Five pixels left of the point lies on its handle's circle, drawn in the point's blue,
    // 0x0000FF.
    const QPoint onCircle(40 - 5, 40);
    EXPECT_EQ(at(rendered(g_pDKPView), onCircle.x(), onCircle.y()), 0x0000FFu);
    // Hiding points in the remainder pane clears only that pane's m_bShowPoints; the main view
    // keeps 1 and the cut-out pane keeps its blue pixel.
    EXPECT_TRUE(c.execute(ID_REMAINDER_POINTS_HIDE));
    EXPECT_EQ(g_pDKPView->m_bShowPoints, 0);
    EXPECT_TRUE(c.update(ID_REMAINDER_POINTS_HIDE).checked);
    // Only the handle rectangles are repainted, and only in that pane.
    EXPECT_EQ(at(rendered(g_pDKPView), onCircle.x(), onCircle.y()), patternRgb(35, 40, kRemainderBlue));
    EXPECT_EQ(mainView()->m_bShowPoints, 1);
    EXPECT_EQ(at(rendered(g_pCenterView), onCircle.x(), onCircle.y()), 0x0000FFu);
    EXPECT_TRUE(c.execute(ID_REMAINDER_POINTS_SHOW));
    EXPECT_EQ(at(rendered(g_pDKPView), onCircle.x(), onCircle.y()), 0x0000FFu);
}

TEST_F(PaneView, RightClickGivesThePointMenuOnlyOverTheSelectedHandle)
{
    ASSERT_TRUE(makeFrame(13));
    const QPoint handle(50, 40), other(100, 40), elsewhere(150, 120);
    const struct {
        CPaneView* pane;
        int viewMenu, pointMenu;
        // For each pane: the view menu id, the point menu id, and that point menu's item texts,
        // whose order differs in the main view.
        QStringList pointItems;
    } panes[] = {{mainView(), 170, 215, {"削除", "色変更"}},
                 {g_pCenterView, 216, 218, {"色変更", "削除"}},
                 {g_pDKPView, 207, 217, {"色変更", "削除"}}};
    givePictures(200, 150);
    addPoint(handle.x(), handle.y());
    addPoint(other.x(), other.y());
    doc->m_nSelPoint = 0;
    for (const auto& p : panes) {
        SCOPED_TRACE(p.viewMenu);
        // The handle rectangle is half-open: offset (4, -5) at the top edge is inside, while (5,
        // 0) is outside.
        EXPECT_EQ(p.pane->ContextMenuAt(handle + QPoint(4, -5)), p.pointMenu);
        EXPECT_EQ(p.pane->ContextMenuAt(handle + QPoint(5, 0)), p.viewMenu);  // right edge excluded
        EXPECT_EQ(p.pane->ContextMenuAt(other), p.viewMenu);                  // not the selected point
        EXPECT_EQ(p.pane->ContextMenuAt(elsewhere), p.viewMenu);
        // The unique_ptr takes ownership of the menu built for the id; no parent is given.
        std::unique_ptr<QMenu> menu(p.pane->MakePaneMenu(p.pointMenu, nullptr));
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->text();
        EXPECT_EQ(texts, p.pointItems);
        menu.reset(p.pane->MakePaneMenu(p.viewMenu, nullptr));
        texts.clear();
        for (QAction* a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
        EXPECT_EQ(texts, (QStringList{"画面にフィット", "等倍で表示", "|", "ポイント", "表示の更新"}));
        // The fourth action, after the separator, carries the points submenu.
        QMenu* points = menu->actions()[3]->menu();
        ASSERT_NE(points, nullptr);
        texts.clear();
        for (QAction* a : points->actions())
            texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
        EXPECT_EQ(texts, (QStringList{"ポイントを表示する", "ポイントを表示しない", "|", "ポイントの保存",
                                      "ポイントの読み込み", "|", "全削除"}));
    }
    // With no selected point the handle gives the view menu. While the document is busy it gives
    // no menu at all, and the busy flag is cleared again for the rest of the test.
    doc->m_nSelPoint = -1;
    EXPECT_EQ(g_pCenterView->ContextMenuAt(handle), 216);
    doc->m_nSelPoint = 0;
    doc->m_bBusy = 1;
    EXPECT_EQ(g_pCenterView->ContextMenuAt(handle), 0);
    doc->m_bBusy = 0;

    // A real right button-down over the handle opens the point menu there.
    QString shown;
    QObject scope; // the timer goes with this run, never into a later one
    // The zero-delay timer runs only inside an event loop entered while the press is handled, so
    // shown is set only if the popup blocks there. The lambda records the popup's object name and
    // closes it so the send returns.
    QTimer::singleShot(0, &scope, [&shown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shown = popup->objectName();
            popup->close();
        }
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(handle), g_pCenterView->viewport()->mapToGlobal(QPointF(handle)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(g_pCenterView->viewport(), &press);
    // The popup's object name matches the cut-out pane's point menu id.
    EXPECT_EQ(shown, QStringLiteral("218"));
}

TEST_F(PaneView, ThumbDragMovesThePanesAtActualSizeOnly)
{
    ASSERT_TRUE(makeFrame(13));
    givePictures(1400, 1000);
    // The main view is put at fit so the test can show that a thumb drag leaves fit panes alone.
    mainView()->OnViewFit();
    QScrollBar* bar = g_pDKPView->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 300);
    // Holding the slider down around the position change makes it a thumb drag rather than a line
    // or page step.
    bar->setSliderDown(true);
    bar->setSliderPosition(300);
    bar->setSliderDown(false);
    EXPECT_EQ(g_pDKPView->GetScrollPosition().x(), 300);
    EXPECT_EQ(g_pCenterView->GetScrollPosition().x(), 300);
    EXPECT_EQ(mainView()->GetScrollPosition(), QPoint(0, 0));  // fit: left alone
    // Line and page scrolling move only the pane itself.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // A single step moves the remainder pane past 300 while the cut-out pane stays at 300.
    EXPECT_GT(g_pDKPView->GetScrollPosition().x(), 300);
    EXPECT_EQ(g_pCenterView->GetScrollPosition().x(), 300);
    // The vertical thumb of the cut-out pane, the main view back at actual size.
    mainView()->OnViewActualSize();
    // OnVScroll at position 0 leaves the remainder pane at the top. Then, with the bar at 120,
    // OnVScroll(120) carries 120 to the main view, now at actual size, and to the remainder pane.
    g_pCenterView->OnVScroll(0);
    EXPECT_EQ(g_pDKPView->GetScrollPosition().y(), 0);
    g_pCenterView->verticalScrollBar()->setValue(120);
    g_pCenterView->OnVScroll(120);
    EXPECT_EQ(mainView()->GetScrollPosition().y(), 120);
    EXPECT_EQ(g_pDKPView->GetScrollPosition().y(), 120);
    // The remainder pane's first pixel then shows the picture at its own scroll x and at y 120.
    EXPECT_EQ(at(rendered(g_pDKPView), 0, 0), patternRgb(g_pDKPView->GetScrollPosition().x(), 120, kRemainderBlue));
}

TEST_F(PaneView, ResizeWaitsAndRefitsThePanesWithAPicture)
{
    ASSERT_TRUE(makeFrame(12));
    // sleeps records the wait durations asked for; it is cleared so only this test's resizes are
    // checked.
    sleeps.clear();
    frame->resize(1100, 700);
    EXPECT_TRUE(sleeps.empty());  // no pictures: no wait
    givePictures(500, 400);
    for (CPaneView* pane : cutoutPanes())
        pane->OnViewFit();
    const float before = g_pDKPView->m_fZoom;
    frame->resize(1300, 900);
    // With pictures, every wait is 100 ms and each fitted pane is refitted to its new viewport, so
    // the remainder pane's zoom changes.
    EXPECT_FALSE(sleeps.empty());
    for (int ms : sleeps)
        EXPECT_EQ(ms, 100);
    for (CPaneView* pane : cutoutPanes())
        EXPECT_EQ(pane->m_fZoom, CDextrelView::fitZoom(pane->viewport()->width(), pane->viewport()->height(), 500, 400));
    EXPECT_NE(g_pDKPView->m_fZoom, before);
}

TEST_F(PaneView, EdgeBandInClientCoordinates)
{
    ASSERT_TRUE(makeFrame(13));
    givePictures(400, 300);
    addPoint(100, 100);
    addPoint(200, 100);
    addPoint(150, 200);
    g_pDKPView->OnViewFit();
    const float z = g_pDKPView->m_fZoom;
    // SetEdgeRegion(0, 5) fills six client points, for edges 0 to 5 inclusive. Each x is the
    // picture x times the fit zoom, truncated.
    g_pDKPView->SetEdgeRegion(0, 5);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(g_pDKPView->m_ptEdgeClient[static_cast<std::size_t>(k)].x,
                  platform::truncToInt(static_cast<float>(doc->m_ptEdge[k].x) * z));
    }
    // (150, 100) is the midpoint of the edge from (100, 100) to (200, 100), so it lies inside the
    // client band, while 20 client pixels below it lies outside.
    const QPoint mid = CPaneView::ImageToClient({150, 100}, z, QPoint(0, 0));
    EXPECT_TRUE(g_pDKPView->m_rgnEdgeClient.contains(mid.x(), mid.y()));
    EXPECT_FALSE(g_pDKPView->m_rgnEdgeClient.contains(mid.x(), mid.y() + 20));
}

} // namespace
