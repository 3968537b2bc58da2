// Uncompressed 8- and 24-bit BMP files, read as 24-bit pictures (8-bit rows
// through their palette); a 24-bit picture is a BMP file without its 14-byte
// file header, so reading and writing it are checked block copies.
#include "Ik5Internal.h"

#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace platform::ik5 {

namespace {

// Length of the BMP file header ("BM", the file's size at 2, the offset of its rows at 10) that
// precedes the 40-byte info header, so info fields sit 14 bytes further on: width at 18, height at
// 22, bit count at 28, compression at 30, colours used at 46.
constexpr std::size_t kFileHeader = 14;

// Reads exactly n bytes at offset or reports false, so each caller's read is all or nothing; an
// offset beyond off_t's range fails instead of wrapping.
bool readAt(std::FILE* f, std::uint64_t offset, void* buf, std::size_t n)
{
    if (offset > static_cast<std::uint64_t>(INT64_MAX) || ::fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(buf, 1, n, f) == n;
}

} // namespace

HIK5PICTURE loadBmp(std::FILE* f)
{
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0)
        return nullptr;
    // The file's real size bounds the rows and palette before anything of the claimed size is
    // allocated.
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    std::uint8_t h[kFileHeader + kIk5HeaderSize];
    if (fileSize < sizeof h || !readAt(f, 0, h, sizeof h))
        return nullptr;
    const std::uint32_t offBits = le32(h + 10);
    const std::uint32_t infoSize = le32(h + 14);
    const auto w = static_cast<std::int32_t>(le32(h + 18));
    const auto height = static_cast<std::int32_t>(le32(h + 22));
    const unsigned bits = le16(h + 28);
    const std::uint32_t compression = le32(h + 30);
    std::uint32_t colours = le32(h + 46);
    // Top-down files (negative height) and compressed rows are not read.
    if (infoSize < 40 || w < 1 || height < 1 || compression != 0 || (bits != 8 && bits != 24))
        return nullptr;
    const int bitCount = static_cast<int>(bits);
    const std::uint64_t rowBytes = ik5RowBytes(w, bitCount);
    // Example: width 3 at 8 bits gives rows of 4 bytes, so a height of 10 needs offBits + 40 bytes
    // in the file.
    if (static_cast<std::uint64_t>(offBits) + rowBytes * static_cast<std::uint64_t>(height) > fileSize)
        return nullptr;
    std::uint8_t palette[kIk5PaletteSize] = {};
    if (bitCount == 8) {
        // Zero colours used means a full 256-entry palette.
        if (colours == 0)
            colours = 256;
        const std::uint64_t paletteAt = kFileHeader + static_cast<std::uint64_t>(infoSize);
        // Only the colours read are filled; indices past them meet the zeroed entries and come out
        // black.
        if (colours > 256 || paletteAt + 4ull * colours > fileSize || !readAt(f, paletteAt, palette, 4 * colours))
            return nullptr;
    }
    if (!admitPicture(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(height)))
        return nullptr;
    // The picture is freed on every failing return and handed over only by release.
    std::unique_ptr<Ik5Picture> picture(newPicture(w, height, 24));
    if (!picture)
        return nullptr;
    std::uint8_t* rows = rowsOf(picture.get());
    if (bitCount == 24)
        return readAt(f, offBits, rows, rowBytes * static_cast<std::size_t>(height)) ? picture.release() : nullptr;
    // Example: width 3 uses 9 of 12 output bytes per row; the last 3 are zeroed.
    const std::size_t outBytes = ik5RowBytes(w, 24), used = 3 * static_cast<std::size_t>(w);
    std::vector<std::uint8_t> indices(rowBytes);
    for (std::size_t r = 0; r < static_cast<std::size_t>(height); ++r) {
        if (!readAt(f, offBits + r * rowBytes, indices.data(), indices.size()))
            return nullptr;
        std::uint8_t* out = rows + r * outBytes;
        for (std::size_t x = 0; x < static_cast<std::size_t>(w); ++x)
            std::memcpy(out + 3 * x, palette + 4 * static_cast<std::size_t>(indices[x]), 3);
        std::memset(out + used, 0, outBytes - used);
    }
    return picture.release();
}

bool writeBmp(std::FILE* f, HIK5PICTURE picture)
{
    const std::size_t size = ik5Size(picture);
    // Rows follow the picture's header (and an 8-bit picture's palette), so a 24-bit picture gives
    // 14 + 40 = 54.
    const std::size_t offBits = kFileHeader + static_cast<std::size_t>(rowsOf(picture) - ik5Lock(picture));
    // The file header stores the file's size in 32 bits.
    if (kFileHeader + size > UINT32_MAX)
        return false;
    std::uint8_t header[kFileHeader] = {'B', 'M'};
    putLe32(header + 2, static_cast<std::uint32_t>(kFileHeader + size));
    putLe32(header + 10, static_cast<std::uint32_t>(offBits));
    return std::fwrite(header, 1, sizeof header, f) == sizeof header &&
           std::fwrite(ik5Lock(picture), 1, size, f) == size;
}

} // namespace platform::ik5
