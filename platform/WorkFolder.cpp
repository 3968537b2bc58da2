#include "WorkFolder.h"

#include "FileAccess.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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
    return WorkFolderStatus::Ready;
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
    case WorkFolderStatus::NotAFolder:
        reason = "フォルダーではありません。";
        break;
    case WorkFolderStatus::CannotCreate:
        reason = "作成できません。";
        break;
    }
    return "作業フォルダーを使用できないため、終了します。\n" + path + "\n" + reason;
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
