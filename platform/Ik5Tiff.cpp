// TIFF through libtiff (which reports errors by return values). Every TIFF the
// library can render is read as 24-bit; saves write 8-bit RGB, uncompressed or
// PackBits.
#include "FileAccess.h"
#include "Ik5Internal.h"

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

class RgbaReader {
public:
    bool begin(TIFF* tif)
    {
        char why[1024];
        began_ = TIFFRGBAImageOK(tif, why) && TIFFRGBAImageBegin(&img_, tif, 1, why);
        img_.req_orientation = ORIENTATION_TOPLEFT;
        return began_;
    }
    ~RgbaReader()
    {
        if (began_)
            TIFFRGBAImageEnd(&img_);
    }
    // Rows top .. top + rows - 1 (top row first) into raster, top row first.
    bool read(std::uint32_t top, std::uint32_t rows, std::uint32_t* raster)
    {
        img_.row_offset = static_cast<int>(top);
        img_.col_offset = 0;
        return TIFFRGBAImageGet(&img_, raster, img_.width, rows) == 1;
    }

private:
    TIFFRGBAImage img_{};
    bool began_ = false;
};

// Every strip (or tile) lies inside the file, and together they are long
// enough to give back the picture's samples at the highest ratio any
// compression reaches. Bytes that several strips share (a table pointing
// every strip at one blob) count once: the data is the union of the ranges.
bool dataCanHold(TIFF* tif, std::uint64_t fileSize, std::uint32_t w, std::uint32_t h)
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
    Options options(std::min(fromFile, available - available / 4));
    const int fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    if (!options.get() || fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    TIFF* raw = TIFFFdOpenExt(fd, name, "r", options.get());
    if (!raw) {
        ::close(fd);
        return nullptr;
    }
    TiffPtr tif(raw); // closes fd
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    RgbaReader reader;
    if (w < 1 || w > static_cast<std::uint32_t>(kIk5MaxSide) || h < 1 || h > static_cast<std::uint32_t>(kIk5MaxSide) ||
        !dataCanHold(tif.get(), static_cast<std::uint64_t>(st.st_size), w, h) || !reader.begin(tif.get()))
        return nullptr;
    // The rows are decoded a band at a time and written into the picture as
    // they come: a file whose data ends early has cost a band, not a raster
    // of the size its header claims.
    const std::uint32_t band = std::clamp<std::uint32_t>((std::uint32_t{2} << 20) / w, 1, h);
    std::vector<std::uint32_t> raster;
    std::unique_ptr<Ik5Picture> picture;
    try {
        raster.resize(static_cast<std::size_t>(w) * band);
        picture.reset(newPicture(static_cast<int>(w), static_cast<int>(h), 24));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!picture)
        return nullptr;
    const std::size_t rowBytes = ik5RowBytes(static_cast<int>(w), 24);
    std::uint8_t* rows = rowsOf(picture.get());
    for (std::uint32_t top = 0; top < h; top += band) {
        const std::uint32_t n = std::min(band, h - top);
        if (!reader.read(top, n, raster.data()))
            return nullptr;
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint8_t* out = rows + (h - 1 - (top + i)) * rowBytes; // bottom row first
            const std::uint32_t* in = raster.data() + static_cast<std::size_t>(i) * w;
            for (std::size_t x = 0; x < w; ++x) {
                out[3 * x] = static_cast<std::uint8_t>(TIFFGetB(in[x]));
                out[3 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(in[x]));
                out[3 * x + 2] = static_cast<std::uint8_t>(TIFFGetR(in[x]));
            }
            std::memset(out + 3 * static_cast<std::size_t>(w), 0, rowBytes - 3 * static_cast<std::size_t>(w));
        }
    }
    return picture.release();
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
