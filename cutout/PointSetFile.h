// The cut-out program's point set file, three-colour form: "IJIE", a 32-bit
// count n, n pairs of 32-bit x and y, then n red, n green and n blue bytes
// (8 + 11n bytes, little-endian). The user's ".pts" files and the hand-over
// file "wux_pts.tmp" share it.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

struct OutlinePointSet {
    std::vector<platform::Point> points;
    std::vector<std::uint8_t> red, green, blue;
};

enum class PointSetRead {
    Ok,
    CannotOpen,  // no such file or no read access
    Invalid,     // wrong magic, a count below 0 or above kMaxOutlinePoints (ShapeFiles.h), or fewer
                 // than 8 + 11n bytes
};

// The file's bytes. The colour vectors are as long as the points.
std::string encodePointSet(const OutlinePointSet& set);
// Reads the first 8 + 11n bytes; what follows (the layout program's fixed
// flags) is ignored. `out` is filled only from a sound file, and nothing is
// reserved before the count has been checked against the file's length.
PointSetRead readPointSetFile(const std::string& path, OutlinePointSet& out);
// Writes the file as every user's file is saved (platform::ReplacingFile): a
// failed write leaves any earlier file as it was. False when it cannot be
// written.
bool writePointSetFile(const std::string& path, const OutlinePointSet& set);
