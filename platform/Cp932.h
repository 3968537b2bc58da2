// Code page 932 text in stored files (the layout program's document file keeps
// shape names in it); in memory the programs hold UTF-8. Built on glibc iconv.
#pragma once

#include <optional>
#include <string>

namespace platform {

// UTF-8 -> CP932 bytes. A character that CP932 cannot hold becomes '?', as the
// system's own conversion does; invalid UTF-8 bytes become '?' too.
std::string toCp932(const std::string& utf8);

// CP932 bytes -> UTF-8; nullopt when the bytes are not valid CP932 (a lone
// lead byte, an undefined code), so a reader can refuse the file.
std::optional<std::string> fromCp932(const std::string& bytes);

} // namespace platform
