/*
 * Keeps one ShapeModel per document in a static map, created by attach, found by of and dropped by
 * detach. The model holds the current shape's outline points and gradient points, each in parallel
 * vectors that every operation grows, shrinks or clears together, plus per-shape attribute vectors
 * indexed by shape number; the names sit in the document. Edits to the current shape are saved to
 * that shape's numbered point-set file, and choosing a list row reads the chosen shape's file back
 * into the working vectors. List rows run in reverse shape order, so row = item count - shape - 1.
 * Reordering swaps the point files on disk before it swaps the attributes.
 */
#include "ShapeModel.h"

#include "CFwImage.h"
#include "DisplayModes.h"
#include "Numeric.h"
#include "OutlineGeometry.h"
#include "Profile.h"
#include "PolygonRegion.h"
#include "ShapeHost.h"
#include "ShapeLayers.h"
#include "ShapePaint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>

namespace {

// The map is built on first use and owns every model; a document has at most one entry.
std::map<const CDextrelDoc*, std::unique_ptr<ShapeModel>>& models()
{
    static std::map<const CDextrelDoc*, std::unique_ptr<ShapeModel>> m;
    return m;
}

// Profile section and key under which advancePointFileCount saves the point-file counter.
constexpr const char* kCounterSection = "counter";
constexpr const char* kCounterKey = "m_new_point_set_yobidashi_count";

// a + b, stopped at the ends of the int range: points from a file may lie
// anywhere in it.
int addSaturated(int a, long long b)
{
    // a is widened to long long before the addition, so the sum cannot overflow before it is
    // clamped; e.g. INT_MAX plus 20000 gives INT_MAX.
    return platform::clampToInt(a + b);
}

// The box of an outline grown by `grow` on every side; empty outline: none.
std::optional<platform::Rect> grownBox(const std::vector<platform::Point>& outline, int grow)
{
    const std::optional<platform::Rect> box = shape_layers::boundsOf(outline);
    if (!box)
        return std::nullopt;
    return shape_layers::clientBox(*box, grow, {0, 0});
}

} // namespace

std::optional<platform::Rect> outlineBoxGrownBy(const std::vector<platform::Point>& outline, int grow)
{
    return grownBox(outline, grow);
}

namespace {

// Each edge moves by the saturated amount; callers pass the negated scroll position to turn canvas
// coordinates into client coordinates.
platform::Rect offsetRect(platform::Rect r, platform::Point by)
{
    return {addSaturated(r.left, by.x), addSaturated(r.top, by.y), addSaturated(r.right, by.x),
            addSaturated(r.bottom, by.y)};
}

// Removes element index of v the way the outline operations do: later ones
// move down one place, the last element goes.
template <class T>
void removeShifting(std::vector<T>& v, std::size_t index)
{
    // index must be below v.size() and v must not be empty; e.g. {a, b, c} with index 0 becomes
    // {b, c}.
    for (std::size_t i = index; i + 1 < v.size(); ++i)
        v[i] = v[i + 1];
    v.pop_back();
}

} // namespace

// Only a reference to the document is kept, so the document must outlive its model; detach drops
// the model.
ShapeModel::ShapeModel(CDextrelDoc& doc) : doc_(doc) {}

// Gives null for a document that was never attached or has been detached.
ShapeModel* ShapeModel::of(const CDextrelDoc* doc)
{
    auto it = models().find(doc);
    return it == models().end() ? nullptr : it->second.get();
}

ShapeModel& ShapeModel::attach(CDextrelDoc& doc)
{
    // operator[] makes the slot if it is missing; attaching the same document again destroys its
    // old model, so any pointer from of for it is then left dangling.
    auto& slot = models()[&doc];
    slot = std::make_unique<ShapeModel>(doc);
    return *slot;
}

void ShapeModel::detach(const CDextrelDoc& doc)
{
    models().erase(&doc);
}

// ---- Point-list operations ---------------------------------------------------

int ShapeModel::AppendOutlinePoint(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue, int fixed)
{
    // Unlike InsertOutlinePoint, appending writes no file; the caller saves once the outline is
    // complete.
    m_outline.push_back({x, y});
    m_outlineRed.push_back(red);
    m_outlineGreen.push_back(green);
    m_outlineBlue.push_back(blue);
    m_outlineFixed.push_back(fixed);
    doc_.m_nSelPoint = static_cast<int>(m_outline.size()) - 1;
    return static_cast<int>(m_outline.size());
}

