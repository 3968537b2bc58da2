// PNG through libpng. As with JPEG, the library reports errors by longjmp:
// each call sits in a C-style function that owns the setjmp and holds no
// object with a destructor; the callers own the buffers.
//
// Every file becomes a 24-bit picture: palette and grey samples (of any
// depth) are expanded to colour, alpha is dropped and 16-bit samples are
// reduced to 8 bits.
#include "Ik5Internal.h"

#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

namespace platform::ik5 {

namespace {

[[noreturn]] void jumpOnError(png_structp png, png_const_charp message)
{
    // What the library says when one of its blocks cannot be had.
    if (message && std::strstr(message, "of memory"))
        noteLoadFailure(Ik5LoadFailure::Reason::OutOfMemory);
    png_longjmp(png, 1);
}

void silentWarning(png_structp, png_const_charp) {}

struct PngDecoder {
    png_structp png;
    png_infop info;
    png_uint_32 width, height;
    int depth, colour, passes;
    std::uint64_t packedBytes; // the file's rows before compression
    ReadProgress* bar;
    std::uint64_t rowsDone;
};

// The header: the picture's size is judged before anything of that size is
// allocated.
bool readInfo(PngDecoder* d, std::FILE* f)
{
    if (setjmp(png_jmpbuf(d->png)))
        return false;
    png_init_io(d->png, f);
    // Any size the format allows reaches the size check (the library's own
    // limit would refuse a large picture as damaged).
    png_set_user_limits(d->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(d->png, d->info);
    int interlace = 0;
    png_get_IHDR(d->png, d->info, &d->width, &d->height, &d->depth, &d->colour, &interlace, nullptr, nullptr);
    const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(d->depth) * png_get_channels(d->png, d->info);
    // One filter byte per row and the packed samples.
    d->packedBytes = static_cast<std::uint64_t>(d->height) * (1 + (d->width * bitsPerPixel + 7) / 8);
    return true;
}

// Rows the library reads over all passes: every row of a plain file, and of
// an interlaced one the rows of each of its seven passes.
std::uint64_t rowsRead(std::uint64_t height, int passes)
{
    if (passes <= 1)
        return height;
    static const std::uint64_t kStart[7] = {0, 0, 4, 0, 2, 0, 1}, kStep[7] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t rows = 0;
    for (int p = 0; p < 7; ++p)
        rows += height > kStart[p] ? (height - kStart[p] + kStep[p] - 1) / kStep[p] : 0;
    return rows;
}

// Called after each row the file gives (of any pass).
void onRow(png_structp png, png_uint_32, int)
{
    auto* d = static_cast<PngDecoder*>(png_get_error_ptr(png));
    if (d && d->bar)
        d->bar->reach(++d->rowsDone);
}

// The transformations to 8-bit blue-green-red rows.
bool prepareRows(PngDecoder* d)
{
    if (setjmp(png_jmpbuf(d->png)))
        return false;
    const int depth = d->depth, colour = d->colour;
    if (depth == 16)
        png_set_strip_16(d->png);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(d->png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) {
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(d->png);
        png_set_gray_to_rgb(d->png);
    }
    // After the expansions: a transparency chunk has become alpha too.
    png_set_strip_alpha(d->png);
    png_set_bgr(d->png);
    d->passes = png_set_interlace_handling(d->png);
    png_read_update_info(d->png, d->info);
    return png_get_rowbytes(d->png, d->info) == static_cast<png_size_t>(d->width) * 3;
}

// Deflate cannot pack more than 1032 bytes into one (a 258-byte match in two
// bits), so a file shorter than that share of its rows is lying about its size.
bool lengthCanHold(std::FILE* f, std::uint64_t packedBytes)
{
    struct stat st {};
    return ::fstat(::fileno(f), &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= packedBytes / 1032;
}

bool readRows(PngDecoder* d, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(d->png)))
        return false;
    png_read_image(d->png, rows);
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
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, jumpOnError, silentWarning);
    if (!d.png)
        return nullptr;
    d.info = png_create_info_struct(d.png);
    HIK5PICTURE picture = nullptr;
    if (d.info && readInfo(&d, f) && lengthCanHold(f, d.packedBytes) && admitPicture(d.width, d.height) &&
        prepareRows(&d))
        picture = newPicture(static_cast<int>(d.width), static_cast<int>(d.height), 24);
    std::optional<ReadProgress> bar;
    if (picture) {
        bar.emplace(rowsRead(d.height, d.passes));
        d.bar = &*bar;
        png_set_read_status_fn(d.png, onRow);
        // Nothing is written to the block before the rows arrive: a file that
        // ends early costs only the rows it had.
        const int w = static_cast<int>(d.width);
        const std::size_t rowBytes = ik5RowBytes(w, 24);
        std::uint8_t* rows = rowsOf(picture);
        std::vector<png_bytep> pointers = topDown(rows, rowBytes, d.height);
        if (readRows(&d, pointers.data())) {
            const std::size_t used = 3 * static_cast<std::size_t>(w);
            if (used != rowBytes)
                for (std::size_t r = 0; r < d.height; ++r)
                    std::memset(rows + r * rowBytes + used, 0, rowBytes - used);
        } else {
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
