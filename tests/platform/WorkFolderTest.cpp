/*
 * Tests the per-user work folder: where workFolderPath places it, how prepareWorkFolder and
 * WorkFolderLock accept or refuse a path, the refusal message, deletion of numbered temporary
 * files, the program marks that tell whether another program runs, and the cleanup done by
 * leaveWorkFolder. Each test works inside its own TempDir. Cases that need another user's entries
 * run only as root and are skipped otherwise. runMarkedChild imitates another program by
 * write-locking program.running in a child process, and the tests expect the held lock, not the
 * file's presence, to count as running.
 */
#include "WorkFolder.h"

#include "TempDir.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// One byte is written, so the file exists with content.
void touch(const fs::path& p)
{
    testing_support::writeBytes(p.string(), {1});
}

// lstat reports a link as itself rather than its target; if it fails, st stays zeroed and 0 is
// returned.
unsigned modeOf(const fs::path& p)
{
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 0777;
}

} // namespace

// The override is used as it stands; otherwise the base is TMPDIR, or /tmp when unset, without a
// trailing slash, then Scalmark- and the uid, e.g. TMPDIR=/var/tmp/ and uid 1000 give
// /var/tmp/Scalmark-1000.
TEST(WorkFolderTest, PathIsPerUserUnderTmpdirUnlessOverridden)
{
    const std::string uid = std::to_string(::getuid());
    {
        // A null value unsets the variable for this scope.
        testing_support::ScopedVariable over("DEXTREL_WORK_DIR", nullptr);
        testing_support::ScopedVariable tmp("TMPDIR", nullptr);
        EXPECT_EQ(platform::workFolderPath(), "/tmp/Scalmark-" + uid);
    }
    {
        testing_support::ScopedVariable over("DEXTREL_WORK_DIR", nullptr);
        testing_support::ScopedVariable tmp("TMPDIR", "/var/tmp/");
        EXPECT_EQ(platform::workFolderPath(), "/var/tmp/Scalmark-" + uid);
    }
    {
        testing_support::ScopedVariable over("DEXTREL_WORK_DIR", "/somewhere/work");
        testing_support::ScopedVariable tmp("TMPDIR", "/var/tmp");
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
    // Preparing an existing folder of ours again narrows 0777 back to 0700.
    EXPECT_EQ(platform::prepareWorkFolder(fresh.string()), platform::WorkFolderStatus::Ready);
    EXPECT_EQ(modeOf(fresh), 0700u);

    // A link planted at the path is refused even though it leads to a folder of ours.
    const fs::path link = dir.path() / "link";
    // The link leads to a valid folder of ours, yet the path itself must be refused.
    fs::create_directory_symlink(fresh, link);
    EXPECT_EQ(platform::prepareWorkFolder(link.string()), platform::WorkFolderStatus::SymbolicLink);
    const fs::path file = dir.path() / "file";
    touch(file);
    EXPECT_EQ(platform::prepareWorkFolder(file.string()), platform::WorkFolderStatus::NotAFolder);
    // The parent is a plain file, so the folder cannot be made.
    EXPECT_EQ(platform::prepareWorkFolder((file / "sub").string()), platform::WorkFolderStatus::CannotCreate);
    EXPECT_NE(platform::workFolderRefusalText(platform::WorkFolderStatus::SymbolicLink, link.string())
                  .find(link.string()),
              std::string::npos);
    // Ready has no refusal text.
    EXPECT_TRUE(platform::workFolderRefusalText(platform::WorkFolderStatus::Ready, "x").empty());

    // Only root can hand a folder to another owner; the skip ends the test here.
    if (::getuid() != 0)
        GTEST_SKIP() << "a folder of another user can only be made as root";
    const fs::path foreign = dir.path() / "foreign";
    fs::create_directory(foreign);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    ::chmod(foreign.c_str(), 0777);
    EXPECT_EQ(platform::prepareWorkFolder(foreign.string()), platform::WorkFolderStatus::ForeignOwner);
    // A refused foreign folder keeps its 0777 mode.
    EXPECT_EQ(modeOf(foreign), 0777u) << "a stranger's folder is left alone";
}

// Trace for 0..3: point_0, point_1 and point_3 go; point_5 is out of range; point_03, point_-1 and
// point_x are not the plain number form; point_2.tmp and other.tmp have the wrong suffix. A last
// of INT_MAX or LLONG_MAX also takes point_5, and first above last deletes nothing.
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
        // Files are found by listing the folder, so a huge range costs no more than the names
        // present.
        platform::removeNumberedFiles(dir.path().string(), "point_", ".pts", c.first, c.last);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.path()))
            left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        std::vector<std::string> expected = c.left;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected) << c.first << ".." << c.last;
    }
    // A missing folder yields a count of 0 instead of an error.
    EXPECT_EQ(platform::removeNumberedFiles("/nonexistent/folder", "p", ".t", 0, 10), 0);
}

