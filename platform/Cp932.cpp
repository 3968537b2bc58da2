#include "Cp932.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

// One conversion descriptor per call: iconv keeps shift state in it, and the
// calls are rare (document saves and loads).
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; on a byte sequence it cannot take, `onBad` decides:
    // true skips `skip` input bytes and writes `replacement`, false fails.
    template <typename OnBad>
    std::optional<std::string> run(const std::string& in, OnBad onBad)
    {
        std::string out;
        char buffer[256];
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        while (left > 0) {
            char* dst = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t r = ::iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            if (!onBad(out, src, left))
                return std::nullopt;
        }
        return out;
    }

private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
std::size_t utf8Length(unsigned char c)
{
    if (c >= 0xF0 && c < 0xF8)
        return 4;
    if (c >= 0xE0)
        return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string toCp932(const std::string& utf8)
{
    Converter conv("CP932", "UTF-8");
    if (!conv.ok())
        return std::string(utf8.size(), '?');
    auto result = conv.run(utf8, [](std::string& out, char*& src, std::size_t& left) {
        const std::size_t skip = std::min(left, utf8Length(static_cast<unsigned char>(*src)));
        src += skip;
        left -= skip;
        out.push_back('?');
        return true;
    });
    return result.value_or(std::string());
}

std::optional<std::string> fromCp932(const std::string& bytes)
{
    Converter conv("UTF-8", "CP932");
    if (!conv.ok())
        return std::nullopt;
    return conv.run(bytes, [](std::string&, char*&, std::size_t&) { return false; });
}

} // namespace platform
