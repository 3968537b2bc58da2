// The entry-point table, the picture memory and the load/save dispatch.
#include "Ik5.h"
#include "FileAccess.h"
#include "Ik5Internal.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// ---- Picture memory ----------------------------------------------------------

std::uint8_t* ik5Lock(HIK5PICTURE picture)
{
    // Gives the whole block, header first and then any palette and the rows, so callers that want
    // pixels go through rowsOf; a null picture gives nullptr.
    return picture ? picture->bytes.get() : nullptr;
}

std::size_t ik5Size(HIK5PICTURE picture)
{
    return picture ? picture->size : 0;
}

// Asks the kernel for 2 MiB pages only over the part of the block that covers whole aligned 2 MiB
// spans. The start is rounded up and the end rounded down: a block at 0x100000 of 5 MiB gives
// first 0x200000 and last 0x600000, so 4 MiB are advised. A block that spans no whole aligned 2
// MiB gets no advice.
void preferLargePages(void* block, std::size_t size)
{
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t last = (begin + size) & ~(kLarge - 1);
    if (block && last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Reads the header's 32-bit width at byte 4, and only when the block is at least a header long;
// otherwise 0, as for a null picture.
std::int32_t ik5Width(HIK5PICTURE picture)
{
    return picture && picture->size >= kIk5HeaderSize ? static_cast<std::int32_t>(le32(picture->bytes.get() + 4))
                                                      : 0;
}

std::int32_t ik5Height(HIK5PICTURE picture)
{
    return picture && picture->size >= kIk5HeaderSize ? static_cast<std::int32_t>(le32(picture->bytes.get() + 8))
                                                      : 0;
}

// The bit count is the 16-bit field at byte 14: 8 for a paletted picture or 24 for BGR, as
// newPicture writes it.
int ik5BitCount(HIK5PICTURE picture)
{
    return picture && picture->size >= kIk5HeaderSize ? static_cast<int>(le16(picture->bytes.get() + 14)) : 0;
}

// A null picture reads as orientation 1, the stored layout unchanged.
int ik5Orientation(HIK5PICTURE picture)
{
    return picture ? picture->orientation : 1;
}

namespace {

// Orientations 5 to 8 turn the picture a quarter, so the shown width is the stored height and the
// other way round.
bool exchangesSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

} // namespace

int ik5UprightWidth(HIK5PICTURE picture, int orientation)
{
    return exchangesSides(orientation) ? ik5Height(picture) : ik5Width(picture);
}

int ik5UprightHeight(HIK5PICTURE picture, int orientation)
{
    return exchangesSides(orientation) ? ik5Width(picture) : ik5Height(picture);
}

// Writes upright row `row` as 3 bytes per pixel into out, which must hold 3 * ik5UprightWidth
// bytes. Rows are counted from the upright bottom, so row 0 becomes y = height - 1. For
// orientation 6 with stored w 4, h 3: width 3, and row 0 gives y 3, so it starts at stored (3, 2)
// and walks up the stored column as x grows.
void ik5CopyUprightRow(HIK5PICTURE picture, int orientation, int row, std::uint8_t* out)
{
    const std::int64_t w = ik5Width(picture), h = ik5Height(picture);
    const std::int64_t width = ik5UprightWidth(picture, orientation);
    const std::int64_t y = ik5UprightHeight(picture, orientation) - 1 - row; // top row first
    // The stored pixel (sx, sy) (top row first) shown at (x, y): where x = 0
    // lies and how it moves with x.
    std::int64_t sx = 0, sy = 0, dx = 0, dy = 0;
    // Any value outside 2 to 8 copies the stored row as it is, like orientation 1.
    switch (orientation) {
    case 2: sx = w - 1, sy = y, dx = -1; break;
    case 3: sx = w - 1, sy = h - 1 - y, dx = -1; break;
    case 4: sx = 0, sy = h - 1 - y, dx = 1; break;
    case 5: sx = y, sy = 0, dy = 1; break;
    case 6: sx = y, sy = h - 1, dy = -1; break;
    case 7: sx = w - 1 - y, sy = h - 1, dy = -1; break;
    case 8: sx = w - 1 - y, sy = 0, dy = 1; break;
    default: sx = 0, sy = y, dx = 1; break;
    }
    // The stride is taken for 24 bits, so this copy assumes a 24-bit picture.
    const std::int64_t rowBytes = static_cast<std::int64_t>(ik5RowBytes(static_cast<int>(w), 24));
    // Rows of the picture are stored bottom row first.
    const std::uint8_t* in = ik5::rowsOf(picture) + (h - 1 - sy) * rowBytes + 3 * sx;
    // One shown pixel further moves 3 bytes per dx step, or one stored row per dy step. Since rows
    // lie bottom row first, dy = 1 (down the top-first rows) is a step of minus rowBytes.
    const std::int64_t step = 3 * dx - dy * rowBytes;
    for (std::int64_t x = 0; x < width; ++x, in += step)
        std::memcpy(out + 3 * x, in, 3);
}

namespace ik5 {

namespace {

// An 8-bit picture keeps its palette between the header and the rows, so its rows start later.
std::size_t rowsOffset(int bitCount)
{
    return bitCount == 8 ? kIk5IndexRowsOffset : kIk5HeaderSize;
}

} // namespace

// Finds the orientation tag in an Exif block and gives 1 for anything it cannot read. It needs at
// least the 6-byte marker plus the 8-byte TIFF header.
int exifOrientation(const std::uint8_t* data, std::size_t size)
{
    // "Exif\0\0", then a TIFF header whose offsets count from its first byte.
    static const std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (!data || size < 6 + 8 || std::memcmp(data, kExif, 6) != 0)
        return 1;
    const std::uint8_t* tiff = data + 6;
    const std::size_t n = size - 6;
    // "MM" means big-endian fields and "II" little-endian; any other mark is no TIFF header.
    bool big = false;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        big = true;
    else if (tiff[0] != 'I' || tiff[1] != 'I')
        return 1;
    auto u16 = [&](std::size_t at) { return big ? unsigned(tiff[at]) << 8 | tiff[at + 1] : le16(tiff + at); };
    auto u32 = [&](std::size_t at) {
        return big ? std::uint32_t(u16(at)) << 16 | u16(at + 2) : le32(tiff + at);
    };
    // The TIFF header's magic number 42 follows the byte-order mark.
    if (u16(2) != 42)
        return 1;
    // The first directory's offset, held in 64 bits so that adding 2 or 12 cannot wrap before it
    // is compared with n.
    const std::uint64_t ifd = u32(4);
    if (ifd + 2 > n)
        return 1;
    const unsigned count = u16(static_cast<std::size_t>(ifd));
    // Each entry is 12 bytes; the loop stops at the stated count or at the end of the data,
    // whichever comes first.
    for (std::uint64_t i = 0, at = ifd + 2; i < count && at + 12 <= n; ++i, at += 12) {
        const std::size_t e = static_cast<std::size_t>(at);
        // Orientation: one SHORT, held in the first two bytes of the value.
        if (u16(e) == 0x0112 && u16(e + 2) == 3 && u32(e + 4) == 1) {
            const unsigned v = u16(e + 8);
            // A tag value outside 1 to 8 is treated as no rotation.
            return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
        }
    }
    return 1;
}

namespace {

// The reason and the sides of the latest failed load, set by loadFile and noteLoadFailure and read
// by ik5LastLoadFailure.
Ik5LoadFailure g_loadFailure;

// Sides above 32 bits are kept at UINT32_MAX, so the sides a report can hold stay readable.
std::uint32_t clampedSide(std::uint64_t side)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(side, UINT32_MAX));
}

} // namespace

void noteLoadFailure(Ik5LoadFailure::Reason reason, std::uint64_t width, std::uint64_t height)
{
    g_loadFailure = {reason, clampedSide(width), clampedSide(height)};
}

// Decides before decoding whether a picture of these sides may be loaded, noting the reason when
// it may not. A zero side is unreadable. Past the side or pixel limits it is too large. Otherwise
// the 24-bit picture, its copy in the display and decoderBytes must together fit memoryFits.
bool admitPicture(std::uint64_t width, std::uint64_t height, std::uint64_t decoderBytes)
{
    if (width < 1 || height < 1) {
        noteLoadFailure(Ik5LoadFailure::Reason::Unreadable, width, height);
        return false;
    }
    // Both sides are checked against kIk5MaxSide first, and || stops there when one is too large,
    // so the product that follows is only taken of sides within the limit.
    if (width > static_cast<std::uint64_t>(kIk5MaxSide) || height > static_cast<std::uint64_t>(kIk5MaxSide) ||
        width * height > kIk5MaxPixels) {
        noteLoadFailure(Ik5LoadFailure::Reason::TooLarge, width, height);
        return false;
    }
    // The picture, the display it is copied into, and the decoder's blocks.
    const std::uint64_t picture = kIk5HeaderSize + ik5RowBytes(static_cast<int>(width), 24) * height;
    if (!memoryFits(2 * picture + decoderBytes)) {
        noteLoadFailure(Ik5LoadFailure::Reason::OutOfMemory, width, height);
        return false;
    }
    return true;
}

// Shows its own progress only when the host's bar is not already up, so a load inside a longer
// task adds to that task's bar. The range is at least 1 and is handed to the host clamped to int.
ReadProgress::ReadProgress(std::uint64_t range)
    : host_(rowHost()), own_(!host_.progressVisible()), range_(std::max<std::uint64_t>(range, 1))
{
    if (own_) {
        host_.setProgressRange(0, static_cast<int>(std::min<std::uint64_t>(range_, INT_MAX)));
        host_.setProgressPos(0);
    }
}

ReadProgress::~ReadProgress()
{
    if (own_)
        host_.endProgress();
}

// Only forward moves count: pos is cut to the range, and a repeated or earlier position does
// nothing. Each move advances the host by advance of the distance newly covered.
void ReadProgress::reach(std::uint64_t pos)
{
    pos = std::min(pos, range_);
    if (pos <= at_)
        return;
    const RowStep step(host_, advance(pos - at_));
    at_ = pos;
}

namespace {

// The block of the last large picture freed, kept for the next picture of the
// same size: an open decodes into a picture, copies it into the display and
// frees it, and a fresh block of a photo's size faults every page in on
// first touch, which costs more than decoding an uncompressed file into it.
// A picture of any other size lets it go first.
constexpr std::size_t kSpareFrom = std::size_t{1} << 20;
// Guards g_spare and g_spareSize, which takeSpare and keepSpare always change together.
std::mutex g_spareMutex;
std::unique_ptr<std::uint8_t[]> g_spare;
std::size_t g_spareSize = 0;

// Always empties the slot, so a spare of the wrong size is freed here, after the lock is let go,
// and does not stay held beside the new block.
std::unique_ptr<std::uint8_t[]> takeSpare(std::size_t size)
{
    std::unique_ptr<std::uint8_t[]> spare;
    bool fits = false;
    {
        const std::lock_guard lock(g_spareMutex);
        spare = std::move(g_spare);
        fits = g_spareSize == size;
        g_spareSize = 0;
    }
    if (!fits)
        spare.reset();
    return spare;
}

// Blocks under 1 MiB are not kept. `previous` is declared before the lock_guard, so it is
// destroyed after the lock is released and the old spare's free runs unlocked.
void keepSpare(std::unique_ptr<std::uint8_t[]> block, std::size_t size)
{
    if (!block || size < kSpareFrom)
        return;
    std::unique_ptr<std::uint8_t[]> previous; // freed outside the lock
    const std::lock_guard lock(g_spareMutex);
    previous = std::move(g_spare);
    g_spare = std::move(block);
    g_spareSize = size;
}

} // namespace

// Makes a picture of the given sides with a BITMAPINFOHEADER-style header: 40 bytes, one plane,
// the image size and, for 8 bits, 256 palette colours. The height is positive, matching rows
// stored bottom row first. The rows are not cleared: a reused spare keeps its old pixels.
HIK5PICTURE newPicture(int width, int height, int bitCount)
{
    if (width < 1 || width > kIk5MaxSide || height < 1 || height > kIk5MaxSide || (bitCount != 8 && bitCount != 24))
        return nullptr;
    const std::size_t rowBytes = ik5RowBytes(width, bitCount);
    const std::size_t size = rowsOffset(bitCount) + rowBytes * static_cast<std::size_t>(height);
    // Every picture is copied into a plane of its size (opens) or was copied
    // from one (saves): both must fit.
    std::unique_ptr<std::uint8_t[]> spare = takeSpare(size);
    // Twice the size must fit, since the picture is also copied into a plane of its size. When it
    // does not, the spare taken above is freed at return.
    auto* picture = memoryFits(2 * static_cast<std::uint64_t>(size)) ? new (std::nothrow) Ik5Picture : nullptr;
    if (picture)
        picture->bytes = spare ? std::move(spare) : std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]);
    if (!picture || !picture->bytes) {
        delete picture;
        noteLoadFailure(Ik5LoadFailure::Reason::OutOfMemory, static_cast<std::uint64_t>(width),
                        static_cast<std::uint64_t>(height));
        return nullptr;
    }
    picture->size = size;
    // Only a freshly allocated block benefits; a reused spare is advised again, which does no
    // harm.
    preferLargePages(picture->bytes.get(), size);
    std::uint8_t* h = picture->bytes.get();
    // Fields not written below, such as compression and resolution, stay zero.
    std::memset(h, 0, kIk5HeaderSize);
    putLe32(h, 40);
    putLe32(h + 4, static_cast<std::uint32_t>(width));
    putLe32(h + 8, static_cast<std::uint32_t>(height));
    putLe16(h + 12, 1);
    putLe16(h + 14, static_cast<unsigned>(bitCount));
    putLe32(h + 20, static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(height)));
    if (bitCount == 8)
        putLe32(h + 32, 256);
    return picture;
}