int ShapeModel::RemoveOutlinePoint(int index)
{
    if (m_outline.empty())
        return 0;
    // A negative index compares as a huge unsigned one: the last point goes.
    const auto at = std::min(static_cast<std::size_t>(static_cast<unsigned>(index)), m_outline.size() - 1);
    removeShifting(m_outline, at);
    removeShifting(m_outlineRed, at);
    removeShifting(m_outlineGreen, at);
    removeShifting(m_outlineBlue, at);
    removeShifting(m_outlineFixed, at);
    int& sel = doc_.m_nSelPoint;
    // A selection of -1 stays -1, the removed index clears it, and any other selection moves down
    // one; e.g. sel 3, index 1 gives 2.
    sel = (sel == -1 || sel == index) ? -1 : sel - 1;
    return static_cast<int>(m_outline.size());
}

// Removal plus a save of the current shape's file, which RemoveOutlinePoint alone does not do.
int ShapeModel::DeleteOutlinePoint(int index)
{
    const int n = RemoveOutlinePoint(index);
    WritePointSetFile(doc_.m_nCurShape);
    return n;
}

int ShapeModel::InsertOutlinePoint(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue, int fixed,
                                   int index)
{
    const int n = static_cast<int>(m_outline.size());
    // index == n appends at the end; any index outside 0..n changes nothing and returns the old
    // count.
    if (index < 0 || index > n)
        return n;
    const auto at = static_cast<std::size_t>(index);
    m_outline.insert(m_outline.begin() + index, {x, y});
    m_outlineRed.insert(m_outlineRed.begin() + index, red);
    m_outlineGreen.insert(m_outlineGreen.begin() + index, green);
    m_outlineBlue.insert(m_outlineBlue.begin() + index, blue);
    m_outlineFixed.insert(m_outlineFixed.begin() + static_cast<std::ptrdiff_t>(at), fixed);
    doc_.m_nSelPoint = index;
    WritePointSetFile(doc_.m_nCurShape);
    return n + 1;
}

void ShapeModel::MoveOutlinePoint(int index, int x, int y)
{
    // Out-of-range indexes are ignored, and no file is written for them.
    if (!isOutlinePoint(index))
        return;
    m_outline[static_cast<std::size_t>(index)] = {x, y};
    WritePointSetFile(doc_.m_nCurShape);
}

void ShapeModel::SetOutlinePointColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    if (!isOutlinePoint(index))
        return;
    const auto i = static_cast<std::size_t>(index);
    m_outlineRed[i] = red;
    m_outlineGreen[i] = green;
    m_outlineBlue[i] = blue;
    WritePointSetFile(doc_.m_nCurShape);
}

void ShapeModel::ClearCurrentOutline()
{
    // Removing index i of a shrinking list, for i = 0 to n - 1: the first
    // half goes from the front, then the last point each time; every point
    // goes either way. Only the selection depends on the order, so it alone
    // is stepped as each removal would move it.
    const std::size_t n = m_outline.size();
    int& sel = doc_.m_nSelPoint;
    // For a selection inside the outline the loop always ends at -1; e.g. n 4, sel 2 steps to 1,
    // then 0, then -1.
    for (std::size_t i = 0; i < n && sel != -1; ++i)
        sel = sel == static_cast<int>(i) ? -1 : sel - 1;
    for (auto* v : {&m_outlineRed, &m_outlineGreen, &m_outlineBlue})
        v->clear();
    m_outline.clear();
    m_outlineFixed.clear();
}

void ShapeModel::DeleteCurrentOutline()
{
    // Deleting index i for i = 0 to n - 1 (each deletion saved) ends with
    // an empty outline in the file: the removals are ClearCurrentOutline's,
    // and the file is written once, as the last deletion writes it.
    if (m_outline.empty())
        return;
    ClearCurrentOutline();
    WritePointSetFile(doc_.m_nCurShape);
}

int ShapeModel::CountFixedPoints() const
{
    // Only entries equal to 1 are counted; any other nonzero fixed value is not.
    return static_cast<int>(std::count(m_outlineFixed.begin(), m_outlineFixed.end(), 1));
}

