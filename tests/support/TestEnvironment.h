// A test's work folder and program services, undone when the test ends.
//
// Declare it as the fixture's LAST member: members are destroyed in reverse
// order, so the registries are cleared while the profile, row host and sink
// they point at are still alive, and before the temporary folder goes.
#pragma once

#include "MessageSink.h"
#include "Profile.h"
#include "RowHost.h"
#include "StringTable.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

class TestEnvironment {
public:
    TestEnvironment() = default;
    // Points the programs' work folder (DEXTREL_WORK_DIR) at `work`; the code
    // under test makes the folder when it needs it.
    explicit TestEnvironment(const std::filesystem::path& work) { useWorkFolder(work); }
    ~TestEnvironment() { restore(); }
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    void useWorkFolder(const std::filesystem::path& work)
    {
        if (!saved_) {
            const char* old = std::getenv(kWorkVariable);
            saved_ = old ? std::optional<std::string>(old) : std::optional<std::string>(std::string());
            had_ = old != nullptr;
        }
        ::setenv(kWorkVariable, work.c_str(), 1);
    }

    // The registries back to their unset state (each falls back to its
    // default) and the work-folder variable back to what it was. Safe to
    // call more than once.
    void restore()
    {
        platform::setRowHost(nullptr);
        platform::setMessageSink(nullptr);
        platform::setProfile(nullptr);
        platform::setStringTable(nullptr);
        if (saved_) {
            if (had_)
                ::setenv(kWorkVariable, saved_->c_str(), 1);
            else
                ::unsetenv(kWorkVariable);
            saved_.reset();
        }
    }

private:
    static constexpr const char* kWorkVariable = "DEXTREL_WORK_DIR";
    std::optional<std::string> saved_;
    bool had_ = false;
};

} // namespace testing_support
