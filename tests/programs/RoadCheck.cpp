// road_check <dir>: checks what the end-to-end road test left in <dir> (the
// work folder after Plakett's import, after Velloq's fit and after its undo,
// the points and layout steps the scripts did, the history dumps and the
// saved PNG). One line per failed check; exit status 1 when any failed.
#include "RoadCheckFiles.h"
#include "RoadCheckGeometry.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace road;

namespace {

// Used both to turn wheel steps into radians (pi / 180 per step) and as the quarter turn in
// pointAngle's second branch.
constexpr double kPi = 3.14159265358979;

// Number of checks that did not hold; main's exit status is 1 whenever it is non-zero.
int g_failed = 0;
// Every call of check counts here, passed or failed, so the closing summary reads as "N checks, M
// failed" with M never above N.
int g_checked = 0;

// The only place a failure is counted; it prints one "FAIL" line so each failed check gives
// exactly one line of output.
void fail(const std::string& what)
{
    ++g_failed;
    std::printf("FAIL %s\n", what.c_str());
}

// Counts the check; prints `what` when it does not hold.
bool check(bool ok, const std::string& what)
{
    ++g_checked;
    if (!ok)
        fail(what);
    return ok;
}

// Indented information line between the FAIL lines; it counts nothing and never changes the exit
// status.
void note(const std::string& what)
{
    std::printf("  %s\n", what.c_str());
}

// Fixed-point text with `digits` decimals, e.g. num(3.14159, 2) gives "3.14" and num(127.6, 0)
// gives "128"; 64 bytes hold any double printed this way at the digit counts used here.
std::string num(double v, int digits = 4)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// A picture that cannot be read counts as a failed check named by file and folder, e.g.
// "wux_image.tmp in after-import: " plus readRaw's reason; the empty result lets callers skip what
// depends on it.
std::optional<Raw> raw(const fs::path& path)
{
    std::string why;
    std::optional<Raw> r = readRaw(path.string(), why);
    check(r.has_value(), path.filename().string() + " in " + path.parent_path().filename().string() + ": " + why);
    return r;
}

// Same size and bytes (fill bytes included).
bool samePicture(const Raw& a, const Raw& b)
{
    // Comparing the whole rows buffer means two pictures that differ only in their row fill bytes
    // still count as different.
    return a.width == b.width && a.height == b.height && a.rows == b.rows;
}

// ---- Inputs of the scripts ----------------------------------------------------------

std::vector<Pt> readPointsText(const fs::path& path)
{
    // Pairs of whitespace-separated integers; reading stops at the first token that is not a
    // number, and a lone trailing value is dropped. A missing file gives an empty list, which main
    // then reports as the wrong point count.
    std::vector<Pt> pts;
    std::ifstream in(path);
    int x, y;
    while (in >> x >> y)
        pts.push_back({x, y});
    return pts;
}

// Totals of what layout.txt asked for; later checks use only the parity of the flip counts and the
// summed wheel steps.
struct LayoutSteps {
    int dragX = 0, dragY = 0;
    int flipsH = 0, flipsV = 0;
    int rotateSteps = 0;
};

// Returns nothing only when the file cannot be opened; lines with an unknown verb are ignored.
std::optional<LayoutSteps> readLayoutText(const fs::path& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    LayoutSteps s;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string verb, arg;
        words >> verb;
        // Drags add up: "drag 10 -5" twice gives dragX 20, dragY -10; a missing number reads as 0.
        if (verb == "drag") {
            int dx = 0, dy = 0;
            words >> dx >> dy;
            s.dragX += dx, s.dragY += dy;
        } else if (verb == "flip") {
            // Any argument other than "v", including none, counts as a horizontal flip.
            words >> arg;
            (arg == "v" ? s.flipsV : s.flipsH) += 1;
        } else if (verb == "rotate") {
            // "rotate 3" then "rotate -1" leave rotateSteps at 2.
            int n = 0;
            words >> n;
            s.rotateSteps += n;
        }
    }
    return s;
}

// Plakett's file of the fish shape: the point file in `folder` whose outline
// holds the hand-over points and the eight box points (highest index first).
std::optional<std::vector<Pt>> fishShapeOutline(const fs::path& folder, std::size_t handOverPoints, std::string& name)
{
    // std::greater orders the map so iteration starts with the highest index: point_12.pts is
    // tried before point_3.pts. The name must start with "point_", end with ".pts" and have
    // something between (more than 10 characters); atoi reads the leading digits after "point_",
    // and two names giving the same number keep the one met last.
    std::map<int, fs::path, std::greater<>> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string f = e.path().filename().string();
        if (f.rfind("point_", 0) == 0 && f.size() > 10 && f.substr(f.size() - 4) == ".pts")
            files[std::atoi(f.c_str() + 6)] = e.path();
    }
    // The first readable file, by falling index, whose outline has exactly the hand-over count
    // plus 8 points wins (30 hand-over points look for 38); unreadable or unparsable files are
    // skipped and their reason is dropped.
    for (const auto& [index, path] : files) {
        std::string why;
        const std::optional<std::string> bytes = readBytes(path.string());
        if (!bytes)
            continue;
        std::optional<std::vector<Pt>> pts = readPoints(*bytes, false, why);
        if (pts && pts->size() == handOverPoints + 8) {
            name = path.filename().string();
            return pts;
        }
    }
    return std::nullopt;
}

