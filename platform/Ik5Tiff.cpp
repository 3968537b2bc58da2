// TIFF through libtiff (which reports errors by return values). Every TIFF the
// library can render is read as 24-bit; saves write 8-bit RGB, uncompressed or
// PackBits.
#include "FileAccess.h"
#include "Ik5Internal.h"
#include "RowHost.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tiffio.h>

namespace platform::ik5 {

namespace {

int silentHandler(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // handled: nothing reaches standard error
}

// The largest share of its data one compressed byte can give back, over the
// compressions a TIFF may use: deflate (1032), LZW (about 1400 with 12-bit
// codes), JPEG (a grey block of 64 pixels in two bits: 2048).
constexpr std::uint64_t kMostBytesPerByte = 2048;

class Options {
public:
    // maxBlock limits every single block the library allocates (unlimited: 0).
    explicit Options(std::uint64_t maxBlock = 0) : opts_(TIFFOpenOptionsAlloc())
    {
        if (opts_) {
            TIFFOpenOptionsSetErrorHandlerExtR(opts_, silentHandler, nullptr);
            TIFFOpenOptionsSetWarningHandlerExtR(opts_, silentHandler, nullptr);
            if (maxBlock != 0)
                TIFFOpenOptionsSetMaxSingleMemAlloc(opts_, static_cast<tmsize_t>(std::min<std::uint64_t>(maxBlock, PTRDIFF_MAX)));
        }
    }
    ~Options()
    {
        if (opts_)
            TIFFOpenOptionsFree(opts_);
    }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    TIFFOpenOptions* get() const { return opts_; }

private:
    TIFFOpenOptions* opts_;
};

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Every strip (or tile) lies inside the file, and together they are long
// enough to give back the picture's samples at the highest ratio any
// compression reaches. Bytes that several strips share (a table pointing
// every strip at one blob) count once: the data is the union of the ranges.
// largest: the byte count of the largest strip or tile.
bool dataCanHold(TIFF* tif, std::uint64_t fileSize, std::uint32_t w, std::uint32_t h, std::uint64_t& largest)
{
    std::uint16_t bits = 8, samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const std::uint32_t pieces = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges; // [begin, end)
    try {
        ranges.reserve(pieces);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::uint32_t i = 0; i < pieces; ++i) {
        int failed = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &failed);
        const std::uint64_t bytes = TIFFGetStrileByteCountWithErr(tif, i, &failed);
        if (failed || offset > fileSize || bytes > fileSize - offset)
            return false;
        ranges.emplace_back(offset, offset + bytes);
        largest = std::max(largest, bytes);
    }
    std::sort(ranges.begin(), ranges.end());
    std::uint64_t coded = 0, reached = 0;
    for (const auto& [begin, end] : ranges) {
        const std::uint64_t from = std::max(begin, reached);
        if (end > from)
            coded += end - from;
        reached = std::max(reached, end);
    }
    const std::uint64_t samplesBytes = (static_cast<std::uint64_t>(w) * h * samples * bits + 7) / 8;
    return coded * kMostBytesPerByte >= samplesBytes;
}

// The library's conversion of decoded samples to RGBA (every photometric,
// depth and sample layout it can render), fed with data this reader decodes
// once, in file order. The library's own band reader starts a strip or tile
// again from its beginning for every band asked of it, so that a picture
// stored as one strip costs the square of its height.
class RgbaConverter {
public:
    bool begin(TIFF* tif)
    {
        char why[1024];
        began_ = TIFFRGBAImageOK(tif, why) && TIFFRGBAImageBegin(&img_, tif, 1, why);
        if (!began_ || !img_.put.any)
            return false;
        // Top-left is the picture's own row and column order; the others
        // mirror it (the library's rule: the transposing orientations are
        // taken as their unrotated counterparts).
        switch (img_.orientation) {
        case ORIENTATION_TOPRIGHT:
        case ORIENTATION_RIGHTTOP: flipColumns_ = true; break;
        case ORIENTATION_BOTRIGHT:
        case ORIENTATION_RIGHTBOT: flipColumns_ = flipRows_ = true; break;
        case ORIENTATION_BOTLEFT:
        case ORIENTATION_LEFTBOT: flipRows_ = true; break;
        default: break;
        }
        std::uint16_t hor = 1, ver = 1;
        if (img_.photometric == PHOTOMETRIC_YCBCR)
            TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &hor, &ver);
        rowBlock_ = std::max<std::uint32_t>(ver, 1);
        // The sample planes the library reads for one pixel: grey and
        // palette take one, the rest three, then the alpha plane.
        const bool grey = img_.photometric == PHOTOMETRIC_MINISWHITE || img_.photometric == PHOTOMETRIC_MINISBLACK ||
                          img_.photometric == PHOTOMETRIC_PALETTE;
        colourPlanes_ = grey ? 1 : 3;
        return true;
    }
    ~RgbaConverter()
    {
        if (began_)
            TIFFRGBAImageEnd(&img_);
    }
    RgbaConverter() = default;
    RgbaConverter(const RgbaConverter&) = delete;
    RgbaConverter& operator=(const RgbaConverter&) = delete;

