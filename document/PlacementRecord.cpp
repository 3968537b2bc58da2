#include "PlacementRecord.h"

#include "FileAccess.h"
#include "FileBytes.h"

#include <cmath>
#include <cstring>

#include <unistd.h>

namespace {

std::int32_t getInt(const unsigned char* b)
{
    return static_cast<std::int32_t>(platform::le32(b));
}

double getDouble(const unsigned char* b)
{
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = u << 8 | b[i];
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

void putInt(unsigned char* b, std::int32_t v)
{
    platform::putLe32(b, static_cast<std::uint32_t>(v));
}

void putDouble(unsigned char* b, double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(u >> (8 * i));
}

bool sideOk(std::int32_t side)
{
    return side >= 1 && side <= PlacementRecord::kMaxCanvasSide;
}

} // namespace

std::optional<PlacementRecord> PlacementRecord::decode(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < kSize)
        return std::nullopt;
    const unsigned char* b = bytes.data();
    PlacementRecord r;
    r.refIndexA = getInt(b + 0);
    r.refIndexB = getInt(b + 4);
    r.importDistance = getDouble(b + 8);
    r.currentDistance = getDouble(b + 16);
    r.flipHorizontal = getInt(b + 24);
    r.flipVertical = getInt(b + 28);
    r.importAngle = getDouble(b + 32);
    r.currentAngle = getDouble(b + 40);
    r.totalRotation = getDouble(b + 48);
    r.outlineCentre = {getInt(b + 56), getInt(b + 60)};
    r.canvasWidth = getInt(b + 64);
    r.canvasHeight = getInt(b + 68);
    r.opacity = getDouble(b + 72);
    for (double d : {r.importDistance, r.currentDistance, r.importAngle, r.currentAngle, r.totalRotation, r.opacity})
        if (!std::isfinite(d))
            return std::nullopt;
    if (!isWritableDistance(r.importDistance) || !isWritableDistance(r.currentDistance))
        return std::nullopt;
    if (!sideOk(r.canvasWidth) || !sideOk(r.canvasHeight))
        return std::nullopt;
    return r;
}

std::optional<PlacementRecord> PlacementRecord::read(const std::string& path)
{
    // Only a regular file: a pipe in the record's place would hold the filter
    // program at its start for ever.
    const int fd = platform::openRegularFile(path.c_str());
    if (fd < 0)
        return std::nullopt;
    std::vector<unsigned char> bytes(kSize);
    const bool whole = platform::readFully(fd, bytes.data(), kSize);
    ::close(fd);
    if (!whole)
        return std::nullopt;
    return decode(bytes);
}

std::vector<unsigned char> PlacementRecord::encode() const
{
    std::vector<unsigned char> bytes(kSize);
    unsigned char* b = bytes.data();
    putInt(b + 0, refIndexA);
    putInt(b + 4, refIndexB);
    putDouble(b + 8, importDistance);
    putDouble(b + 16, currentDistance);
    putInt(b + 24, flipHorizontal);
    putInt(b + 28, flipVertical);
    putDouble(b + 32, importAngle);
    putDouble(b + 40, currentAngle);
    putDouble(b + 48, totalRotation);
    putInt(b + 56, outlineCentre.x);
    putInt(b + 60, outlineCentre.y);
    putInt(b + 64, canvasWidth);
    putInt(b + 68, canvasHeight);
    putDouble(b + 72, opacity);
    return bytes;
}