// Axis-aligned bounds of a point list; the starting extremes are replaced by any point within a
// million pixels, while an empty list leaves min above max.
struct Box {
    int minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
    explicit Box(const std::vector<Pt>& pts)
    {
        for (const Pt& p : pts)
            minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x),
            maxY = std::max(maxY, p.y);
    }
    // Integer division rounds the centre toward zero: minX 10 and maxX 21 give 15.
    Pt centre() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
};

// The differences are widened to double before squaring so large coordinates do not overflow int.
double distance(const Pt& a, const Pt& b)
{
    return std::sqrt(static_cast<double>(a.x - b.x) * (a.x - b.x) + static_cast<double>(a.y - b.y) * (a.y - b.y));
}

// The layout's angle of the line from b to a: atan(dy / dx) when dx > dy,
// otherwise pi / 2 - atan(dx / dy).
double pointAngle(const Pt& a, const Pt& b)
{
    // Worked cases: a = (10, 0), b = (0, 0) takes the first branch and gives 0; a = (0, 10) gives
    // pi / 2 - atan(0) = pi / 2; a = (-10, 0) has dx below dy, dx / dy is minus infinity and the
    // result is pi. The signed comparison, not the absolute one, picks the branch.
    const double dx = a.x - b.x, dy = a.y - b.y;
    // Coincident points give 0 rather than evaluating 0 / 0.
    if (dx == 0 && dy == 0)
        return 0.0;
    return dx > dy ? std::atan(dy / dx) : kPi / 2 - std::atan(dx / dy);
}

// ---- Scalmark's hand-over -----------------------------------------------------------

struct HandOver {
    // In file order, so index i is compared with the i-th clicked point.
    std::vector<Pt> points;  // wux_pts.tmp
    Raw image, mask;
    Grid fish;               // crop pixels (y down) where the mask is 0
};

