#include "LayoutViewOverlays.h"

#include "Numeric.h"
#include "ShapeModel.h"

namespace overlays {

namespace {

using Kind = OverlayFigure::Kind;
using Mode = Placement::Mode;

// Positions and the figure boxes around them are taken in 64 bits: a point
// of a file may lie at the end of the int range, and its handle beyond it.
struct Pos {
    long long x = 0, y = 0;
};

// Every figure coordinate is computed in floating point and truncated.
Pos place(platform::Point p, const Placement& where, double zoom, bool moves = true)
{
    double x = p.x * zoom, y = p.y * zoom;
    if (where.mode != Mode::OnDraw)
        x -= where.sx, y -= where.sy;
    if (where.mode == Mode::Moved && moves)
        x += where.dx, y += where.dy;
    return {platform::truncToInt(x), platform::truncToInt(y)};
}

OverlayFigure figure(Kind kind, long long l, long long t, long long r, long long b)
{
    using platform::clampToInt;
    OverlayFigure f;
    f.kind = kind;
    f.box = {clampToInt(l), clampToInt(t), clampToInt(r), clampToInt(b)};
    return f;
}

bool drawsPoints(const ShapeModel& model)
{
    const int cur = const_cast<ShapeModel&>(model).doc().m_nCurShape;
    return model.isShape(cur) && model.m_shapeDrawPoints[static_cast<std::size_t>(cur)] != 0;
}

bool fixedAt(const ShapeModel& model, int i)
{
    const auto k = static_cast<std::size_t>(i);
    return k < model.m_outlineFixed.size() && model.m_outlineFixed[k] != 0;
}

void cornerCircles(OverlayFigures& out, Pos c)
{
    out.push_back(figure(Kind::HollowEllipse, c.x - 5, c.y - 5, c.x - 1, c.y - 1));
    out.push_back(figure(Kind::HollowEllipse, c.x + 1, c.y - 5, c.x + 5, c.y - 1));
    out.push_back(figure(Kind::HollowEllipse, c.x - 5, c.y + 1, c.x - 1, c.y + 5));
    out.push_back(figure(Kind::HollowEllipse, c.x + 1, c.y + 1, c.x + 5, c.y + 5));
}

bool hasGradientBar(const ShapeModel& model)
{
    const int cur = const_cast<ShapeModel&>(model).doc().m_nCurShape;
    return model.m_gradientPoints.size() == 3 && model.isShape(cur) &&
           model.m_shapeGradientType[static_cast<std::size_t>(cur)] > 0;
}

} // namespace

void pointHandle(OverlayFigures& out, const ShapeModel& model, int i, const Placement& where, double zoom,
                 int handleHalf)
{
    if (!drawsPoints(model) || !model.isOutlinePoint(i))
        return;
    const platform::Point p = model.m_outline[static_cast<std::size_t>(i)];
    const Pos c = place(p, where, zoom);
    const int h = handleHalf;
    const bool fixed = fixedAt(model, i);
    Kind kind = Kind::HollowEllipse;
    if (where.mode == Mode::OnDraw && fixed)
        kind = Kind::HollowRect;
    else if (where.mode == Mode::At && fixed)
        kind = Kind::FilledEllipse;
    out.push_back(figure(kind, c.x - h, c.y - h, c.x + h, c.y + h));
    if (i != const_cast<ShapeModel&>(model).doc().m_nSelPoint)
        return;
    if (!fixed) {
        cornerCircles(out, c);
        return;
    }
    // Around the image position, not zoomed.
    long long x = p.x, y = p.y;
    if (where.mode != Mode::OnDraw)
        x -= where.sx, y -= where.sy;
    if (where.mode == Mode::Moved)
        x += where.dx, y += where.dy;
    out.push_back(figure(Kind::HollowRect, x - 3, y - 3, x + 3, y + 3));
}

void outlineEdge(OverlayFigures& out, const ShapeModel& model, int i, int j, const Placement& where, double zoom)
{
    if (!model.isOutlinePoint(i) || !model.isOutlinePoint(j))
        return;
    // In a drag the fixed ends stay where they are.
    const Pos a = place(model.m_outline[static_cast<std::size_t>(i)], where, zoom, !fixedAt(model, i));
    const Pos b = place(model.m_outline[static_cast<std::size_t>(j)], where, zoom, !fixedAt(model, j));
    out.push_back(figure(Kind::Line, a.x, a.y, b.x, b.y));
}

void outline(OverlayFigures& out, const ShapeModel& model, const Placement& where, double zoom)
{
    const int n = static_cast<int>(model.m_outline.size());
    for (int i = 0; i + 1 < n; ++i)
        outlineEdge(out, model, i, i + 1, where, zoom);
    if (n >= 3)
        outlineEdge(out, model, n - 1, 0, where, zoom);
}

void pointHandles(OverlayFigures& out, const ShapeModel& model, const Placement& where, double zoom,
                  int handleHalf)
{
    const int n = static_cast<int>(model.m_outline.size());
    for (int i = 0; i < n; ++i)
        if (where.mode != Mode::Moved || !fixedAt(model, i))
            pointHandle(out, model, i, where, zoom, handleHalf);
}

void gradientHandle(OverlayFigures& out, const ShapeModel& model, int i, double zoom, int handleHalf)
{
    if (i < 0 || static_cast<std::size_t>(i) >= model.m_gradientPoints.size())
        return;
    const auto k = static_cast<std::size_t>(i);
    const Pos c = place(model.m_gradientPoints[k], {}, zoom);
    const int h = handleHalf;
    OverlayFigure square = figure(Kind::SolidRect, c.x - h + 1, c.y - h + 1, c.x + h - 1, c.y + h - 1);
    square.red = model.m_gradientRed[k], square.green = model.m_gradientGreen[k], square.blue = model.m_gradientBlue[k];
    out.push_back(square);
    const bool selected = i == const_cast<ShapeModel&>(model).doc().m_nSelGradPoint;
    if (i == 0) {
        out.push_back(figure(Kind::HollowRect, c.x - h, c.y - h, c.x + h, c.y + h));
        if (selected)
            out.push_back(figure(Kind::HollowRect, c.x - h + 2, c.y - h + 2, c.x + h - 2, c.y + h - 2));
        return;
    }
    out.push_back(figure(Kind::HollowEllipse, c.x - h, c.y - h, c.x + h, c.y + h));
    if (selected)
        cornerCircles(out, c);
}

void gradientLine(OverlayFigures& out, const ShapeModel& model, int i, int j, const Placement& where, double zoom)
{
    const std::size_t n = model.m_gradientPoints.size();
    if (i < 0 || j < 0 || static_cast<std::size_t>(i) >= n || static_cast<std::size_t>(j) >= n)
        return;
    const Pos a = place(model.m_gradientPoints[static_cast<std::size_t>(i)], where, zoom);
    const Pos b = place(model.m_gradientPoints[static_cast<std::size_t>(j)], where, zoom);
    out.push_back(figure(Kind::Line, a.x, a.y, b.x, b.y));
}

void currentShape(OverlayFigures& out, const ShapeModel& model, double zoom, int handleHalf)
{
    const int cur = const_cast<ShapeModel&>(model).doc().m_nCurShape;
    if (cur != 0) {
        pointHandles(out, model, {}, zoom, handleHalf);
        outline(out, model, {}, zoom);
    }
    if (hasGradientBar(model)) {
        for (int i = 0; i < 3; ++i)
            gradientHandle(out, model, i, zoom, handleHalf);
        gradientLine(out, model, 0, 2, {}, zoom);
    }
}

} // namespace overlays
