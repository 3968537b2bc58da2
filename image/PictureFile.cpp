// Picture files: opens and saves through the picture library, and the direct
// readers of uncompressed BMP files.
#include "CFwImage.h"

#include "FileAccess.h"
#include "FileBytes.h"
#include "Ik5.h"
#include "Ik5Options.h"
#include "MessageSink.h"
#include "RowHost.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSizeMismatchText = "編集中の画像とサイズが異なります。\nファイルを読み込むことができません。";
constexpr const char* kUnsupportedText = "非対応のファイル形式です。\nファイルを読み込むことができません。";

using platform::HIK5PICTURE;

// Rows of a picture the library handed over, checked against its size before
// anything is read from it.
bool pictureUsable(HIK5PICTURE picture, int bitCount)
{
    const std::int32_t w = platform::ik5Width(picture), h = platform::ik5Height(picture);
    if (platform::ik5BitCount(picture) != bitCount || w < 1 || w > platform::kIk5MaxSide || h < 1 ||
        h > platform::kIk5MaxSide)
        return false;
    const std::size_t offset = bitCount == 8 ? platform::kIk5IndexRowsOffset : platform::kIk5HeaderSize;
    return platform::ik5Size(picture) >= offset + platform::ik5RowBytes(w, bitCount) * static_cast<std::size_t>(h);
}

// Each display pixel takes blue, green and red of the palette entry its index
// names; one row step per row when host is given.
void mapThroughPalette(Plane& target, const std::uint8_t* palette, const std::uint8_t* indexRows,
                       std::size_t indexRowBytes, platform::RowHost* host)
{
    for (int r = 0; r < target.height(); ++r) {
        std::optional<platform::RowStep> step;
        if (host)
            step.emplace(*host);
        const std::uint8_t* in = indexRows + static_cast<std::size_t>(r) * indexRowBytes;
        std::uint8_t* out = target.row(r);
        for (int x = 0; x < target.width(); ++x)
            std::memcpy(out + 3 * static_cast<std::size_t>(x), palette + 4 * static_cast<std::size_t>(in[x]), 3);
    }
}

// ---- Direct BMP reading ------------------------------------------------------------

// One BMP file opened for the direct readers. Failing to open or read it
// throws FileException; its contents are judged by the caller.
class BmpFile {
public:
    explicit BmpFile(const char* path)
    {
        if (!path)
            throw FileException("no file name");
        fd_ = platform::openRegularFile(path);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
            closeFd();
            throw FileException(std::string("cannot open ") + path);
        }
        size_ = static_cast<std::uint64_t>(st.st_size);
        if (size_ < sizeof header_)
            return; // too short: invalid, judged by valid()
        readAt(0, header_, sizeof header_);
        full_ = true;
    }
    ~BmpFile() { closeFd(); }
    BmpFile(const BmpFile&) = delete;
    BmpFile& operator=(const BmpFile&) = delete;

    std::int32_t width() const { return le32(18); }
    std::int32_t height() const { return le32(22); }
    int bitCount() const { return header_[28] | header_[29] << 8; }

    // Uncompressed, bottom-up, of a size a plane can have. A top-down file
    // (negative height) is refused rather than read upside down.
    bool valid() const
    {
        const std::int32_t w = width(), h = height();
        return full_ && w >= 1 && w <= platform::kIk5MaxSide && h >= 1 && h <= platform::kIk5MaxSide &&
               le32(30) == 0;
    }
    bool depthSupported() const { return bitCount() == 8 || bitCount() == 24; }
    std::size_t rowBytes() const { return platform::ik5RowBytes(width(), bitCount()); }
    // Every pixel row lies inside the file.
    bool pixelsInside() const
    {
        const std::uint64_t offBits = static_cast<std::uint32_t>(le32(10));
        return offBits + static_cast<std::uint64_t>(rowBytes()) * static_cast<std::uint64_t>(height()) <= size_;
    }
    bool sizeMatches(int w, int h) const { return width() == w && height() == h; }
    // A file the picture library would read as it stands: a full information
    // header, 24 bits, every row inside the file, within the pixel limit and
    // the memory the library admits a picture with (any other file is
    // refused by the library, with its reason).
    bool plain24() const
    {
        const auto w = static_cast<std::uint64_t>(width()), h = static_cast<std::uint64_t>(height());
        return valid() && le32(14) >= 40 && bitCount() == 24 && pixelsInside() && w * h <= platform::kIk5MaxPixels &&
               platform::memoryFits(2 * (platform::kIk5HeaderSize + rowBytes() * h));
    }

    // The 256 entries from offset 54; entries past the end of a short file are
    // black.
    void readPalette(std::uint8_t* palette) const
    {
        std::memset(palette, 0, platform::kIk5PaletteSize);
        const std::uint64_t have = std::min<std::uint64_t>(platform::kIk5PaletteSize, size_ - sizeof header_);
        readAt(sizeof header_, palette, static_cast<std::size_t>(have));
    }
    // Rows first .. first + count - 1 of the file's pixel rows.
    void readRows(int first, int count, std::uint8_t* out) const
    {
        const std::uint64_t offBits = static_cast<std::uint32_t>(le32(10));
        readAt(offBits + static_cast<std::uint64_t>(first) * rowBytes(), out,
               rowBytes() * static_cast<std::size_t>(count));
    }

