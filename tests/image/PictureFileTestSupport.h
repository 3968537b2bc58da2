// Picture-file fixtures: BMP files built byte by byte, a save-options fake and
// the picture library loaded for the test's lifetime.
#pragma once

#include "Ik5.h"
#include "Ik5Options.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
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
