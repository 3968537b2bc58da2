// Every save of a user's file -- pictures, both programs' point set files and
// the layout document -- keeps one rule: the file gets the rights of a newly
// created one or keeps those of the file it replaces, a name at the file
// system's length limit can be saved, and no save leaves a temporary behind.
#include "../image/PictureFileTestSupport.h"
#include "CFwImage.h"
#include "FileAccess.h"
#include "LayoutFixture.h"
#include "PointSetFile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

struct Saver {
    const char* what;
    const char* extension;
    std::function<bool(const std::string&)> save;
};

class UserFileSave : public LayoutFixture {
protected:
    LoadedPictureLibrary library;
    CFwImage picture{4, 3, 10, 120, 200};
    mode_t savedMask = ::umask(022);
    int folders = 0;

    void SetUp() override
    {
        LayoutFixture::SetUp();
        model->OnResetShapeSet();
        model->AddNewShape();
        fakes.sink.answer = true; // overwrite: yes
    }
    void TearDown() override
    {
        platform::setUnnamedTemporariesForTesting(true);
        ::umask(savedMask);
        LayoutFixture::TearDown();
    }
    std::vector<Saver> savers()
    {
        return {
            {"picture", ".png", [this](const std::string& p) { return picture.SaveFile(p.c_str(), 2); }},
            {"picture", ".jpg", [this](const std::string& p) { return picture.SaveFile(p.c_str(), 0); }},
            {"Scalmark's point set", ".pts",
             [](const std::string& p) {
                 OutlinePointSet set;
                 set.points = {{1, 2}, {30, 4}, {5, 60}};
                 set.red = set.green = set.blue = {1, 2, 3};
                 return writePointSetFile(p, set);
             }},
            {"Plakett's point set", ".pts",
             [this](const std::string& p) {
                 messages().clear();
                 host.fileAnswers = {p};
                 model->SavePointSet();
                 return messages().empty();
             }},
            {"Plakett's document", ".wbx", [this](const std::string& p) { return model->SaveDocumentFile(p); }},
        };
    }
    // A fresh empty folder for one save.
    fs::path folder()
    {
        const fs::path f = dir.path() / ("saves" + std::to_string(folders++));
        fs::create_directories(f);
        return f;
    }
    static std::vector<std::string> names(const fs::path& folder)
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static mode_t modeOf(const fs::path& p)
    {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
};

} // namespace

TEST_F(UserFileSave, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirRights)
{
    const struct {
        mode_t umask;
        mode_t existing; // 0: no file there yet
        mode_t expected;
    } cases[] = {
        {022, 0, 0644},
        {077, 0, 0600},
        {077, 0644, 0644},
        {022, 0640, 0640},
    };
    for (const bool unnamed : {true, false}) {
        platform::setUnnamedTemporariesForTesting(unnamed);
        for (const Saver& s : savers())
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(s.what) + s.extension + " umask " + std::to_string(c.umask) + " existing " +
                             std::to_string(c.existing) + (unnamed ? "" : " named temporary"));
                const fs::path f = folder();
                const fs::path target = f / (std::string("catch") + s.extension);
                if (c.existing) {
                    writeBytes(target.string(), {'o', 'l', 'd'});
                    ASSERT_EQ(::chmod(target.c_str(), c.existing), 0);
                }
                ::umask(c.umask);
                const bool saved = s.save(target.string());
                ::umask(022);
                EXPECT_TRUE(saved);
                EXPECT_GT(readBytes(target.string()).size(), 3u);
                EXPECT_EQ(modeOf(target), c.expected);
                EXPECT_EQ(names(f), std::vector<std::string>{target.filename().string()});
            }
    }
}

