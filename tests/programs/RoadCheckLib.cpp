/*
 * Implements the road check's file readers and geometry. Multi-byte values are assembled byte by
 * byte in little-endian order by le32 and leDouble, so results do not depend on the host's byte
 * order. readRaw and readPoints check sizes before reading rows or points and put the reason in
 * `why`, while decodeRecord trusts its caller to pass 80 bytes. The polygon functions share one
 * edge loop in which j trails i and starts at the last vertex, so the closing edge is included.
 * placeOnCanvas maps each canvas pixel back into the crop, so upscaling leaves no gaps.
 */
#include "RoadCheckFiles.h"
#include "RoadCheckGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace road {

namespace {

// Byte `at` ends up least significant, so 01 00 00 00 gives 1. The caller must make sure bytes
// at..at+3 exist.
std::int32_t le32(const std::string& b, std::size_t at)
{
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(u);
}

// Same assembly over eight bytes; memcpy then reinterprets the bit pattern as a double without
// breaking aliasing rules.
double leDouble(const std::string& b, std::size_t at)
{
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

} // namespace

std::optional<std::string> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reaching end of file sets eof and fail, which is expected; only bad() marks a real read
    // error.
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::optional<Raw> readRaw(const std::string& path, std::string& why)
{
    const std::optional<std::string> bytes = readBytes(path);
    if (!bytes) {
        why = "cannot be read";
        return std::nullopt;
    }
    if (bytes->size() < 8) {
        why = "shorter than its header (" + std::to_string(bytes->size()) + " bytes)";
        return std::nullopt;
    }
    Raw r;
    r.width = le32(*bytes, 0);
    r.height = le32(*bytes, 4);
    // These bounds keep width * 24 within int and stride * height far from size_t overflow.
    if (r.width < 1 || r.width > 30000 || r.height < 1 || r.height > 30000) {
        why = "size " + std::to_string(r.width) + " x " + std::to_string(r.height) + " out of range";
        return std::nullopt;
    }
    // Each row is padded to a multiple of 4 bytes: bits are rounded up to whole 32-bit words, then
    // turned into bytes. For width 5: 120 + 31 = 151, >> 3 = 18, & ~3 = 16, so 15 pixel bytes are
    // padded to 16.
    r.stride = ((static_cast<std::size_t>(r.width) * 24 + 31) >> 3) & ~static_cast<std::size_t>(3);
    const std::size_t need = 8 + r.stride * static_cast<std::size_t>(r.height);
    // The size must match exactly, so a longer file is rejected as well as a shorter one.
    if (bytes->size() != need) {
        why = std::to_string(bytes->size()) + " bytes, a " + std::to_string(r.width) + " x " +
              std::to_string(r.height) + " raw picture has " + std::to_string(need);
        return std::nullopt;
    }
    r.rows.assign(bytes->begin() + 8, bytes->end());
    return r;
}

std::optional<std::vector<Pt>> readPoints(const std::string& bytes, bool exactColours, std::string& why)
{
    if (bytes.size() < 8 || bytes.compare(0, 4, "IJIE") != 0) {
        why = "no \"IJIE\" magic";
        return std::nullopt;
    }
    const std::int32_t n = le32(bytes, 4);
    // n is checked for a negative value before the cast. The size check guarantees that the loop
    // below can read all 8n point bytes.
    if (n < 0 || bytes.size() < 8 + 8 * static_cast<std::size_t>(n)) {
        why = "count " + std::to_string(n) + " does not fit " + std::to_string(bytes.size()) + " bytes";
        return std::nullopt;
    }
    // 11 bytes per point: the 8 coordinate bytes read below plus 3 more that this reader skips.
    if (exactColours && bytes.size() != 8 + 11 * static_cast<std::size_t>(n)) {
        why = std::to_string(bytes.size()) + " bytes for " + std::to_string(n) + " points, expected " +
              std::to_string(8 + 11 * n);
        return std::nullopt;
    }
    std::vector<Pt> pts(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < pts.size(); ++i)
        pts[i] = {le32(bytes, 8 + 8 * i), le32(bytes, 12 + 8 * i)};
    return pts;
}

// No length check is made; the last field is the double at offset 72, so b needs at least 80
// bytes.
Record decodeRecord(const std::string& b)
{
    Record r;
    r.refA = le32(b, 0);
    r.refB = le32(b, 4);
    r.importDistance = leDouble(b, 8);
    r.currentDistance = leDouble(b, 16);
    r.flipH = le32(b, 24);
    r.flipV = le32(b, 28);
    r.importAngle = leDouble(b, 32);
    r.currentAngle = leDouble(b, 40);
    r.totalRotation = leDouble(b, 48);
    r.centre = {le32(b, 56), le32(b, 60)};
    r.canvasWidth = le32(b, 64);
    r.canvasHeight = le32(b, 68);
    r.opacity = leDouble(b, 72);
    return r;
}

std::optional<HistoryDump> readHistory(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    HistoryDump d;
    std::string line;
    while (std::getline(in, line)) {
        // Dropping a trailing CR lets files with CRLF line endings parse the same way.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // rfind at position 0 works as a prefix test. A later "selected:" line overwrites an
        // earlier one, atoi yields 0 for text that is not a number, and other lines are ignored.
        if (line.rfind("row: ", 0) == 0)
            d.rows.push_back(line.substr(5));
        else if (line.rfind("selected: ", 0) == 0)
            d.selected = std::atoi(line.c_str() + 10);
    }
    return d;
}

// ---- Geometry ----------------------------------------------------------------------

long long Grid::count() const
{
    // Cells only ever hold 0 or 1 because set writes nothing else.
    return std::count(cells.begin(), cells.end(), static_cast<unsigned char>(1));
}

bool insidePolygon(const std::vector<Pt>& poly, double x, double y)
{
    bool in = false;
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // The half-open test skips horizontal edges, which avoids dividing by zero, and counts a
        // vertex on the ray only once. The flag toggles for each crossing to the right of x.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

double edgeDistance(const std::vector<Pt>& poly, double x, double y)
{
    // An empty polygon returns this sentinel.
    double best = 1e300;
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double ax = poly[j].x, ay = poly[j].y, bx = poly[i].x, by = poly[i].y;
        const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
        // t is the point's projection onto the edge, clamped to the segment; a zero-length edge
        // measures to its endpoint.
        double t = len2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - (ax + t * vx), y - (ay + t * vy)));
    }
    return best;
}

