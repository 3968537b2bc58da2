#include "WorkFolder.h"

#include "FileAccess.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

std::string workFolderPath()
{
    if (const char* over = std::getenv("DEXTREL_WORK_DIR"); over && *over)
        return over;
    std::string base = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp)
        base = tmp;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/Scalmark-" + std::to_string(::getuid());
}

namespace {

// Whether the folder holds an entry the programs never make: another user's,
// or a symbolic link. A folder that cannot be listed is left to the steps
// that use it.
bool plantedEntry(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool planted = false;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0 ||
            ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (st.st_uid != ::getuid() || S_ISLNK(st.st_mode)) {
            planted = true;
            break;
        }
    }
    ::closedir(dir);
    return planted;
}

} // namespace

WorkFolderStatus prepareWorkFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return WorkFolderStatus::CannotCreate;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return WorkFolderStatus::CannotCreate;
    if (S_ISLNK(st.st_mode))
        return WorkFolderStatus::SymbolicLink;
    if (!S_ISDIR(st.st_mode))
        return WorkFolderStatus::NotAFolder;
    if (st.st_uid != ::getuid())
        return WorkFolderStatus::ForeignOwner;
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return WorkFolderStatus::CannotCreate;
    // Closed to others now: nothing can be planted while it is looked through.
    return plantedEntry(path) ? WorkFolderStatus::ForeignEntry : WorkFolderStatus::Ready;
}

std::string workFolderRefusalText(WorkFolderStatus status, const std::string& path)
{
    std::string reason;
    switch (status) {
    case WorkFolderStatus::Ready:
        return {};
    case WorkFolderStatus::SymbolicLink:
        reason = "シンボリックリンクになっています。";
        break;
    case WorkFolderStatus::ForeignOwner:
        reason = "他のユーザーのフォルダーです。";
        break;
    case WorkFolderStatus::ForeignEntry:
        reason = "他のユーザーのファイルかシンボリックリンクが入っています。";
        break;
    case WorkFolderStatus::NotAFolder:
        reason = "フォルダーではありません。";
        break;
    case WorkFolderStatus::CannotCreate:
        reason = "作成できません。";
        break;
    }
    // The path follows TMPDIR unless the override names the folder itself.
    const char* over = std::getenv("DEXTREL_WORK_DIR");
    const std::string howToChoose =
        over && *over ? "別の作業フォルダーを使うには、環境変数 DEXTREL_WORK_DIR に自分だけが使えるフォルダーを"
                        "指定して起動してください。"
                      : "別の作業フォルダーを使うには、環境変数 TMPDIR に自分だけが使えるフォルダーを指定して"
                        "起動してください（作業フォルダーはその中に作られます。例: TMPDIR=$HOME/tmp）。";
    return "作業フォルダーを使用できないため、終了します。\n" + path + "\n" + reason + "\n" + howToChoose;
}

// ---- The programs sharing the folder -------------------------------------------

namespace {

const char kMarkSuffix[] = ".running";

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether some open file description holds a lock on the file: the test does
// not take the lock, so it never disturbs the holder.
bool markHeld(int folderFd, const char* name)
{
    const int fd = ::openat(folderFd, name, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// The names in the folder; a listing that fails gives none.
std::vector<std::string> entryNames(int folderFd)
{
    std::vector<std::string> names;
    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        return names;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool anyMarkHeld(int folderFd, const std::string& except)
{
    for (const std::string& name : entryNames(folderFd)) {
        if (name.size() <= sizeof kMarkSuffix - 1 || !name.ends_with(kMarkSuffix) || name == except)
            continue;
        if (markHeld(folderFd, name.c_str()))
            return true;
    }
    return false;
}

// The folder at path opened and locked, when it is a real folder of ours
// still standing at the path; -1 otherwise.
int lockFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int rc;
    do
        rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    struct stat held {}, now {};
    if (rc == 0 && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &now) == 0 && sameFile(held, now)
        && held.st_uid == ::getuid())
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

WorkFolderLock::WorkFolderLock(const std::string& path)
{
    // The folder can be emptied and removed by the last program out between
    // being made and being locked: then it is made again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        status_ = prepareWorkFolder(path);
        if (status_ != WorkFolderStatus::Ready)
            return;
        fd_ = lockFolder(path);
        if (fd_ >= 0)
            return;
    }
    status_ = WorkFolderStatus::CannotCreate;
}

WorkFolderLock::~WorkFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

ProgramMark::~ProgramMark()
{
    release();
}

bool ProgramMark::take(const std::string& folder, const std::string& program)
{
    release();
    const std::string path = folder + "/" + program + kMarkSuffix;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd_ < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Only an ending run of the same program holds it (this one holds the
    // program's single-instance lock), and it lets go without waiting for
    // anything: a bounded wait.
    for (int tries = 0; tries < 250; ++tries) {
        if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            break;
        ::usleep(20000);
    }
    release();
    return false;
}

void ProgramMark::release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool otherProgramRunning(const std::string& folder, const std::string& self)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool running = anyMarkHeld(fd, self + kMarkSuffix);
    ::close(fd);
    return running;
}

void leaveWorkFolder(const std::string& path)
{
    const int fd = lockFolder(path);
    if (fd < 0)
        return;
    if (!anyMarkHeld(fd, std::string())) {
        // Files only: a folder inside is nothing the programs made.
        for (const std::string& name : entryNames(fd))
            ::unlinkat(fd, name.c_str(), 0);
        ::rmdir(path.c_str());
    }
    ::close(fd);
}

void removeFolderIfEmpty(const std::string& path)
{
    // Only a real folder of ours: one refused at start (a link, another
    // user's) is never touched.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
        ::rmdir(path.c_str());
}


void removeFileIfReadable(const std::string& path)
{
    if (isReadable(path))
        ::unlink(path.c_str());
}

namespace {

// The number of name = prefix + digits + suffix, in plain decimal (no sign, no
// leading zero); false otherwise.
bool numberOf(const std::string& name, const std::string& prefix, const std::string& suffix,
              long long& number)
{
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size() - suffix.size();
    if (*first == '0' && last - first > 1)
        return false;
    if (*first < '0' || *first > '9')
        return false;
    auto [end, ec] = std::from_chars(first, last, number);
    return ec == std::errc() && end == last;
}

} // namespace

std::optional<std::vector<long long>> numberedFiles(const std::string& folder, const std::string& prefix,
                                                    const std::string& suffix, long long first, long long last)
{
    std::vector<long long> numbers;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        long long number = 0;
        if (numberOf(it->path().filename().string(), prefix, suffix, number) && number >= first && number <= last)
            numbers.push_back(number);
    }
    if (ec)
        return std::nullopt;
    return numbers;
}

int removeNumberedFiles(const std::string& folder, const std::string& prefix,
                        const std::string& suffix, long long first, long long last)
{
    if (first > last)
        return 0;
    int removed = 0;
    for (long long number : numberedFiles(folder, prefix, suffix, first, last).value_or(std::vector<long long>{})) {
        const std::string path = folder + "/" + prefix + std::to_string(number) + suffix;
        if (isReadable(path) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace platform