// Checks the after-import folder. It returns nothing when the points or pictures cannot be used or
// the sizes disagree, so main skips the record and fit checks; mismatches that do not block (point
// count, click distance, mask content) are only counted.
std::optional<HandOver> checkHandOver(const fs::path& dir, const std::vector<Pt>& clicked)
{
    std::printf("Scalmark's hand-over (after-import/)\n");
    const fs::path folder = dir / "after-import";
    HandOver h;
    {
        // The reason starts as "cannot be read" so the message still explains the failure when
        // readBytes itself gives nothing and readPoints never runs.
        const std::optional<std::string> bytes = readBytes((folder / "wux_pts.tmp").string());
        std::string why = "cannot be read";
        std::optional<std::vector<Pt>> pts = bytes ? readPoints(*bytes, true, why) : std::nullopt;
        if (!check(pts.has_value(), "wux_pts.tmp: " + why))
            return std::nullopt;
        h.points = *pts;
    }
    check(h.points.size() == 30, "wux_pts.tmp holds " + std::to_string(h.points.size()) + " points, expected 30");
    check(h.points.size() == clicked.size(), "wux_pts.tmp holds " + std::to_string(h.points.size()) +
                                                  " points, points.txt " + std::to_string(clicked.size()));
    // The worst per-index distance uses the larger of |dx| and |dy|: a point off by (3, -7) counts
    // 7. Only the first min(count) pairs are compared.
    int worst = 0, worstIndex = -1;
    for (std::size_t i = 0; i < std::min(h.points.size(), clicked.size()); ++i) {
        const int d = std::max(std::abs(h.points[i].x - clicked[i].x), std::abs(h.points[i].y - clicked[i].y));
        if (d > worst)
            worst = d, worstIndex = static_cast<int>(i);
    }
    // The clicks land on view pixels: at the fitted zoom of a 5000-pixel
    // picture one view pixel covers a dozen picture pixels.
    check(worst <= 20, "wux_pts.tmp point " + std::to_string(worstIndex) + " lies " + std::to_string(worst) +
                          " px from the clicked one");
    note("wux_pts.tmp: " + std::to_string(h.points.size()) + " points, at most " + std::to_string(worst) +
         " px from points.txt");

    std::optional<Raw> image = raw(folder / "wux_image.tmp");
    std::optional<Raw> mask = raw(folder / "wux_mask.tmp");
    // Fewer than three points enclose no area, so the pixel checks below have nothing to compare
    // with.
    if (!image || !mask || h.points.size() < 3)
        return std::nullopt;
    h.image = std::move(*image);
    h.mask = std::move(*mask);
    const Box box(h.points);
    // Width is maxX - minX with no + 1: minX 100 and maxX 400 expect a 300-pixel-wide crop.
    const int w = box.maxX - box.minX, ht = box.maxY - box.minY;
    check(h.image.width == h.mask.width && h.image.height == h.mask.height,
          "wux_image.tmp is " + std::to_string(h.image.width) + " x " + std::to_string(h.image.height) +
              ", wux_mask.tmp " + std::to_string(h.mask.width) + " x " + std::to_string(h.mask.height));
    if (!check(h.image.width == w && h.image.height == ht,
               "wux_image.tmp is " + std::to_string(h.image.width) + " x " + std::to_string(h.image.height) +
                   ", the outline's box gives " + std::to_string(w) + " x " + std::to_string(ht)))
        return std::nullopt;
    // Already reported at the first size check; this silent return keeps mask.at within the mask's
    // own size in the loop below.
    if (h.mask.width != w || h.mask.height != ht)
        return std::nullopt;

    // Crop pixel (x, y down) is photo pixel (minX + x, minY + 1 + y).
    long long notBinary = 0, fillWrong = 0, wrongInside = 0, wrongOutside = 0, insideCount = 0;
    long long whiteish = 0, blackish = 0, outsideNotBack = 0;
    // Colour of the first outside-the-mask pixel met; every later outside pixel is compared with
    // it.
    std::uint32_t backColour = 0;
    bool backSeen = false;
    double sum[3] = {0, 0, 0};
    h.fish = Grid(w, ht);
    for (int y = 0; y < ht; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* m = h.mask.at(x, y);
            const std::uint8_t* p = h.image.at(x, y);
            // A mask pixel must be pure black or pure white in all three channels; anything else
            // is counted.
            if (!((m[0] == 0 && m[1] == 0 && m[2] == 0) || (m[0] == 255 && m[1] == 255 && m[2] == 255)))
                ++notBinary;
            // Only channel 0 decides whether a crop pixel is fish.
            const bool maskIn = m[0] == 0;
            h.fish.set(x, y, maskIn);
            // Pixel centre in photo coordinates: with minX 100, minY 50, crop pixel (0, 0) is
            // tested at (100.5, 51.5).
            const double px = box.minX + x + 0.5, py = box.minY + 1 + y + 0.5;
            // Pixels within 2 px of any outline edge are not judged either way; further in or out
            // the mask must agree with the polygon.
            if (edgeDistance(h.points, px, py) > 2.0) {
                const bool polyIn = insidePolygon(h.points, px, py);
                wrongInside += polyIn && !maskIn;
                wrongOutside += !polyIn && maskIn;
            }
            if (maskIn) {
                ++insideCount;
                // Near white means all three channels above 240, near black all three below 15.
                whiteish += p[0] > 240 && p[1] > 240 && p[2] > 240;
                blackish += p[0] < 15 && p[1] < 15 && p[2] < 15;
                for (int c = 0; c < 3; ++c)
                    sum[c] += p[c];
            } else {
                // Channel 0 goes in the low byte, the order the name bgr gives; white packs to
                // 0xFFFFFF in any order.
                const std::uint32_t bgr = p[0] | p[1] << 8 | p[2] << 16;
                if (!backSeen)
                    backColour = bgr, backSeen = true;
                outsideNotBack += bgr != backColour;
            }
        }
        // Each stored row uses 3 * w bytes and any bytes up to stride are fill, which must be 0 in
        // the image and 255 in the mask. The stored row for crop row y counts from the bottom,
        // hence ht - 1 - y.
        const std::size_t used = 3 * static_cast<std::size_t>(w);
        const std::size_t row = static_cast<std::size_t>(ht - 1 - y) * h.image.stride;
        for (std::size_t k = used; k < h.image.stride; ++k)
            fillWrong += h.image.rows[row + k] != 0 || h.mask.rows[row + k] != 255;
    }
    // long long keeps w * ht from overflowing int on large crops.
    const long long pixels = static_cast<long long>(w) * ht;
    check(notBinary == 0, "wux_mask.tmp has " + std::to_string(notBinary) + " pixels other than 0,0,0 and 255,255,255");
    check(fillWrong == 0, std::to_string(fillWrong) + " row fill bytes are not 0 in wux_image.tmp / 255 in wux_mask.tmp");
    check(wrongInside == 0, "wux_mask.tmp is not 0 at " + std::to_string(wrongInside) +
                                " pixels well inside the outline (over 2 px from it)");
    check(wrongOutside == 0, "wux_mask.tmp is 0 at " + std::to_string(wrongOutside) +
                                 " pixels well outside the outline (over 2 px from it)");
    double cx, cy;
    polygonCentroid(h.points, cx, cy);
    // The centroid goes into crop cells with the same minY + 1 row offset, truncated: cx 250.7
    // with minX 100 gives column 150.
    const int ccx = static_cast<int>(cx) - box.minX, ccy = static_cast<int>(cy) - box.minY - 1;
    check(h.fish.get(ccx, ccy), "wux_mask.tmp is not 0 at the outline's centroid (" + num(cx, 1) + ", " + num(cy, 1) + ")");
    // A crop corner is judged only when it is outside the polygon and more than 2 px from its
    // edge; corners on the outline are skipped.
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, ht - 1}, {w - 1, ht - 1}}) {
        const double px = box.minX + x + 0.5, py = box.minY + 1 + y + 0.5;
        if (!insidePolygon(h.points, px, py) && edgeDistance(h.points, px, py) > 2.0)
            check(!h.fish.get(x, y), "wux_mask.tmp is 0 at the crop's corner (" + std::to_string(x) + ", " +
                                         std::to_string(y) + "), outside the outline");
    }
    // More than a quarter of the crop must be fish: a 300 x 200 crop needs over 15000 marked
    // pixels.
    check(insideCount > pixels / 4, "wux_mask.tmp marks only " + std::to_string(insideCount) + " of " +
                                        std::to_string(pixels) + " pixels as the fish");
    if (insideCount > 0) {
        // Shares of the fish pixels, e.g. 500 near white of 20000 gives 0.025, under the 0.05
        // limit.
        const double white = static_cast<double>(whiteish) / insideCount, black = static_cast<double>(blackish) / insideCount;
        check(white < 0.05 && black < 0.05, "inside the mask wux_image.tmp is " + num(100 * white, 1) +
                                                "% near white and " + num(100 * black, 1) + "% near black");
        // The sums are printed from index 2 down to 0 so the note reads r g b from the stored b g
        // r order.
        note("inside the mask (" + std::to_string(insideCount) + " of " + std::to_string(pixels) +
             " pixels) mean colour r g b = " + num(sum[2] / insideCount, 0) + " " + num(sum[1] / insideCount, 0) +
             " " + num(sum[0] / insideCount, 0) + "; near white " + num(100 * white, 2) + "%, near black " +
             num(100 * black, 2) + "%");
    }
    // All outside pixels must share one colour, and that colour must be white; a crop with no
    // outside pixel passes both.
    check(outsideNotBack == 0, std::to_string(outsideNotBack) +
                                   " pixels outside the mask differ from the background colour of the others");
    check(!backSeen || backColour == 0xFFFFFF, "the crop's background colour is not white: 0x" +
                                                   [&] { char b[16]; std::snprintf(b, sizeof b, "%06X", backColour); return std::string(b); }());
    note("wux_image.tmp / wux_mask.tmp: " + std::to_string(w) + " x " + std::to_string(ht) +
         ", mask matches the outline away from its edge");
    // Returned even when non-blocking checks failed, so the record checks still run.
    return h;
}