// Assumes a non-null picture whose bit count is already set by newPicture.
std::uint8_t* rowsOf(HIK5PICTURE picture)
{
    return picture->bytes.get() + rowsOffset(ik5BitCount(picture));
}

// Checks the header against the block before a writer trusts it. The sides and bit count must be
// in range and the block must hold every row they imply.
bool wellFormed(HIK5PICTURE picture)
{
    if (!picture || picture->size < kIk5HeaderSize)
        return false;
    const std::int32_t w = ik5Width(picture), h = ik5Height(picture);
    const int bits = ik5BitCount(picture);
    if (w < 1 || w > kIk5MaxSide || h < 1 || h > kIk5MaxSide || (bits != 8 && bits != 24))
        return false;
    return picture->size >= rowsOffset(bits) + ik5RowBytes(w, bits) * static_cast<std::size_t>(h);
}

} // namespace ik5

// A destroyed picture hands its block to keepSpare, so the next newPicture of the same size reuses
// it.
Ik5Picture::~Ik5Picture()
{
    ik5::keepSpare(std::move(bytes), size);
}

// ---- Entry points --------------------------------------------------------------

namespace {

using namespace ik5;

enum class Format { Unknown, Jpeg, Png, Bmp, Tiff };

// Reads up to 8 bytes and rewinds, so each loader starts at the file's first byte. JPEG needs its
// FF D8 FF start, PNG the full 8-byte signature, BMP "BM", and TIFF either byte order with 42.
Format sniff(std::FILE* f)
{
    std::uint8_t sig[8] = {};
    const std::size_t got = std::fread(sig, 1, sizeof sig, f);
    std::rewind(f);
    if (got >= 3 && sig[0] == 0xFF && sig[1] == 0xD8 && sig[2] == 0xFF)
        return Format::Jpeg;
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (got == 8 && std::memcmp(sig, png, 8) == 0)
        return Format::Png;
    if (got >= 2 && sig[0] == 'B' && sig[1] == 'M')
        return Format::Bmp;
    if (got >= 4 && ((sig[0] == 'I' && sig[1] == 'I' && sig[2] == 42 && sig[3] == 0) ||
                     (sig[0] == 'M' && sig[1] == 'M' && sig[2] == 0 && sig[3] == 42)))
        return Format::Tiff;
    return Format::Unknown;
}

// The load of both entries; a JPEG goes into the provider's rows when it
// gives them.
HIK5PICTURE loadFile(const char* path, const Ik5RowsProvider* rowsFor, bool* inRows)
{
    // Unreadable is set before the open, so a refused or failed open reports it. It is cleared
    // after fdopen so that a loader's own note stands.
    g_loadFailure = {Ik5LoadFailure::Reason::Unreadable};
    // Only regular files: a pipe or a device would hold the program for ever.
    const int fd = openRegularFile(path);
    if (fd < 0)
        return nullptr;
    // After a successful fdopen the stream owns fd and fclose closes it; only a failed fdopen
    // leaves the close to this code.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return nullptr;
    }
    g_loadFailure = {};
    HIK5PICTURE picture = nullptr;
    // A bad_alloc keeps any sides a loader already noted and changes only the reason.
    try {
        switch (sniff(f)) {
        case Format::Jpeg: picture = loadJpeg(f, rowsFor, inRows); break;
        case Format::Png: picture = loadPng(f); break;
        case Format::Bmp: picture = loadBmp(f); break;
        case Format::Tiff: picture = loadTiff(f, path); break;
        case Format::Unknown: break;
        }
    } catch (const std::bad_alloc&) {
        // A loader's small buffers (a row, the row pointers).
        noteLoadFailure(Ik5LoadFailure::Reason::OutOfMemory, g_loadFailure.width, g_loadFailure.height);
    }
    std::fclose(f);
    // No picture and no rows taken by the provider, with no loader giving a reason, counts as
    // unreadable. An unknown format ends up here.
    if (!picture && !(inRows && *inRows) && g_loadFailure.reason == Ik5LoadFailure::Reason::None)
        g_loadFailure.reason = Ik5LoadFailure::Reason::Unreadable;
    return picture;
}

