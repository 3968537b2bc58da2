// JPEG through libjpeg-turbo. The library reports errors by longjmp, so every
// call into it sits in a small C-style function that owns the setjmp and holds
// no object with a destructor; the C++ callers keep the buffers and destroy
// the library's state on every path.
#include "FileAccess.h"
#include "Ik5Internal.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>
#include <sys/stat.h>

namespace platform::ik5 {

namespace {

struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr c)
{
    // The library's blocks past the memory it was allowed.
    if (c->err->msg_code == JERR_OUT_OF_MEMORY || c->err->msg_code == JERR_NO_BACKING_STORE)
        noteLoadFailure(Ik5LoadFailure::Reason::OutOfMemory);
    std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
}

// Warnings are silent, except those after which the library fills the rest
// of the picture (or of a stretch of it) with grey instead of data: a file
// that ends early, a marker inside the coded data and a lost restart. Such a
// file is refused as damaged.
void onMessage(j_common_ptr c, int level)
{
    if (level >= 0)
        return;
    const int code = c->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC)
        std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
}

void silentOutput(j_common_ptr) {}

void installErrors(JpegError* err)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = jumpOnError;
    err->pub.emit_message = onMessage;
    err->pub.output_message = silentOutput;
}

constexpr int kBatch = 16; // scanlines handed over per library call

// Most scans a file may have. Every scan walks the blocks of its components
// whether it holds data or not, so that a small file of thousands of empty
// scans costs minutes; files of cameras and editors have a few dozen at most.
constexpr int kMaxScans = 100;

// The library calls this before every row band and, for a file of several
// scans, before every band of each scan it takes in.
struct JpegProgress {
    jpeg_progress_mgr pub;
    ReadProgress* bar;
    std::uint64_t range;
};

struct JpegDecoder {
    jpeg_decompress_struct cinfo;
    JpegError err;
    JpegProgress progress;
    bool created;
};

// The share of the decode done so far, in the bar's units: the passes the
// library counts (one per scan taken in, one for the output) over its running
// estimate of their number.
void showProgress(JpegProgress& p)
{
    const jpeg_progress_mgr& m = p.pub;
    if (!p.bar || m.total_passes < 1 || m.pass_limit < 1)
        return;
    const double done = (m.completed_passes + static_cast<double>(m.pass_counter) / m.pass_limit) / m.total_passes;
    p.bar->reach(static_cast<std::uint64_t>(std::clamp(done, 0.0, 1.0) * static_cast<double>(p.range)));
}

void onProgress(j_common_ptr c)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    // Refused as damaged before anything of this function that needs
    // unwinding is made.
    if (d->input_scan_number > kMaxScans)
        std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
    showProgress(*reinterpret_cast<JpegProgress*>(c->progress));
}

bool decodeHeader(JpegDecoder* d, std::FILE* f)
{
    installErrors(&d->err);
    d->cinfo.err = &d->err.pub;
    if (setjmp(d->err.jump))
        return false;
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    d->progress.pub.progress_monitor = onProgress;
    d->cinfo.progress = &d->progress.pub;
    // The library's own blocks (the coefficients of a progressive file) stay
    // within what the machine has; beyond it the open fails.
    const std::uint64_t available = availableMemory();
    d->cinfo.mem->max_memory_to_use =
        static_cast<long>(std::min<std::uint64_t>(available - available / 4, LONG_MAX));
    jpeg_stdio_src(&d->cinfo, f);
    // APP1 segments are kept for their orientation tag (at most 64 KB each).
    jpeg_save_markers(&d->cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&d->cinfo, TRUE);
    const bool cmyk = d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK;
    d->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    return true;
}

