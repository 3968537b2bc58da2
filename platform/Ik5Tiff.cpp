// TIFF through libtiff (which reports errors by return values). Every TIFF the
// library can render is read as 24-bit; saves write 8-bit RGB, uncompressed or
// PackBits.
#include "Ik5Internal.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <unistd.h>

#include <tiffio.h>

namespace platform::ik5 {

namespace {

int silentHandler(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // handled: nothing reaches standard error
}

class Options {
public:
    Options() : opts_(TIFFOpenOptionsAlloc())
    {
        if (opts_) {
            TIFFOpenOptionsSetErrorHandlerExtR(opts_, silentHandler, nullptr);
            TIFFOpenOptionsSetWarningHandlerExtR(opts_, silentHandler, nullptr);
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

} // namespace

HIK5PICTURE loadTiff(const char* path)
{
    Options options;
    if (!options.get())
        return nullptr;
    TiffPtr tif(TIFFOpenExt(path, "r", options.get()));
    if (!tif)
        return nullptr;
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    char why[1024];
    if (w < 1 || w > static_cast<std::uint32_t>(kIk5MaxSide) || h < 1 || h > static_cast<std::uint32_t>(kIk5MaxSide) ||
        !TIFFRGBAImageOK(tif.get(), why))
        return nullptr;
    std::vector<std::uint32_t> raster;
    try {
        raster.resize(static_cast<std::size_t>(w) * h);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Bottom-left origin: raster row 0 is the bottom row, as in the picture.
    if (!TIFFReadRGBAImageOriented(tif.get(), w, h, raster.data(), ORIENTATION_BOTLEFT, 1))
        return nullptr;
    HIK5PICTURE picture = newPicture(static_cast<int>(w), static_cast<int>(h), 24);
    if (!picture)
        return nullptr;
    const std::size_t rowBytes = ik5RowBytes(static_cast<int>(w), 24);
    std::uint8_t* rows = rowsOf(picture);
    for (std::size_t r = 0; r < h; ++r) {
        std::uint8_t* out = rows + r * rowBytes;
        const std::uint32_t* in = raster.data() + r * w;
        for (std::size_t x = 0; x < w; ++x) {
            out[3 * x] = static_cast<std::uint8_t>(TIFFGetB(in[x]));
            out[3 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(in[x]));
            out[3 * x + 2] = static_cast<std::uint8_t>(TIFFGetR(in[x]));
        }
        std::memset(out + 3 * static_cast<std::size_t>(w), 0, rowBytes - 3 * static_cast<std::size_t>(w));
    }
    return picture;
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