void polygonCentroid(const std::vector<Pt>& poly, double& cx, double& cy)
{
    double a = 0, sx = 0, sy = 0;
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        // Shoelace sums: a is twice the signed area, so sx / (3a) is the centroid. The sign
        // cancels, so either winding direction works.
        const double cross = static_cast<double>(poly[j].x) * poly[i].y - static_cast<double>(poly[i].x) * poly[j].y;
        a += cross;
        sx += (poly[j].x + poly[i].x) * cross;
        sy += (poly[j].y + poly[i].y) * cross;
    }
    // The zero-area fallback averages the vertices; max(n, 1) makes an empty polygon give (0, 0).
    if (std::fabs(a) < 1e-9) {
        cx = cy = 0;
        for (const Pt& p : poly)
            cx += p.x, cy += p.y;
        cx /= std::max<std::size_t>(n, 1), cy /= std::max<std::size_t>(n, 1);
        return;
    }
    cx = sx / (3 * a);
    cy = sy / (3 * a);
}

Grid rasterise(const std::vector<Pt>& poly, int width, int height, int originX, int originY)
{
    Grid g(width, height);
    if (poly.size() < 3)
        return g;
    std::vector<double> xs;
    for (int y = 0; y < height; ++y) {
        // Crossings of the row's centre line, then the spans between pairs.
        const double cy = originY + y + 0.5;
        xs.clear();
        const std::size_t n = poly.size();
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const double yi = poly[i].y, yj = poly[j].y;
            if ((yi > cy) != (yj > cy))
                xs.push_back((poly[j].x - poly[i].x) * (cy - yi) / (yj - yi) + poly[i].x);
        }
        // Sorted crossings pair up into spans in even-odd fashion. The square drawn twice gives 2,
        // 2, 6, 6, whose spans [2,2] and [6,6] each come out empty.
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            // A pixel is filled when its centre x + 0.5 is at or right of the left crossing and
            // strictly left of the right one. For the 2..6 rectangle: x0 = ceil(1.5) = 2 and x1 =
            // ceil(5.5) - 1 = 5, which gives four pixels per row.
            const int x0 = std::max(0, static_cast<int>(std::ceil(xs[k] - originX - 0.5)));
            const int x1 = std::min(width - 1, static_cast<int>(std::ceil(xs[k + 1] - originX - 0.5)) - 1);
            for (int x = x0; x <= x1; ++x)
                g.set(x, y, true);
        }
    }
    return g;
}

Grid dilate(const Grid& g, int radius)
{
    // Chebyshev dilation is done separably, a horizontal pass and then a vertical one, at 2r+1
    // steps per cell per pass.
    Grid rows(g.width, g.height), out(g.width, g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.get(x, y))
                for (int d = -radius; d <= radius; ++d)
                    if (x + d >= 0 && x + d < g.width)
                        rows.set(x + d, y, true);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (rows.get(x, y))
                for (int d = -radius; d <= radius; ++d)
                    if (y + d >= 0 && y + d < g.height)
                        out.set(x, y + d, true);
    return out;
}

double intersectionOverUnion(const Grid& a, const Grid& b)
{
    long long both = 0, any = 0;
    // Cells are compared by index over the shorter of the two grids.
    for (std::size_t i = 0; i < a.cells.size() && i < b.cells.size(); ++i) {
        both += a.cells[i] && b.cells[i];
        any += a.cells[i] || b.cells[i];
    }
    return any ? static_cast<double>(both) / static_cast<double>(any) : 0.0;
}

Grid placeOnCanvas(const Grid& fish, const Placement& p, int canvasWidth, int canvasHeight)
{
    Grid out(canvasWidth, canvasHeight);
    // A zero, negative or NaN scale gives an empty canvas and avoids dividing by it.
    if (!(p.scale > 0))
        return out;
    const double c = std::cos(p.clockwise), s = std::sin(p.clockwise);
    for (int Y = 0; Y < canvasHeight; ++Y)
        for (int X = 0; X < canvasWidth; ++X) {
            // This reverses the forward order: the mirror is undone first, then the turn. For a
            // clockwise quarter turn, canvas (10, 11) gives q = (0.5, 1.5), r = (1.5, -0.5) and u
            // = (3.5, 0.5), which is cell (3, 0).
            double qx = X + 0.5 - p.centreX, qy = Y + 0.5 - p.centreY;
            if (p.flipH)
                qx = -qx;
            if (p.flipV)
                qy = -qy;
            // Undo the clockwise turn (y down): turn anticlockwise.
            const double rx = qx * c + qy * s, ry = -qx * s + qy * c;
            const double ux = rx / p.scale + fish.width / 2.0, uy = ry / p.scale + fish.height / 2.0;
            // floor sends -0.5 to -1, which get rejects; truncating it would land on column 0.
            const int ix = static_cast<int>(std::floor(ux)), iy = static_cast<int>(std::floor(uy));
            if (fish.get(ix, iy))
                out.set(X, Y, true);
        }
    return out;
}

}  // namespace road
