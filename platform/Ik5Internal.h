// Shared pieces of the picture library's codecs (not for callers).
#pragma once

#include "FileAccess.h"
#include "FileBytes.h"
#include "Ik5.h"
#include "RowHost.h"

#include <cstdio>
#include <memory>
#include <string>

namespace platform {

struct Ik5Picture {
    Ik5Picture() = default;
    Ik5Picture(const Ik5Picture&) = delete;
    Ik5Picture& operator=(const Ik5Picture&) = delete;
    // A large block is kept for the next picture of its size.
    ~Ik5Picture();

    std::size_t size = 0;
    std::unique_ptr<std::uint8_t[]> bytes;
    int orientation = 1; // the file's orientation tag, 1 to 8
};

namespace ik5 {

// A new picture of width x height (8 or 24 bits) with its header written,
// rows and palette uninitialised; nullptr when the size is out of range or the
// memory cannot be had.
HIK5PICTURE newPicture(int width, int height, int bitCount);
// The check every loader makes once it knows the picture's size and before
// it allocates anything of that size: false (and the reason noted) for a
// picture past the side or pixel limits, or whose picture and display copy
// together with decoderBytes (the decoder's own blocks) do not fit in the
// memory left.
bool admitPicture(std::uint64_t width, std::uint64_t height, std::uint64_t decoderBytes = 0);
// Notes why the load under way gives no picture (the last note counts).
void noteLoadFailure(Ik5LoadFailure::Reason reason, std::uint64_t width = 0, std::uint64_t height = 0);

// The frame's progress bar follows a loader's reading, unless an operation of
// the caller already shows its own; every step delivers pending events.
class ReadProgress {
public:
    // The bar runs from 0 to range (rows, or any unit of the loader's).
    explicit ReadProgress(std::uint64_t range);
    ~ReadProgress();
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;
    RowHost& host() { return host_; }
    // The advance of a step over this many units.
    int advance(std::uint64_t units) const { return own_ ? static_cast<int>(units) : 0; }
    // A row step to position pos, when the reading has moved on since the
    // last one.
    void reach(std::uint64_t pos);

private:
    RowHost& host_;
    bool own_;
    std::uint64_t range_;
    std::uint64_t at_ = 0;
};

// Rows of the picture, bottom row first.
std::uint8_t* rowsOf(HIK5PICTURE picture);
// True for a picture this library made and can write (sizes consistent).
bool wellFormed(HIK5PICTURE picture);

// The orientation tag (1 to 8) of an APP1 segment's payload ("Exif\0\0" and a
// TIFF structure, either byte order); 1 when it has none or is damaged.
int exifOrientation(const std::uint8_t* data, std::size_t size);

// Codecs. Loaders return nullptr on any failure; they never throw.
// A JPEG goes into the provider's rows when it gives them (*inRows set, no
// picture returned).
HIK5PICTURE loadJpeg(std::FILE* file, const Ik5RowsProvider* rowsFor = nullptr, bool* inRows = nullptr);
HIK5PICTURE loadPng(std::FILE* file);
HIK5PICTURE loadBmp(std::FILE* file);
HIK5PICTURE loadTiff(std::FILE* file, const char* name);

bool writeBmp(std::FILE* file, HIK5PICTURE picture);
bool writeJpeg(std::FILE* file, HIK5PICTURE picture, bool progressive, int quality);
bool writePng(std::FILE* file, HIK5PICTURE picture, bool interlace);
bool writeTiff(int fd, const char* name, HIK5PICTURE picture, bool packBits);

// The saves write through the one replacing file every user's file goes
// through.
using platform::ReplacingFile;

} // namespace ik5
} // namespace platform
