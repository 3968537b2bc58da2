// The picture library: five "libraries" whose entry points the image class
// calls through one table. Loading a library fills its group of the table;
// a library that cannot be loaded leaves its group null, and every operation
// that needs one of its entry points then fails as a failed call would.
//
// Pictures are packed bottom-up DIBs held behind an opaque handle (0 = none):
//   offset 0   BITMAPINFOHEADER (40 bytes; width at 4, height at 8, bit count
//              at 14, height positive = bottom row first)
//   24-bit:    rows at 40, blue-green-red, each padded to a multiple of 4
//              bytes (the plane layout of the image class)
//   8-bit:     256 palette entries (blue, green, red, 0) at 40, rows of one
//              index byte per pixel, padded to a multiple of 4, at 1064
// Saves write through a temporary file in the target's folder that replaces
// the target only when everything was written and closed without error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

struct Ik5Picture;
using HIK5PICTURE = Ik5Picture*;

// Bytes of a picture (the caller's "lock"); nullptr for the null handle.
std::uint8_t* ik5Lock(HIK5PICTURE picture);
std::size_t ik5Size(HIK5PICTURE picture);

inline constexpr std::size_t kIk5HeaderSize = 40;
inline constexpr std::size_t kIk5PaletteSize = 1024;
// Offset of the rows of an 8-bit picture.
inline constexpr std::size_t kIk5IndexRowsOffset = kIk5HeaderSize + kIk5PaletteSize;
// Largest width or height a picture may have (the limit of the raw files too,
// so that whatever opens can also be recorded).
inline constexpr int kIk5MaxSide = 30000;

// Most pixels a picture read from a file may have: a 200-megapixel camera's
// photo opens, while a header claiming more than any photo the programs can
// work on is refused before its decode costs minutes and gigabytes.
inline constexpr std::uint64_t kIk5MaxPixels = std::uint64_t{16384} * 16384;

// Padded row length of a picture of this width and depth (8 or 24 bits).
constexpr std::size_t ik5RowBytes(int width, int bitCount) noexcept
{
    return width <= 0 ? 0 : ((static_cast<std::size_t>(width) * bitCount + 31) >> 3) & ~static_cast<std::size_t>(3);
}

// Asks the system to back a fresh, untouched block of at least a few
// megabytes with large pages. On the machines we run on, first-touch faults of
// small pages cost more than decoding a photo; with large pages they vanish.
// Only advice: the contents and the ownership of the block do not change.
void preferLargePages(void* block, std::size_t size);

// Header fields of a picture (the caller reads them from the locked bytes).
std::int32_t ik5Width(HIK5PICTURE picture);
std::int32_t ik5Height(HIK5PICTURE picture);
int ik5BitCount(HIK5PICTURE picture);

// The orientation tag a photo's file carries (a JPEG's Exif value, 1 to 8: 1
// as stored, 2 mirrored, 3 turned half round, 4 mirrored top to bottom, 5 to 8
// the same with rows and columns exchanged: 6 wants a quarter turn clockwise,
// 8 one anticlockwise); 1 for pictures without one.
int ik5Orientation(HIK5PICTURE picture);
// Size of the picture shown upright under an orientation tag.
int ik5UprightWidth(HIK5PICTURE picture, int orientation);
int ik5UprightHeight(HIK5PICTURE picture, int orientation);
// Row `row` (bottom row first) of a 24-bit picture shown upright under the
// tag: 3 x ik5UprightWidth bytes, blue-green-red.
void ik5CopyUprightRow(HIK5PICTURE picture, int orientation, int row, std::uint8_t* out);