// ---- Plakett's record ------------------------------------------------------------------

struct Layout {
    // Decoded from the 80-byte wbx_size.tmp.
    Record record;
    // Stays empty when after-fit holds no fish-shape file; checkFit then skips the outline
    // comparison.
    std::vector<Pt> fitOutline;  // Plakett's fish shape when the record was written
};

// Returns nothing only when the record is missing or not 80 bytes; after that every mismatch is
// counted and the partial Layout is still returned, so checkFit can run.
std::optional<Layout> checkRecord(const fs::path& dir, const HandOver& h, const LayoutSteps& steps)
{
    std::printf("Plakett's placement record (after-fit/wbx_size.tmp)\n");
    const std::optional<std::string> bytes = readBytes((dir / "after-fit" / "wbx_size.tmp").string());
    if (!check(bytes.has_value(), "after-fit/wbx_size.tmp cannot be read"))
        return std::nullopt;
    // The size is checked before decodeRecord sees the bytes.
    if (!check(bytes->size() == 80, "wbx_size.tmp is " + std::to_string(bytes->size()) + " bytes, expected 80"))
        return std::nullopt;
    Layout l;
    const Record& r = l.record = decodeRecord(*bytes);
    // Only parity matters: three horizontal flips mean mirrored, two cancel.
    const bool wantH = steps.flipsH % 2 == 1, wantV = steps.flipsV % 2 == 1;
    check(r.flipH == (wantH ? 1 : 0), "flipHorizontal is " + std::to_string(r.flipH));
    check(r.flipV == (wantV ? 1 : 0), "flipVertical is " + std::to_string(r.flipV));
    // Each wheel step of +120 turns the outline by -1 degree (clockwise
    // positive, y down); with exactly one flip set the confirmed turn counts
    // negative in the total.
    const double turned = -steps.rotateSteps * kPi * (1.0 / 180);
    const double expected = wantH != wantV ? -turned : turned;
    check(std::fabs(r.totalRotation - expected) < 1e-9,
          "totalRotation is " + num(r.totalRotation, 9) + " rad, " + std::to_string(steps.rotateSteps) +
              " wheel steps give " + num(expected, 9));
    // Exact comparison: nothing in the scripted steps changes opacity.
    check(r.opacity == 1.0, "opacity is " + num(r.opacity, 6) + ", expected 1.0");
    check(r.canvasWidth > 0 && r.canvasHeight > 0,
          "canvas size " + std::to_string(r.canvasWidth) + " x " + std::to_string(r.canvasHeight));

    // The canvas pictures Plakett wrote have the record's canvas size.
    std::vector<fs::path> canvases;
    // With the error code, a missing folder ends its loop at once instead of throwing.
    std::error_code ec;
    for (const char* sub : {"after-import", "after-fit"})
        for (const auto& e : fs::directory_iterator(dir / sub, ec)) {
            const std::string f = e.path().filename().string();
            if (f == "wux_background.tmp" || f.rfind("wbx_temp_", 0) == 0)
                canvases.push_back(e.path());
        }
    check(!canvases.empty(), "no wux_background.tmp or wbx_temp_N.tmp to compare the canvas size with");
    // An unreadable canvas picture is already counted as failed by raw and skipped here.
    for (const fs::path& p : canvases)
        if (std::optional<Raw> c = raw(p))
            check(c->width == r.canvasWidth && c->height == r.canvasHeight,
                  p.parent_path().filename().string() + "/" + p.filename().string() + " is " +
                      std::to_string(c->width) + " x " + std::to_string(c->height) + ", the record's canvas " +
                      std::to_string(r.canvasWidth) + " x " + std::to_string(r.canvasHeight));

    // The distance at import is the box diagonal of the hand-over points in
    // photo pixels (the box corners are the farthest pair). The import's
    // outline in photo pixels: the points, then from the last point out to
    // each box corner and back.
    const Box photoBox(h.points);
    // Compared with == below, so the record's value must come from the same integer box, not
    // merely be close.
    const double diagonal = std::sqrt(static_cast<double>(photoBox.maxX - photoBox.minX) * (photoBox.maxX - photoBox.minX) +
                                      static_cast<double>(photoBox.maxY - photoBox.minY) * (photoBox.maxY - photoBox.minY));
    check(r.importDistance == diagonal, "importDistance is " + num(r.importDistance) +
                                            ", the hand-over box's diagonal " + num(diagonal));
    // The import outline is the hand-over points then, for each box corner, the corner and the
    // last point again: 30 points give 38, the same count fishShapeOutline looks for.
    std::vector<Pt> photoOutline = h.points;
    const Pt last = h.points.back();
    for (const Pt& corner : {Pt{photoBox.minX, photoBox.minY}, Pt{photoBox.minX, photoBox.maxY},
                             Pt{photoBox.maxX, photoBox.maxY}, Pt{photoBox.maxX, photoBox.minY}}) {
        photoOutline.push_back(corner);
        photoOutline.push_back(last);
    }
    const int nAll = static_cast<int>(photoOutline.size());
    // Out-of-range reference indices skip the photo checks here; they are reported against the
    // fitted outline further on.
    const bool pairKnown = r.refA >= 0 && r.refA < nAll && r.refB >= 0 && r.refB < nAll;
    if (pairKnown) {
        const Pt& a = photoOutline[static_cast<std::size_t>(r.refA)];
        const Pt& b = photoOutline[static_cast<std::size_t>(r.refB)];
        check(distance(a, b) == r.importDistance, "the reference pair " + std::to_string(r.refA) + ", " +
                                                      std::to_string(r.refB) + " is " + num(distance(a, b)) +
                                                      " apart in the photo, importDistance " + num(r.importDistance));
        // The angle must match to 1e-12 rad, computed by the same pointAngle rule.
        check(std::fabs(pointAngle(a, b) - r.importAngle) < 1e-12,
              "importAngle is " + num(r.importAngle, 9) + ", the pair's angle in the photo " + num(pointAngle(a, b), 9));
    }

    std::string importName, fitName;
    // Both folders are searched; a missing import file is only reported, a missing fit file ends
    // the record checks with fitOutline empty.
    const std::optional<std::vector<Pt>> imported = fishShapeOutline(dir / "after-import", h.points.size(), importName);
    const std::optional<std::vector<Pt>> fitted = fishShapeOutline(dir / "after-fit", h.points.size(), fitName);
    check(imported.has_value(), "after-import/ holds no point file of the fish shape (" +
                                    std::to_string(h.points.size() + 8) + " points)");
    if (!check(fitted.has_value(), "after-fit/ holds no point file of the fish shape (" +
                                       std::to_string(h.points.size() + 8) + " points)"))
        return l;
    l.fitOutline = *fitted;
    const int n = static_cast<int>(fitted->size());
    if (check(r.refA >= 0 && r.refA < n && r.refB >= 0 && r.refB < n,
              "reference indices " + std::to_string(r.refA) + ", " + std::to_string(r.refB) + " outside the outline")) {
        // The reference pair's distance on the canvas now, compared with currentDistance to 1e-9.
        const double d = distance((*fitted)[static_cast<std::size_t>(r.refA)], (*fitted)[static_cast<std::size_t>(r.refB)]);
        check(std::fabs(d - r.currentDistance) < 1e-9,
              "currentDistance is " + num(r.currentDistance) + ", the pair in " + fitName + " is " + num(d) + " apart");
        // A mirrored fish turns the other way: one flip negates the angle.
        const double angle = pointAngle((*fitted)[static_cast<std::size_t>(r.refA)], (*fitted)[static_cast<std::size_t>(r.refB)]);
        // Exactly one of the two flips set negates the pair's angle; both or neither leave it.
        const double expectedAngle = (r.flipH != 0) != (r.flipV != 0) ? -angle : angle;
        check(std::fabs(r.currentAngle - expectedAngle) < 1e-12,
              "currentAngle is " + num(r.currentAngle, 9) + ", the pair in " + fitName + " gives " + num(expectedAngle, 9));
        if (imported) {
            // Drag, flip and wheel turn keep the size: the scale is the import's fit.
            const double atImport = distance((*imported)[static_cast<std::size_t>(r.refA)],
                                             (*imported)[static_cast<std::size_t>(r.refB)]);
            // Allowed drift is 1% plus 2 px: a pair 400 apart after the import may be 394 to 406
            // apart now.
            check(std::fabs(d - atImport) <= 0.01 * atImport + 2,
                  "the reference pair is " + num(d) + " apart on the canvas now, " + num(atImport) + " after the import");
        }
    }
    // The record's centre must equal the integer box centre of the fitted outline exactly.
    const Box fitBox(*fitted);
    check(r.centre.x == fitBox.centre().x && r.centre.y == fitBox.centre().y,
          "outlineCentre (" + std::to_string(r.centre.x) + ", " + std::to_string(r.centre.y) + ") is not the centre (" +
              std::to_string(fitBox.centre().x) + ", " + std::to_string(fitBox.centre().y) + ") of " + fitName);
    check(r.centre.x >= 0 && r.centre.x < r.canvasWidth && r.centre.y >= 0 && r.centre.y < r.canvasHeight,
          "outlineCentre (" + std::to_string(r.centre.x) + ", " + std::to_string(r.centre.y) + ") lies off the canvas");
    if (imported) {
        const Pt c0 = Box(*imported).centre();
        // Expected centre is the import's centre plus the summed drags: (500, 400) dragged by (30,
        // -20) expects (530, 380), within 3 px on each axis.
        const int ex = c0.x + steps.dragX, ey = c0.y + steps.dragY;
        check(std::abs(r.centre.x - ex) <= 3 && std::abs(r.centre.y - ey) <= 3,
              "outlineCentre (" + std::to_string(r.centre.x) + ", " + std::to_string(r.centre.y) +
                  "), the import's centre (" + std::to_string(c0.x) + ", " + std::to_string(c0.y) + ") moved by the drag (" +
                  std::to_string(steps.dragX) + ", " + std::to_string(steps.dragY) + ") is (" + std::to_string(ex) +
                  ", " + std::to_string(ey) + ")");
        note("centre after import (" + std::to_string(c0.x) + ", " + std::to_string(c0.y) + "), in the record (" +
             std::to_string(r.centre.x) + ", " + std::to_string(r.centre.y) + "), drag (" + std::to_string(steps.dragX) +
             ", " + std::to_string(steps.dragY) + ")");
    }
    note("record: flips " + std::to_string(r.flipH) + " " + std::to_string(r.flipV) + ", totalRotation " +
         num(r.totalRotation, 6) + " rad, distances " + num(r.importDistance, 2) + " -> " + num(r.currentDistance, 2) +
         ", canvas " + std::to_string(r.canvasWidth) + " x " + std::to_string(r.canvasHeight) + " (" +
         std::to_string(canvases.size()) + " canvas pictures agree)");
    return l;
}