// Scanline s (top first) goes to picture row height - 1 - s (bottom first).
bool decodeBgrRows(JpegDecoder* d, std::uint8_t* rows, std::size_t rowBytes)
{
    if (setjmp(d->err.jump))
        return false;
    jpeg_start_decompress(&d->cinfo);
    const JDIMENSION height = d->cinfo.output_height;
    JSAMPROW batch[kBatch];
    while (d->cinfo.output_scanline < height) {
        const JDIMENSION first = d->cinfo.output_scanline;
        const JDIMENSION n = height - first < kBatch ? height - first : kBatch;
        for (JDIMENSION i = 0; i < n; ++i)
            batch[i] = rows + static_cast<std::size_t>(height - 1 - (first + i)) * rowBytes;
        jpeg_read_scanlines(&d->cinfo, batch, n);
    }
    jpeg_finish_decompress(&d->cinfo);
    return true;
}

// CMYK (and YCCK, which the library turns into CMYK) through one row of four
// bytes per pixel. Files with the Adobe marker store the inks inverted.
bool decodeCmykRows(JpegDecoder* d, std::uint8_t* rows, std::size_t rowBytes, std::uint8_t* cmykRow)
{
    if (setjmp(d->err.jump))
        return false;
    jpeg_start_decompress(&d->cinfo);
    const JDIMENSION height = d->cinfo.output_height, width = d->cinfo.output_width;
    const bool inverted = d->cinfo.saw_Adobe_marker;
    while (d->cinfo.output_scanline < height) {
        std::uint8_t* out = rows + static_cast<std::size_t>(height - 1 - d->cinfo.output_scanline) * rowBytes;
        JSAMPROW line = cmykRow;
        jpeg_read_scanlines(&d->cinfo, &line, 1);
        for (JDIMENSION x = 0; x < width; ++x) {
            unsigned c = cmykRow[4 * x], m = cmykRow[4 * x + 1], y = cmykRow[4 * x + 2], k = cmykRow[4 * x + 3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            out[3 * x] = static_cast<std::uint8_t>(y * k / 255);
            out[3 * x + 1] = static_cast<std::uint8_t>(m * k / 255);
            out[3 * x + 2] = static_cast<std::uint8_t>(c * k / 255);
        }
    }
    jpeg_finish_decompress(&d->cinfo);
    return true;
}

struct JpegEncoder {
    jpeg_compress_struct cinfo;
    JpegError err;
    bool created;
};

bool encode(JpegEncoder* e, std::FILE* f, const std::uint8_t* rows, std::size_t rowBytes, int width, int height,
            int quality, bool progressive)
{
    installErrors(&e->err);
    e->cinfo.err = &e->err.pub;
    if (setjmp(e->err.jump))
        return false;
    jpeg_create_compress(&e->cinfo);
    e->created = true;
    jpeg_stdio_dest(&e->cinfo, f);
    e->cinfo.image_width = static_cast<JDIMENSION>(width);
    e->cinfo.image_height = static_cast<JDIMENSION>(height);
    e->cinfo.input_components = 3;
    e->cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&e->cinfo);
    jpeg_set_quality(&e->cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&e->cinfo);
    jpeg_start_compress(&e->cinfo, TRUE);
    const JDIMENSION h = static_cast<JDIMENSION>(height);
    JSAMPROW batch[kBatch];
    while (e->cinfo.next_scanline < h) {
        const JDIMENSION first = e->cinfo.next_scanline;
        const JDIMENSION n = h - first < kBatch ? h - first : kBatch;
        for (JDIMENSION i = 0; i < n; ++i)
            batch[i] = const_cast<std::uint8_t*>(rows) + static_cast<std::size_t>(h - 1 - (first + i)) * rowBytes;
        jpeg_write_scanlines(&e->cinfo, batch, n);
    }
    jpeg_finish_compress(&e->cinfo);
    return true;
}

