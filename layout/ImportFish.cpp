#include "ImportFish.h"

#include "CFwImage.h"
#include "MessageSink.h"
#include "Numeric.h"
#include "Profile.h"
#include "ShapeHost.h"
#include "ShapeModel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// The exact square of the distance of two int points (up to 2^65).
unsigned __int128 squaredDistance(platform::Point a, platform::Point b)
{
    const auto dx = static_cast<unsigned __int128>(std::abs(static_cast<std::int64_t>(a.x) - b.x));
    const auto dy = static_cast<unsigned __int128>(std::abs(static_cast<std::int64_t>(a.y) - b.y));
    return dx * dx + dy * dy;
}

// Twice the signed area of triangle (o, a, b): positive when b lies left of o->a.
__int128 cross(platform::Point o, platform::Point a, platform::Point b)
{
    const auto ax = static_cast<__int128>(a.x) - o.x, ay = static_cast<__int128>(a.y) - o.y;
    const auto bx = static_cast<__int128>(b.x) - o.x, by = static_cast<__int128>(b.y) - o.y;
    return ax * by - ay * bx;
}

bool pointLess(platform::Point a, platform::Point b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// The convex hull of distinct sorted points, counter-clockwise, without
// points on its edges (one or two points for a point or a line).
std::vector<platform::Point> convexHull(const std::vector<platform::Point>& sorted)
{
    if (sorted.size() < 3)
        return sorted;
    std::vector<platform::Point> hull(2 * sorted.size());
    std::size_t k = 0;
    for (const platform::Point& p : sorted) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = sorted.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0)
            --k;
        hull[k++] = sorted[i];
    }
    hull.resize(k - 1);
    return hull;
}

} // namespace

double PointDistance(int x1, int y1, int x2, int y2)
{
    return std::sqrt(static_cast<double>(squaredDistance({x1, y1}, {x2, y2})));
}

PointPair FarthestPointPair(const std::vector<platform::Point>& points)
{
    if (points.empty())
        return {};
    std::vector<platform::Point> sorted = points;
    std::sort(sorted.begin(), sorted.end(), pointLess);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const std::vector<platform::Point> hull = convexHull(sorted);

    // Every antipodal pair of the hull (rotating calipers, parallel edges
    // included); the longest distance is among them.
    std::vector<std::pair<platform::Point, platform::Point>> antipodal;
    const std::size_t h = hull.size();
    if (h <= 2) {
        antipodal.push_back({hull.front(), hull.back()});
    } else {
        std::size_t j = 1;
        for (std::size_t i = 0; i < h; ++i) {
            const std::size_t i2 = (i + 1) % h;
            while (cross(hull[i], hull[i2], hull[(j + 1) % h]) > cross(hull[i], hull[i2], hull[j]))
                j = (j + 1) % h;
            antipodal.push_back({hull[i], hull[j]});
            antipodal.push_back({hull[i2], hull[j]});
            const std::size_t j2 = (j + 1) % h;
            if (cross(hull[i], hull[i2], hull[j2]) == cross(hull[i], hull[i2], hull[j])) {
                antipodal.push_back({hull[i], hull[j2]});
                antipodal.push_back({hull[i2], hull[j2]});
            }
        }
    }
    unsigned __int128 longest = 0;
    for (const auto& [a, b] : antipodal)
        longest = std::max(longest, squaredDistance(a, b));

    // The pairs at that distance, both ways round, by position; then the
    // first point of the list with a partner there, and its first partner.
    std::vector<std::pair<platform::Point, platform::Point>> ends;
    for (const auto& [a, b] : antipodal)
        if (squaredDistance(a, b) == longest) {
            ends.push_back({a, b});
            ends.push_back({b, a});
        }
    auto byFirst = [](const auto& l, const auto& r) {
        return pointLess(l.first, r.first) || (l.first == r.first && pointLess(l.second, r.second));
    };
    std::sort(ends.begin(), ends.end(), byFirst);
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) {
        const platform::Point p = points[static_cast<std::size_t>(i)];
        auto first = std::lower_bound(ends.begin(), ends.end(), std::pair{p, platform::Point{INT_MIN, INT_MIN}}, byFirst);
        if (first == ends.end() || !(first->first == p))
            continue;
        for (int j = 0; j < n; ++j) {
            const platform::Point q = points[static_cast<std::size_t>(j)];
            if (std::binary_search(ends.begin(), ends.end(), std::pair{p, q}, byFirst))
                return {i, j};
        }
    }
    return {0, 0};
}

double PointAngle(int x1, int y1, int x2, int y2)
{
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x2;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y2;
    if (dx == 0 && dy == 0)
        return 0.0;
    const double fx = static_cast<double>(dx), fy = static_cast<double>(dy);
    if (dx > dy)
        return std::atan(fy / fx);
    return platform::kPi / 2 - std::atan(fx / fy);
}

std::string ShapeModel::GetBackgroundTempPath() const
{
    return doc_.m_strWorkFolder + "/wux_background.tmp";
}

std::string ShapeModel::GetPointsTempPath() const
{
    return doc_.m_strWorkFolder + "/wux_pts.tmp";
}

std::string ShapeModel::GetPlacementTempPath() const
{
    return doc_.m_strWorkFolder + "/wbx_size.tmp";
}