// The extra arguments of the entry's signature are ignored.
HIK5PICTURE entryFileLoad(const char* path, int, int, const char*, const char*, const char*)
{
    return loadFile(path, nullptr, nullptr);
}

// Only 24-bit pictures are made. The first row is filled with the colour in blue, green, red byte
// order, its padding zeroed, and then copied into every other row.
HIK5PICTURE entryCreateImage(int width, int height, int bitCount, int red, int green, int blue, int, const char*,
                             const char*, const char*)
{
    if (bitCount != 24)
        return nullptr;
    HIK5PICTURE picture = newPicture(width, height, 24);
    if (!picture)
        return nullptr;
    const std::size_t rowBytes = ik5RowBytes(width, 24);
    std::uint8_t* rows = rowsOf(picture);
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
        rows[3 * x] = static_cast<std::uint8_t>(blue);
        rows[3 * x + 1] = static_cast<std::uint8_t>(green);
        rows[3 * x + 2] = static_cast<std::uint8_t>(red);
    }
    std::memset(rows + 3 * static_cast<std::size_t>(width), 0, rowBytes - 3 * static_cast<std::size_t>(width));
    for (int r = 1; r < height; ++r)
        std::memcpy(rows + rowBytes * static_cast<std::size_t>(r), rows, rowBytes);
    return picture;
}

