// Picture files on photo-sized pictures: JPEG and TIFF decoding into the
// display, uncompressed TIFF and BMP opens next to a read of the same bytes
// into a kept buffer, and JPEG and PNG saves of the reference picture, next to a plain
// libpng encode at the same settings. The files are left in the bench folder so that the
// libraries' own tools can be timed on the same input. BM_ScalmarkOpen24MP:
// Scalmark's whole photo open of a camera JPEG, first and replacing, with the
// minor page faults and processor time of each open.
//
// BM_OpenCostlyFile: small files that cost far more than they hold (thousands
// of empty scans, pictures past the size ceiling), each opened once with the
// process's peak memory as a counter. The files are made by a child process
// (its memory does not count) on the first run: run the benchmark once to
// make them, then time it (or run it under /usr/bin/time -v).
#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "Ik5.h"
#include "PageFaults.h"
#include "Reference.h"

#include "../tests/image/PictureFileTestSupport.h"

#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

using namespace bench_support;

namespace {

struct Library {
    Library() { platform::LoadIK5Libraries(); }
};
const Library g_library;

std::string photoPath(int w, int h)
{
    return benchFolder() + "/photo-" + std::to_string(w) + "x" + std::to_string(h) + ".jpg";
}

// A JPEG of the reference content (quality 90) and, for the encoders' tools,
// the same pixels as a binary PPM.
void makeFiles(int w, int h)
{
    CFwImage img;
    makeReference(img, w, h);
    const std::string jpg = photoPath(w, h);
    platform::HIK5PICTURE p = platform::ik5CreateImage(w, h);
    std::memcpy(platform::ik5Lock(p) + 40, img.dispPixels.data(), img.dispPixels.size());
    platform::ik5JpegFileSave(jpg.c_str(), p, 0, 90);
    platform::ik5FreeMemory(p);
    std::FILE* f = std::fopen((jpg + ".ppm").c_str(), "wb");
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::vector<unsigned char> line(3 * static_cast<std::size_t>(w));
    for (int r = h - 1; r >= 0; --r) {
        const BYTE* in = img.dispPixels.row(r);
        for (int x = 0; x < w; ++x) {
            line[3 * x] = in[3 * x + 2];
            line[3 * x + 1] = in[3 * x + 1];
            line[3 * x + 2] = in[3 * x];
        }
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
}

} // namespace

static void BM_OpenJpegIntoDisplay(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    makeFiles(w, h);
    const std::string path = photoPath(w, h);
    CFwImage img;
    for (auto _ : state) {
        if (!img.OpenImageFile24(path.c_str()))
            state.SkipWithError("open failed");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OpenJpegIntoDisplay)->Args({4000, 3000})->Args({5000, 3750})->Unit(benchmark::kMillisecond);

// An LZW TIFF of the reference content in strips of rowsPerStrip rows (0: one
// strip, as several writers store a picture).
std::string tiffPath(int w, int h, int rowsPerStrip)
{
    const std::string path = benchFolder() + "/photo-" + std::to_string(w) + "x" + std::to_string(h) + "-" +
                             std::to_string(rowsPerStrip) + ".tif";
    CFwImage img;
    makeReference(img, w, h);
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rowsPerStrip ? rowsPerStrip : h));
    std::vector<unsigned char> line(3 * static_cast<std::size_t>(w));
    for (int s = 0; s < h; ++s) {
        const BYTE* in = img.dispPixels.row(h - 1 - s);
        for (int x = 0; x < w; ++x) {
            line[3 * x] = in[3 * x + 2];
            line[3 * x + 1] = in[3 * x + 1];
            line[3 * x + 2] = in[3 * x];
        }
        TIFFWriteScanline(tif, line.data(), static_cast<std::uint32_t>(s), 0);
    }
    TIFFClose(tif);
    return path;
}