// ---- Velloq's fit ----------------------------------------------------------------------

struct Fit {
    // Velloq's step-0 picture, larger than or equal to the canvas.
    Raw picture;        // step 0
    Raw background;     // the layout canvas
    // Found by centring; used to map canvas cells into the picture and back.
    int ox = 0, oy = 0; // the canvas's top-left in the picture (y down)
    Grid fishOnCanvas;  // fitted mask 0, canvas cells
    Grid fishInPicture; // the same over the whole picture
};

// Copies a w x h window of the mask starting at (ox, oy); cells that fall outside the mask picture
// are never set, and a pixel counts as fish when channel 0 is below 128.
Grid canvasMask(const Raw& mask, int ox, int oy, int w, int h)
{
    Grid g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = ox + x, py = oy + y;
            if (px >= 0 && py >= 0 && px < mask.width && py < mask.height)
                g.set(x, y, mask.at(px, py)[0] < 128);
        }
    return g;
}

// Needs the hand-over's fish grid and the record; returns nothing when a picture is missing, the
// mask size differs or the picture is smaller than the canvas.
std::optional<Fit> checkFit(const fs::path& dir, const HandOver& h, const Layout& l)
{
    std::printf("Velloq's fit (after-fit/)\n");
    const fs::path folder = dir / "after-fit";
    const Record& r = l.record;
    std::optional<Raw> picture = raw(folder / "kox_temp_0.tmp");
    std::optional<Raw> mask = raw(folder / "wux_mask2.tmp");
    std::optional<Raw> background = raw(folder / "wux_background.tmp");
    if (!picture || !mask || !background)
        return std::nullopt;
    Fit f;
    f.picture = std::move(*picture);
    f.background = std::move(*background);
    if (!check(mask->width == f.picture.width && mask->height == f.picture.height,
               "wux_mask2.tmp is " + std::to_string(mask->width) + " x " + std::to_string(mask->height) +
                   ", kox_temp_0.tmp " + std::to_string(f.picture.width) + " x " + std::to_string(f.picture.height)))
        return std::nullopt;
    // The canvas is centred in a picture of the screen's size (stored offset
    // dx, dy from the bottom left; no smaller than the canvas).
    const int W = f.picture.width, H = f.picture.height, cw = r.canvasWidth, ch = r.canvasHeight;
    if (!check(W >= cw && H >= ch, "kox_temp_0.tmp is " + std::to_string(W) + " x " + std::to_string(H) +
                                       ", smaller than the canvas " + std::to_string(cw) + " x " + std::to_string(ch)))
        return std::nullopt;
    // Integer halves of the margins. With H 1081 and ch 700, dy is 190 from the bottom, so the top
    // margin oy is 1081 - 190 - 700 = 191.
    const int dx = (W - cw) / 2, dy = (H - ch) / 2;
    f.ox = dx;
    f.oy = H - dy - ch;
    note("fitted picture " + std::to_string(W) + " x " + std::to_string(H) + ", canvas " + std::to_string(cw) + " x " +
         std::to_string(ch) + " at stored offset (" + std::to_string(dx) + ", " + std::to_string(dy) + ")");

    // The same mask read twice: once as the canvas window, once over the whole picture; equal
    // counts mean no fish pixel lies off the canvas.
    f.fishOnCanvas = canvasMask(*mask, f.ox, f.oy, cw, ch);
    f.fishInPicture = canvasMask(*mask, 0, 0, W, H);
    check(f.fishInPicture.count() == f.fishOnCanvas.count(), "the fitted mask marks " +
                                                                 std::to_string(f.fishInPicture.count() - f.fishOnCanvas.count()) +
                                                                 " fish pixels outside the canvas");
    // The record's centre cell must be fish in the fitted mask.
    const Pt c = r.centre;
    check(f.fishOnCanvas.get(c.x, c.y), "the fitted mask is not set at the outline centre (" + std::to_string(c.x) +
                                            ", " + std::to_string(c.y) + ")");

    // The cut-out mask carried onto the canvas by the record, and the
    // outline Plakett showed, both against Velloq's fitted mask.
    Placement p;
    // Scale is the current over the import distance, e.g. 400 to 300 gives 0.75; a zero import
    // distance falls back to 1.0 instead of dividing by zero.
    p.scale = r.importDistance > 0 ? r.currentDistance / r.importDistance : 1.0;
    p.clockwise = r.totalRotation;
    p.flipH = r.flipH != 0;
    p.flipV = r.flipV != 0;
    p.centreX = c.x;
    p.centreY = c.y;
    // The hand-over crop moved onto the canvas by the record; the two variants below toggle the
    // mirror and negate the turn to show the record's own choice fits clearly better.
    const Grid expected = placeOnCanvas(h.fish, p, cw, ch);
    const double iou = intersectionOverUnion(expected, f.fishOnCanvas);
    Placement unflipped = p;
    unflipped.flipH = !p.flipH;
    const double iouUnflipped = intersectionOverUnion(placeOnCanvas(h.fish, unflipped, cw, ch), f.fishOnCanvas);
    Placement unturned = p;
    unturned.clockwise = -p.clockwise;
    const double iouTurnedBack = intersectionOverUnion(placeOnCanvas(h.fish, unturned, cw, ch), f.fishOnCanvas);
    check(iou >= 0.85, "IoU of the cut-out mask placed by the record and the fitted mask is " + num(iou));
    check(iouUnflipped <= iou - 0.1, "the placement with the other mirror state fits as well: IoU " +
                                         num(iouUnflipped) + " against " + num(iou));
    // With no rotation the turned-back placement is the same one, so that comparison would always
    // tie.
    if (r.totalRotation != 0)
        check(iouTurnedBack <= iou - 0.05, "the placement turned the other way fits as well: IoU " +
                                               num(iouTurnedBack) + " against " + num(iou));
    note("IoU record placement / fitted mask " + num(iou) + " (" + std::to_string(expected.count()) + " / " +
         std::to_string(f.fishOnCanvas.count()) + " fish pixels); other mirror state " + num(iouUnflipped) +
         "; turned the other way " + num(iouTurnedBack));
    if (!l.fitOutline.empty()) {
        // Only the first hand-over-count points are the fish; the eight box spurs after them are
        // dropped before rasterising.
        const std::vector<Pt> outline(l.fitOutline.begin(), l.fitOutline.begin() + static_cast<long>(h.points.size()));
        const double iouOutline = intersectionOverUnion(rasterise(outline, cw, ch), f.fishOnCanvas);
        check(iouOutline >= 0.85, "IoU of Plakett's fish outline and the fitted mask is " + num(iouOutline));
        note("IoU Plakett's fish outline / fitted mask " + num(iouOutline));
    }

    // The fish's colours in the fitted picture, white outside the canvas.
    long long fishWhite = 0, fishCount = 0, offCanvasNotWhite = 0;
    // Walks the whole fitted picture: fish pixels must be mostly not near white, and pixels off
    // the canvas must be exactly 255 in every channel.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint8_t* q = f.picture.at(x, y);
            const bool white = q[0] > 240 && q[1] > 240 && q[2] > 240;
            if (f.fishInPicture.get(x, y))
                ++fishCount, fishWhite += white;
            const bool onCanvas = x >= f.ox && x < f.ox + cw && y >= f.oy && y < f.oy + ch;
            offCanvasNotWhite += !onCanvas && !(q[0] == 255 && q[1] == 255 && q[2] == 255);
        }
    // Integer form of a 10% limit: 99 near-white of 1000 fish pixels passes, 100 fails.
    check(fishCount > 0 && fishWhite * 10 < fishCount, "the fitted picture is near white at " +
                                                           std::to_string(fishWhite) + " of " +
                                                           std::to_string(fishCount) + " fish pixels");
    check(offCanvasNotWhite == 0, std::to_string(offCanvasNotWhite) + " pixels outside the canvas are not white");
    return f;
}

