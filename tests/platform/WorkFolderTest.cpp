#include "WorkFolder.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

struct EnvVar {
    std::string name;
    std::string saved;
    bool had;
    EnvVar(const char* n, const char* value) : name(n)
    {
        const char* old = std::getenv(n);
        had = old != nullptr;
        saved = old ? old : "";
        if (value)
            ::setenv(n, value, 1);
        else
            ::unsetenv(n);
    }
    ~EnvVar()
    {
        if (had)
            ::setenv(name.c_str(), saved.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

void touch(const fs::path& p)
{
    testing_support::writeBytes(p.string(), {1});
}

unsigned modeOf(const fs::path& p)
{
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 0777;
}

} // namespace

TEST(WorkFolderTest, PathIsPerUserUnderTmpdirUnlessOverridden)
{
    const std::string uid = std::to_string(::getuid());
    {
        EnvVar over("DEXTREL_WORK_DIR", nullptr);
        EnvVar tmp("TMPDIR", nullptr);
        EXPECT_EQ(platform::workFolderPath(), "/tmp/Scalmark-" + uid);
    }
    {
        EnvVar over("DEXTREL_WORK_DIR", nullptr);
        EnvVar tmp("TMPDIR", "/var/tmp/");
        EXPECT_EQ(platform::workFolderPath(), "/var/tmp/Scalmark-" + uid);
    }
    {
        EnvVar over("DEXTREL_WORK_DIR", "/somewhere/work");
        EnvVar tmp("TMPDIR", "/var/tmp");
        EXPECT_EQ(platform::workFolderPath(), "/somewhere/work");
    }
}

TEST(WorkFolderTest, CreatesPrivateFolderAndRefusesLinksAndStrangers)
{
    TempDir dir;
    const fs::path fresh = dir.path() / "work";
    EXPECT_EQ(platform::prepareWorkFolder(fresh.string()), platform::WorkFolderStatus::Ready);
    EXPECT_EQ(modeOf(fresh), 0700u);
    // An existing folder of ours loses group and other permissions.
    ::chmod(fresh.c_str(), 0777);
    EXPECT_EQ(platform::prepareWorkFolder(fresh.string()), platform::WorkFolderStatus::Ready);
    EXPECT_EQ(modeOf(fresh), 0700u);

    // A link planted at the path is refused even though it leads to a folder of ours.
    const fs::path link = dir.path() / "link";
    fs::create_directory_symlink(fresh, link);
    EXPECT_EQ(platform::prepareWorkFolder(link.string()), platform::WorkFolderStatus::SymbolicLink);
    const fs::path file = dir.path() / "file";
    touch(file);
    EXPECT_EQ(platform::prepareWorkFolder(file.string()), platform::WorkFolderStatus::NotAFolder);
    EXPECT_EQ(platform::prepareWorkFolder((file / "sub").string()), platform::WorkFolderStatus::CannotCreate);
    EXPECT_NE(platform::workFolderRefusalText(platform::WorkFolderStatus::SymbolicLink, link.string())
                  .find(link.string()),
              std::string::npos);
    EXPECT_TRUE(platform::workFolderRefusalText(platform::WorkFolderStatus::Ready, "x").empty());

    if (::getuid() != 0)
        GTEST_SKIP() << "a folder of another user can only be made as root";
    const fs::path foreign = dir.path() / "foreign";
    fs::create_directory(foreign);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    ::chmod(foreign.c_str(), 0777);
    EXPECT_EQ(platform::prepareWorkFolder(foreign.string()), platform::WorkFolderStatus::ForeignOwner);
    EXPECT_EQ(modeOf(foreign), 0777u) << "a stranger's folder is left alone";
}

TEST(WorkFolderTest, NumberedFilesAreDeletedByListingNotByCounting)
{
    struct Case {
        long long first, last;
        std::vector<std::string> left;
    } cases[] = {
        {0, 3, {"point_5.pts", "point_03.pts", "point_-1.pts", "point_x.pts", "other.tmp", "point_2.tmp"}},
        // A corrupted counter: the whole range, and no time spent on it.
        {0, INT_MAX, {"point_03.pts", "point_-1.pts", "point_x.pts", "other.tmp", "point_2.tmp"}},
        {0, LLONG_MAX, {"point_03.pts", "point_-1.pts", "point_x.pts", "other.tmp", "point_2.tmp"}},
        {0, -1, {"point_0.pts", "point_1.pts", "point_3.pts", "point_5.pts", "point_03.pts",
                 "point_-1.pts", "point_x.pts", "other.tmp", "point_2.tmp"}},
        {1, 1, {"point_0.pts", "point_3.pts", "point_5.pts", "point_03.pts", "point_-1.pts",
                "point_x.pts", "other.tmp", "point_2.tmp"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // point_2 is missing: gaps are skipped.
        for (const char* name : {"point_0.pts", "point_1.pts", "point_3.pts", "point_5.pts", "point_03.pts",
                                 "point_-1.pts", "point_x.pts", "other.tmp", "point_2.tmp"})
            touch(dir.path() / name);
        platform::removeNumberedFiles(dir.path().string(), "point_", ".pts", c.first, c.last);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.path()))
            left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        std::vector<std::string> expected = c.left;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected) << c.first << ".." << c.last;
    }
    EXPECT_EQ(platform::removeNumberedFiles("/nonexistent/folder", "p", ".t", 0, 10), 0);
}

TEST(WorkFolderTest, FolderGoesOnlyWhenEmpty)
{
    TempDir dir;
    const fs::path work = dir.path() / "work";
    fs::create_directory(work);
    touch(work / "keep.tmp");
    platform::removeFolderIfEmpty(work.string());
    EXPECT_TRUE(fs::exists(work));
    platform::removeFileIfReadable((work / "keep.tmp").string());
    platform::removeFileIfReadable((work / "missing.tmp").string());
    platform::removeFolderIfEmpty(work.string());
    EXPECT_FALSE(fs::exists(work));
}