void entryFreeMemory(HIK5PICTURE picture)
{
    delete picture;
}

// Any failure returns before commit, so the ReplacingFile's destructor drops the temporary and the
// target stays as it was.
template <class Write>
int saveThrough(const char* path, HIK5PICTURE picture, Write&& write)
{
    if (!path || !wellFormed(picture))
        return 0;
    ReplacingFile out(path);
    if (!out.ok())
        return 0;
    std::FILE* f = out.stream();
    if (!f || !write(f))
        return 0;
    return out.commit() ? 1 : 0;
}

int entryBmpSave(const char* path, HIK5PICTURE picture, int, int, const char*, const char*, const char*)
{
    return saveThrough(path, picture, [&](std::FILE* f) { return writeBmp(f, picture); });
}

// Quality must be 0 to 100 and the picture 24-bit; anything else fails before the file is touched.
int entryJpegSave(const char* path, HIK5PICTURE picture, int progressive, int quality, int, const char*, int,
                  const char*, const char*, const char*)
{
    if (quality < 0 || quality > 100 || ik5BitCount(picture) != 24)
        return 0;
    return saveThrough(path, picture, [&](std::FILE* f) { return writeJpeg(f, picture, progressive != 0, quality); });
}

int entryPngSave(const char* path, HIK5PICTURE picture, int interlace, int, int, int, int, const char*, int,
                 const char*, const char*, const char*)
{
    if (ik5BitCount(picture) != 24)
        return 0;
    return saveThrough(path, picture, [&](std::FILE* f) { return writePng(f, picture, interlace != 0); });
}