// ---- History, undo and the saved picture ---------------------------------------------

void checkHistory(const fs::path& dir)
{
    // Independent of the other sections; it runs even when the hand-over or record could not be
    // read.
    std::printf("Velloq's history (after-fit.txt, after-undo.txt, after-undo/)\n");
    const std::optional<HistoryDump> fit = readHistory((dir / "after-fit.txt").string());
    if (check(fit.has_value(), "after-fit.txt cannot be read")) {
        // After the fit the history holds only the opening row, selected.
        check(fit->rows == std::vector<std::string>{"画像を開く"},
              "after-fit.txt has " + std::to_string(fit->rows.size()) + " rows, expected the single row 画像を開く");
        check(fit->selected == 0, "after-fit.txt selects " + std::to_string(fit->selected) + ", expected 0");
    }
    const std::optional<HistoryDump> undo = readHistory((dir / "after-undo.txt").string());
    if (check(undo.has_value(), "after-undo.txt cannot be read")) {
        // After the two effects and one undo there are three rows and the selection sits on the
        // second, index 1.
        const std::vector<std::string> rows{"画像を開く", "透明感のある魚拓", "絵画風の魚拓"};
        std::string got;
        for (const std::string& s : undo->rows)
            got += " [" + s + "]";
        check(undo->rows == rows, "after-undo.txt rows:" + got + ", expected [画像を開く] [透明感のある魚拓] [絵画風の魚拓]");
        check(undo->selected == 1, "after-undo.txt selects " + std::to_string(undo->selected) + ", expected 1");
    }
    // Steps 0 to 2 must exist and no step 3; each missing file is counted by raw.
    std::optional<Raw> steps[3];
    for (int i = 0; i < 3; ++i)
        steps[i] = raw(dir / "after-undo" / ("kox_temp_" + std::to_string(i) + ".tmp"));
    check(!fs::exists(dir / "after-undo" / "kox_temp_3.tmp"), "after-undo/ holds a step file 3");
    // Each effect step must change the picture relative to the one before.
    if (steps[0] && steps[1])
        check(!samePicture(*steps[0], *steps[1]), "step 1 (透明感のある魚拓) equals step 0");
    if (steps[1] && steps[2])
        check(!samePicture(*steps[1], *steps[2]), "step 2 (絵画風の魚拓) equals step 1");
    std::string why;
    // Read directly, not through raw, so a missing after-fit file is not counted twice; checkFit
    // already reported it.
    if (steps[0])
        if (std::optional<Raw> first = readRaw((dir / "after-fit" / "kox_temp_0.tmp").string(), why))
            check(samePicture(*first, *steps[0]), "step file 0 changed between the fit and the undo");
}