// Arguments: width, height, rows per strip (0: one strip). The open into the
// display, with the minor page faults per open.
static void BM_OpenLzwTiffIntoDisplay(benchmark::State& state)
{
    const std::string path = tiffPath(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                      static_cast<int>(state.range(2)));
    CFwImage img;
    warmedLoop(state, [&] {
        if (!img.OpenImageFile24(path.c_str()))
            state.SkipWithError("open failed");
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_OpenLzwTiffIntoDisplay)
    ->Args({2000, 1500, 0})
    ->Args({5000, 3750, 0})
    ->Args({5000, 3750, 16})
    ->Args({4000, 3000, 0})
    ->Args({8000, 6000, 0})
    ->Args({8000, 6000, 16})
    ->Unit(benchmark::kMillisecond);

// Uncompressed files of the reference content: kind 0 a TIFF (one plain
// strip run), 1 a 24-bit BMP.
std::string uncompressedPath(int w, int h, int kind)
{
    const std::string path = benchFolder() + "/photo-" + std::to_string(w) + "x" + std::to_string(h) +
                             (kind == 0 ? "-plain.tif" : ".bmp");
    if (std::filesystem::exists(path))
        return path;
    CFwImage img;
    makeReference(img, w, h);
    platform::HIK5PICTURE p = platform::ik5CreateImage(w, h);
    std::memcpy(platform::ik5Lock(p) + 40, img.dispPixels.data(), img.dispPixels.size());
    if (kind == 0)
        platform::ik5TiffFileSave(path.c_str(), p, 0);
    else
        platform::ik5BmpFileSave(path.c_str(), p);
    platform::ik5FreeMemory(p);
    return path;
}

// Arguments: width, height, kind (0 uncompressed TIFF, 1 BMP). The open into
// the display, with the minor page faults per open.
static void BM_OpenUncompressedIntoDisplay(benchmark::State& state)
{
    const std::string path = uncompressedPath(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                              static_cast<int>(state.range(2)));
    state.SetLabel(state.range(2) == 0 ? "tiff" : "bmp");
    CFwImage img;
    warmedLoop(state, [&] {
        if (!img.OpenImageFile24(path.c_str()))
            state.SkipWithError("open failed");
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_OpenUncompressedIntoDisplay)->Args({5000, 3750, 0})->Args({5000, 3750, 1})->Unit(benchmark::kMillisecond);

// The yardstick of the row above: the file decoded into a buffer kept across
// runs, all an uncompressed decode must do: the TIFF's strips through libtiff
// (unmapped, as the open reads), the BMP's bytes read as they stand. Beside
// it, a memcpy of the picture's bytes between two kept buffers.
static void BM_DecodeUncompressedIntoKeptBuffer(benchmark::State& state)
{
    const std::string path = uncompressedPath(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                              static_cast<int>(state.range(2)));
    state.SetLabel(state.range(2) == 0 ? "tiff" : "bmp");
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    std::vector<unsigned char> kept(size, 1);
    if (state.range(2) == 0) {
        warmedLoop(state, [&] {
            TIFF* tif = TIFFOpen(path.c_str(), "rm");
            unsigned char* out = kept.data();
            for (tstrip_t s = 0; tif && s < TIFFNumberOfStrips(tif); ++s) {
                const tmsize_t got = TIFFReadEncodedStrip(tif, s, out, -1);
                if (got < 0)
                    break;
                out += got;
            }
            if (tif)
                TIFFClose(tif);
            benchmark::ClobberMemory();
        });
        return;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    warmedLoop(state, [&] {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::pread(fd, kept.data() + done, size - done, static_cast<off_t>(done));
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        benchmark::ClobberMemory();
    });
    ::close(fd);
}
BENCHMARK(BM_DecodeUncompressedIntoKeptBuffer)->Args({5000, 3750, 0})->Args({5000, 3750, 1})->Unit(benchmark::kMillisecond);

static void BM_MemcpyPictureBytes(benchmark::State& state)
{
    const std::size_t size = strideFor(static_cast<int>(state.range(0))) * static_cast<std::size_t>(state.range(1));
    std::vector<unsigned char> from(size, 1), to(size, 2);
    warmedLoop(state, [&] {
        std::memcpy(to.data(), from.data(), size);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_MemcpyPictureBytes)->Args({5000, 3750})->Unit(benchmark::kMillisecond);

static void BM_SaveJpegQuality100(benchmark::State& state)
{
    CFwImage img;
    makeReference(img);
    const std::string path = benchFolder() + "/save.jpg";
    for (auto _ : state)
        if (!img.SaveJpeg(path.c_str()))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveJpegQuality100)->Unit(benchmark::kMillisecond);

static void BM_SavePng(benchmark::State& state)
{
    CFwImage img;
    makeReference(img);
    const std::string path = benchFolder() + "/save.png";
    for (auto _ : state)
        if (!img.SaveFile(path.c_str(), 2))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond);

// The yardstick: libpng's own encode of the same pixels (RGB rows top first,
// default compression and filters, not interlaced) straight to a file.
static void BM_PlainLibpngEncode(benchmark::State& state)
{
    const Plane plane = referencePlane();
    std::vector<unsigned char> rgb(plane.size());
    std::vector<png_bytep> rows(kRefHeight);
    for (int s = 0; s < kRefHeight; ++s) {
        const BYTE* in = plane.row(kRefHeight - 1 - s);
        unsigned char* out = rgb.data() + static_cast<std::size_t>(s) * plane.stride();
        for (int x = 0; x < kRefWidth; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
        rows[s] = out;
    }
    const std::string path = benchFolder() + "/plain.png";
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, f);
            png_set_IHDR(png, info, kRefWidth, kRefHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            png_write_image(png, rows.data());
            png_write_end(png, info);
        }
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
    }
}
BENCHMARK(BM_PlainLibpngEncode)->Unit(benchmark::kMillisecond);

namespace {

using namespace testing_support;

struct CostlyFile {
    const char* name;
    std::function<Bytes()> make;
};

const CostlyFile kCostlyFiles[] = {
    {"progressive-8000-10-scans.jpg", [] { return makeJpeg(8000, 8000, 3, true); }},
    {"progressive-8000-3000-scans.jpg", [] { return withScans(makeJpeg(8000, 8000, 3, true), 3000); }},
    {"progressive-2000-20000-scans.jpg", [] { return withScans(makeJpeg(2000, 2000, 3, true), 20000); }},
    {"progressive-30000.jpg", [] { return makeJpeg(30000, 30000, 1, true); }},
    {"bit-30000.png", [] { return blackBitPng(30000, 30000); }},
    {"baseline-30000.jpg", [] { return makeJpeg(30000, 30000, 3, false); }},
    // Valid and within the ceiling: past the memory a process limit leaves.
    {"baseline-16000x12000.jpg", [] { return makeJpeg(16000, 12000, 3, false); }},
};

// The file, made by a child process when it is not there yet.
std::string costlyFile(const CostlyFile& file)
{
    const std::string path = benchFolder() + "/" + file.name;
    if (std::filesystem::exists(path))
        return path;
    const pid_t child = ::fork();
    if (child == 0) {
        const Bytes bytes = file.make();
        std::ofstream(path + ".part", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::filesystem::rename(path + ".part", path);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return path;
}

long peakMegabytes()
{
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

} // namespace

// Argument: the file's index in kCostlyFiles. Counters: whether it opened,
// the file's size and the process's peak memory (MB) after the open.
static void BM_OpenCostlyFile(benchmark::State& state)
{
    const CostlyFile& file = kCostlyFiles[state.range(0)];
    const std::string path = costlyFile(file);
    state.SetLabel(file.name);
    bool opened = false;
    for (auto _ : state) {
        CFwImage img;
        opened = img.OpenImageFile24(path.c_str(), CFwImage::Orientation::Upright);
        benchmark::ClobberMemory();
    }
    state.counters["opened"] = opened ? 1 : 0;
    state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(path) / 1024);
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}
BENCHMARK(BM_OpenCostlyFile)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

// The catch photo's open as the cut-out program makes it: the picture read
// upright, kept as the background and resampled to 5000 on its longer side.
// Run under a process limit (ulimit -v) to see where a valid picture runs out
// of memory. Counters: opened, out of memory (a plane could not be had after
// the read) and the process's peak memory (MB).
static void BM_OpenCostlyFileAsCatchPhoto(benchmark::State& state)
{
    const CostlyFile& file = kCostlyFiles[state.range(0)];
    const std::string path = costlyFile(file);
    state.SetLabel(file.name);
    bool opened = false, outOfMemory = false;
    for (auto _ : state) {
        CFwImage img;
        try {
            opened = img.OpenImageFile24(path.c_str(), CFwImage::Orientation::Upright);
            if (opened) {
                const long long w = img.width, h = img.height;
                img.CopyDispToBack();
                img.ResizeBilinear(w > h ? 5000 : static_cast<int>(5000 * w / h),
                                   w > h ? static_cast<int>(5000 * h / w) : 5000);
            }
        } catch (const std::bad_alloc&) {
            opened = false;
            outOfMemory = true;
        }
        benchmark::ClobberMemory();
    }
    state.counters["opened"] = opened ? 1 : 0;
    state.counters["out_of_memory"] = outOfMemory ? 1 : 0;
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}
BENCHMARK(BM_OpenCostlyFileAsCatchPhoto)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);

// The processor time (user and system) of this process so far, in seconds: on
// a loaded machine the time an open spends on the processor, page clearing in
// the kernel included, next to its wall time.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Scalmark's open of a 24-megapixel camera JPEG (6000 x 4000) as the program
// makes it: decoded upright, kept as read, resampled to 5000 x 3333 and copied
// into the work and crop images. Argument 0: the first photo of a fresh
// process, each run in a child forked for it (the time, processor time and
// minor faults are the child's open); 1: a photo replacing the previous photo
// of the same size in the same document. Counters per open: minflt, cpu_ms.
static void BM_ScalmarkOpen24MP(benchmark::State& state)
{
    constexpr int kW = 6000, kH = 4000;
    const std::string path = photoPath(kW, kH);
    if (!std::filesystem::exists(path)) {
        // Made by a child, so that none of its memory stays in this process.
        const pid_t child = ::fork();
        if (child == 0) {
            makeFiles(kW, kH);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    imageTraits().resizeWithoutProgress = true;
    double faults = 0, processor = 0;
    const auto perOpen = [&] {
        state.counters["minflt"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
        state.counters["cpu_ms"] = benchmark::Counter(1000 * processor, benchmark::Counter::kAvgIterations);
    };
    if (state.range(0) == 0) {
        state.SetLabel("first open");
        for (auto _ : state) {
            int pipeFds[2];
            if (::pipe(pipeFds) != 0) {
                state.SkipWithError("pipe failed");
                break;
            }
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(pipeFds[0]);
                double result[3] = {-1, 0, 0};
                CCutoutDoc doc;
                const long faultsBefore = minorFaults();
                const double processorBefore = processorSeconds();
                const auto start = std::chrono::steady_clock::now();
                const bool ok = doc.LoadCatchPhoto(path);
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                if (ok) {
                    result[0] = took.count();
                    result[1] = static_cast<double>(minorFaults() - faultsBefore);
                    result[2] = processorSeconds() - processorBefore;
                }
                [[maybe_unused]] const ssize_t sent = ::write(pipeFds[1], result, sizeof result);
                ::_exit(0);
            }
            ::close(pipeFds[1]);
            double result[3] = {-1, 0, 0};
            const ssize_t got = ::read(pipeFds[0], result, sizeof result);
            ::close(pipeFds[0]);
            int status = 0;
            ::waitpid(child, &status, 0);
            if (got != static_cast<ssize_t>(sizeof result) || result[0] < 0) {
                state.SkipWithError("open failed");
                break;
            }
            state.SetIterationTime(result[0]);
            faults += result[1];
            processor += result[2];
        }
        perOpen();
        return;
    }
    state.SetLabel("replacing a photo of the same size");
    CCutoutDoc doc;
    // The first photo untimed; every timed open replaces the one before.
    if (!doc.LoadCatchPhoto(path))
        state.SkipWithError("open failed");
    for (auto _ : state) {
        const long faultsBefore = minorFaults();
        const double processorBefore = processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (!doc.LoadCatchPhoto(path))
            state.SkipWithError("open failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        faults += static_cast<double>(minorFaults() - faultsBefore);
        processor += processorSeconds() - processorBefore;
    }
    perOpen();
}
BENCHMARK(BM_ScalmarkOpen24MP)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
