// PNG through libpng. As with JPEG, the library reports errors by longjmp:
// each call sits in a C-style function that owns the setjmp and holds no
// object with a destructor; the callers own the buffers.
//
// Palette and grey files become 8-bit pictures with a palette (grey as a
// ramp), colour files 24-bit; alpha is dropped and 16-bit samples are reduced
// to 8 bits.
#include "Ik5Internal.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace platform::ik5 {

namespace {

[[noreturn]] void jumpOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void silentWarning(png_structp, png_const_charp) {}

struct PngDecoder {
    png_structp png;
    png_infop info;
    int bitCount;   // of the picture: 8 or 24
    bool grey;      // 8-bit from grey samples: palette is a ramp
    png_uint_32 width, height;
};

bool readInfo(PngDecoder* d, std::FILE* f)
{
    if (setjmp(png_jmpbuf(d->png)))
        return false;
    png_init_io(d->png, f);
    png_read_info(d->png, d->info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(d->png, d->info, &d->width, &d->height, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth == 16)
        png_set_strip_16(d->png);
    if (colour & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(d->png);
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        if (depth < 8)
            png_set_packing(d->png);
        d->bitCount = 8;
    } else if ((colour & PNG_COLOR_MASK_COLOR) == 0) {
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(d->png);
        d->bitCount = 8;
        d->grey = true;
    } else {
        png_set_bgr(d->png);
        d->bitCount = 24;
    }
    png_set_interlace_handling(d->png);
    png_read_update_info(d->png, d->info);
    return png_get_rowbytes(d->png, d->info) == static_cast<png_size_t>(d->width) * (d->bitCount / 8);
}

bool readRows(PngDecoder* d, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(d->png)))
        return false;
    png_read_image(d->png, rows);
    return true;
}

bool readPalette(PngDecoder* d, std::uint8_t* palette)
{
    if (setjmp(png_jmpbuf(d->png)))
        return false;
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(d->png, d->info, &entries, &count) != PNG_INFO_PLTE)
        return false;
    for (int i = 0; i < count && i < 256; ++i) {
        palette[4 * i] = entries[i].blue;
        palette[4 * i + 1] = entries[i].green;
        palette[4 * i + 2] = entries[i].red;
    }
    return true;
}

bool encode(png_structp png, png_infop info, std::FILE* f, png_bytepp rows, int width, int height, bool interlace)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Each byte less its left neighbour, then run-length deflate: on photos
    // several times quicker than libpng's default filter search and deflate
    // level, for a few per cent more bytes.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// Row pointers top row first over bottom-up rows.
std::vector<png_bytep> topDown(std::uint8_t* rows, std::size_t rowBytes, std::size_t height)
{
    std::vector<png_bytep> pointers(height);
    for (std::size_t i = 0; i < height; ++i)
        pointers[i] = rows + (height - 1 - i) * rowBytes;
    return pointers;
}

} // namespace

HIK5PICTURE loadPng(std::FILE* f)
{
    PngDecoder d{};
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, silentWarning);
    if (!d.png)
        return nullptr;
    d.info = png_create_info_struct(d.png);
    HIK5PICTURE picture = nullptr;
    if (d.info && readInfo(&d, f) && d.width >= 1 && d.width <= static_cast<png_uint_32>(kIk5MaxSide) &&
        d.height >= 1 && d.height <= static_cast<png_uint_32>(kIk5MaxSide))
        picture = newPicture(static_cast<int>(d.width), static_cast<int>(d.height), d.bitCount);
    if (picture) {
        const int w = static_cast<int>(d.width);
        const std::size_t rowBytes = ik5RowBytes(w, d.bitCount);
        std::uint8_t* rows = rowsOf(picture);
        const std::size_t used = static_cast<std::size_t>(w) * (d.bitCount / 8);
        for (std::size_t r = 0; r < d.height; ++r)
            std::memset(rows + r * rowBytes + used, 0, rowBytes - used);
        bool ok = true;
        if (d.bitCount == 8) {
            std::uint8_t* palette = ik5Lock(picture) + kIk5HeaderSize;
            std::memset(palette, 0, kIk5PaletteSize);
            if (d.grey) {
                for (int i = 0; i < 256; ++i)
                    std::memset(palette + 4 * i, i, 3);
            } else {
                ok = readPalette(&d, palette);
            }
        }
        std::vector<png_bytep> pointers = topDown(rows, rowBytes, d.height);
        if (!ok || !readRows(&d, pointers.data())) {
            delete picture;
            picture = nullptr;
        }
    }
    png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
    return picture;
}

bool writePng(std::FILE* f, HIK5PICTURE picture, bool interlace)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, silentWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (info) {
        const int w = ik5Width(picture), h = ik5Height(picture);
        std::vector<png_bytep> pointers = topDown(rowsOf(picture), ik5RowBytes(w, 24), static_cast<std::size_t>(h));
        ok = encode(png, info, f, pointers.data(), w, h, interlace);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

} // namespace platform::ik5