TEST(WorkFolderTest, FolderGoesOnlyWhenEmpty)
{
    TempDir dir;
    const fs::path work = dir.path() / "work";
    fs::create_directory(work);
    touch(work / "keep.tmp");
    // A folder that still holds a file is left in place.
    platform::removeFolderIfEmpty(work.string());
    EXPECT_TRUE(fs::exists(work));
    platform::removeFileIfReadable((work / "keep.tmp").string());
    // Removing a file that does not exist is quiet.
    platform::removeFileIfReadable((work / "missing.tmp").string());
    platform::removeFolderIfEmpty(work.string());
    EXPECT_FALSE(fs::exists(work));
}

TEST(WorkFolderTest, RefusalNamesTheFolderAndHowToChooseAnother)
{
    const std::string folder = "/tmp/Scalmark-1000";
    // Each text is a fixed head naming the folder, then the reason line, then a hint on choosing
    // another folder.
    const std::string head = "作業フォルダーを使用できないため、終了します。\n" + folder + "\n";
    const std::string viaTmpdir = "別の作業フォルダーを使うには、環境変数 TMPDIR に自分だけが使えるフォルダーを指定して"
                                  "起動してください（作業フォルダーはその中に作られます。例: TMPDIR=$HOME/tmp）。";
    const std::string viaOverride = "別の作業フォルダーを使うには、環境変数 DEXTREL_WORK_DIR に自分だけが使える"
                                    "フォルダーを指定して起動してください。";
    struct Case {
        platform::WorkFolderStatus status;
        const char* override;
        std::string text;
    } cases[] = {
        {platform::WorkFolderStatus::ForeignOwner, nullptr, head + "他のユーザーのフォルダーです。\n" + viaTmpdir},
        {platform::WorkFolderStatus::ForeignEntry, nullptr,
         head + "他のユーザーのファイルかシンボリックリンクが入っています。\n" + viaTmpdir},
        {platform::WorkFolderStatus::SymbolicLink, nullptr, head + "シンボリックリンクになっています。\n" + viaTmpdir},
        {platform::WorkFolderStatus::NotAFolder, nullptr, head + "フォルダーではありません。\n" + viaTmpdir},
        {platform::WorkFolderStatus::CannotCreate, nullptr, head + "作成できません。\n" + viaTmpdir},
        // The override names the folder itself: TMPDIR would change nothing.
        {platform::WorkFolderStatus::ForeignOwner, "/tmp/Scalmark-1000", head + "他のユーザーのフォルダーです。\n" + viaOverride},
        {platform::WorkFolderStatus::Ready, nullptr, ""},
    };
    for (const Case& c : cases) {
        // With the override unset the hint points to TMPDIR; with it set the hint names
        // DEXTREL_WORK_DIR.
        testing_support::ScopedVariable over("DEXTREL_WORK_DIR", c.override);
        EXPECT_EQ(platform::workFolderRefusalText(c.status, folder), c.text) << static_cast<int>(c.status);
    }
}

namespace {

// A program that takes its mark in a child process and then ends the way the
// case says: an ordinary end, or killed with the lock still held. The child
// only makes system calls (the test process has threads).
void runMarkedChild(const std::string& folder, const char* program, bool crash)
{
    const std::string path = folder + "/" + program + ".running";
    // After fork in a threaded process the child makes only system calls and leaves by _exit, so
    // no test framework code or destructors run in it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // An OFD lock belongs to the open file description and ends when its descriptor closes, at
        // exit or on a kill; failing to open or lock exits with 1, which the parent's check
        // catches.
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0)
            ::_exit(1);
        // SIGKILL ends the child with the lock still held, as a crash would, and the lock
        // disappears with the process.
        if (crash)
            ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A crash must show as a signal, an ordinary end as exit status 0.
    EXPECT_EQ(crash ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0, true);
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Sorting makes comparisons independent of directory order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A folder of the user's that was once open to others may hold what another
// user planted there: it is refused as a whole, and what was planted is left
// for the user to see. The user's own files and folders in it are no reason.
TEST(WorkFolderTest, AFolderHoldingAnotherUsersEntriesOrALinkIsRefused)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        std::function<void(const fs::path&)> plant;
        bool needsRoot;
        platform::WorkFolderStatus status;
    } cases[] = {
        {"the user's own files and folder",
         [](const fs::path& w) {
             touch(w / "wux_image.tmp");
             touch(w / "Scalmark.lock");
             fs::create_directory(w / "sub");
         },
         false, platform::WorkFolderStatus::Ready},
        {"a link as a program's lock", [](const fs::path& w) { fs::create_symlink("/nowhere", w / "Scalmark.lock"); },
         false, platform::WorkFolderStatus::ForeignEntry},
        {"a link to a folder", [](const fs::path& w) { fs::create_directory_symlink("/", w / "sub"); }, false,
         platform::WorkFolderStatus::ForeignEntry},
        {"another user's lock",
         [](const fs::path& w) {
             touch(w / "Scalmark.lock");
             ASSERT_EQ(::chown((w / "Scalmark.lock").c_str(), 65534, 65534), 0);
         },
         true, platform::WorkFolderStatus::ForeignEntry},
        {"another user's link",
         [](const fs::path& w) {
             fs::create_symlink("/nowhere", w / "wux_pts.tmp");
             ASSERT_EQ(::lchown((w / "wux_pts.tmp").c_str(), 65534, 65534), 0);
         },
         true, platform::WorkFolderStatus::ForeignEntry},
        {"another user's folder inside",
         [](const fs::path& w) {
             fs::create_directory(w / "sub");
             ASSERT_EQ(::chown((w / "sub").c_str(), 65534, 65534), 0);
         },
         true, platform::WorkFolderStatus::ForeignEntry},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && !root)
            continue; // another user's entry can only be made as root
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path work = dir.path() / "work";
        fs::create_directory(work);
        ::chmod(work.c_str(), 0777);
        c.plant(work);
        const std::vector<std::string> planted = namesIn(work);
        // The temporary lock is checked and destroyed at once, so each case starts from a fresh
        // TempDir.
        EXPECT_EQ(platform::WorkFolderLock(work.string()).status(), c.status);
        // Accepted or refused, the folder is set back to 0700.
        EXPECT_EQ(modeOf(work), 0700u) << "closed to others either way";
        // The check must not delete or add entries; what was planted stays for the user to see.
        EXPECT_EQ(namesIn(work), planted);
    }
}