// The entry points that are called; the argument lists are those the callers
// use. Saves return nonzero on success.
struct Ik5EntryTable {
    // "IK5COM.DLL"
    void (*IK5FreeMemory)(HIK5PICTURE picture) = nullptr;
    // "IK5FILE.DLL"
    HIK5PICTURE (*IK5FileLoad)(const char* path, int, int, const char*, const char*, const char*) = nullptr;
    int (*IK5BmpFileSave)(const char* path, HIK5PICTURE picture, int, int, const char*, const char*,
                          const char*) = nullptr;
    int (*IK5JpegFileSave)(const char* path, HIK5PICTURE picture, int progressive, int quality, int, const char*, int,
                           const char*, const char*, const char*) = nullptr;
    int (*IK5PngFileSave)(const char* path, HIK5PICTURE picture, int interlace, int, int, int, int, const char*, int,
                          const char*, const char*, const char*) = nullptr;
    // compression: 0 none, 5 PackBits.
    int (*IK5TiffFileSave)(const char* path, HIK5PICTURE picture, int compression, int, int, const char*, int,
                           const char*, const char*, const char*) = nullptr;
    // "IK5SCAN.DLL" and "IK5PRINT.DLL": no entry point of theirs is called.
    // "IK5EFFECT.DLL"
    HIK5PICTURE (*IK5CreateImage)(int width, int height, int bitCount, int red, int green, int blue, int,
                                  const char*, const char*, const char*) = nullptr;
};

// The table; all null until LoadIK5Libraries.
const Ik5EntryTable& ik5Table();

// The libraries in load order: "IK5COM.DLL", "IK5FILE.DLL", "IK5SCAN.DLL",
// "IK5PRINT.DLL", "IK5EFFECT.DLL".
inline constexpr const char* kIk5LibraryNames[5] = {"IK5COM.DLL", "IK5FILE.DLL", "IK5SCAN.DLL", "IK5PRINT.DLL",
                                                    "IK5EFFECT.DLL"};

// Loads the five libraries in order: each group is cleared first and filled
// when its library loads. Nothing is shown when one fails.
void LoadIK5Libraries();
// Frees every loaded library in the same order and clears its group.
void FreeIK5Libraries();
bool ik5LibraryLoaded(const char* name);

// Test hook: decides whether a library "loads" (nullptr: all do). Also called
// by FreeIK5Libraries with freeing = true, in order, for each loaded library.
using Ik5LoaderHook = std::function<bool(const char* name, bool freeing)>;
void setIk5LoaderHook(Ik5LoaderHook hook);

// Callers' helpers: each goes through the table and fails (0 / false) when the
// entry point is missing.
HIK5PICTURE ik5FileLoad(const char* path);
// Why the last ik5FileLoad gave no picture. Unreadable covers everything
// that is no picture of ours (a missing, damaged or foreign file); TooLarge a
// picture past kIk5MaxSide or kIk5MaxPixels; OutOfMemory one whose decode and
// the planes it is copied into need more memory than the process can have.
// width and height are those the file declares (0 when it was not read so far).
struct Ik5LoadFailure {
    enum class Reason { None, Unreadable, TooLarge, OutOfMemory };
    Reason reason = Reason::None;
    std::uint32_t width = 0, height = 0;
};
Ik5LoadFailure ik5LastLoadFailure();
// Rows a load may decode a 24-bit picture into instead of a block of its own:
// asked once the file's size and orientation tag are read and the picture is
// admitted, before any pixel is decoded; gives room for height rows of
// ik5RowBytes(width, 24) bytes (bottom row first, fill bytes zeroed by the
// load), or nullptr to leave the picture to the library. std::bad_alloc from
// it fails the load as out of memory.
using Ik5RowsProvider = std::function<std::uint8_t*(int width, int height, int orientation)>;
struct Ik5RowsLoad {
    HIK5PICTURE picture = nullptr; // the load as ik5FileLoad gives it
    bool inRows = false;           // or: decoded into the provider's rows
};
// ik5FileLoad, except that a JPEG whose rows the provider gives is decoded
// straight into them (inRows, no picture): an open needs no picture block of
// the photo's size and no copy of it. Neither on failure.
Ik5RowsLoad ik5FileLoadInto(const char* path, const Ik5RowsProvider& rows);
HIK5PICTURE ik5CreateImage(int width, int height);
bool ik5BmpFileSave(const char* path, HIK5PICTURE picture);
bool ik5JpegFileSave(const char* path, HIK5PICTURE picture, int progressive, int quality);
bool ik5PngFileSave(const char* path, HIK5PICTURE picture, int interlace);
bool ik5TiffFileSave(const char* path, HIK5PICTURE picture, int compression);
// Releases the picture; the memory is ours, so it is released even when the
// library that would free it is missing (nothing leaks).
void ik5FreeMemory(HIK5PICTURE picture);

} // namespace platform
