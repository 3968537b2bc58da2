#include "FileAccess.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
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

bool mayFollowLink(uid_t linkOwner, uid_t folderOwner, mode_t folderMode, uid_t user)
{
    const bool shared = (folderMode & S_ISVTX) != 0 && (folderMode & S_IWOTH) != 0;
    return !shared || linkOwner == user || linkOwner == folderOwner;
}

bool isReadable(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), R_OK) == 0;
}

std::string lowerExtension(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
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

// ---- Replacing file ----------------------------------------------------------

namespace {

std::atomic<unsigned> g_tempCounter{0};
std::atomic<bool> g_unnamedAllowed{true};

constexpr char kTempPrefix[] = ".save-";
constexpr char kTempSuffix[] = ".tmp";

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh temporary name in folder: ".save-<pid>-<n>.tmp".
std::string tempName(const std::string& folder)
{
    return folder + "/" + kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter++) +
           kTempSuffix;
}

// Named temporaries of ours in folder that a process killed while saving left
// behind: removed once that process is gone.
void removeStaleTemporaries(const std::string& folder)
{
    namespace fs = std::filesystem;
    const std::string prefix = kTempPrefix;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        char* rest = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &rest, 10);
        struct stat st {};
        if (pid <= 0 || *rest != '-' || pid == ::getpid() || ::lstat(it->path().c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink(it->path().c_str());
    }
}

// The file a save of path writes: path itself, or the end of its chain of
// symbolic links, so that a link stays a link and the file it leads to gets
// the new content. The end need not exist yet (a dangling link's target is
// created). Empty for a chain that never ends, and for one with a link the
// kernel would not follow either (mayFollowLink).
std::string linkChainEnd(const std::string& path)
{
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        struct stat folder {};
        if (::stat(folderOf(current).c_str(), &folder) != 0 ||
            !mayFollowLink(st.st_uid, folder.st_uid, folder.st_mode, ::geteuid()))
            return {};
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            return {};
        link.resize(static_cast<std::size_t>(n));
        current = link.front() == '/' ? link : folderOf(current) + "/" + link;
    }
    return {};
}

std::atomic<long> g_syncs{0};
thread_local BatchedSyncs* t_batch = nullptr;

bool syncDescriptor(int fd)
{
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    return ::fsync(fd) == 0;
}

// Makes a rename or a new name in folder last through a power loss. Some file
// systems cannot sync a folder; the save has happened all the same.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)syncDescriptor(fd);
    ::close(fd);
}

} // namespace

ReplacingFile::ReplacingFile(const char* path, bool lasting) : lasting_(lasting)
{
    if (!path || !*path)
        return;
    target_ = linkChainEnd(path);
    if (target_.empty())
        return;
    const std::string folder = folderOf(target_);
    // 0666 through the umask: a new file gets the rights of any newly
    // created one.
    if (g_unnamedAllowed) {
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temp_ = "/proc/self/fd/" + std::to_string(fd_);
            unnamed_ = true;
            return;
        }
    }
    removeStaleTemporaries(folder);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = tempName(folder);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        temp_.clear();
}

ReplacingFile::~ReplacingFile()
{
    if (stream_)
        std::fclose(stream_);
    else if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty() && !unnamed_)
        ::unlink(temp_.c_str());
    if (!linked_.empty())
        ::unlink(linked_.c_str());
}

std::FILE* ReplacingFile::stream()
{
    if (!stream_ && fd_ >= 0)
        stream_ = ::fdopen(fd_, "wb");
    return stream_;
}

int ReplacingFile::releaseFd()
{
    // The writer closes its own descriptor; ours stays open, since an
    // unnamed file can only be given a name through it.
    return fd_ >= 0 ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
}

// The unnamed file gets a name beside the target only for the moment of the
// rename.
bool ReplacingFile::linkUnnamed()
{
    const std::string folder = folderOf(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = tempName(folder);
        if (::linkat(AT_FDCWD, temp_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            linked_ = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool ReplacingFile::commit()
{
    if (fd_ < 0)
        return false;
    bool ok = !stream_ || (std::fflush(stream_) == 0 && !std::ferror(stream_));
    // The file replaced keeps its rights (a failure to carry them over
    // leaves the new file's, and is no reason to lose the save).
    struct stat old {};
    if (ok && ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(fd_, old.st_mode & 0777);
    // The content reaches the disk before the name does: a power loss just
    // after the rename must not leave a short or empty file under it. In a
    // batch both syncs wait for its end.
    BatchedSyncs* const batch = lasting_ ? t_batch : nullptr;
    ok = ok && (!lasting_ || batch || syncDescriptor(fd_));
    ok = ok && (!unnamed_ || linkUnnamed());
    if (stream_)
        ok = std::fclose(stream_) == 0 && ok;
    else
        ok = ::close(fd_) == 0 && ok;
    stream_ = nullptr;
    fd_ = -1;
    const std::string& written = unnamed_ ? linked_ : temp_;
    if (!ok || ::rename(written.c_str(), target_.c_str()) != 0)
        return false;
    if (batch)
        batch->files_.push_back(target_);
    else if (lasting_)
        syncFolder(folderOf(target_));
    temp_.clear();
    linked_.clear();
    return true;
}

BatchedSyncs::~BatchedSyncs()
{
    sync();
}

BatchedSyncs::Collecting::Collecting(BatchedSyncs& batch) : previous_(t_batch)
{
    t_batch = &batch;
}

BatchedSyncs::Collecting::~Collecting()
{
    t_batch = previous_;
}

bool BatchedSyncs::sync()
{
    bool ok = true;
    std::vector<std::string> folders;
    for (const std::string& file : files_) {
        // Never waits on what may have taken the file's name since (a pipe).
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        ok = fd >= 0 && syncDescriptor(fd) && ok;
        if (fd >= 0)
            ::close(fd);
        std::string folder = folderOf(file);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    for (const std::string& folder : folders)
        syncFolder(folder);
    files_.clear();
    return ok;
}

long syncCountForTesting()
{
    return g_syncs.load(std::memory_order_relaxed);
}

namespace {

bool writeReplacing(const std::string& path, const std::string& bytes, bool lasting)
{
    ReplacingFile file(path.c_str(), lasting);
    std::FILE* out = file.stream();
    return out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && file.commit();
}

} // namespace

bool writeFileReplacing(const std::string& path, const std::string& bytes)
{
    return writeReplacing(path, bytes, true);
}

bool writeScratchFileReplacing(const std::string& path, const std::string& bytes)
{
    return writeReplacing(path, bytes, false);
}

void setUnnamedTemporariesForTesting(bool allowed)
{
    g_unnamedAllowed = allowed;
}

} // namespace platform