// Writes no file and leaves the point selection alone.
void ShapeModel::AppendGradientPoint(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    m_gradientPoints.push_back({x, y});
    m_gradientRed.push_back(red);
    m_gradientGreen.push_back(green);
    m_gradientBlue.push_back(blue);
}

int ShapeModel::RemoveGradientPoint(int index)
{
    if (m_gradientPoints.empty())
        return 0;
    // Clamped the same way as outline removal: a negative or too-large index removes the last
    // gradient point.
    const auto at = std::min(static_cast<std::size_t>(static_cast<unsigned>(index)), m_gradientPoints.size() - 1);
    removeShifting(m_gradientPoints, at);
    removeShifting(m_gradientRed, at);
    removeShifting(m_gradientGreen, at);
    removeShifting(m_gradientBlue, at);
    return static_cast<int>(m_gradientPoints.size());
}

void ShapeModel::ClearGradientPoints()
{
    // Removing index i of a shrinking list for i = 0 to m - 1 removes every
    // point and touches nothing else: the vectors are emptied at once, so a
    // gradient of any length costs its length, not its square.
    for (auto* v : {&m_gradientRed, &m_gradientGreen, &m_gradientBlue})
        v->clear();
    m_gradientPoints.clear();
}

void ShapeModel::MoveGradientPoint(int index, int x, int y)
{
    // Out-of-range indexes are ignored, and no file is written for them.
    if (index < 0 || static_cast<std::size_t>(index) >= m_gradientPoints.size())
        return;
    m_gradientPoints[static_cast<std::size_t>(index)] = {x, y};
    WritePointSetFile(doc_.m_nCurShape);
}

void ShapeModel::UpdateGradientBarLengths()
{
    // The bar lengths need points 0, 1 and 2; with fewer, the host keeps the lengths it had.
    if (m_gradientPoints.size() < 3)
        return;
    auto length = [](platform::Point a, platform::Point b) { return SegmentLength(b.x, b.y, a.x, a.y); };
    shapeHost().setGradientBarLengths(length(m_gradientPoints[0], m_gradientPoints[1]),
                                      length(m_gradientPoints[1], m_gradientPoints[2]));
}

void ShapeModel::BuildGradientBarRegion()
{
    if (m_gradientPoints.size() < 3)
        return;
    // The hexagon is built round the segment from gradient point 2 to point 0; doc_.m_ptEdge must
    // have room for every vertex it returns.
    const platform::Point segment[2] = {m_gradientPoints[2], m_gradientPoints[0]};
    const EdgeHexagon v = EdgeHexagonVertices(segment, 0, 1);
    std::copy(v.begin(), v.end(), doc_.m_ptEdge);
    doc_.m_rgnEdge = platform::PolygonRegion(std::span<const platform::Point>(v.data(), v.size()));
}

// ---- The shape set -------------------------------------------------------------

void ShapeModel::appendShapeAttributes(const std::string& name, const DocColor& fill, int visible, int drawPoints,
                                       int gradientType)
{
    // Each per-shape vector gets exactly one entry, and the name gets one too, so all stay the
    // same length; the new shape takes the highest number.
    doc_.m_shapeNames.push_back(name);
    m_shapeRed.push_back(fill.red);
    m_shapeGreen.push_back(fill.green);
    m_shapeBlue.push_back(fill.blue);
    m_shapeVisible.push_back(visible);
    m_shapeDrawPoints.push_back(drawPoints);
    m_shapeGradientType.push_back(gradientType);
}

void ShapeModel::clearShapeAttributes()
{
    doc_.m_shapeNames.clear();
    m_shapeVisible.clear();
    m_shapeRed.clear();
    m_shapeGreen.clear();
    m_shapeBlue.clear();
    m_shapeGradientType.clear();
    m_shapeDrawPoints.clear();
}