// Compares saved.png with step 1 of after-undo, the step the undo selected.
void checkSaved(const fs::path& dir, const std::optional<Fit>& fit)
{
    std::printf("The saved PNG (saved.png)\n");
    std::string why;
    const std::optional<Raw> step1 = readRaw((dir / "after-undo" / "kox_temp_1.tmp").string(), why);
    QImage png(QString::fromStdString((dir / "saved.png").string()), "PNG");
    // A missing step 1 returns without a new failure, since checkHistory already counted it.
    if (!check(!png.isNull(), "saved.png cannot be read as a PNG") || !step1)
        return;
    // RGB888 gives three bytes per pixel in r g b order, compared against the stored picture's
    // bytes in reverse.
    png = png.convertToFormat(QImage::Format_RGB888);
    const int W = png.width(), H = png.height();
    if (!check(W == step1->width && H == step1->height,
               "saved.png is " + std::to_string(W) + " x " + std::to_string(H) + ", step 1 " +
                   std::to_string(step1->width) + " x " + std::to_string(step1->height)))
        return;
    long long differ = 0;
    for (int y = 0; y < H; ++y) {
        const uchar* line = png.constScanLine(y);
        for (int x = 0; x < W; ++x) {
            const std::uint8_t* q = step1->at(x, y);
            differ += line[3 * x] != q[2] || line[3 * x + 1] != q[1] || line[3 * x + 2] != q[0];
        }
    }
    check(differ == 0, "saved.png differs from step 1 at " + std::to_string(differ) + " pixels");
    note("saved.png " + std::to_string(W) + " x " + std::to_string(H) + ", " + std::to_string(differ) +
         " pixels differ from kox_temp_1.tmp");
    // The effect checks need the fitted picture at the saved picture's size; otherwise they are
    // skipped.
    if (!fit || fit->picture.width != W || fit->picture.height != H)
        return;

    // Inside the fish the effect changed the fitted picture; what differs
    // from the plain canvas lies on the fish.
    const Grid near = dilate(fit->fishInPicture, 3);
    long long fishCount = 0, fishChanged = 0, marked = 0, markedNear = 0;
    for (int y = 0; y < H; ++y) {
        const uchar* line = png.constScanLine(y);
        for (int x = 0; x < W; ++x) {
            const uchar* s = line + 3 * x;
            const std::uint8_t* f0 = fit->picture.at(x, y);
            const bool changed = s[0] != f0[2] || s[1] != f0[1] || s[2] != f0[0];
            if (fit->fishInPicture.get(x, y))
                ++fishCount, fishChanged += changed;
            // What an untouched pixel would be: the background canvas at that spot, or white off
            // the canvas.
            std::uint8_t plain[3] = {255, 255, 255};
            const int bx = x - fit->ox, by = y - fit->oy;
            if (bx >= 0 && by >= 0 && bx < fit->background.width && by < fit->background.height)
                std::copy_n(fit->background.at(bx, by), 3, plain);
            // A pixel counts as marked when any channel differs from the plain canvas by more than
            // 8.
            const bool onPaper = std::abs(s[0] - plain[2]) > 8 || std::abs(s[1] - plain[1]) > 8 ||
                                 std::abs(s[2] - plain[0]) > 8;
            marked += onPaper;
            markedNear += onPaper && near.get(x, y);
        }
    }
    // Zero counts give a share of 0, which then fails the checks below instead of dividing by
    // zero.
    const double changedShare = fishCount ? static_cast<double>(fishChanged) / fishCount : 0.0;
    const double nearShare = marked ? static_cast<double>(markedNear) / marked : 0.0;
    check(changedShare >= 0.5, "saved.png differs from the fitted picture at only " + num(100 * changedShare, 1) +
                                   "% of the fish pixels");
    check(marked > 0 && nearShare >= 0.9, "of the " + std::to_string(marked) +
                                              " pixels that differ from the plain canvas only " +
                                              num(100 * nearShare, 1) + "% lie on the fitted fish (dilated by 3)");
    note("saved.png differs from the fitted picture at " + num(100 * changedShare, 1) + "% of the fish; " +
         num(100 * nearShare, 1) + "% of its " + std::to_string(marked) +
         " marks on the canvas lie on the fitted fish (dilated by 3)");
}

} // namespace

