// Writes large layout documents (".wbx") with the program's own writer, for
// timing Plakett's open of layouts that lie inside every bound:
//   layout_file_gen gradient <points> <file>   one fish-sized shape whose
//                                              gradient has <points> points
//   layout_file_gen outline <shapes> <points> <file>
//                                              <shapes> fish of <points>
//                                              outline points each
//   layout_file_gen scatter <shapes> <points> <file>
//                                              the same with the points
//                                              strewn over each fish's box,
//                                              so that every row crosses
//                                              thousands of edges
//   layout_file_gen base <points> <file>      the base shape alone, its
//                                              outline of <points> points
// The canvas is 1920 x 1080; the base shape covers it.
#include "ShapeFiles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kW = 1920, kH = 1080;

ShapeRecord record(const char* name, std::uint8_t grey)
{
    ShapeRecord s;
    s.nameCp932 = name;
    s.red = s.green = s.blue = grey;
    return s;
}

void addPoint(ShapeGeometry& g, platform::Point p)
{
    g.outline.push_back(p);
    g.outlineRed.push_back(0);
    g.outlineGreen.push_back(0);
    g.outlineBlue.push_back(0);
    g.outlineFixed.push_back(0);
}

void addGradientPoint(ShapeGeometry& g, platform::Point p, int i)
{
    g.gradientPoints.push_back(p);
    g.gradientRed.push_back(static_cast<std::uint8_t>(i));
    g.gradientGreen.push_back(static_cast<std::uint8_t>(i >> 8));
    g.gradientBlue.push_back(static_cast<std::uint8_t>(90));
}

// A wavy ellipse of n points round (cx, cy).
void fishOutline(ShapeGeometry& g, int n, double cx, double cy, double rx, double ry)
{
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * 3.14159265358979 * i / n;
        const double wave = 1.0 + 0.05 * std::sin(23.0 * t);
        addPoint(g, {static_cast<int>(cx + rx * wave * std::cos(t)), static_cast<int>(cy + ry * wave * std::sin(t))});
    }
}

DocumentFileData baseLayout()
{
    DocumentFileData d;
    d.width = kW, d.height = kH;
    ShapeRecord base = record("\x94\x77\x8c\x69", 255);  // 背景
    for (platform::Point p : {platform::Point{0, 0}, {kW, 0}, {kW, kH}, {0, kH}})
        addPoint(base.geometry, p);
    for (int i = 0; i < 3; ++i)
        addGradientPoint(base.geometry, {kW / 2 - 40 + 40 * i, kH / 2 - 40 + 40 * i}, 255);
    d.shapes.push_back(std::move(base));
    return d;
}

int usage()
{
    std::fprintf(stderr, "usage: layout_file_gen gradient <points> <file>\n"
                         "       layout_file_gen outline <shapes> <points> <file>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return usage();
    const std::string kind = argv[1];
    DocumentFileData d = baseLayout();
    std::string path;
    if (kind == "gradient" && argc == 4) {
        const int m = std::atoi(argv[2]);
        ShapeRecord s = record("s", 120);
        s.gradientType = 1;
        fishOutline(s.geometry, 400, kW / 2.0, kH / 2.0, 300, 200);
        for (int i = 0; i < m; ++i)
            addGradientPoint(s.geometry, {kW / 2 - 250 + i % 500, kH / 2 - 20 + (i / 500) % 40}, i);
        d.shapes.push_back(std::move(s));
        path = argv[3];
    } else if (kind == "base" && argc == 4) {
        ShapeGeometry& g = d.shapes.front().geometry;
        const int n = std::atoi(argv[2]);
        for (int i = 4; i < n; ++i)
            addPoint(g, {0, kH - kH * (i - 4) / n});
        path = argv[3];
    } else if ((kind == "outline" || kind == "scatter") && argc == 5) {
        const int shapes = std::atoi(argv[2]), n = std::atoi(argv[3]);
        std::uint32_t seed = 12345;
        for (int k = 0; k < shapes; ++k) {
            ShapeRecord s = record("s", static_cast<std::uint8_t>(30 * k));
            const int cx = 320 + (k % 4) * 420, cy = 270 + (k / 4 % 2) * 540;
            if (kind == "outline") {
                fishOutline(s.geometry, n, cx, cy, 200, 130);
            } else {
                for (int i = 0; i < n; ++i) {
                    seed = seed * 1664525u + 1013904223u;
                    addPoint(s.geometry, {cx - 200 + static_cast<int>(seed >> 8) % 400,
                                          cy - 130 + static_cast<int>(seed >> 20) % 260});
                }
            }
            for (int i = 0; i < 3; ++i)
                addGradientPoint(s.geometry, {200 + 100 * i, 200}, 80 * i);
            d.shapes.push_back(std::move(s));
        }
        path = argv[4];
    } else {
        return usage();
    }
    d.pointFileCount = static_cast<int>(d.shapes.size());
    const std::string bytes = encodeDocumentFile(d);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