// Compression 0 writes uncompressed and 5 (LZW in TIFF); any other value fails. The writer gets
// the temporary's descriptor and path, and the rename follows only when it reports success.
int entryTiffSave(const char* path, HIK5PICTURE picture, int compression, int, int, const char*, int, const char*,
                  const char*, const char*)
{
    if ((compression != 0 && compression != 5) || !path || !wellFormed(picture) || ik5BitCount(picture) != 24)
        return 0;
    ReplacingFile out(path);
    if (!out.ok())
        return 0;
    // The TIFF writer closes the descriptor itself and reports every failed
    // write and flush.
    if (!writeTiff(out.releaseFd(), out.tempPath().c_str(), picture, compression == 5))
        return 0;
    return out.commit() ? 1 : 0;
}

// The entries LoadIK5Libraries filled in; a null entry makes its wrapper fail.
Ik5EntryTable g_table;
bool g_loaded[5] = {};
Ik5LoaderHook g_hook;

// Group 0 carries the free, group 1 the load and all saves, and group 4 image creation; groups 2
// and 3 set nothing.
void setGroup(int library, bool present)
{
    switch (library) {
    case 0: g_table.IK5FreeMemory = present ? entryFreeMemory : nullptr; break;
    case 1:
        g_table.IK5FileLoad = present ? entryFileLoad : nullptr;
        g_table.IK5BmpFileSave = present ? entryBmpSave : nullptr;
        g_table.IK5JpegFileSave = present ? entryJpegSave : nullptr;
        g_table.IK5PngFileSave = present ? entryPngSave : nullptr;
        g_table.IK5TiffFileSave = present ? entryTiffSave : nullptr;
        break;
    case 4: g_table.IK5CreateImage = present ? entryCreateImage : nullptr; break;
    default: break; // scanning and printing: nothing of theirs is called
    }
}

} // namespace