TEST(WorkFolderTest, ARunningProgramIsOneHoldingItsMarkNotOneThatCrashed)
{
    TempDir dir;
    const std::string work = dir.path().string();
    platform::ProgramMark plakett;
    ASSERT_TRUE(plakett.take(work, "Plakett"));
    // A held mark of another program means a program is running; its own mark is excluded.
    EXPECT_TRUE(platform::otherProgramRunning(work, "Scalmark"));
    EXPECT_FALSE(platform::otherProgramRunning(work, "Plakett")) << "its own mark does not count";

    // Ended or crashed: the mark file stays, its lock is gone with the process.
    runMarkedChild(work, "Velloq", true);
    runMarkedChild(work, "Scalmark", false);
    EXPECT_TRUE(fs::exists(dir.path() / "Velloq.running"));
    // The two .running files left by the children hold no lock, so they do not count.
    EXPECT_FALSE(platform::otherProgramRunning(work, "Plakett"));

    plakett.release();
    EXPECT_FALSE(platform::otherProgramRunning(work, "Scalmark"));
    // A mark still held by an ending run is waited for, then taken.
    platform::ProgramMark again;
    // The mark is taken again; after that, other programs see Plakett as running.
    EXPECT_TRUE(again.take(work, "Plakett"));
    EXPECT_TRUE(platform::otherProgramRunning(work, "Velloq"));
}

TEST(WorkFolderTest, TheLastProgramOutEmptiesAndRemovesTheFolder)
{
    TempDir dir;
    const fs::path work = dir.path() / "work";
    const auto fill = [&work] {
        for (const char* name : {"wux_image.tmp", "wux_mask.tmp", "wux_pts.tmp", "wbx_size.tmp", "Scalmark.lock",
                                 "Scalmark.running"})
            touch(work / name);
    };
    {
        // Constructing the lock creates the folder; it is ended before the folder is filled.
        const platform::WorkFolderLock lock(work.string());
        ASSERT_EQ(lock.status(), platform::WorkFolderStatus::Ready);
    }
    fill();
    fs::create_directory(work / "sub");

    // Another program still runs: nothing is touched.
    platform::ProgramMark plakett;
    ASSERT_TRUE(plakett.take(work.string(), "Plakett"));
    // While Plakett's mark is held, leaveWorkFolder removes nothing.
    platform::leaveWorkFolder(work.string());
    EXPECT_EQ(namesIn(work), (std::vector<std::string>{"Plakett.running", "Scalmark.lock", "Scalmark.running", "sub",
                                                       "wbx_size.tmp", "wux_image.tmp", "wux_mask.tmp", "wux_pts.tmp"}));

    // The last one out: every file goes; a folder inside is nothing of ours
    // and keeps the work folder.
    plakett.release();
    // With no mark held, every file goes, Plakett.running included; the subfolder is left, so the
    // folder stays.
    platform::leaveWorkFolder(work.string());
    EXPECT_EQ(namesIn(work), std::vector<std::string>{"sub"});
    fs::remove(work / "sub");
    fill();
    platform::leaveWorkFolder(work.string());
    // Once no subfolder is left, emptying the folder also removes it.
    EXPECT_FALSE(fs::exists(work));

    // A link at the path is never followed.
    const fs::path target = dir.path() / "target";
    fs::create_directory(target);
    touch(target / "wux_image.tmp");
    // work is now a link to target, whose file must survive and whose link must be refused.
    fs::create_directory_symlink(target, work);
    platform::leaveWorkFolder(work.string());
    EXPECT_TRUE(fs::exists(target / "wux_image.tmp"));
    EXPECT_EQ(platform::WorkFolderLock(work.string()).status(), platform::WorkFolderStatus::SymbolicLink);
}
