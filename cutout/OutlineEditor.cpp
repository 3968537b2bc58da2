#include "OutlineEditor.h"

#include "CCutoutDoc.h"
#include "MessageSink.h"
#include "Numeric.h"
#include "OutlineGeometry.h"

#include <algorithm>

EditPane::~EditPane() = default;

const char* const OutlineEditor::kArrowQuestion =
    "ポイントが選択された状態で矢印キーが押されました。\n矢印キーによるポイントの移動は等倍表示の時に限られます。\n等倍表示に切り替えますか？";

namespace {

bool isArrow(int key)
{
    return key == kKeyLeft || key == kKeyUp || key == kKeyRight || key == kKeyDown;
}

bool holds(const platform::Rect& r, platform::Point c)
{
    return !r.isEmpty() && c.x >= r.left && c.x < r.right && c.y >= r.top && c.y < r.bottom;
}

// The pane's own conversion: trunc(c / zoom + scroll) in single precision.
platform::Point toImage(const EditPane& pane, platform::Point c)
{
    const float z = pane.zoom();
    const platform::Point s = pane.scrollPosition();
    auto axis = [z](int v, int scroll) {
        return platform::truncToInt(static_cast<double>(static_cast<float>(v) / z + static_cast<float>(scroll)));
    };
    return {axis(c.x, s.x), axis(c.y, s.y)};
}

} // namespace

OutlineEditor::OutlineEditor(CCutoutDoc& doc, OutlineEditState state, std::array<EditPane*, 3> panes)
    : doc_(doc), state_(state), panes_(panes)
{
}

bool OutlineEditor::busy() const
{
    return doc_.m_bBusy != 0;
}

bool OutlineEditor::selected(int& s) const
{
    s = doc_.m_nSelPoint;
    return s >= 0 && static_cast<std::size_t>(s) < doc_.m_outline.size();
}

template <class F> void OutlineEditor::eachPane(F f)
{
    for (EditPane* pane : panes_)
        if (pane)
            f(*pane);
}

void OutlineEditor::invalidateHandle(int index)
{
    eachPane([index](EditPane& p) { p.invalidateRect(p.GetPointHandleRect(index)); });
}

void OutlineEditor::invalidateBand(int edge)
{
    const int halfWidth = 2 * doc_.m_nBandHalfWidth;
    eachPane([edge, halfWidth](EditPane& p) {
        p.SetEdgeRegion(edge, halfWidth);
        p.invalidateRegion(p.edgeRegion());
    });
}

std::array<int, 2> OutlineEditor::Neighbours(int s, int n)
{
    if (n <= 1)
        return {s, s};
    if (s == 0)
        return {n - 1, 1};
    if (s == n - 1)
        return {n - 2, 0};
    return {s - 1, s + 1};
}

OutlineEditor::DeleteNeighbourhood OutlineEditor::DeleteNeighbours(std::span<const platform::Point> outline, int s)
{
    const int n = static_cast<int>(outline.size());
    const auto at = [&outline](int i) { return outline[static_cast<std::size_t>(i)]; };
    const platform::Point P = n >= 3 ? at(s == 0 ? n - 1 : s - 1) : at(s);
    const platform::Point N = n >= 3 ? at(s == n - 1 ? 0 : s + 1) : at(s);
    return {P, {platform::midpoint(P.x, N.x), platform::midpoint(P.y, N.y)}, N};
}

int OutlineEditor::HitTestOutlineEdge(int x, int y)
{
    EdgeBand band;
    const int hit = ::HitTestOutlineEdge(band, doc_.m_outline, doc_.m_nLimitDistance, x, y);
    if (!doc_.m_outline.empty()) {
        std::copy(band.m_ptEdge.begin(), band.m_ptEdge.end(), doc_.m_ptEdge);
        doc_.m_rgnEdge = band.m_rgnEdge;
    }
    if (hit == -1)
        doc_.m_nBandHalfWidth = std::max(1, doc_.m_nLimitDistance - 1) + 6;
    return hit;
}

// ---- Double-click: append ------------------------------------------------------