std::unique_ptr<CFwImage> ShapeModel::MakeCanvasImage(int width, int height)
{
    // A zero or negative size gives no image, and CreateCanvasImage then leaves the document
    // without a canvas.
    if (width < 1 || height < 1)
        return nullptr;
    auto image = std::make_unique<CFwImage>();
    image->width = width;
    image->height = height;
    image->bytesPerPixel = 3;
    image->bitCount = 24;
    // All three planes are 24-bit and filled with 255 in every byte, so each new canvas starts
    // white.
    for (Plane* plane : {&image->backPixels, &image->dispPixels, &image->overPixels}) {
        *plane = Plane::allocate(width, height, false);
        std::memset(plane->data(), 255, plane->size());
    }
    return image;
}

void ShapeModel::CreateCanvasImage(int width, int height)
{
    // The old canvas goes before the new one is made: the two are never held at once.
    doc_.m_pImage.reset();
    doc_.m_pImage = MakeCanvasImage(width, height);
}

// Builds shape 0 on an empty shape set: its attributes, a fresh file, its list row and selection,
// then three gradient points along the diagonal and an outline on the canvas corners.
void ShapeModel::CreateBaseShape(int w, int h)
{
    ClearCurrentOutline();
    ClearGradientPoints();
    appendShapeAttributes("背景", doc_.m_backColor, 1, 0, 0);
    // The list selection reads the new index's file: a file left there by an
    // earlier shape must not come back as this shape's points.
    DeletePointSetFile(shapeCount() - 1);
    ShapeHost& host = shapeHost();
    AddShapeRow(shapeCount() - 1);
    host.SetListSel(rowOfShape(shapeCount() - 1));
    host.SelectShapeFromList();
    doc_.m_nCurShape = shapeCount() - 1;

    const DocColor& c = doc_.m_backColor;
    // E.g. w 800, h 600 gives gradient points (10,10), (400,300) and (790,590).
    AppendGradientPoint(10, 10, c.red, c.green, c.blue);
    AppendGradientPoint(w / 2, h / 2, c.red, c.green, c.blue);
    AppendGradientPoint(w - 10, h - 10, c.red, c.green, c.blue);
    UpdateGradientBarLengths();
    for (platform::Point p : {platform::Point{0, 0}, {0, h}, {w, h}, {w, 0}})
        AppendOutlinePoint(p.x, p.y, 0, 0, 0, 0);
    // Each AppendOutlinePoint selected its new point; the base shape starts with none selected.
    doc_.m_nSelPoint = -1;
    WritePointSetFile(doc_.m_nCurShape);
}

// Records the shape being left and its grown handle box before its outline is cleared, so
// finishObjectShape can repaint where the old handles were drawn.
ShapeModel::LeftShape ShapeModel::addObjectShape(const std::string& namePrefix, int drawPoints)
{
    ShapeHost& host = shapeHost();
    host.InvalidateGradientBar();
    const LeftShape left{doc_.m_nCurShape, grownBox(m_outline, host.handleHalf() + 1)};
    ClearCurrentOutline();
    ClearGradientPoints();

    // The counter is advanced before the name is built, so the suffix is the new count; e.g.
    // counter 7 gives prefix + "8".
    advancePointFileCount();
    appendShapeAttributes(namePrefix + std::to_string(doc_.m_nPointFileCount), doc_.m_objectColor, 1, drawPoints, 0);
    // As in CreateBaseShape: no stale file may be read for the new index.
    DeletePointSetFile(shapeCount() - 1);
    AddShapeRow(shapeCount() - 1);
    host.SetListSel(rowOfShape(shapeCount() - 1));
    host.SelectShapeFromList();
    doc_.m_nCurShape = shapeCount() - 1;
    return left;
}

void ShapeModel::AddNewShape()
{
    ShapeHost& host = shapeHost();
    const LeftShape left = addObjectShape("図形 - ", 1);

    const platform::Rect client = host.clientRect();
    const platform::Point scroll = host.scrollPosition();
    // The client centre plus the scroll position is the view centre in canvas coordinates; e.g.
    // client 0,0,600,400 with scroll 0,0 gives (300,200) and a square from (250,150) to (350,250).
    const platform::Point c{(client.left + client.right) / 2 + scroll.x, (client.top + client.bottom) / 2 + scroll.y};
    for (platform::Point d : {platform::Point{-50, -50}, {-50, 50}, {50, 50}, {50, -50}})
        AppendOutlinePoint(c.x + d.x, c.y + d.y, 0, 0, 0, 0);
    finishObjectShape(left, c, scroll);
}

