#include "FileAccess.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::optional<std::uint64_t> g_pretendAvailable;

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// "Key:   1234 kB" lines of /proc/meminfo, in bytes.
std::uint64_t meminfoBytes(const char* key)
{
    std::ifstream in("/proc/meminfo");
    std::string name;
    std::uint64_t value = 0;
    std::string unit;
    while (in >> name >> value) {
        std::getline(in, unit);
        if (name == key)
            return value * 1024;
    }
    return kUnlimited;
}

std::uint64_t readNumber(const char* path)
{
    std::ifstream in(path);
    std::uint64_t v = 0;
    if (in >> v)
        return v;
    return kUnlimited; // missing, or "max"
}

std::uint64_t cgroupRemaining()
{
    const std::uint64_t limit = readNumber("/sys/fs/cgroup/memory.max");
    if (limit == kUnlimited)
        return kUnlimited;
    const std::uint64_t used = readNumber("/sys/fs/cgroup/memory.current");
    return used == kUnlimited || used >= limit ? 0 : limit - used;
}

std::uint64_t addressSpaceRemaining()
{
    struct rlimit lim {};
    if (::getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return kUnlimited;
    std::uint64_t used = 0;
    std::ifstream statm("/proc/self/statm");
    if (statm >> used)
        used *= static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return used >= lim.rlim_cur ? 0 : lim.rlim_cur - used;
}

} // namespace

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isReadable(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), R_OK) == 0;
}

int openRegularFile(const char* path)
{
    if (!path || !*path)
        return -1;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::uint64_t availableMemory()
{
    if (g_pretendAvailable)
        return *g_pretendAvailable;
    std::uint64_t system = meminfoBytes("MemAvailable:");
    const std::uint64_t swap = meminfoBytes("SwapFree:");
    if (system != kUnlimited && swap != kUnlimited)
        system += swap;
    return std::min({system, cgroupRemaining(), addressSpaceRemaining()});
}

bool memoryFits(std::uint64_t bytes)
{
    // Blocks below this size are never refused: the check is for pictures
    // and reading /proc costs more than such a block.
    constexpr std::uint64_t kSmall = std::uint64_t{64} << 20;
    if (bytes < kSmall && !g_pretendAvailable)
        return true;
    const std::uint64_t available = availableMemory();
    // A quarter stays free for the programs' other planes and the desktop.
    return bytes <= available - available / 4;
}

void setAvailableMemoryForTesting(std::optional<std::uint64_t> bytes)
{
    g_pretendAvailable = bytes;
}

} // namespace platform
