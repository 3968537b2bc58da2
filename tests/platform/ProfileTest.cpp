/*
 * Tests the settings layer: strict integer parsing by parseProfileInt, an IniProfile file placed
 * under XDG_CONFIG_HOME and read back by a second instance, and RecentFileList saving to and
 * loading from a MemoryProfile. ConfigHome points XDG_CONFIG_HOME at a fresh temporary folder for
 * one test, so the file's path is predictable and the user's real settings are never touched.
 */
#include "IniProfile.h"
#include "Profile.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <climits>

using testing_support::TempDir;

namespace {

// dir is declared before home, so the folder exists before the variable names it, and members are
// destroyed in reverse order, so the variable is restored before the folder goes.
struct ConfigHome {
    TempDir dir;
    testing_support::ScopedVariable home{"XDG_CONFIG_HOME", dir.path().string()};
};

} // namespace

TEST(ProfileTest, ParsesIntegersStrictly)
{
    // The cases expect whole-text decimal with an optional sign: 2147483648 is one past INT_MAX
    // and fails, as do a leading space, a hex prefix and trailing letters.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"3", true, 3},           {"-1", true, -1},        {"+7", true, 7},
                 {"2147483647", true, INT_MAX}, {"2147483648", false, 0}, {"", false, 0},
                 {"12ab", false, 0},        {"0x10", false, 0},      {" 5", false, 0}};
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_EQ(platform::parseProfileInt(c.text, value), c.ok) << c.text;
        // The value is compared only on success; what it holds after a failure is not checked.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ProfileTest, IniFileLivesUnderTheMakerKeyAndKeepsValuesAcrossInstances)
{
    ConfigHome home;
    // For maker Quenvale and program ScalmarkL the expected path is the config home, then
    // Quenvale, then ScalmarkL.ini.
    const QString path = platform::IniProfile::pathFor(QStringLiteral("Quenvale"), QStringLiteral("ScalmarkL"));
    EXPECT_EQ(path.toStdString(), (home.dir.path() / "Quenvale" / "ScalmarkL.ini").string());
    {
        // This instance lives only in the block, and the checks below go through a new instance,
        // so every write must reach the file by the time this one is destroyed.
        platform::IniProfile profile(path);
        EXPECT_EQ(profile.getInt("counter", "temp_file", 0), 0);
        EXPECT_EQ(profile.getString("frame", "re_bar", "TRUE"), "TRUE");
        profile.writeInt("counter", "m_new_point_set_yobidashi_count", INT_MAX);
        profile.writeInt("color", "back_color", -1);
        profile.writeString("frame", "re_bar", "HIDE");
        // A value with a space and non-ASCII characters must come back byte for byte.
        profile.writeString("Recent File List", "File1", "/tmp/魚拓 1.dxl");
        profile.writeString("view", "sFit", "not a number");
    }
    EXPECT_TRUE(QFile::exists(path));
    platform::IniProfile again(path);
    EXPECT_EQ(again.getInt("counter", "m_new_point_set_yobidashi_count", 0), INT_MAX);
    EXPECT_EQ(again.getInt("color", "back_color", 0), -1);
    EXPECT_EQ(again.getString("frame", "re_bar", "TRUE"), "HIDE");
    EXPECT_EQ(again.getString("Recent File List", "File1", ""), "/tmp/魚拓 1.dxl");
    // A value that is not an integer reads as the default.
    EXPECT_EQ(again.getInt("view", "sFit", 42), 42);
    // Sections are kept apart.
    EXPECT_EQ(again.getInt("counter", "back_color", 9), 9);
}

TEST(ProfileTest, RecentFileListKeepsTheFourNewestMostRecentFirst)
{
    platform::MemoryProfile profile;
    platform::RecentFileList list;
    for (const char* f : {"/a", "/b", "/c", "/d", "/e"})
        list.add(f);
    list.add("/c");  // moves to the top, no duplicate
    // Trace: /a to /e leave e, d, c, b once /a falls off the fourth place; adding /c again lifts
    // it to the top, giving c, e, d, b.
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/c", "/e", "/d", "/b"}));
    list.save(profile);
    EXPECT_EQ(profile.getString("Recent File List", "File1", ""), "/c");
    EXPECT_EQ(profile.getString("Recent File List", "File4", ""), "/b");

    platform::RecentFileList loaded;
    loaded.load(profile);
    EXPECT_EQ(loaded.files(), list.files());

    platform::RecentFileList shorter;
    shorter.add("/only");
    // A one-entry save after a four-entry save must leave no File2 to File4 behind, since
    // reloading yields only /only.
    shorter.save(profile);
    loaded.load(profile);
    EXPECT_EQ(loaded.files(), std::vector<std::string>{"/only"});
}