    bool contiguous() const { return img_.isContig != 0; }
    // Raw (not upsampled) YCbCr: its rows come in blocks of rowBlock().
    bool subsampled() const { return img_.photometric == PHOTOMETRIC_YCBCR; }
    std::uint32_t rowBlock() const { return rowBlock_; }
    bool flipRows() const { return flipRows_; }
    bool flipColumns() const { return flipColumns_; }
    int planes() const { return contiguous() ? 1 : colourPlanes_ + (img_.alpha ? 1 : 0); }

    // rows x width pixels of decoded data at the given offset of each plane
    // (rows fromSkew pixels longer than width) into raster, top row first.
    // Separate planes need the readers' four plane pointers; the scanline
    // reader hands its one buffer of contiguous data.
    template <std::size_t N>
    void put(std::uint32_t* raster, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t rows,
             std::int32_t fromSkew, std::uint8_t* const (&planes)[N], std::size_t offset)
    {
        if (contiguous()) {
            img_.put.contig(&img_, raster, x, y, width, rows, fromSkew, 0, planes[0] + offset);
            return;
        }
        if constexpr (N < 4)
            return;
        std::uint8_t* p0 = planes[0] + offset;
        std::uint8_t* p1 = colourPlanes_ > 1 ? planes[1] + offset : p0;
        std::uint8_t* p2 = colourPlanes_ > 1 ? planes[2] + offset : p0;
        std::uint8_t* pa = img_.alpha ? planes[colourPlanes_] + offset : nullptr;
        img_.put.separate(&img_, raster, x, y, width, rows, fromSkew, 0, p0, p1, p2, pa);
    }

private:
    TIFFRGBAImage img_{};
    bool began_ = false;
    bool flipRows_ = false, flipColumns_ = false;
    std::uint32_t rowBlock_ = 1;
    int colourPlanes_ = 3;
};

// Converted rows go into the picture (bottom row first, blue-green-red),
// mirrored as the file's orientation asks.
class PictureRows {
public:
    PictureRows(HIK5PICTURE picture, std::uint32_t w, std::uint32_t h, bool flipRows, bool flipColumns)
        : rows_(rowsOf(picture)), rowBytes_(ik5RowBytes(static_cast<int>(w), 24)), w_(w), h_(h), flipRows_(flipRows),
          flipColumns_(flipColumns)
    {
        const std::size_t used = 3 * static_cast<std::size_t>(w);
        for (std::uint32_t r = 0; r < h; ++r)
            std::memset(rows_ + r * rowBytes_ + used, 0, rowBytes_ - used);
    }
    // n rows of `width` pixels, holding file rows row.. at file columns col..
    void store(const std::uint32_t* raster, std::uint32_t n, std::uint32_t width, std::uint32_t row, std::uint32_t col)
    {
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t fileRow = row + i;
            std::uint8_t* out = rows_ + (flipRows_ ? fileRow : h_ - 1 - fileRow) * rowBytes_;
            const std::uint32_t* in = raster + static_cast<std::size_t>(i) * width;
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::size_t at = 3 * static_cast<std::size_t>(flipColumns_ ? w_ - 1 - (col + x) : col + x);
                out[at] = static_cast<std::uint8_t>(TIFFGetB(in[x]));
                out[at + 1] = static_cast<std::uint8_t>(TIFFGetG(in[x]));
                out[at + 2] = static_cast<std::uint8_t>(TIFFGetR(in[x]));
            }
        }
    }