// 80 Japanese characters and the extension: 244 bytes, within the 255-byte
// name limit only while the temporary does not add to the target's name.
TEST_F(UserFileSave, NamesAtTheLengthLimitAreSavedAndNothingIsLeftBehind)
{
    std::string stem;
    for (int i = 0; i < 80; ++i)
        stem += "魚";
    // A save killed before its commit, by a process that is gone now.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    for (const bool unnamed : {true, false}) {
        platform::setUnnamedTemporariesForTesting(unnamed);
        for (const Saver& s : savers()) {
            SCOPED_TRACE(std::string(s.what) + s.extension + (unnamed ? "" : " named temporary"));
            const fs::path f = folder();
            const std::string name = stem + s.extension;
            const std::string killed = ".save-" + std::to_string(gone) + "-0.tmp";
            writeBytes((f / killed).string(), {'h', 'a', 'l', 'f'});
            EXPECT_TRUE(s.save((f / name).string()));
            EXPECT_GT(readBytes((f / name).string()).size(), 0u);
            // The named temporaries' sweep takes the killed save's one.
            const std::vector<std::string> left =
                unnamed ? std::vector<std::string>{killed, name} : std::vector<std::string>{name};
            EXPECT_EQ(names(f), left);

            // A save that cannot replace its target (a folder of that name)
            // fails and leaves no temporary either.
            const fs::path g = folder();
            fs::create_directory(g / name);
            EXPECT_FALSE(s.save((g / name).string()));
            EXPECT_EQ(names(g), std::vector<std::string>{name});
            EXPECT_TRUE(fs::is_directory(g / name));
        }
    }
}

// A save over a symbolic link (a picture, a layout or an outline opened
// through one) keeps the link and writes the file it leads to, through any
// chain of links, relative or absolute; a dangling link's file is created.
TEST_F(UserFileSave, SavesThroughALinkKeepTheLinkAndWriteItsTarget)
{
    const struct {
        const char* name;
        // The links from the saved name on, each pointing at the next; the
        // last points at the file. "@" stands for the folder of the file.
        std::vector<std::string> chain;
        mode_t existing; // 0: the file does not exist yet
        mode_t expected;
    } cases[] = {
        {"relative link into another folder", {"../@/real"}, 0640, 0640},
        {"absolute link", {"@/real"}, 0600, 0600},
        {"chain of two links", {"hop", "../@/real"}, 0644, 0644},
        {"dangling link", {"../@/real"}, 0, 0644},
    };
    for (const bool unnamed : {true, false}) {
        platform::setUnnamedTemporariesForTesting(unnamed);
        for (const Saver& s : savers())
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(s.what) + s.extension + ", " + c.name + (unnamed ? "" : " named temporary"));
                const fs::path links = folder(), files = folder();
                const fs::path file = files / (std::string("real") + s.extension);
                const fs::path saved = links / (std::string("catch") + s.extension);
                if (c.existing) {
                    writeBytes(file.string(), {'o', 'l', 'd'});
                    ASSERT_EQ(::chmod(file.c_str(), c.existing), 0);
                }
                std::vector<std::pair<fs::path, std::string>> made;
                fs::path at = saved;
                for (std::size_t i = 0; i < c.chain.size(); ++i) {
                    std::string to = c.chain[i];
                    if (const std::size_t mark = to.find('@'); mark != std::string::npos)
                        to.replace(mark, 1, mark == 0 ? files.string() : files.filename().string());
                    if (to.ends_with("/real"))
                        to += s.extension;
                    fs::create_symlink(to, at);
                    made.emplace_back(at, to);
                    at = links / to;
                }
                EXPECT_TRUE(s.save(saved.string()));
                for (const auto& [link, to] : made) {
                    EXPECT_TRUE(fs::is_symlink(link)) << link;
                    EXPECT_EQ(fs::read_symlink(link).string(), to);
                }
                EXPECT_GT(readBytes(file.string()).size(), 3u);
                EXPECT_EQ(modeOf(file), c.expected);
                EXPECT_EQ(names(files), std::vector<std::string>{file.filename().string()});
                EXPECT_EQ(names(links).size(), made.size()) << "no temporary beside the links";
            }
        // Links leading round in a circle are no file to write: the save
        // fails and leaves them.
        for (const Saver& s : savers()) {
            SCOPED_TRACE(std::string(s.what) + s.extension + ", circle");
            const fs::path f = folder();
            fs::create_symlink("b", f / "a");
            fs::create_symlink("a", f / "b");
            EXPECT_FALSE(s.save((f / "a").string()));
            EXPECT_EQ(fs::read_symlink(f / "a"), "b");
            EXPECT_EQ(names(f), (std::vector<std::string>{"a", "b"}));
        }
    }
}
