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
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace testing_support {

// One environment variable set (or, with nullptr, removed) for a scope and
// put back as it was when the object goes.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : name_(name)
    {
        if (const char* old = std::getenv(name))
            saved_ = old;
        set(value);
    }
    ScopedVariable(const char* name, const std::string& value)
        : ScopedVariable(name, value.c_str()) {}
    ~ScopedVariable()
    {
        if (saved_)
            ::setenv(name_.c_str(), saved_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

    // A new value within the same scope; the first one still comes back.
    void set(const char* value)
    {
        if (value)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// The variables that point a real program at its folders, each put back as
// it was when the object goes (or at restore()).
class ProgramVariables {
public:
    ProgramVariables() = default;
    ~ProgramVariables() { restore(); }
    ProgramVariables(const ProgramVariables&) = delete;
    ProgramVariables& operator=(const ProgramVariables&) = delete;

    // The programs' work folder (DEXTREL_WORK_DIR); the code under test makes
    // the folder when it needs it.
    void useWorkFolder(const std::filesystem::path& work) { set("DEXTREL_WORK_DIR", work.string()); }

    // A real program's own folders, all private to the test: its profile
    // (root/config), its data such as the recent files and the single-start
    // mark (root/data) and its work folder (root/work).
    void useProgramFolders(const std::filesystem::path& root)
    {
        useProfileFolders(root);
        useWorkFolder(root / "work");
    }
    // The profile and data folders alone (root/config, root/data).
    void useProfileFolders(const std::filesystem::path& root)
    {
        set("XDG_CONFIG_HOME", (root / "config").string());
        set("XDG_DATA_HOME", (root / "data").string());
    }

    // Every variable set through this object back to what it was, in
    // reverse order. Safe to call more than once.
    void restore()
    {
        while (!variables_.empty())
            variables_.pop_back();
    }

private:
    void set(const char* name, const std::string& value)
    {
        for (auto& [n, v] : variables_)
            if (n == name) {
                v.set(value.c_str());
                return;
            }
        variables_.emplace_back(std::piecewise_construct, std::forward_as_tuple(name),
                                std::forward_as_tuple(name, value));
    }

    std::deque<std::pair<std::string, ScopedVariable>> variables_;
};

class TestEnvironment : public ProgramVariables {
public:
    TestEnvironment() = default;
    explicit TestEnvironment(const std::filesystem::path& work) { useWorkFolder(work); }
    ~TestEnvironment() { restore(); }
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // The registries back to their unset state (each falls back to its
    // default) and the variables back to what they were. Safe to call more
    // than once.
    void restore()
    {
        platform::setRowHost(nullptr);
        platform::setMessageSink(nullptr);
        platform::setProfile(nullptr);
        platform::setStringTable(nullptr);
        ProgramVariables::restore();
    }
};

} // namespace testing_support