private:
    std::uint8_t* rows_;
    std::size_t rowBytes_;
    std::uint32_t w_, h_;
    bool flipRows_, flipColumns_;
};

// Pixels converted per call of the library: a raster of about 2 MB.
constexpr std::size_t kRasterPixels = std::size_t{512} << 10;

// Rows converted per call for pieces `width` pixels wide: a whole number of
// the data's row blocks.
std::uint32_t rowsPerCall(std::uint32_t width, std::uint32_t block)
{
    const std::uint32_t rows = static_cast<std::uint32_t>(std::clamp<std::size_t>(kRasterPixels / width, 1, 1u << 16));
    return std::max(block, rows / block * block);
}

// Per-plane buffers of one decoded strip or tile; false when they would pass
// the limit of a single block or the memory cannot be had.
bool allocatePlanes(std::vector<std::uint8_t>& block, std::uint8_t* (&planes)[4], int count, tmsize_t pieceBytes,
                    std::uint64_t maxBlock)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(pieceBytes) * static_cast<std::uint64_t>(count);
    if (pieceBytes <= 0 || bytes > maxBlock || !memoryFits(bytes))
        return false;
    try {
        block.resize(static_cast<std::size_t>(pieceBytes) * static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int p = 0; p < count; ++p)
        planes[p] = block.data() + static_cast<std::size_t>(pieceBytes) * static_cast<std::size_t>(p);
    return true;
}

// Contiguous strips that are not subsampled: scanlines in order, which the
// library decodes as one stream however long the strip, into a few rows.
bool readScanlines(TIFF* tif, RgbaConverter& conv, PictureRows& out, std::uint32_t w, std::uint32_t h,
                   ReadProgress& progress)
{
    const tmsize_t scanline = TIFFScanlineSize(tif);
    if (scanline <= 0)
        return false;
    const std::uint32_t chunk = std::min(rowsPerCall(w, 1), h);
    std::vector<std::uint8_t> data;
    std::vector<std::uint32_t> raster;
    try {
        data.resize(static_cast<std::size_t>(scanline) * chunk);
        raster.resize(static_cast<std::size_t>(w) * chunk);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::uint8_t* planes[1] = {data.data()};
    for (std::uint32_t row = 0; row < h; row += chunk) {
        const std::uint32_t n = std::min(chunk, h - row);
        const RowStep step(progress.host(), progress.advance(n));
        for (std::uint32_t i = 0; i < n; ++i)
            if (TIFFReadScanline(tif, data.data() + static_cast<std::size_t>(scanline) * i, row + i, 0) < 0)
                return false;
        conv.put(raster.data(), 0, row, w, n, 0, planes, 0);
        out.store(raster.data(), n, w, row, 0);
    }
    return true;
}

// Separate planes and subsampled data: each strip decoded whole, once per
// plane, and converted a few rows at a time.
bool readStrips(TIFF* tif, RgbaConverter& conv, PictureRows& out, std::uint32_t w, std::uint32_t h,
                ReadProgress& progress, std::uint64_t maxBlock)
{
    std::uint32_t rowsPerStrip = h;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, h);
    const std::uint32_t chunk = rowsPerCall(w, conv.rowBlock());
    std::vector<std::uint8_t> block;
    std::vector<std::uint32_t> raster;
    std::uint8_t* planes[4] = {};
    if (!allocatePlanes(block, planes, conv.planes(), TIFFStripSize(tif), maxBlock))
        return false;
    try {
        raster.resize(static_cast<std::size_t>(w) * std::min(chunk, rowsPerStrip));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::uint32_t top = 0; top < h; top += rowsPerStrip) {
        const std::uint32_t rows = std::min(rowsPerStrip, h - top);
        const RowStep step(progress.host(), progress.advance(rows));
        for (int p = 0; p < conv.planes(); ++p)
            if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, top, static_cast<std::uint16_t>(p)), planes[p],
                                     TIFFVStripSize(tif, rows)) < 0)
                return false;
        for (std::uint32_t r = 0; r < rows; r += chunk) {
            const std::uint32_t n = std::min(chunk, rows - r);
            conv.put(raster.data(), 0, top + r, w, n, 0, planes, static_cast<std::size_t>(TIFFVStripSize64(tif, r)));
            out.store(raster.data(), n, w, top + r, 0);
        }
    }
    return true;
}