private:
    std::int32_t le32(int at) const
    {
        return static_cast<std::int32_t>(platform::le32(header_ + at));
    }
    void readAt(std::uint64_t offset, void* buf, std::size_t n) const
    {
        auto* p = static_cast<std::uint8_t*>(buf);
        while (n > 0) {
            const ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                throw FileException("read failed");
            p += got;
            offset += static_cast<std::uint64_t>(got);
            n -= static_cast<std::size_t>(got);
        }
    }
    void closeFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint8_t header_[54] = {};
    bool full_ = false;
};

// A zero-filled plane of the file's size with its pixels (8-bit files through
// the palette), one row step per row when host is given.
Plane readBmpPlane(const BmpFile& file, platform::RowHost* host)
{
    const int w = file.width(), h = file.height();
    Plane plane = Plane::allocate(w, h, true);
    if (file.bitCount() == 8) {
        std::uint8_t palette[platform::kIk5PaletteSize];
        file.readPalette(palette);
        std::vector<std::uint8_t> indexRows(file.rowBytes() * static_cast<std::size_t>(h));
        file.readRows(0, h, indexRows.data());
        mapThroughPalette(plane, palette, indexRows.data(), file.rowBytes(), host);
    } else {
        for (int r = 0; r < h; ++r) {
            std::optional<platform::RowStep> step;
            if (host)
                step.emplace(*host);
            file.readRows(r, 1, plane.row(r));
        }
    }
    return plane;
}

// The checks shared by the readers that need a file of the image's size.
// Shows the message and returns false when the file is refused.
bool acceptSameSizeBmp(const BmpFile& file, int width, int height)
{
    if (!file.valid()) {
        platform::messageSink().message(kUnsupportedText);
        return false;
    }
    if (!file.sizeMatches(width, height)) {
        platform::messageSink().message(kSizeMismatchText);
        return false;
    }
    if (!file.depthSupported() || !file.pixelsInside()) {
        platform::messageSink().message(kUnsupportedText);
        return false;
    }
    return true;
}

void beginOperation(const std::string& name, int high)
{
    platform::RowHost& host = platform::rowHost();
    host.beginProgress();
    host.setOperationName(name);
    host.setProgressRange(0, high);
}

enum class SaveSource { Display, Over, Mask };

// Display rows per cancel poll of an open: about a megabyte, so that the
// events delivered cost little next to the rows while a cancel still answers
// at once.
int rowsPerPoll(std::size_t stride)
{
    return static_cast<int>(std::max<std::size_t>(1, (std::size_t{1} << 20) / std::max<std::size_t>(stride, 1)));
}

enum class DirectRead { NotTaken, Cancelled, Done };

// A plain 24-bit BMP's rows, bottom first and padded to 4 bytes, are the
// display's own: read straight into it, a band of rows per cancel poll,
// without the picture library's block and its copy. Any other file (and one
// that cannot be opened) is left to the library.
DirectRead readPlainBmp(const char* path, Plane& out)
{
    std::optional<BmpFile> file;
    try {
        file.emplace(path);
    } catch (const FileException&) {
        return DirectRead::NotTaken;
    }
    if (!file->plain24())
        return DirectRead::NotTaken;
    const int h = file->height();
    Plane plane = Plane::allocate(file->width(), h, false);
    const int band = rowsPerPoll(plane.stride());
    for (int r = 0; r < h; r += band) {
        file->readRows(r, std::min(band, h - r), plane.row(r));
        if (!platform::pollContinue())
            return DirectRead::Cancelled;
    }
    out = std::move(plane);
    return DirectRead::Done;
}

} // namespace