void OutlineEditor::OnLButtonDblClk(EditPane& pane, platform::Point client)
{
    if (busy())
        return;
    const platform::Point p = toImage(pane, client);
    if (HitTestOutlineEdge(p.x, p.y) == -1 && !state_.m_bOutlineClosed) {
        const int n = static_cast<int>(doc_.m_outline.size());
        const int halfWidth = 2 * doc_.m_nBandHalfWidth;
        // The closing edge that the append replaces.
        if (n >= 3)
            eachPane([n, halfWidth](EditPane& q) { q.SetEdgeRegion(n - 1, halfWidth); });
        const DocColor c = doc_.m_pointBaseColor;
        doc_.AppendOutlinePoint(p.x, p.y, c.red, c.green, c.blue);
        const int m = static_cast<int>(doc_.m_outline.size());
        invalidateHandle(m - 1);
        if (m > 2)
            eachPane([](EditPane& q) { q.invalidateRegion(q.edgeRegion()); });
        if (m >= 2) {
            invalidateBand(m - 2);
            invalidateBand(m - 1);
        }
        state_.m_ptOldPoint = p;
    }
    state_.m_bAfterDblClk = 1;
}

// ---- Button-down: select, deselect, insert -------------------------------------------

void OutlineEditor::OnLButtonDown(EditPane& pane, platform::Point client)
{
    if (busy() || state_.capture)
        return;
    const int n = static_cast<int>(doc_.m_outline.size());
    int hit = -1;
    if (pane.keyMove()) {
        const int s = doc_.m_nSelPoint;
        if (s != -1 && holds(pane.GetPointHandleRect(s), client))
            hit = s;
    } else {
        for (int i = 0; i < n && hit == -1; ++i)
            if (holds(pane.GetPointHandleRect(i), client))
                hit = i;
    }
    if (hit != -1) {
        const int old = doc_.m_nSelPoint;
        doc_.m_nSelPoint = hit;
        state_.m_ptOldPoint = doc_.m_outline[static_cast<std::size_t>(hit)];
        if (old != -1)
            invalidateHandle(old);
        invalidateHandle(hit);
    } else {
        if (doc_.m_nSelPoint != -1) {
            const int old = doc_.m_nSelPoint;
            doc_.m_nSelPoint = -1;
            invalidateHandle(old);
        }
        if (n >= 3 && !state_.m_bAfterDblClk) {
            const platform::Point p = toImage(pane, client);
            const int e = HitTestOutlineEdge(p.x, p.y);
            if (e != -1) {
                const DocColor c = doc_.m_pointBaseColor;
                doc_.InsertOutlinePoint(p.x, p.y, c.red, c.green, c.blue, e + 1);
                invalidateHandle(e + 1);
                state_.m_ptOldPoint = p;
                // The two halves of the old edge, at the band width left by
                // the last miss.
                invalidateBand(e);
                invalidateBand(e + 1);
                state_.m_bOutlineClosed = 1;
            }
        }
    }
    state_.capture = &pane;
}

// ---- Drag ----------------------------------------------------------------------------

void OutlineEditor::OnMouseMove(EditPane& pane, platform::Point client)
{
    if (busy())
        return;
    if (!pane.keyMove())
        DragSelectedPoint(pane, client);
}

void OutlineEditor::rubberLines(int s)
{
    const int n = static_cast<int>(doc_.m_outline.size());
    if (n < 2)
        return;
    const std::array<int, 2> nb = Neighbours(s, n);
    // Each line is drawn in the direction the outline draws its edge, so the
    // first move erases the outline's own segments pixel for pixel; two
    // points share one segment, drawn twice, which cancels.
    auto edgeLine = [n](int a, int b) -> std::array<int, 2> {
        if (n == 2)
            return {0, 1};
        if (b == a + 1 || (a == n - 1 && b == 0))
            return {a, b};
        return {b, a};
    };
    const std::array<int, 2> lines[2] = {edgeLine(s, nb[1]), edgeLine(nb[0], s)};
    const auto& pts = doc_.m_outline;
    eachPane([&](EditPane& q) {
        for (const auto& l : lines)
            q.xorLine(pts[static_cast<std::size_t>(l[0])], pts[static_cast<std::size_t>(l[1])]);
    });
}

void OutlineEditor::DragSelectedPoint(EditPane& pane, platform::Point client)
{
    int s = -1;
    if (state_.capture != &pane || !selected(s))
        return;
    std::array<platform::Rect, 3> oldRects{};
    for (std::size_t k = 0; k < 3; ++k)
        if (panes_[k])
            oldRects[k] = panes_[k]->GetPointHandleRect(s);
    rubberLines(s);
    platform::Point to;
    if (pane.isFit()) {
        const float z = pane.zoom();
        to = {platform::truncToInt(static_cast<double>(static_cast<float>(client.x) / z)),
              platform::truncToInt(static_cast<double>(static_cast<float>(client.y) / z))};
    } else {
        const platform::Point sc = pane.scrollPosition();
        to = {client.x + sc.x, client.y + sc.y};
    }
    doc_.MoveOutlinePoint(s, to.x, to.y);
    for (std::size_t k = 0; k < 3; ++k) {
        if (!panes_[k])
            continue;
        panes_[k]->invalidateRect(oldRects[k]);
        panes_[k]->invalidateRect(panes_[k]->GetPointHandleRect(s));
    }
    rubberLines(s);
}

