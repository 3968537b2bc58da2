// Shared pieces of the picture library's codecs (not for callers).
#pragma once

#include "Ik5.h"

#include <cstdio>
#include <memory>
#include <string>

namespace platform {

struct Ik5Picture {
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t[]> bytes;
};

namespace ik5 {

// A new picture of width x height (8 or 24 bits) with its header written,
// rows and palette uninitialised; nullptr when the size is out of range or the
// memory cannot be had.
HIK5PICTURE newPicture(int width, int height, int bitCount);
// Rows of the picture, bottom row first.
std::uint8_t* rowsOf(HIK5PICTURE picture);
// True for a picture this library made and can write (sizes consistent).
bool wellFormed(HIK5PICTURE picture);

void putLe16(std::uint8_t* p, unsigned v);
void putLe32(std::uint8_t* p, std::uint32_t v);
unsigned le16(const std::uint8_t* p);
std::uint32_t le32(const std::uint8_t* p);

// Codecs. Loaders return nullptr on any failure; they never throw.
HIK5PICTURE loadJpeg(std::FILE* file);
HIK5PICTURE loadPng(std::FILE* file);
HIK5PICTURE loadBmp(std::FILE* file);
HIK5PICTURE loadTiff(std::FILE* file, const char* name);

bool writeBmp(std::FILE* file, HIK5PICTURE picture);
bool writeJpeg(std::FILE* file, HIK5PICTURE picture, bool progressive, int quality);
bool writePng(std::FILE* file, HIK5PICTURE picture, bool interlace);
bool writeTiff(int fd, const char* name, HIK5PICTURE picture, bool packBits);

// A file that replaces path only when commit() succeeds. The temporary lives
// in path's folder (so the rename cannot cross file systems): an unnamed file
// where the file system has them, so that a program killed while saving
// leaves nothing behind; otherwise a named one, removed when the object dies
// uncommitted (and, when a killed save of ours left one, by the next save).
class ReplacingFile {
public:
    explicit ReplacingFile(const char* path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& tempPath() const { return temp_; }
    // A stdio stream over the temporary (owned by this object); nullptr on
    // failure.
    std::FILE* stream();
    // A descriptor of the temporary for a writer that closes it itself.
    int releaseFd();
    // Closes the stream (checking every buffered write) and renames the
    // temporary over the target. False leaves the target as it was.
    bool commit();

private:
    std::string target_;
    std::string temp_;
    std::string linked_; // the name an unnamed temporary was given
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool unnamed_ = false;

    bool linkUnnamed();
};

} // namespace ik5
} // namespace platform