void ShapeModel::finishObjectShape(const LeftShape& left, platform::Point c, platform::Point scroll)
{
    const DocColor& o = doc_.m_objectColor;
    // Gradient points at c - 40, c and c + 40 on both axes, in the object colour, then the whole
    // shape is saved.
    for (int d : {-40, 0, 40})
        AppendGradientPoint(c.x + d, c.y + d, o.red, o.green, o.blue);
    UpdateGradientBarLengths();
    WritePointSetFile(doc_.m_nCurShape);
    // Old handles are repainted unless the shape left behind was the base shape or had no outline.
    if (left.shape != 0 && left.handles)
        shapeHost().InvalidateRect(offsetRect(*left.handles, {-scroll.x, -scroll.y}), true);
    doc_.m_nSelPoint = -1;
}

void ShapeModel::OnResetShapeSet()
{
    // m_bBusy also makes OnSelchangeList return at once, so list selections made during the reset
    // do not load a shape.
    if (doc_.m_bBusy)
        return;
    ShapeHost& host = shapeHost();
    doc_.m_bAutoRender = 1;
    // Runs while m_nCurShape still names the old shape, so an empty outline is written to that
    // shape's file before the set is rebuilt.
    DeleteCurrentOutline();
    doc_.m_bBusy = 1;
    host.setDisplayMode(kDisplayComposed);
    const int w = host.canvasWidth(), h = host.canvasHeight();
    CreateCanvasImage(w, h);
    clearShapeAttributes();
    host.ResetList();
    // No shape is current until CreateBaseShape makes shape 0 current.
    doc_.m_nCurShape = -1;
    CreateBaseShape(w, h);
    CompositeShapesAbove(0);
    // Shape 0 was added with the background colour; after compositing, its fill is set to white
    // before it is rendered and saved.
    m_shapeRed[0] = m_shapeGreen[0] = m_shapeBlue[0] = 255;
    RenderBaseShape();
    WritePointSetFile(doc_.m_nCurShape);
    doc_.m_nEditPending = 0;
    host.setOutlineClosed(1);
    doc_.m_bBusy = 0;
}

// ---- The shape list rows ---------------------------------------------------------

std::string ShapeModel::MakeShapeRowText(int i) const
{
    // Indexes that are not shapes give an empty string; otherwise a visibility mark, three spaces,
    // then the name.
    if (!isShape(i))
        return {};
    const auto at = static_cast<std::size_t>(i);
    return std::string(m_shapeVisible[at] ? "○" : "×") + "   " + doc_.m_shapeNames[at];
}

// The shape rows are the bottom rows of the list, shape 0 lowest; the rows
// the region and work-image commands add at the top stay above them.
void ShapeModel::AddShapeRow(int i)
{
    ShapeHost& host = shapeHost();
    // E.g. with two top rows and shapes 0 to 2 (five rows), shape 3 goes in at row 5 - 3 = 2,
    // above shape 2; negative positions are clamped to 0.
    host.InsertListItem(MakeShapeRowText(i), std::max(0, host.GetListItemCount() - i));
}

int ShapeModel::rowOfShape(int k) const
{
    // E.g. four rows: shape 0 is row 3, the bottom row.
    return shapeHost().GetListItemCount() - k - 1;
}

int ShapeModel::shapeOfRow(int row) const
{
    // A negative row (no selection) or a row above the shape rows gives -1.
    const int k = shapeHost().GetListItemCount() - row - 1;
    return row >= 0 && isShape(k) ? k : -1;
}

