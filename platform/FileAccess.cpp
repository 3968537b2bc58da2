#include "FileAccess.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include <dirent.h>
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

// Links a path may pass through before the walk gives up, as the kernel's own
// limit.
constexpr int kMostLinks = 40;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh temporary name: ".save-<pid>-<n>.tmp".
std::string tempName()
{
    return kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter++) + kTempSuffix;
}

// The parts of a path between its slashes, empty ones and "." left out.
std::vector<std::string> partsOf(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(start, slash - start);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = slash + 1;
    }
    return parts;
}

// Named temporaries of ours in the folder that a process killed while saving
// left behind: removed once that process is gone.
void removeStaleTemporaries(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const std::string prefix = kTempPrefix;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        char* rest = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &rest, 10);
        struct stat st {};
        if (pid <= 0 || *rest != '-' || pid == ::getpid() || ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlinkat(fd, name.c_str(), 0);
    }
    ::closedir(dir);
}

// Where a save of a path writes: the folder (held open, so that nothing
// swapped in later along the way can move the save elsewhere) and the name in
// it, with the folder's path for messages and later syncs.
struct SaveTarget {
    int folder = -1;
    std::string folderPath;
    std::string name;
};

// Walks path as the kernel walks it for an open that creates the file, one
// part at a time, following every symbolic link on the way: the links that
// stand for folders and a link (or chain) at the end, so that a link stays a
// link and the file it leads to gets the new content (created when the link
// dangles). Every link is held to mayFollowLink in the folder it lies in,
// whether or not the kernel's own guard is on: another user's link planted in
// a shared folder, as the name or as a folder of the path, never leads the
// save into the user's files. Nothing for a path that ends in a folder, a
// missing folder, a chain that never ends or a refused link.
std::optional<SaveTarget> walkForSave(const std::string& path)
{
    if (path.empty() || path.back() == '/')
        return std::nullopt;
    const bool absolute = path.front() == '/';
    // The folder's path is kept without its last slash: "" for the root.
    SaveTarget at{::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC), absolute ? std::string() : ".", {}};
    std::vector<std::string> rest = partsOf(path);
    std::reverse(rest.begin(), rest.end()); // the next part at the back
    const auto fail = [&at] {
        if (at.folder >= 0)
            ::close(at.folder);
        return std::nullopt;
    };
    if (at.folder < 0 || rest.empty())
        return fail();
    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.back());
        rest.pop_back();
        const bool last = rest.empty();
        // Opened without following: a link is seen as a link, and what is
        // checked is what is then used.
        const int fd = ::openat(at.folder, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (last && errno == ENOENT) {
                at.name = part;
                return at;
            }
            return fail();
        }
        struct stat st {};
        struct stat folder {};
        if (::fstat(fd, &st) != 0 || ::fstat(at.folder, &folder) != 0) {
            ::close(fd);
            return fail();
        }
        if (S_ISLNK(st.st_mode)) {
            std::string link(PATH_MAX, '\0');
            const ssize_t n = ++links > kMostLinks ||
                                      !mayFollowLink(st.st_uid, folder.st_uid, folder.st_mode, ::geteuid())
                                  ? -1
                                  : ::readlinkat(fd, "", link.data(), link.size());
            ::close(fd);
            if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
                return fail();
            link.resize(static_cast<std::size_t>(n));
            std::vector<std::string> parts = partsOf(link);
            if (parts.empty() || (last && link.back() == '/'))
                return fail();
            rest.insert(rest.end(), parts.rbegin(), parts.rend());
            if (link.front() == '/') {
                const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                ::close(at.folder);
                at.folder = root;
                at.folderPath.clear();
                if (root < 0)
                    return fail();
            }
            continue;
        }
        if (last) {
            ::close(fd);
            if (S_ISDIR(st.st_mode))
                return fail();
            at.name = part;
            return at;
        }
        if (!S_ISDIR(st.st_mode)) {
            ::close(fd);
            return fail();
        }
        ::close(at.folder);
        at.folder = fd;
        at.folderPath += "/" + part;
    }
    return fail();
}

std::atomic<long> g_syncs{0};
thread_local BatchedSyncs* t_batch = nullptr;

bool syncDescriptor(int fd)
{
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    return ::fsync(fd) == 0;
}

// Makes a rename or a new name in a folder last through a power loss. Some
// file systems cannot sync a folder; the save has happened all the same.
void syncFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)syncDescriptor(fd);
    ::close(fd);
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    syncFolder(fd);
    ::close(fd);
}

} // namespace

ReplacingFile::ReplacingFile(const char* path, bool lasting) : lasting_(lasting)
{
    if (!path || !*path)
        return;
    std::optional<SaveTarget> at = walkForSave(path);
    if (!at)
        return;
    folder_ = at->folder;
    name_ = at->name;
    target_ = at->folderPath + "/" + name_;
    // 0666 through the umask: a new file gets the rights of any newly
    // created one.
    if (g_unnamedAllowed) {
        fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temp_ = "/proc/self/fd/" + std::to_string(fd_);
            unnamed_ = true;
            return;
        }
    }
    removeStaleTemporaries(folder_);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempName_ = tempName();
        fd_ = ::openat(folder_, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        tempName_.clear();
    else
        temp_ = folderOf(target_) + "/" + tempName_;
}

ReplacingFile::~ReplacingFile()
{
    if (stream_)
        std::fclose(stream_);
    else if (fd_ >= 0)
        ::close(fd_);
    if (!tempName_.empty())
        ::unlinkat(folder_, tempName_.c_str(), 0);
    if (folder_ >= 0)
        ::close(folder_);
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
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = tempName();
        if (::linkat(AT_FDCWD, temp_.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tempName_ = name;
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
    if (ok && ::fstatat(folder_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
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
    // The rename replaces whatever holds the name now, a link included: it
    // never follows one.
    if (!ok || ::renameat(folder_, tempName_.c_str(), folder_, name_.c_str()) != 0)
        return false;
    tempName_.clear();
    temp_.clear();
    if (batch)
        batch->files_.push_back(target_);
    else if (lasting_)
        syncFolder(folder_);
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
