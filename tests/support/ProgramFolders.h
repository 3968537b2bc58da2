// The folders a real program runs with in a test: a private profile, data and
// work folder, and a private start folder made current; everything is put
// back when the object goes.
#pragma once

#include "TempDir.h"

#include <QDir>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace testing_support {

class ProgramFolders {
public:
    ProgramFolders()
    {
        namespace fs = std::filesystem;
        fs::create_directories(dir.path() / "start");
        fs::create_directory(work);
        fs::permissions(work, fs::perms::owner_all, fs::perm_options::replace);
        ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
        ::setenv("DEXTREL_WORK_DIR", work.c_str(), 1);
        QDir::setCurrent(startFolder());
    }
    ~ProgramFolders()
    {
        QDir::setCurrent(savedCwd_);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "DEXTREL_WORK_DIR"})
            ::unsetenv(name);
    }
    ProgramFolders(const ProgramFolders&) = delete;
    ProgramFolders& operator=(const ProgramFolders&) = delete;

    QString startFolder() const { return QString::fromStdString((dir.path() / "start").string()); }

    // The cut-out program's hand-over points: a fish of three points,
    // (100, 100), (300, 100), (200, 250).
    void handOverFish() const
    {
        std::vector<unsigned char> b{'I', 'J', 'I', 'E', 3, 0, 0, 0};
        for (int v : {100, 100, 300, 100, 200, 250}) {
            b.push_back(static_cast<unsigned char>(v & 0xFF));
            b.push_back(static_cast<unsigned char>(v >> 8));
            b.push_back(0);
            b.push_back(0);
        }
        b.resize(b.size() + 9, 0x40);
        writeBytes((work / "wux_pts.tmp").string(), b);
    }

    TempDir dir;
    std::filesystem::path work = dir.path() / "work";

private:
    QString savedCwd_ = QDir::currentPath();
};

} // namespace testing_support