// Tiles in order, each decoded whole, once per plane, and converted a few
// rows at a time.
bool readTiles(TIFF* tif, RgbaConverter& conv, PictureRows& out, std::uint32_t w, std::uint32_t h,
               ReadProgress& progress, std::uint64_t maxBlock)
{
    std::uint32_t tw = 0, th = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    if (tw == 0 || th == 0)
        return false;
    const tmsize_t tileBytes = TIFFTileSize(tif);
    const std::uint32_t chunk = std::min(rowsPerCall(tw, conv.rowBlock()), th);
    std::vector<std::uint8_t> block;
    std::vector<std::uint32_t> raster;
    std::uint8_t* planes[4] = {};
    if (!allocatePlanes(block, planes, conv.planes(), tileBytes, maxBlock))
        return false;
    try {
        raster.resize(static_cast<std::size_t>(std::min(tw, w)) * chunk);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::uint32_t top = 0; top < h; top += th) {
        const std::uint32_t rows = std::min(th, h - top);
        const RowStep step(progress.host(), progress.advance(rows));
        for (std::uint32_t left = 0; left < w; left += tw) {
            const std::uint32_t width = std::min(tw, w - left);
            for (int p = 0; p < conv.planes(); ++p)
                if (TIFFReadEncodedTile(tif, TIFFComputeTile(tif, left, top, 0, static_cast<std::uint16_t>(p)),
                                        planes[p], tileBytes) < 0)
                    return false;
            for (std::uint32_t r = 0; r < rows; r += chunk) {
                const std::uint32_t n = std::min(chunk, rows - r);
                conv.put(raster.data(), left, top + r, width, n, static_cast<std::int32_t>(tw - width), planes,
                         static_cast<std::size_t>(TIFFVTileSize64(tif, r)));
                out.store(raster.data(), n, width, top + r, left);
            }
        }
    }
    return true;
}

// The file read through the library from its start, never mapped: a mapped
// file that another program cuts short while it is read kills the program at
// the first page past its new end, where a read fails and the file is
// refused as damaged. nullptr when it cannot be opened as a TIFF.
TiffPtr openTiff(std::FILE* file, const char* name, const Options& options)
{
    const int fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    TIFF* raw = TIFFFdOpenExt(fd, name, "rm", options.get());
    if (!raw)
        ::close(fd);
    return TiffPtr(raw); // closes fd
}

// Strips or tiles from this size up are read into a block of our own.
constexpr std::uint64_t kOwnRawBlockFrom = std::uint64_t{4} << 20;

// The block the library reads each strip or tile into before decoding it,
// sized for the largest. The library grows its own block in steps while it
// reads, in small pages fresh at every open: for a photo stored as one strip,
// the first touches of those pages made the open two to three times as long
// as that of a mapped file. Ours is allocated at its full size, in large
// pages. It holds no more than the library's would (one strip or tile, which
// lies inside the file); smaller pieces and a block the limits refuse keep
// the library's own. The block must outlive the TIFF.
std::unique_ptr<std::uint8_t[]> ownRawBlock(TIFF* tif, std::uint64_t largest, std::uint64_t maxBlock)
{
    if (largest < kOwnRawBlockFrom || largest > maxBlock || !memoryFits(largest))
        return nullptr;
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(largest)]);
    if (!block)
        return nullptr;
    preferLargePages(block.get(), static_cast<std::size_t>(largest));
    if (!TIFFReadBufferSetup(tif, block.get(), static_cast<tmsize_t>(largest)))
        return nullptr;
    return block;
}

} // namespace