// ---- Through the picture library ----------------------------------------------------

void CFwImage::ReleaseDib()
{
    if (dibHandle) {
        platform::ik5FreeMemory(dibHandle);
        dibHandle = nullptr;
    }
}

namespace {

using Reason = platform::Ik5LoadFailure::Reason;

// The picture library's load, its failure kept for the caller's message.
platform::HIK5PICTURE loadPicture(const char* path, platform::Ik5LoadFailure& failure)
{
    platform::HIK5PICTURE picture = platform::ik5FileLoad(path);
    failure = picture ? platform::Ik5LoadFailure{} : platform::ik5LastLoadFailure();
    return picture;
}

// A failed open: nothing held, no display, and why.
void noteOpenFailure(CFwImage& image, Reason reason)
{
    image.ReleaseDib();
    image.dispPixels.reset();
    image.openFailure.reason = reason;
}

} // namespace

std::string CFwImage::OpenFailureText(const std::string& otherwise) const
{
    switch (openFailure.reason) {
    case Reason::TooLarge:
        return "画像が大きすぎるため、ファイルを読み込むことができません。\n画像の大きさ：" +
               std::to_string(openFailure.width) + " × " + std::to_string(openFailure.height) +
               " 画素\n読み込める大きさ：" + std::to_string(platform::kIk5MaxPixels) + " 画素（16384 × 16384）まで、幅・高さとも " +
               std::to_string(platform::kIk5MaxSide) + " 画素まで";
    case Reason::OutOfMemory: return platform::kOutOfMemoryText;
    default: return otherwise;
    }
}

bool CFwImage::OpenImageFile(const char* path)
{
    try {
        ReleaseDib();
        dispPixels.reset();
        dibHandle = loadPicture(path, openFailure);
        if (!dibHandle)
            return false;
        const int bits = platform::ik5BitCount(dibHandle);
        // Depths other than 8 and 24 are refused like a failed load: no display.
        if (!pictureUsable(dibHandle, bits) || (bits != 8 && bits != 24)) {
            ReleaseDib();
            return false;
        }
        const int w = platform::ik5Width(dibHandle), h = platform::ik5Height(dibHandle);
        const std::uint8_t* bytes = platform::ik5Lock(dibHandle);
        Plane disp;
        platform::RowHost& host = platform::rowHost();
        disp = Plane::allocate(w, h, false);
        if (bits == 24) {
            const std::uint8_t* rows = bytes + platform::kIk5HeaderSize;
            for (int r = 0; r < h; ++r) {
                platform::RowStep step(host);
                std::memcpy(disp.row(r), rows + static_cast<std::size_t>(r) * disp.stride(), disp.stride());
            }
        } else {
            for (int r = 0; r < h; ++r) // fill bytes: zero, as in every plane
                std::memset(disp.row(r) + 3 * static_cast<std::size_t>(w), 0, disp.stride() - 3 * static_cast<std::size_t>(w));
            beginOperation(std::string("ファイルを開く　：　”") + path + "”", 3 * h);
            std::uint8_t palette[platform::kIk5PaletteSize];
            std::memcpy(palette, bytes + platform::kIk5HeaderSize, sizeof palette);
            const std::size_t indexRowBytes = platform::ik5RowBytes(w, 8);
            std::vector<std::uint8_t> indexRows(indexRowBytes * static_cast<std::size_t>(h));
            const std::uint8_t* rows = bytes + platform::kIk5IndexRowsOffset;
            for (int r = 0; r < h; ++r) {
                platform::RowStep step(host);
                std::memcpy(indexRows.data() + static_cast<std::size_t>(r) * indexRowBytes,
                            rows + static_cast<std::size_t>(r) * indexRowBytes, indexRowBytes);
            }
            mapThroughPalette(disp, palette, indexRows.data(), indexRowBytes, &host);
        }
        ReleaseDib();
        width = w;
        height = h;
        bytesPerPixel = 3;
        name = path;
        dispPixels = std::move(disp);
        return true;
    } catch (const std::bad_alloc&) {
        noteOpenFailure(*this, Reason::OutOfMemory);
        return false;
    } catch (...) {
        noteOpenFailure(*this, Reason::Unreadable);
        return false;
    }
}

