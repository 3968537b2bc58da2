// The programs' profile file.
#include "FuzzInput.h"
#include "IniProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzing::writeInput(data, size, "profile.ini");
    // The same frame/right_bar key is read twice below, first as a number and then as text, so one
    // value goes through both parsers.
    platform::IniProfile profile(QString::fromStdString(path));
    profile.getInt("frame", "right_bar", 0);
    profile.getString("frame", "right_bar", "SHOW");
    profile.getInt("Settings", "PreviewPages", 0);
    profile.getString("mosaic", "tile_width", "");
    return 0;
}