void ShapeModel::OnSelchangeList()
{
    if (doc_.m_bBusy)
        return;
    ShapeHost& host = shapeHost();
    host.confirmPendingWheelEdit();
    const int k = shapeOfRow(host.GetListSel());
    if (k < 0)
        return;
    const int oldShape = doc_.m_nCurShape;
    // The old shape's handle box is taken before its points are replaced, so the old handles can
    // be repainted afterwards.
    const int grow = host.handleHalf() + 1;
    const std::optional<platform::Rect> boxA = grownBox(m_outline, grow);
    host.InvalidateGradientBar();

    doc_.m_nCurShape = k;
    if (buildingInOrder_)
        AddShapeToBackLayer(k - 1);
    else
        CompositeShapes(k);
    CompositeShapesAbove(k);
    // A shape whose file is missing or damaged shows no points, rather than
    // keeping the previous shape's, which the next edit would write into it.
    if (!ReadShapePointFile(k, false))
        setWorkingCopy(ShapeGeometry{});

    const std::optional<platform::Rect> boxB = grownBox(m_outline, grow);
    host.InvalidateGradientBar();
    // While loading, the working copy is replaced but nothing is repainted.
    if (loading_)
        return;
    const platform::Point scroll = host.scrollPosition();
    // The old handles are repainted unless the old shape was the base shape; the new ones unless
    // the new shape is the base or the same shape.
    if (boxA && oldShape != 0)
        host.InvalidateRect(offsetRect(*boxA, {-scroll.x, -scroll.y}), true);
    if (boxB && k != 0 && k != oldShape)
        host.InvalidateRect(offsetRect(*boxB, {-scroll.x, -scroll.y}), true);
}

// ---- Point commands ------------------------------------------------------------------

void ShapeModel::OnAddPoint()
{
    const int s = doc_.m_nSelPoint;
    if (!isOutlinePoint(s))
        return;
    const auto i = static_cast<std::size_t>(s);
    // The copy is inserted at the selected index, so the two coincide and the selection (now the
    // copy) stays at s; the insert saves the file.
    InsertOutlinePoint(m_outline[i].x, m_outline[i].y, m_outlineRed[i], m_outlineGreen[i], m_outlineBlue[i],
                       m_outlineFixed[i], s);
}

void ShapeModel::OnPointColor()
{
    const int s = doc_.m_nSelPoint;
    if (!isOutlinePoint(s))
        return;
    const auto i = static_cast<std::size_t>(s);
    ShapeHost& host = shapeHost();
    // The chooser opens on the point's current colour; cancelling leaves the point and its file
    // unchanged.
    const std::optional<DocColor> chosen = host.chooseColor({m_outlineRed[i], m_outlineGreen[i], m_outlineBlue[i]});
    if (!chosen)
        return;
    SetOutlinePointColor(s, chosen->red, chosen->green, chosen->blue);
    host.InvalidateRect(host.GetPointHandleRect(s), true);
}

// Empties the working copy and clears the selection but writes no file, so the shape's file keeps
// its points.
void ShapeModel::OnDeleteAllPoints()
{
    ShapeGeometry empty;
    empty.gradientType = 0;
    setWorkingCopy(std::move(empty));
    doc_.m_nSelPoint = -1;
    // The canvas as it shows now becomes the work image's over and display
    // planes; only a work image of the canvas's size takes it.
    CFwImage* canvas = doc_.m_pImage.get();
    CFwImage* work = doc_.m_pWorkImage.get();
    if (canvas && work && !canvas->IsDispEmpty() && work->width == canvas->width && work->height == canvas->height) {
        work->overPixels = canvas->dispPixels.clone();
        work->dispPixels = canvas->dispPixels.clone();
    }
    ShapeHost& host = shapeHost();
    host.Invalidate(true);
    doc_.m_bAutoRender = 1;
    host.setOutlineClosed(0);
}

void ShapeModel::OnClearShapeOutline()
{
    // Unlike DeleteCurrentOutline this saves even when the outline is already empty; gradient
    // points are kept.
    ClearCurrentOutline();
    WritePointSetFile(doc_.m_nCurShape);
    ShapeHost& host = shapeHost();
    host.Invalidate(true);
    host.setOutlineClosed(0);
}

void ShapeModel::OnCopyPointCoords()
{
    if (isOutlinePoint(doc_.m_nSelPoint))
        doc_.m_copiedPoint = m_outline[static_cast<std::size_t>(doc_.m_nSelPoint)];
}

void ShapeModel::OnPastePointCoords()
{
    // Pasting changes only the working outline and writes no file.
    if (!isOutlinePoint(doc_.m_nSelPoint) || !OnUpdatePastePointCoords())
        return;
    m_outline[static_cast<std::size_t>(doc_.m_nSelPoint)] = doc_.m_copiedPoint;
    shapeHost().Invalidate(true);
}