bool CFwImage::OpenImageFile24(const char* path, Orientation orientation)
{
    // The display read, whichever way: the open's result.
    const auto show = [&](Plane&& display) {
        openFailure = {};
        width = display.width();
        height = display.height();
        bytesPerPixel = 3;
        name = path;
        dispPixels = std::move(display);
        return true;
    };
    try {
        ReleaseDib();
        dispPixels.reset();
        Plane direct;
        switch (readPlainBmp(path, direct)) {
        case DirectRead::Cancelled: return false;
        case DirectRead::Done: return show(std::move(direct));
        case DirectRead::NotTaken: break;
        }
        // A JPEG shown as stored goes straight into the display: no picture
        // block of the photo's size and no copy of it.
        Plane decoded;
        const platform::Ik5RowsLoad load =
            platform::ik5FileLoadInto(path, [&](int w, int h, int tag) -> std::uint8_t* {
                if (orientation == Orientation::Upright && tag != 1)
                    return nullptr;
                decoded = Plane::allocate(w, h, false);
                return decoded.data();
            });
        dibHandle = load.picture;
        openFailure = dibHandle || load.inRows ? platform::Ik5LoadFailure{} : platform::ik5LastLoadFailure();
        if (load.inRows) {
            // The cancel poll the copy of the decoded rows would have made.
            return platform::pollContinue() && show(std::move(decoded));
        }
        if (!dibHandle)
            return false;
        if (!pictureUsable(dibHandle, 24)) {
            ReleaseDib();
            return false;
        }
        const int tag = orientation == Orientation::Upright ? platform::ik5Orientation(dibHandle) : 1;
        const int w = platform::ik5UprightWidth(dibHandle, tag), h = platform::ik5UprightHeight(dibHandle, tag);
        Plane disp = Plane::allocate(w, h, false);
        const std::uint8_t* rows = platform::ik5Lock(dibHandle) + platform::kIk5HeaderSize;
        const std::size_t used = 3 * static_cast<std::size_t>(w);
        // Cancellable per band of rows: events delivered and the busy flag
        // read after each band. A cancel keeps the picture held and leaves no
        // display.
        const int band = rowsPerPoll(disp.stride());
        for (int first = 0; first < h; first += band) {
            const int n = std::min(band, h - first);
            if (tag == 1) {
                std::memcpy(disp.row(first), rows + static_cast<std::size_t>(first) * disp.stride(),
                            disp.stride() * static_cast<std::size_t>(n));
            } else {
                for (int r = first; r < first + n; ++r) {
                    platform::ik5CopyUprightRow(dibHandle, tag, r, disp.row(r));
                    std::memset(disp.row(r) + used, 0, disp.stride() - used);
                }
            }
            if (!platform::pollContinue())
                return false;
        }
        ReleaseDib();
        return show(std::move(disp));
    } catch (const std::bad_alloc&) {
        noteOpenFailure(*this, Reason::OutOfMemory);
        return false;
    } catch (...) {
        noteOpenFailure(*this, Reason::Unreadable);
        return false;
    }
}

namespace {

// The common save: picture made, options asked, plane copied, written.
bool savePlane(CFwImage& img, const Plane& plane, const char* path, int saveType, SaveSource source)
{
    if (source == SaveSource::Mask)
        beginOperation(std::string("マスクを保存　：　”") + (path ? path : "") + "”", img.height);
    img.ReleaseDib();
    if (saveType < 0 || saveType > 3 || !img.hasPlane(plane))
        return false;
    img.dibHandle = platform::ik5CreateImage(img.width, img.height);
    if (!img.dibHandle)
        return false;

    platform::SaveOptionsUi& ui = platform::saveOptionsUi();
    int quality = 0, progressive = 0, interlace = 0, compression = 0;
    switch (saveType) {
    case 0: {
        const auto choice = ui.askJpegOptions();
        if (!choice)
            return false;
        quality = choice->quality;
        progressive = choice->progressive == 1 ? 1 : 0;
        break;
    }
    case 2:
        if (source != SaveSource::Display) {
            const auto choice = ui.askPngOptions();
            if (!choice)
                return false;
            interlace = *choice == 1 ? 1 : 0;
        }
        break;
    case 3: {
        const auto choice = ui.askTiffOptions();
        if (!choice)
            return false;
        // No radio button selected saves uncompressed.
        compression = *choice == 1 ? 5 : 0;
        break;
    }
    default: break;
    }

    std::uint8_t* rows = platform::ik5Lock(img.dibHandle) + platform::kIk5HeaderSize;
    if (source == SaveSource::Mask) {
        platform::RowHost& host = platform::rowHost();
        for (int r = 0; r < img.height; ++r) {
            platform::RowStep step(host);
            std::memcpy(rows + static_cast<std::size_t>(r) * plane.stride(), plane.row(r), plane.stride());
        }
    } else {
        std::memcpy(rows, plane.data(), plane.size());
    }

    bool ok = false;
    switch (saveType) {
    case 0: ok = platform::ik5JpegFileSave(path, img.dibHandle, progressive, quality); break;
    case 1: ok = platform::ik5BmpFileSave(path, img.dibHandle); break;
    case 2: ok = platform::ik5PngFileSave(path, img.dibHandle, interlace); break;
    case 3: ok = platform::ik5TiffFileSave(path, img.dibHandle, compression); break;
    default: break;
    }
    if (ok)
        img.ReleaseDib();
    return ok;
}

} // namespace

