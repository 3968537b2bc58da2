// Picture-file fixtures: BMP files built byte by byte, flat JPEG, PNG and TIFF
// files made by their libraries, a save-options fake and the picture library loaded
// for the test's lifetime. The benchmarks make their files with them too.
#pragma once

#include "Ik5.h"
#include "Ik5Options.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace testing_support {

using Bytes = std::vector<unsigned char>;

inline void putLe(Bytes& b, std::size_t at, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A BMP file of w x h (bottom row first) of the given depth. For 24 bits
// value(x, row, channel) gives the bytes; for 8 bits value(x, row, 0) gives the
// index and the palette entry i is (blue i, green 255 - i, red i / 2).
inline Bytes makeBmp(int w, int h, int bits, const std::function<int(int, int, int)>& value)
{
    const std::size_t rowBytes = ((static_cast<std::size_t>(w) * bits + 31) >> 3) & ~std::size_t{3};
    const std::size_t palette = bits == 8 ? 1024 : 0;
    const std::size_t offBits = 54 + palette;
    Bytes b(offBits + rowBytes * static_cast<std::size_t>(h), 0);
    b[0] = 'B';
    b[1] = 'M';
    putLe(b, 2, static_cast<std::uint32_t>(b.size()), 4);
    putLe(b, 10, static_cast<std::uint32_t>(offBits), 4);
    putLe(b, 14, 40, 4);
    putLe(b, 18, static_cast<std::uint32_t>(w), 4);
    putLe(b, 22, static_cast<std::uint32_t>(h), 4);
    putLe(b, 26, 1, 2);
    putLe(b, 28, static_cast<std::uint32_t>(bits), 2);
    for (int i = 0; bits == 8 && i < 256; ++i) {
        b[54 + 4 * i] = static_cast<unsigned char>(i);
        b[54 + 4 * i + 1] = static_cast<unsigned char>(255 - i);
        b[54 + 4 * i + 2] = static_cast<unsigned char>(i / 2);
    }
    for (int r = 0; r < h; ++r) {
        unsigned char* row = b.data() + offBits + rowBytes * static_cast<std::size_t>(r);
        for (int x = 0; x < w; ++x) {
            if (bits == 8)
                row[x] = static_cast<unsigned char>(value(x, r, 0));
            else if (bits == 24)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = static_cast<unsigned char>(value(x, r, c));
        }
    }
    return b;
}

// A real w x h JPEG (grey or colour, baseline or progressive, Huffman or
// arithmetic coding) of a flat grey.
inline Bytes makeJpeg(int w, int h, int components, bool progressive, bool arithmetic = false)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    if (progressive)
        jpeg_simple_progression(&c);
    c.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w * components), 128);
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    Bytes b(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return b;
}

// The file's last scan, with the Huffman tables written just before it,
// repeated until the file has `scans` scans. Repeats of a progressive file's
// last refinement scan of a flat picture hold nothing but end-of-band runs:
// the library takes them in as a wrong progression it tolerates, walking
// every block of the picture for each.
inline Bytes withScans(Bytes b, int scans)
{
    std::size_t lastTables = 0, lastScan = 0, end = 0;
    int count = 0;
    std::size_t i = 2;
    while (i + 1 < b.size() && b[i] == 0xFF) {
        const unsigned char marker = b[i + 1];
        if (marker == 0xD9) {
            end = i;
            break;
        }
        if (i + 4 > b.size())
            break;
        const std::size_t length = static_cast<std::size_t>(b[i + 2]) << 8 | b[i + 3];
        const bool tables = marker == 0xC4;
        if (tables && (lastTables < lastScan || lastTables == 0))
            lastTables = i; // the first of the tables before the next scan
        std::size_t next = i + 2 + length;
        if (marker == 0xDA) {
            ++count;
            lastScan = i;
            // Coded data up to the next marker that is no stuffed byte and
            // no restart.
            while (next + 1 < b.size() && !(b[next] == 0xFF && b[next + 1] != 0 && (b[next + 1] < 0xD0 || b[next + 1] > 0xD7)))
                ++next;
        }
        i = next;
    }
    if (end == 0 || lastScan == 0 || count > scans)
        return b; // nothing to repeat
    const std::size_t from = lastTables != 0 && lastTables < lastScan ? lastTables : lastScan;
    const Bytes repeat(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(end));
    Bytes out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(end));
    for (int n = count; n < scans; ++n)
        out.insert(out.end(), repeat.begin(), repeat.end());
    out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(end), b.end());
    return out;
}