bool ShapeModel::OnUpdatePastePointCoords() const
{
    // -1 in either coordinate means nothing has been copied.
    return doc_.m_copiedPoint.x != -1 && doc_.m_copiedPoint.y != -1;
}

void ShapeModel::OnFixPoint()
{
    const int s = doc_.m_nSelPoint;
    if (!isOutlinePoint(s))
        return;
    m_outlineFixed[static_cast<std::size_t>(s)] = 1;
    WritePointSetFile(doc_.m_nCurShape);
    // The handle is repainted only when the current shape draws its points.
    if (isShape(doc_.m_nCurShape) && m_shapeDrawPoints[static_cast<std::size_t>(doc_.m_nCurShape)])
        shapeHost().InvalidatePointHandle(s);
}

void ShapeModel::OnUnfixPoint()
{
    const int s = doc_.m_nSelPoint;
    if (!isOutlinePoint(s))
        return;
    m_outlineFixed[static_cast<std::size_t>(s)] = 0;
    WritePointSetFile(doc_.m_nCurShape);
    if (isShape(doc_.m_nCurShape) && m_shapeDrawPoints[static_cast<std::size_t>(doc_.m_nCurShape)])
        shapeHost().InvalidatePointHandle(s);
}

// ---- Working copy ------------------------------------------------------------------

ShapeGeometry ShapeModel::workingCopy() const
{
    ShapeGeometry g;
    g.outline = m_outline;
    g.outlineRed = m_outlineRed;
    g.outlineGreen = m_outlineGreen;
    g.outlineBlue = m_outlineBlue;
    g.outlineFixed = m_outlineFixed;
    // gradientType comes from the current shape's attribute, or 0 when no shape is current.
    g.gradientType = isShape(doc_.m_nCurShape) ? m_shapeGradientType[static_cast<std::size_t>(doc_.m_nCurShape)] : 0;
    g.gradientPoints = m_gradientPoints;
    g.gradientRed = m_gradientRed;
    g.gradientGreen = m_gradientGreen;
    g.gradientBlue = m_gradientBlue;
    return g;
}

// The counter stays at INT_MAX once it is there, but it is still written to the profile on every
// call.
void ShapeModel::advancePointFileCount()
{
    // A counter loaded from a document file can already stand at the top.
    if (doc_.m_nPointFileCount < std::numeric_limits<int>::max())
        doc_.m_nPointFileCount += 1;
    platform::profile().writeInt(kCounterSection, kCounterKey, doc_.m_nPointFileCount);
}

// The geometry's gradientType is not taken, and the point selection is left as it was.
void ShapeModel::setWorkingCopy(ShapeGeometry&& g)
{
    m_outline = std::move(g.outline);
    m_outlineRed = std::move(g.outlineRed);
    m_outlineGreen = std::move(g.outlineGreen);
    m_outlineBlue = std::move(g.outlineBlue);
    m_outlineFixed = std::move(g.outlineFixed);
    m_gradientPoints = std::move(g.gradientPoints);
    m_gradientRed = std::move(g.gradientRed);
    m_gradientGreen = std::move(g.gradientGreen);
    m_gradientBlue = std::move(g.gradientBlue);
}

// ---- Stacking order and hiding ----------------------------------------------------

