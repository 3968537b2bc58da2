// Raw image files: 32-bit width, 32-bit height (little-endian, signed), then
// height rows of stride bytes exactly as the plane lies in memory, bottom row
// first. No magic: a raw file is known by its name alone, so every field is
// checked before anything is allocated or changed.
#include "CFwImage.h"

#include "FileAccess.h"
#include "FileBytes.h"
#include "RowHost.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxSide = 30000;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

using platform::le32;
using platform::putLe32;
using platform::readFully;
using platform::writeFully;

bool readHeader(const char* path, std::int32_t& w, std::int32_t& h)
{
    Fd fd(platform::openRegularFile(path));
    unsigned char header[8];
    if (!fd || !readFully(fd.get(), header, sizeof header))
        return false;
    w = static_cast<std::int32_t>(le32(header));
    h = static_cast<std::int32_t>(le32(header + 4));
    return true;
}

// Buffered row writer: rows are handed over one at a time (each after its row
// step) and reach the file in large writes.
class RowWriter {
public:
    explicit RowWriter(int fd) : fd_(fd), buf_(std::make_unique_for_overwrite<unsigned char[]>(kBuf)) {}
    bool put(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        if (n >= kBuf)
            return flush() && writeFully(fd_, p, n);
        if (used_ + n > kBuf && !flush())
            return false;
        std::memcpy(buf_.get() + used_, p, n);
        used_ += n;
        return true;
    }
    bool flush()
    {
        const bool ok = writeFully(fd_, buf_.get(), used_);
        used_ = 0;
        return ok;
    }

private:
    static constexpr std::size_t kBuf = 1 << 20;
    int fd_;
    std::unique_ptr<unsigned char[]> buf_;
    std::size_t used_ = 0;
};

// Writes rows 0..height-1 of plane, each after its row step, to path (created or
// emptied). A file that could not be written completely is removed.
// With eventsOnly, each row is preceded by the event delivery alone.
bool writeRows(const char* path, const unsigned char* header, std::size_t headerSize, const Plane& plane, int rows,
               bool eventsOnly = false)
{
    Fd fd(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd)
        return false;
    bool ok = true;
    {
        RowWriter out(fd.get());
        if (headerSize != 0)
            ok = out.put(header, headerSize);
        platform::RowHost& host = platform::rowHost();
        for (int r = 0; ok && r < rows; ++r) {
            if (eventsOnly) {
                host.pump();
                ok = out.put(plane.row(r), plane.stride());
                continue;
            }
            platform::RowStep step(host);
            ok = out.put(plane.row(r), plane.stride());
        }
        ok = ok && out.flush();
    }
    ok = fd.close() && ok;
    if (!ok)
        ::unlink(path);
    return ok;
}

// A plane as a raw image file with events delivered before each row and
// nothing else of the row step (the cut-out program's writes).
bool writeRawEventsOnly(const char* path, const Plane& plane)
{
    if (!path || !CFwImage::RemoveFile(path))
        return false;
    unsigned char header[8];
    putLe32(header, plane.width());
    putLe32(header + 4, plane.height());
    return writeRows(path, header, sizeof header, plane, plane.height(), true);
}

} // namespace

bool CFwImage::WriteRawMaskFile(const char* path)
{
    return hasPlane(maskPixels) && writeRawEventsOnly(path, maskPixels);
}

bool CFwImage::WriteRawImageFile(const char* path)
{
    if (imageTraits().rawWriteEventsOnly)
        return hasPlane(dispPixels) && writeRawEventsOnly(path, dispPixels);
    platform::FrameRestore restore; // frame enabled and progress ended on every path
    if (!path || !hasPlane(dispPixels))
        return false;
    if (!RemoveFile(path))
        return false;
    unsigned char header[8];
    putLe32(header, width);
    putLe32(header + 4, height);
    return writeRows(path, header, sizeof header, dispPixels, height);
}

bool CFwImage::readRawInto(const char* path, Plane& target)
{
    Fd fd(platform::openRegularFile(path));
    if (!fd)
        return false;
    struct stat st {};
    unsigned char header[8];
    if (::fstat(fd.get(), &st) != 0 || !readFully(fd.get(), header, sizeof header))
        return false;
    // A picture has at least one row, and the file is exactly its header and
    // rows: anything else was not written by us whole.
    const auto w = static_cast<std::int32_t>(le32(header)), h = static_cast<std::int32_t>(le32(header + 4));
    if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide)
        return false;
    const std::uint64_t bytes = static_cast<std::uint64_t>(h) * strideFor(w);
    if (static_cast<std::uint64_t>(st.st_size) != 8 + bytes)
        return false;
    Plane plane = Plane::allocate(w, h, false);
    if (bytes != 0 && !readFully(fd.get(), plane.data(), plane.size()))
        return false;
    width = w;
    height = h;
    target = std::move(plane);
    return true;
}

bool CFwImage::ReadRawImageFile(const char* path)
{
    return readRawInto(path, dispPixels);
}

bool CFwImage::ReadRawImageFileToBack(const char* path)
{
    return readRawInto(path, backPixels);
}

int CFwImage::ReadRawImageFileWidth(const char* path)
{
    std::int32_t w = 0, h = 0;
    return readHeader(path, w, h) ? w : -1;
}

int CFwImage::ReadRawImageFileHeight(const char* path)
{
    std::int32_t w = 0, h = 0;
    return readHeader(path, w, h) ? h : -1;
}

bool CFwImage::WriteBackRows(const char* path)
{
    if (!path || !hasPlane(backPixels))
        return false;
    return writeRows(path, nullptr, 0, backPixels, height);
}

bool CFwImage::ReadBackRows(const char* path)
{
    if (!path || !hasPlane(backPixels))
        return false;
    Fd fd(platform::openRegularFile(path));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 ||
        static_cast<std::uint64_t>(st.st_size) < backPixels.size())
        return false;
    platform::RowHost& host = platform::rowHost();
    for (int r = 0; r < height; ++r) {
        platform::RowStep step(host);
        if (!readFully(fd.get(), backPixels.row(r), backPixels.stride()))
            return false;
    }
    return true;
}

bool CFwImage::RemoveFile(const char* path)
{
    if (!path)
        return false;
    struct stat st {};
    if (::lstat(path, &st) != 0)
        return errno == ENOENT;
    return ::unlink(path) == 0;
}