// A file shorter than an eighth of its block count lies about its size:
// Huffman-coded data spends at least one bit on every block of every component
// (its DC difference, in the first scan that holds it), and arithmetic-coded
// data of a photo spends far more. Only an arithmetic-coded picture of almost
// one flat colour can be smaller; no camera or editor makes one, while a
// header claiming the largest picture over a few bytes would cost gigabytes
// and a minute before its missing data showed.
bool lengthCanHold(const jpeg_decompress_struct& cinfo, std::FILE* f)
{
    std::uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks += static_cast<std::uint64_t>(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
    struct stat st {};
    return ::fstat(::fileno(f), &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= blocks / 8;
}

// The library's own blocks for a file of several scans: every component's
// coefficients, whole (64 of two bytes per block, in rows and columns of
// whole sampling units).
std::uint64_t coefficientBytes(const jpeg_decompress_struct& cinfo)
{
    if (!cinfo.progressive_mode && cinfo.comps_in_scan >= cinfo.num_components)
        return 0;
    std::uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        const auto roundUp = [](std::uint64_t n, std::uint64_t unit) { return unit ? (n + unit - 1) / unit * unit : n; };
        blocks += roundUp(comp.width_in_blocks, static_cast<std::uint64_t>(comp.h_samp_factor)) *
                  roundUp(comp.height_in_blocks, static_cast<std::uint64_t>(comp.v_samp_factor));
    }
    return blocks * sizeof(JBLOCK);
}

// The orientation tag of the first APP1 segment that holds Exif data.
int orientationOf(const jpeg_decompress_struct& cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        static const std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, kExif, 6) == 0)
            return exifOrientation(m->data, m->data_length);
    }
    return 1;
}

} // namespace

HIK5PICTURE loadJpeg(std::FILE* f, const Ik5RowsProvider* rowsFor, bool* inRows)
{
    JpegDecoder d;
    std::memset(&d, 0, sizeof d);
    HIK5PICTURE picture = nullptr;
    std::uint8_t* rows = nullptr;
    if (decodeHeader(&d, f)) {
        const JDIMENSION w = d.cinfo.image_width, h = d.cinfo.image_height;
        if (w >= 1 && h >= 1 && lengthCanHold(d.cinfo, f) && admitPicture(w, h, coefficientBytes(d.cinfo))) {
            // Read before the decode: finishing it releases the saved segments.
            const int orientation = orientationOf(d.cinfo);
            bool refused = false;
            if (rowsFor && *rowsFor) {
                try {
                    rows = (*rowsFor)(static_cast<int>(w), static_cast<int>(h), orientation);
                } catch (const std::bad_alloc&) {
                    noteLoadFailure(Ik5LoadFailure::Reason::OutOfMemory, w, h);
                    refused = true;
                }
            }
            if (!rows && !refused) {
                picture = newPicture(static_cast<int>(w), static_cast<int>(h), 24);
                if (picture) {
                    picture->orientation = orientation;
                    rows = rowsOf(picture);
                }
            }
        }
        std::optional<ReadProgress> bar;
        if (rows) {
            bar.emplace(h);
            d.progress.bar = &*bar;
            d.progress.range = h;
            const std::size_t rowBytes = ik5RowBytes(static_cast<int>(w), 24);
            bool ok = false;
            if (d.cinfo.out_color_space == JCS_CMYK) {
                std::vector<std::uint8_t> cmykRow(4 * static_cast<std::size_t>(w));
                ok = decodeCmykRows(&d, rows, rowBytes, cmykRow.data());
            } else {
                ok = decodeBgrRows(&d, rows, rowBytes);
            }
            if (ok) {
                // The library's last call comes before its last band of rows.
                bar->reach(h);
                // Fill bytes at the rows' ends are defined as zero.
                const std::size_t used = 3 * static_cast<std::size_t>(w);
                if (used != rowBytes)
                    for (JDIMENSION r = 0; r < h; ++r)
                        std::memset(rows + r * rowBytes + used, 0, rowBytes - used);
                if (!picture && inRows)
                    *inRows = true;
            } else {
                delete picture;
                picture = nullptr;
            }
        }
    }
    if (d.created)
        jpeg_destroy_decompress(&d.cinfo);
    return picture;
}

bool writeJpeg(std::FILE* f, HIK5PICTURE picture, bool progressive, int quality)
{
    JpegEncoder e;
    std::memset(&e, 0, sizeof e);
    const bool ok = encode(&e, f, rowsOf(picture), ik5RowBytes(ik5Width(picture), 24), ik5Width(picture),
                           ik5Height(picture), quality, progressive);
    if (e.created)
        jpeg_destroy_compress(&e.cinfo);
    return ok;
}

} // namespace platform::ik5
