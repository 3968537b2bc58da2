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

    // Decodes the first kSize bytes. Nothing when there are fewer, when a
    // distance, angle, the rotation or the opacity is not finite, or when a
    // canvas side is not within 1..kMaxCanvasSide. Distances of 0 or below
    // are accepted (the layout program writes 0 once its reference points are
    // gone); the fit does not scale then.
    static std::optional<PlacementRecord> decode(const std::vector<unsigned char>& bytes);
    // Reads and decodes the file; nothing when it cannot be read or is not a
    // regular file.
    static std::optional<PlacementRecord> read(const std::string& path);
    // The 80 bytes of this record (the layout program's form; tests use it).
    std::vector<unsigned char> encode() const;
};
