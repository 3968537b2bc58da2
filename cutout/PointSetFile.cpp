#include "PointSetFile.h"

#include "FileAccess.h"
#include "ShapeFiles.h"

#include <fstream>

namespace {

void putInt32(std::string& out, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

} // namespace

std::string encodePointSet(const OutlinePointSet& set)
{
    const std::size_t n = set.points.size();
    std::string out;
    out.reserve(8 + 11 * n);
    out.append(kPointSetMagic, 4);
    putInt32(out, static_cast<std::int32_t>(n));
    for (const platform::Point& p : set.points) {
        putInt32(out, p.x);
        putInt32(out, p.y);
    }
    for (const std::vector<std::uint8_t>* colour : {&set.red, &set.green, &set.blue})
        out.append(reinterpret_cast<const char*>(colour->data()), n);
    return out;
}

PointSetRead readPointSetFile(const std::string& path, OutlinePointSet& out)
{
    // A pipe or a device would hold the program for ever.
    if (!platform::isRegularFile(path))
        return PointSetRead::CannotOpen;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return PointSetRead::CannotOpen;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return PointSetRead::CannotOpen;
    // Only the magic, the count and the 11n bytes it names are read, once
    // the file is known to hold them: a damaged or foreign file of any size
    // costs no more than the outline it claims.
    std::string bytes(8, '\0');
    in.seekg(0);
    if (size < 8 || !in.read(bytes.data(), 8))
        return in.bad() ? PointSetRead::CannotOpen : PointSetRead::Invalid;
    if (bytes.compare(0, 4, kPointSetMagic, 4) != 0)
        return PointSetRead::Invalid;
    std::int32_t n = 0;
    for (int k = 3; k >= 0; --k)
        n = static_cast<std::int32_t>((static_cast<std::uint32_t>(n) << 8) | static_cast<unsigned char>(bytes[4 + k]));
    if (n < 0 || n > kMaxOutlinePoints || 8 + 11 * static_cast<std::streamoff>(n) > size)
        return PointSetRead::Invalid;
    bytes.resize(8 + 11 * static_cast<std::size_t>(n));
    if (!in.read(bytes.data() + 8, static_cast<std::streamsize>(bytes.size() - 8)))
        return PointSetRead::CannotOpen;
    // The layout program's outline parser checks the count against the bytes
    // left before it reserves, and takes the three-colour form as it is.
    ShapeGeometry g;
    if (parseOutlinePointSet(bytes, g) != ParseResult::Ok)
        return PointSetRead::Invalid;
    out.points = std::move(g.outline);
    out.red = std::move(g.outlineRed);
    out.green = std::move(g.outlineGreen);
    out.blue = std::move(g.outlineBlue);
    return PointSetRead::Ok;
}

bool writePointSetFile(const std::string& path, const OutlinePointSet& set)
{
    return platform::writeFileReplacing(path, encodePointSet(set));
}
