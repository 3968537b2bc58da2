// What every harness shares: the input written to a private file (the readers
// take paths), quiet messages, a private work folder and a memory budget.
#pragma once

#include "FileAccess.h"
#include "MessageSink.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzzing {

// Readers refuse what would not fit in the memory left; under libFuzzer's
// memory limit (2 GB with the sanitizers' own overhead) they see a budget well
// inside it, so an honest but large picture or canvas is refused, not an
// out-of-memory finding.
inline const bool memoryBudget = [] {
    platform::setAvailableMemoryForTesting(std::uint64_t{768} << 20);
    return true;
}();

// The picture harnesses' budget, set as each of their inputs starts: a few
// MB. A short file that claims a large picture is then refused instead of
// decoded in full (a JPEG decoder fills in the rows the file lacks), so the
// fuzzer spends its time on the files' structure, not on filling pixels. The
// readers' real ceilings are the tests' to check.
inline void usePictureBudget()
{
    platform::setAvailableMemoryForTesting(std::uint64_t{4} << 20);
}

class QuietSink final : public platform::MessageSink {
public:
    void message(const std::string&) override {}
    bool question(const std::string&) override { return false; }
};

// A folder of this process's own under the temporary folder.
inline const std::string& scratchFolder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : "/tmp";
        base += "/gyo-fuzz-XXXXXX";
        if (!::mkdtemp(base.data()))
            std::abort();
        static QuietSink sink;
        platform::setMessageSink(&sink);
        return base;
    }();
    return folder;
}

// Writes the input to <scratch>/<name> and returns the path.
inline std::string writeInput(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    const std::string path = scratchFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}

} // namespace fuzzing