// Exit 2 for a wrong argument count, 1 when any check failed, 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: road_check <dir>\n");
        return 2;
    }
    const fs::path dir = argv[1];
    // Read before the hand-over checks, which compare the stored points with these clicks.
    const std::vector<Pt> clicked = readPointsText(dir / "points.txt");
    check(clicked.size() == 30, "points.txt holds " + std::to_string(clicked.size()) + " points, expected 30");
    const std::optional<LayoutSteps> steps = readLayoutText(dir / "layout.txt");
    check(steps.has_value(), "layout.txt cannot be read");

    // Each stage needs the one before: the record needs the hand-over and layout steps, the fit
    // needs the record; history and the saved picture are checked in every case, the saved
    // picture's effect checks only with a fit.
    const std::optional<HandOver> h = checkHandOver(dir, clicked);
    std::optional<Layout> l;
    if (h && steps)
        l = checkRecord(dir, *h, *steps);
    else
        note("record checks skipped: no readable hand-over or layout.txt");
    std::optional<Fit> fit;
    if (h && l)
        fit = checkFit(dir, *h, *l);
    else
        note("fit checks skipped: no readable hand-over or record");
    checkHistory(dir);
    checkSaved(dir, fit);

    std::printf("road_check: %d checks, %d failed\n", g_checked, g_failed);
    // Failed checks alone decide the status; notes and skipped sections do not.
    return g_failed ? 1 : 0;
}