bool ShapeModel::SwapShapes(int a, int b)
{
    if (!isShape(a) || !isShape(b))
        return false;
    if (a == b)
        return true;
    namespace fs = std::filesystem;
    const int c = shapeCount();
    const fs::path fa = GetPointSetFileName(a), fb = GetPointSetFileName(b);
    // Numbers from c + 100000 up lie above every shape index. E.g. a 1, b 3, c 5: file 1 goes to
    // 100006, file 3 to 100005, 100006 to 3, and 100005 to 1.
    const fs::path ta = GetPointSetFileName(c + 100001), tb = GetPointSetFileName(c + 100000);
    // Each failure undoes the renames before it, so that no file is left
    // under a temporary name or another shape's number.
    std::error_code ec;
    fs::rename(fa, ta, ec);
    if (ec)
        return false;
    fs::rename(fb, tb, ec);
    if (ec) {
        fs::rename(ta, fa, ec);
        return false;
    }
    fs::rename(ta, fb, ec);
    if (ec) {
        fs::rename(tb, fb, ec);
        fs::rename(ta, fa, ec);
        return false;
    }
    fs::rename(tb, fa, ec);
    if (ec) {
        fs::rename(fb, ta, ec);
        fs::rename(tb, fb, ec);
        fs::rename(ta, fa, ec);
        return false;
    }
    // The attributes are swapped only after all four renames succeed, so the list and the files
    // stay matched.
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    std::swap(m_shapeVisible[ua], m_shapeVisible[ub]);
    std::swap(m_shapeDrawPoints[ua], m_shapeDrawPoints[ub]);
    std::swap(doc_.m_shapeNames[ua], doc_.m_shapeNames[ub]);
    std::swap(m_shapeRed[ua], m_shapeRed[ub]);
    std::swap(m_shapeGreen[ua], m_shapeGreen[ub]);
    std::swap(m_shapeBlue[ua], m_shapeBlue[ub]);
    std::swap(m_shapeGradientType[ua], m_shapeGradientType[ub]);
    // A new stacking order is a change the document file has not seen.
    doc_.SetModifiedFlag();
    return true;
}

void ShapeModel::SetCurrentShapeHidden(bool show)
{
    ShapeHost& host = shapeHost();
    const platform::Point canvas = shape_layers::canvasSizeOf(*this);
    const std::vector<platform::Point> plane = shape_layers::planePolygon(m_outline, canvas.y);
    const platform::PolygonRegion oldRegion = shape_layers::canvasRegion(plane, canvas.x, canvas.y);
    const std::optional<platform::Rect> oldBox = shape_layers::boundsOf(plane);
    const int grow = host.handleHalf() + 1;
    const std::optional<platform::Rect> oldClientBox = grownBox(m_outline, grow);
    // Moving every point 20000 along both axes pushes the shape away to hide it, and moving it
    // back by -20000 shows it; m_shapeVisible is not changed here.
    const int delta = show ? -20000 : 20000;
    for (platform::Point& p : m_outline)
        p = {addSaturated(p.x, delta), addSaturated(p.y, delta)};
    // The gradient bar is invalidated while its points are at the visible place: before they move
    // when hiding, after they move when showing.
    if (!show)
        host.InvalidateGradientBar();
    for (platform::Point& p : m_gradientPoints)
        p = {addSaturated(p.x, delta), addSaturated(p.y, delta)};
    if (show)
        host.InvalidateGradientBar();
    WritePointSetFile(doc_.m_nCurShape);
    const platform::Point scroll = host.scrollPosition();
    if (const std::optional<platform::Rect> box = grownBox(m_outline, grow))
        host.InvalidateRect(offsetRect(*box, {-scroll.x, -scroll.y}), true);
    // The region and box from before the move let the renderer redraw where the shape used to be.
    RenderAfterTransform(&oldRegion, oldBox ? &*oldBox : nullptr);
    if (oldClientBox)
        host.InvalidateRect(offsetRect(*oldClientBox, {-scroll.x, -scroll.y}), true);
}

int ShapeModel::SelectShapeAt(int x, int y, double zoom, int scrollX, int scrollY, bool invalidate)
{
    // View to canvas coordinates; e.g. x 100, zoom 2, scrollX 30 gives 80.
    const int cx = platform::truncToInt(x / zoom + scrollX), cy = platform::truncToInt(y / zoom + scrollY);
    // Only the pixel asked about is looked at: the answer is the same, and
    // an outline of any size or number of edges costs one row.
    const platform::Rect pixel{cx, cy, cx < INT_MAX ? cx + 1 : cx, cy < INT_MAX ? cy + 1 : cy};
    // Shapes are tried from the highest index down, so the topmost hit wins; each try loads that
    // shape's file into the working vectors, which then hold the hit shape.
    for (int i = shapeCount() - 1; i >= 0; --i) {
        if (ReadPointSetFile(GetPointSetFileName(i), invalidate) &&
            platform::PolygonRegion(std::span<const platform::Point>(m_outline.data(), m_outline.size()), pixel)
                .contains(cx, cy))
            return i;
        // A shape that misses, or whose file cannot be read, leaves no points behind; after a full
        // miss the working copy is empty.
        ClearCurrentOutline();
        ClearGradientPoints();
    }
    return -1;
}
