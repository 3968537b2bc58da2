// Readers of the files the three programs leave in the work folder, written
// independently of the programs' own readers so the road check does not
// trust the code it checks: raw pictures, point files, the placement record
// and the history dumps of the road test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace road {

// A raw picture: 32-bit width and height, then height rows of stride bytes,
// bottom row first, blue, green, red per pixel.
struct Raw {
    int width = 0, height = 0;
    std::size_t stride = 0;
    std::vector<std::uint8_t> rows;  // height * stride bytes

    // Pixel (x, y) with y counted DOWN from the top row; channel 0 blue.
    const std::uint8_t* at(int x, int yDown) const
    {
        return rows.data() + static_cast<std::size_t>(height - 1 - yDown) * stride + 3 * static_cast<std::size_t>(x);
    }
};

struct Pt {
    int x = 0, y = 0;
};

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readBytes(const std::string& path);
// Nothing when the header is not sane or the file is shorter than its rows;
// `why` then says what is wrong.
std::optional<Raw> readRaw(const std::string& path, std::string& why);

// Point files start with "IJIE" and a 32-bit count n followed by n pairs of
// 32-bit x, y. `exactColours`: the three-colour form must be exactly 8 + 11n
// bytes long; otherwise the file only has to hold the points.
std::optional<std::vector<Pt>> readPoints(const std::string& bytes, bool exactColours, std::string& why);

// The placement record, 80 bytes little-endian.
struct Record {
    std::int32_t refA = 0, refB = 0;
    double importDistance = 0, currentDistance = 0;
    std::int32_t flipH = 0, flipV = 0;
    double importAngle = 0, currentAngle = 0, totalRotation = 0;
    Pt centre;
    std::int32_t canvasWidth = 0, canvasHeight = 0;
    double opacity = 0;
};
Record decodeRecord(const std::string& bytes);  // needs 80 bytes

// "row: <text>" lines, then "selected: <index>".
struct HistoryDump {
    std::vector<std::string> rows;
    int selected = -2;  // -2: no "selected:" line
};
std::optional<HistoryDump> readHistory(const std::string& path);

}  // namespace road