const Ik5EntryTable& ik5Table()
{
    return g_table;
}

// Each group is cleared first and then filled only when the hook reports it loaded; with no hook
// every group counts as loaded. Running it again redoes each group from scratch.
void LoadIK5Libraries()
{
    for (int i = 0; i < 5; ++i) {
        setGroup(i, false);
        g_loaded[i] = !g_hook || g_hook(kIk5LibraryNames[i], false);
        if (g_loaded[i])
            setGroup(i, true);
    }
}

// Only groups marked loaded are unloaded through the hook and then cleared.
void FreeIK5Libraries()
{
    for (int i = 0; i < 5; ++i) {
        if (!g_loaded[i])
            continue;
        if (g_hook)
            g_hook(kIk5LibraryNames[i], true);
        g_loaded[i] = false;
        setGroup(i, false);
    }
}

// A null or unknown name is reported as not loaded.
bool ik5LibraryLoaded(const char* name)
{
    for (int i = 0; i < 5; ++i)
        if (name && std::strcmp(name, kIk5LibraryNames[i]) == 0)
            return g_loaded[i];
    return false;
}

void setIk5LoaderHook(Ik5LoaderHook hook)
{
    g_hook = std::move(hook);
}

// The wrappers pass neutral values for the entries' extra arguments and fail when the entry is
// absent.
HIK5PICTURE ik5FileLoad(const char* path)
{
    return g_table.IK5FileLoad ? g_table.IK5FileLoad(path, 0, 0, "", "", "") : nullptr;
}

// The table only decides whether this may run; the load itself calls loadFile directly so the rows
// provider can be passed.
Ik5RowsLoad ik5FileLoadInto(const char* path, const Ik5RowsProvider& rows)
{
    // Only where the library's own load is there to be called.
    if (!g_table.IK5FileLoad)
        return {};
    Ik5RowsLoad load;
    load.picture = loadFile(path, &rows, &load.inRows);
    return load;
}

Ik5LoadFailure ik5LastLoadFailure()
{
    return ik5::g_loadFailure;
}

HIK5PICTURE ik5CreateImage(int width, int height)
{
    // The new picture is filled white.
    return g_table.IK5CreateImage ? g_table.IK5CreateImage(width, height, 24, 255, 255, 255, 0, "", "", "") : nullptr;
}

bool ik5BmpFileSave(const char* path, HIK5PICTURE picture)
{
    return g_table.IK5BmpFileSave && g_table.IK5BmpFileSave(path, picture, 0, 0, "", "", "") != 0;
}

bool ik5JpegFileSave(const char* path, HIK5PICTURE picture, int progressive, int quality)
{
    return g_table.IK5JpegFileSave &&
           g_table.IK5JpegFileSave(path, picture, progressive, quality, 0, "", 0, "", "", "") != 0;
}

bool ik5PngFileSave(const char* path, HIK5PICTURE picture, int interlace)
{
    return g_table.IK5PngFileSave && g_table.IK5PngFileSave(path, picture, interlace, 0, 0, 0, 0, "", 0, "", "", "") != 0;
}

bool ik5TiffFileSave(const char* path, HIK5PICTURE picture, int compression)
{
    return g_table.IK5TiffFileSave && g_table.IK5TiffFileSave(path, picture, compression, 0, 0, "", 0, "", "", "") != 0;
}

// Without a free entry the picture is still deleted here, so a picture is freed even after the
// groups are unloaded.
void ik5FreeMemory(HIK5PICTURE picture)
{
    if (!picture)
        return;
    if (g_table.IK5FreeMemory)
        g_table.IK5FreeMemory(picture);
    else
        entryFreeMemory(picture);
}

} // namespace platform
