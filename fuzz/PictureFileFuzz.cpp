// Picture files through the picture layer (JPEG, PNG, TIFF, BMP, told apart
// by their contents) and into the image class, as the programs open photos.
#include "CFwImage.h"
#include "FuzzInput.h"
#include "Ik5.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::usePictureBudget();
    static const bool loaded = [] {
        platform::LoadIK5Libraries();
        return true;
    }();
    (void)loaded;
    const std::string path = fuzzing::writeInput(data, size, "picture");
    if (platform::HIK5PICTURE picture = platform::ik5FileLoad(path.c_str()))
        platform::ik5FreeMemory(picture);
    CFwImage image;
    image.OpenImageFile24(path.c_str());
    // The catch photo's open, which turns the picture as its orientation tag asks.
    image.OpenImageFile24(path.c_str(), CFwImage::Orientation::Upright);
    return 0;
}
