// The placement record "wbx_size.tmp" that the layout program writes and the
// filter program reads: 80 bytes, little-endian, fields in file order.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PlacementRecord {
    static constexpr std::size_t kSize = 80;
    // The layout view's client size: no larger than a screen.
    static constexpr int kMaxCanvasSide = platform::kMaxScreenSide;

    std::int32_t refIndexA = 0;        // offset 0
    std::int32_t refIndexB = 0;        // 4
    double importDistance = 0.0;       // 8
    double currentDistance = 0.0;      // 16
    std::int32_t flipHorizontal = 0;   // 24
    std::int32_t flipVertical = 0;     // 28
    double importAngle = 0.0;          // 32
    double currentAngle = 0.0;         // 40
    double totalRotation = 0.0;        // 48, radians, positive turns clockwise
    platform::Point outlineCentre;     // 56 x, 60 y (y downwards on the canvas)
    std::int32_t canvasWidth = 0;      // 64
    std::int32_t canvasHeight = 0;     // 68
    double opacity = 1.0;              // 72

    // The distances the layout program can write: its points are ints, so two
    // of them lie 0 apart (the layout program writes 0 once its reference
    // points are gone; the fit does not scale then) or from 1 up to the int
    // range's diagonal, sqrt(2) (2^32 - 1), however its scaling moved them.
    static constexpr double kMaxDistance = 6074001000.0;
    static bool isWritableDistance(double d) { return d == 0.0 || (d >= 1.0 && d <= kMaxDistance); }

    // Decodes the first kSize bytes. Nothing when there are fewer, when a
    // distance, angle, the rotation or the opacity is not finite, when a
    // distance is not one the layout program can write (so no scale it
    // could not make reaches the fit), or when a canvas side is not within
    // 1..kMaxCanvasSide.
    static std::optional<PlacementRecord> decode(const std::vector<unsigned char>& bytes);
    // Reads and decodes the file; nothing when it cannot be read or is not a
    // regular file.
    static std::optional<PlacementRecord> read(const std::string& path);
    // The 80 bytes of this record (the layout program's form; tests use it).
    std::vector<unsigned char> encode() const;
};
