// The folders a real program runs with in a test: a private profile, data and
// work folder, and a private start folder standing in for the programs' folder
// (and made current); everything is put back when the object goes.
#pragma once

#include "ProgramStarter.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace testing_support {

class ProgramFolders {
public:
    ProgramFolders()
    {
        namespace fs = std::filesystem;
        fs::create_directories(dir.path() / "start");
        makeWork();
        variables_.useProgramFolders(dir.path());
        QDir::setCurrent(startFolder());
        platform::setProgramFolderForTesting(startFolder());
    }
    ~ProgramFolders()
    {
        QDir::setCurrent(savedCwd_);
        platform::setProgramFolderForTesting(QString());
    }
    ProgramFolders(const ProgramFolders&) = delete;
    ProgramFolders& operator=(const ProgramFolders&) = delete;

    QString startFolder() const { return QString::fromStdString((dir.path() / "start").string()); }

    // The cut-out program's hand-over points: a fish of three points,
    // (100, 100), (300, 100), (200, 250).
    void handOverFish() const
    {
        makeWork();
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

    // The filter program's hand-over: a 40 x 30 fish (grey 90), its mask
    // (all fish) and an 80 x 60 white canvas, with the placement record that
    // puts the fish unturned at the canvas's centre.
    void handOverToVelloq() const
    {
        makeWork();
        std::vector<unsigned char> r(80, 0);
        const auto i32 = [](std::vector<unsigned char>& b, std::size_t at, std::int32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i));
        };
        const auto f64 = [&r](std::size_t at, double v) { std::memcpy(r.data() + at, &v, 8); };
        i32(r, 4, 1), f64(8, 10.0), f64(16, 10.0), i32(r, 56, 40), i32(r, 60, 30);
        i32(r, 64, 80), i32(r, 68, 60), f64(72, 1.0);
        writeBytes((work / "wbx_size.tmp").string(), r);
        const struct {
            const char* name;
            int width, height;
            unsigned char level;
        } pictures[] = {{"wux_image.tmp", 40, 30, 90}, {"wux_mask.tmp", 40, 30, 0}, {"wux_background.tmp", 80, 60, 255}};
        for (const auto& p : pictures) {
            const std::size_t stride = (static_cast<std::size_t>(p.width) * 3 + 3) & ~std::size_t{3};
            std::vector<unsigned char> raw(8 + stride * static_cast<std::size_t>(p.height), p.level);
            i32(raw, 0, p.width);
            i32(raw, 4, p.height);
            writeBytes((work / p.name).string(), raw);
        }
    }

    TempDir dir;
    std::filesystem::path work = dir.path() / "work";

private:
    // The last program out removes the work folder; a later hand-over makes
    // it again, as the program writing it would.
    void makeWork() const
    {
        namespace fs = std::filesystem;
        fs::create_directory(work);
        fs::permissions(work, fs::perms::owner_all, fs::perm_options::replace);
    }

    QString savedCwd_ = QDir::currentPath();
    ProgramVariables variables_;
};

} // namespace testing_support