HIK5PICTURE loadTiff(std::FILE* file, const char* name)
{
    // The library decodes a strip or tile into one block that it clears
    // first: a header claiming one strip of the largest picture would cost
    // that block before any data is read. No block may be larger than the
    // file's bytes can give back, nor than the machine has.
    struct stat st {};
    if (::fstat(::fileno(file), &st) != 0)
        return nullptr;
    const std::uint64_t available = availableMemory();
    const std::uint64_t fromFile = std::max<std::uint64_t>(static_cast<std::uint64_t>(st.st_size) * kMostBytesPerByte,
                                                           std::uint64_t{16} << 20);
    const std::uint64_t maxBlock = std::min(fromFile, available - available / 4);
    Options options(maxBlock);
    if (!options.get())
        return nullptr;
    std::unique_ptr<std::uint8_t[]> rawBlock;
    TiffPtr tif = openTiff(file, name, options);
    if (!tif)
        return nullptr;
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    RgbaConverter conv;
    std::uint64_t largestPiece = 0;
    if (w < 1 || h < 1 || !dataCanHold(tif.get(), static_cast<std::uint64_t>(st.st_size), w, h, largestPiece) ||
        !admitPicture(w, h) || !conv.begin(tif.get()))
        return nullptr;
    std::unique_ptr<Ik5Picture> picture;
    try {
        picture.reset(newPicture(static_cast<int>(w), static_cast<int>(h), 24));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!picture)
        return nullptr;
    rawBlock = ownRawBlock(tif.get(), largestPiece, maxBlock);
    PictureRows out(picture.get(), w, h, conv.flipRows(), conv.flipColumns());
    ReadProgress progress(h);
    bool ok = false;
    if (TIFFIsTiled(tif.get()))
        ok = readTiles(tif.get(), conv, out, w, h, progress, maxBlock);
    else if (conv.contiguous() && !conv.subsampled())
        ok = readScanlines(tif.get(), conv, out, w, h, progress);
    else
        ok = readStrips(tif.get(), conv, out, w, h, progress, maxBlock);
    return ok ? picture.release() : nullptr;
}

bool writeTiff(int fd, const char* name, HIK5PICTURE picture, bool packBits)
{
    Options options;
    TIFF* raw = options.get() ? TIFFFdOpenExt(fd, name, "w", options.get()) : nullptr;
    if (!raw) {
        ::close(fd);
        return false;
    }
    TiffPtr tif(raw); // closes fd
    const int w = ik5Width(picture), h = ik5Height(picture);
    TIFF* t = tif.get();
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(w)) &&
              TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(h)) &&
              TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3) &&
              TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(t, TIFFTAG_COMPRESSION, packBits ? COMPRESSION_PACKBITS : COMPRESSION_NONE) &&
              TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    const std::size_t rowBytes = ik5RowBytes(w, 24);
    const std::uint8_t* rows = rowsOf(picture);
    std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(w));
    for (int s = 0; ok && s < h; ++s) {
        const std::uint8_t* in = rows + static_cast<std::size_t>(h - 1 - s) * rowBytes;
        for (std::size_t x = 0; x < static_cast<std::size_t>(w); ++x) {
            line[3 * x] = in[3 * x + 2];
            line[3 * x + 1] = in[3 * x + 1];
            line[3 * x + 2] = in[3 * x];
        }
        ok = TIFFWriteScanline(t, line.data(), static_cast<std::uint32_t>(s), 0) == 1;
    }
    return ok && TIFFFlush(t) == 1;
}

} // namespace platform::ik5