void ShapeModel::OnImportFish()
{
    if (!doc_.m_pBackgroundImage) {
        const int w = doc_.m_pImage ? doc_.m_pImage->width : shapeHost().canvasWidth();
        const int h = doc_.m_pImage ? doc_.m_pImage->height : shapeHost().canvasHeight();
        doc_.m_pBackgroundImage = std::make_unique<CFwImage>(w, h, 255, 255, 255);
        doc_.m_pBackgroundImage->WriteRawImageFile(GetBackgroundTempPath().c_str());
    }
    doc_.m_bAutoRender = 1;
    ImportFishOutline(GetPointsTempPath());
    RenderCurrentShape();
    shapeHost().InvalidatePointHandles();
    shapeHost().setOutlineClosed(1);
    doc_.m_bFishImported = 1;
}

void ShapeModel::ImportFishOutline(const std::string& path)
{
    ShapeHost& host = shapeHost();
    const LeftShape left = addObjectShape("魚影 - ", 0);
    // The selection loaded whatever the index's file held: the fish starts empty.
    ClearCurrentOutline();
    ClearGradientPoints();

    const platform::Rect client = host.clientRect();
    const platform::Point scroll = host.scrollPosition();
    const platform::Point c{(client.left + client.right) / 2 + scroll.x, (client.top + client.bottom) / 2 + scroll.y};
    const int W = client.right - client.left, H = client.bottom - client.top;

    // The hand-over points, taken as they stand.
    std::string bytes;
    ShapeGeometry file;
    const bool readable = readWholeFile(path, bytes);
    // Fewer than four bytes: the first read failed, as for a missing file.
    const ParseResult parsed =
        readable && bytes.size() >= 4 ? parseOutlinePointSet(bytes, file) : ParseResult::Corrupt;
    if (parsed == ParseResult::Ok) {
        for (std::size_t i = 0; i < file.outline.size(); ++i)
            AppendOutlinePoint(file.outline[i].x, file.outline[i].y, file.outlineRed[i], file.outlineGreen[i],
                               file.outlineBlue[i], 0);
        host.Invalidate(true);
    } else if (parsed == ParseResult::WrongMagic) {
        platform::messageSink().message("ファイル形式が無効です。");
    } else {
        const char* again = "画面右上の「切り抜き画面に戻る」ボタン、あるいはファイルメニューの「切り抜き画面に戻る」を"
                            "実行してアプリケーションを終了してください。";
        platform::messageSink().message("このアプリケーションを単独で起動しないでください。");
        platform::messageSink().message(again);
        platform::messageSink().message("繰り返します。次のメッセージをよく読んでください。");
        platform::messageSink().message(again);
    }

    // Eight box points, from the last file point out to each corner and back.
    // Without file points the box has no corners: the eight points lie on the
    // window centre, where the empty fish then stays.
    int minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
    for (const platform::Point& p : m_outline) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    if (m_outline.empty()) {
        minX = maxX = c.x;
        minY = maxY = c.y;
    }
    const platform::Point last = m_outline.empty() ? c : m_outline.back();
    for (platform::Point p : {platform::Point{minX, minY}, last, {minX, maxY}, last, {maxX, maxY}, last,
                              {maxX, minY}, last})
        AppendOutlinePoint(p.x, p.y, 0, 0, 0, 0);

    // Centred on the window centre (every point is free here). The sums are
    // taken in 64 bits; a point pushed past the int range stops at its end.
    const long long dx = c.x - (static_cast<long long>(minX) + maxX) / 2;
    const long long dy = c.y - (static_cast<long long>(minY) + maxY) / 2;
    for (std::size_t i = 0; i < m_outline.size(); ++i)
        if (m_outlineFixed[i] == 0)
            m_outline[i] = {platform::clampToInt(m_outline[i].x + dx), platform::clampToInt(m_outline[i].y + dy)};

    // The farthest-apart pair, first in (outer i, inner j) order, before the fit.
    const int n = static_cast<int>(m_outline.size());
    const PointPair pair = FarthestPointPair(m_outline);
    m_nRefIndexA = pair.j;
    m_nRefIndexB = pair.i;
    const platform::Point& pA = m_outline[static_cast<std::size_t>(m_nRefIndexA)];
    const platform::Point& pB = m_outline[static_cast<std::size_t>(m_nRefIndexB)];
    m_dImportDistance = PointDistance(pA.x, pA.y, pB.x, pB.y);
    m_dImportAngle = PointAngle(pA.x, pA.y, pB.x, pB.y);

    // Fit into 95 % of the window, scaling about its centre.
    int kx = 0, ky = 0;
    double dxMax = 0.0, dyMax = 0.0;
    for (int i = 0; i < n; ++i) {
        const double ox = static_cast<double>(m_outline[i].x) - c.x, oy = static_cast<double>(m_outline[i].y) - c.y;
        if (ox > dxMax)
            dxMax = ox, kx = i;
        if (oy > dyMax)
            dyMax = oy, ky = i;
    }
    if (!(2 * dxMax < 0.95 * W && 2 * dyMax < 0.95 * H)) {
        const double px = m_outline[kx].x, py = m_outline[ky].y;
        const double fx = (0.95 * W - px) / (px - 0.475 * W);
        const double fy = (0.95 * H - py) / (py - 0.475 * H);
        const double f = fx < fy ? fx : fy;
        for (platform::Point& p : m_outline)
            p = {platform::truncToInt(p.x + (static_cast<double>(p.x) - c.x) * f),
                 platform::truncToInt(p.y + (static_cast<double>(p.y) - c.y) * f)};
        host.Invalidate(true);
    }

    finishObjectShape(left, c, scroll);
}