bool CFwImage::SaveFile(const char* path, int saveType)
{
    return savePlane(*this, dispPixels, path, saveType, SaveSource::Display);
}

bool CFwImage::SaveOverFile(const char* path, int saveType)
{
    return savePlane(*this, overPixels, path, saveType, SaveSource::Over);
}

bool CFwImage::SaveMaskFile(const char* path, int saveType)
{
    return savePlane(*this, maskPixels, path, saveType, SaveSource::Mask);
}

bool CFwImage::SaveJpeg(const char* path)
{
    ReleaseDib();
    if (!hasPlane(dispPixels))
        return false;
    dibHandle = platform::ik5CreateImage(width, height);
    if (!dibHandle)
        return false;
    std::memcpy(platform::ik5Lock(dibHandle) + platform::kIk5HeaderSize, dispPixels.data(), dispPixels.size());
    if (!platform::ik5JpegFileSave(path, dibHandle, 0, 100))
        return false;
    ReleaseDib();
    return true;
}

// ---- Direct BMP readers ---------------------------------------------------------------

void CFwImage::OpenBmp(const char* path)
{
    const BmpFile file(path);
    // Only 24-bit files are read; anything else changes nothing.
    if (!file.valid() || file.bitCount() != 24 || !file.pixelsInside()) {
        platform::messageSink().message(kUnsupportedText);
        return;
    }
    const int w = file.width(), h = file.height();
    Plane back = readBmpPlane(file, nullptr);
    Plane over = Plane::allocate(w, h, true);
    for (int r = 0; r < h; ++r)
        std::memset(over.row(r), 255, 3 * static_cast<std::size_t>(w));
    width = w;
    height = h;
    bytesPerPixel = 3;
    backPixels = std::move(back);
    overPixels = std::move(over);
    FillMask(128);
}

void CFwImage::LoadOverBmp(const char* path)
{
    const BmpFile file(path);
    if (!acceptSameSizeBmp(file, width, height))
        return;
    overPixels = readBmpPlane(file, nullptr);
    if (hasPlane(backPixels) && hasPlane(overPixels) && hasPlane(maskPixels))
        Compose();
}

bool CFwImage::LoadMaskBmp(const char* path)
{
    const BmpFile file(path);
    if (!acceptSameSizeBmp(file, width, height))
        return false;
    beginOperation("マスクを開く", height);
    maskPixels = readBmpPlane(file, &platform::rowHost());
    return true;
}

bool CFwImage::MergeMaskBmp(const char* path, bool keepDarker)
{
    const BmpFile file(path);
    if (!acceptSameSizeBmp(file, width, height))
        return false;
    if (!hasPlane(maskPixels))
        return false; // nothing to merge into
    beginOperation("マスクを開く", 2 * height);
    platform::RowHost& host = platform::rowHost();
    const Plane incoming = readBmpPlane(file, &host);
    const std::size_t n = maskPixels.stride();
    for (int r = 0; r < height; ++r) {
        platform::RowStep step(host);
        std::uint8_t* m = maskPixels.row(r);
        const std::uint8_t* in = incoming.row(r);
        if (keepDarker)
            for (std::size_t i = 0; i < n; ++i)
                m[i] = std::min(m[i], in[i]);
        else
            for (std::size_t i = 0; i < n; ++i)
                m[i] = std::max(m[i], in[i]);
    }
    return true;
}
