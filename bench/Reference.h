// The reference picture of the benchmarks: 5000 x 3750, the size the cut-out
// program resamples a photo to.
#pragma once

#include "CFwImage.h"
#include "PageFaults.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench_support {

constexpr int kRefWidth = 5000;
constexpr int kRefHeight = 3750;

// A plane with a smooth but non-trivial content.
inline Plane referencePlane(int salt = 0, int w = kRefWidth, int h = kRefHeight)
{
    Plane p = Plane::allocate(w, h, true);
    for (int r = 0; r < h; ++r) {
        BYTE* row = p.row(r);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<BYTE>((x + salt) ^ r);
            row[3 * x + 1] = static_cast<BYTE>(x * 3 + r + salt);
            row[3 * x + 2] = static_cast<BYTE>((x * r) >> 4);
        }
    }
    return p;
}

inline void makeReference(CFwImage& img, int w = kRefWidth, int h = kRefHeight)
{
    img.width = w;
    img.height = h;
    img.bytesPerPixel = 3;
    img.dispPixels = referencePlane(0, w, h);
}

inline std::string benchFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "gyotaku-bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace bench_support
