// The byte forms of Plakett's shape files, without any file system access:
// the full-form point set file of one shape, the outline-only form, and the
// ".wbx" document file. Every parser checks each count against
// kMaxOutlinePoints and against the bytes that are left before it reserves
// anything, and fills its output only when the whole input is sound.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// The geometry of one shape: outline points with colours and fixed flags,
// gradient points with colours, and the gradient type stored beside them.
struct ShapeGeometry {
    std::vector<platform::Point> outline;
    std::vector<std::uint8_t> outlineRed, outlineGreen, outlineBlue;
    std::vector<int> outlineFixed;
    int gradientType = 0;
    std::vector<platform::Point> gradientPoints;
    std::vector<std::uint8_t> gradientRed, gradientGreen, gradientBlue;
};

enum class ParseResult {
    Ok,
    WrongMagic,  // not "IJIE"
    Corrupt,     // a count or length that the bytes do not hold
};

inline constexpr char kPointSetMagic[4] = {'I', 'J', 'I', 'E'};

// The most points an outline (or a shape's gradient) may have in any file.
// Outlines laid point by point around a fish have a few thousand points; a
// traced or generated outline of a 5000-pixel picture can have a couple of
// hundred thousand, and layouts holding such a shape are loaded. The bound
// keeps a hostile count from costing minutes and gigabytes in the load, the
// paints and every click on an edge.
inline constexpr std::int32_t kMaxOutlinePoints = 250000;

// Full form: magic, n, points, red, green, blue, fixed (0xFF / 0x00), gradient
// type, m, gradient points, red, green, blue: 16 + 12n + 11m bytes.
std::string encodeFullPointSet(const ShapeGeometry& g);
ParseResult parseFullPointSet(const std::string& bytes, ShapeGeometry& out);

// Outline-only form: the full form up to the fixed bytes (8 + 12n bytes).
std::string encodeOutlinePointSet(const ShapeGeometry& g);
// The outline forms: n fixed bytes follow the colours when the file holds
// them (8 + 12n), the cut-out program's three-colour form (8 + 11n) gives
// free points. Gradient data in `out` stays empty.
ParseResult parseOutlinePointSet(const std::string& bytes, ShapeGeometry& out);

// One shape of the document file; the name as stored, in code page 932.
struct ShapeRecord {
    std::string nameCp932;
    int visible = 1;
    int drawPoints = 0;
    std::uint8_t red = 0, green = 0, blue = 0;
    int gradientType = 0;
    ShapeGeometry geometry;  // its gradientType is not stored in the record
};

struct DocumentFileData {
    int pointFileCount = 0;
    int width = 0, height = 0;
    std::vector<ShapeRecord> shapes;
};

// Canvas sides a document file may name: the view's client size when the
// document was made.
inline constexpr int kMaxCanvasSide = platform::kMaxScreenSide;

// The most shapes a document file may hold. Shapes are made one command at a
// time, and each is a list row and a file in the work folder: a count far past
// any layout made by hand would cost minutes and a folder of files to open.
inline constexpr std::int32_t kMaxDocumentShapes = 50000;

// The most pixels the layers of an opened document may take: the canvas's
// planes, each counted for every step of the open that makes, fills, paints or
// copies one of the canvas's size (display, back and over layers, the base
// shape painted into them, the mask, the white background picture the fish
// import makes and its file), and the boxes of the visible shapes cut to the
// canvas, which the open composes (the layer below, the display, the layer
// above). It bounds the time and memory an open takes: a canvas of an 8K
// screen with fifty shapes over all of it, or five thousand shapes drawn
// across a screen of 1920 x 1080, but not a canvas of the largest screen's
// sides, whose planes alone take gigabytes.
inline constexpr std::uint64_t kMaxLayerPixels = std::uint64_t{1} << 31;

// What opening a document needs, from its records alone, before anything is
// made for it.
struct DocumentCost {
    std::uint64_t layerPixels = 0;     // as kMaxLayerPixels counts them
    std::uint64_t memoryBytes = 0;     // planes, shape regions, point files' bytes
    std::uint64_t pointFileBytes = 0;  // the shapes' files in the work folder
};
DocumentCost documentCost(const DocumentFileData& data);

// The archive: c, point-file counter, width, height (int32 each), then per
// shape the name (length prefix: one byte below 255, else 0xFF + 16 bits below
// 0xFFFE, else 0xFF 0xFFFF + 32 bits; then the bytes), visible, handles, the
// three fill bytes, gradient type, n, n * (x, y, r, g, b, fixed int32), m,
// m * (x, y, r, g, b).
std::string encodeDocumentFile(const DocumentFileData& data);
// Corrupt also for: no shape or more than kMaxDocumentShapes, a negative
// counter, a canvas side outside 1..kMaxCanvasSide, a name that is not valid
// code page 932.
ParseResult parseDocumentFile(const std::string& bytes, DocumentFileData& out);

// The archive's string: the length prefix and the bytes.
void appendArchiveString(std::string& out, const std::string& bytes);