// A PNG writer's output appended to out.
inline void writeInto(png_structp png, Bytes& out)
{
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
}

// A 1-bit grey PNG of w x h, all black: a few bytes per megapixel.
inline Bytes blackBitPng(int w, int h)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    writeInto(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 1, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info), 0);
    for (int r = 0; r < h; ++r)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A flat 8-bit grey TIFF of w x h at path, one Deflate strip: a few bytes per
// megapixel.
inline void writeGreyTiff(const std::string& path, int w, int h)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    const std::pair<ttag_t, std::uint32_t> fields[] = {
        {TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(w)}, {TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(h)},
        {TIFFTAG_BITSPERSAMPLE, 8}, {TIFFTAG_SAMPLESPERPIXEL, 1}, {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK},
        {TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE}, {TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(h)},
    };
    for (const auto& [tag, value] : fields)
        TIFFSetField(t, tag, value);
    std::vector<unsigned char> row(static_cast<std::size_t>(w), 90);
    for (int r = 0; r < h; ++r)
        TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(r), 0);
    TIFFClose(t);
}

// The payload of an APP1 segment: "Exif\0\0", a TIFF header in either byte
// order and one directory holding the orientation tag (a SHORT).
inline Bytes exifPayload(unsigned orientation, bool bigEndian)
{
    Bytes b = {'E', 'x', 'i', 'f', 0, 0};
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<unsigned char>(v >> (8 * (bigEndian ? n - 1 - i : i))));
    };
    b.push_back(bigEndian ? 'M' : 'I');
    b.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);           // the directory follows the header
    put(1, 2);           // one entry
    put(0x0112, 2);      // orientation
    put(3, 2);           // SHORT
    put(1, 4);           // one value
    put(orientation, 2); // in the first two bytes of the value field
    put(0, 2);
    put(0, 4); // no next directory
    return b;
}

// The JPEG with an APP1 segment of the payload right after its start of image.
inline Bytes withApp1(const Bytes& jpeg, const Bytes& payload)
{
    Bytes segment = {0xFF, 0xE1, static_cast<unsigned char>((payload.size() + 2) >> 8),
                     static_cast<unsigned char>(payload.size() + 2)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    // Sized once and copied into: GCC 12 at -O2 misreads growing inserts as out of bounds.
    Bytes out(jpeg.size() + segment.size());
    auto at = std::copy(jpeg.begin(), jpeg.begin() + 2, out.begin());
    at = std::copy(segment.begin(), segment.end(), at);
    std::copy(jpeg.begin() + 2, jpeg.end(), at);
    return out;
}

// Records the dialogs asked and answers with the preset choices (nullopt:
// Cancel).
class FakeSaveOptions : public platform::SaveOptionsUi {
public:
    std::vector<char> asked; // 'J', 'P', 'T'
    std::optional<platform::JpegSaveChoice> jpeg = platform::JpegSaveChoice{75, 0};
    std::optional<int> png = 0;
    std::optional<int> tiff = 0;
    std::optional<platform::JpegSaveChoice> askJpegOptions() override
    {
        asked.push_back('J');
        return jpeg;
    }
    std::optional<int> askPngOptions() override
    {
        asked.push_back('P');
        return png;
    }
    std::optional<int> askTiffOptions() override
    {
        asked.push_back('T');
        return tiff;
    }
};

// The picture library loaded (all five libraries) and the fake dialogs
// installed while the object lives.
struct LoadedPictureLibrary {
    FakeSaveOptions options;
    LoadedPictureLibrary()
    {
        platform::setIk5LoaderHook(nullptr);
        platform::LoadIK5Libraries();
        platform::setSaveOptionsUi(&options);
    }
    ~LoadedPictureLibrary()
    {
        platform::setSaveOptionsUi(nullptr);
        platform::FreeIK5Libraries();
        platform::setIk5LoaderHook(nullptr);
    }
};

} // namespace testing_support