// ---- Button-up -----------------------------------------------------------------------

void OutlineEditor::OnLButtonUp(EditPane&)
{
    if (busy())
        return;
    int s = -1;
    if (doc_.m_bAutoRender && selected(s)) {
        const std::array<int, 2> nb = Neighbours(s, static_cast<int>(doc_.m_outline.size()));
        doc_.RecutAroundPoint(nb[0], s, nb[1], state_.m_ptOldPoint.x, state_.m_ptOldPoint.y);
    }
    state_.capture = nullptr;
    state_.m_bAfterDblClk = 0;
}

// ---- Arrow keys ------------------------------------------------------------------------

void OutlineEditor::OnKeyDown(EditPane& pane, int key)
{
    int s = -1;
    if (busy() || !isArrow(key) || !selected(s))
        return;
    if (pane.isFit()) {
        if (platform::messageSink().question(kArrowQuestion))
            pane.viewActualSize();
        return;
    }
    const platform::Point p = doc_.m_outline[static_cast<std::size_t>(s)];
    const platform::Point sc = pane.scrollPosition();
    platform::Point c{p.x - sc.x, p.y - sc.y};
    pane.keyMove() = 1;
    if (state_.capture != &pane)
        OnLButtonDown(pane, c);
    switch (key) {
    case kKeyUp: --c.y; break;
    case kKeyDown: ++c.y; break;
    case kKeyRight: ++c.x; break;
    default: --c.x; break;
    }
    DragSelectedPoint(pane, c);
}

void OutlineEditor::OnKeyUp(EditPane& pane, int key)
{
    int s = -1;
    if (busy() || !isArrow(key) || !selected(s) || state_.capture != &pane)
        return;
    OnLButtonUp(pane);
    pane.keyMove() = 0;
}

// ---- Delete ------------------------------------------------------------------------------

void OutlineEditor::OnDeletePoint()
{
    int s = -1;
    if (!selected(s))
        return;
    const int n = static_cast<int>(doc_.m_outline.size());
    const auto [P, M, N] = DeleteNeighbours(doc_.m_outline, s);
    // Where the point lies now: the area the delete takes off the outline is
    // the triangle of P, this point and N, wherever a drag has left it.
    const platform::Point gone = doc_.m_outline[static_cast<std::size_t>(s)];
    const int halfWidth = 2 * doc_.m_nBandHalfWidth;

    std::array<platform::Rect, 3> handles{};
    std::array<platform::PolygonRegion, 3> before{}, after{};
    for (std::size_t k = 0; k < 3; ++k) {
        EditPane* q = panes_[k];
        if (!q)
            continue;
        handles[k] = q->GetPointHandleRect(s);
        if (n >= 2) {
            q->SetEdgeRegion(s == 0 ? n - 1 : s - 1, halfWidth);
            before[k] = q->edgeRegion();
            q->SetEdgeRegion(s, halfWidth);
            after[k] = q->edgeRegion();
        }
    }
    doc_.RemoveOutlinePoint(static_cast<unsigned>(s));
    doc_.m_nSelPoint = -1;
    const int m = static_cast<int>(doc_.m_outline.size());
    for (std::size_t k = 0; k < 3; ++k) {
        EditPane* q = panes_[k];
        if (!q)
            continue;
        q->invalidateRect(handles[k]);
        if (n >= 2) {
            q->invalidateRegion(before[k]);
            q->invalidateRegion(after[k]);
        } else {
            q->invalidateAll();
        }
    }
    if (m > 0)
        invalidateBand(s == 0 ? m - 1 : s - 1);
    if (doc_.m_bAutoRender)
        doc_.RecutAfterDelete(P.x, P.y, M.x, M.y, N.x, N.y, gone.x, gone.y);
}

// ---- 全削除 ------------------------------------------------------------------------------

void OutlineEditor::OnClearPoints()
{
    doc_.OnClearPoints();
    eachPane([](EditPane& q) { q.invalidateAll(); });
    state_.m_bAfterDblClk = 0;
    state_.m_bOutlineClosed = 0;
}
