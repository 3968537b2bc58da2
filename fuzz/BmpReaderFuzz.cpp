// The image class's own BMP readers: display, over plane and mask.
#include "CFwImage.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::usePictureBudget();
    const std::string path = fuzzing::writeInput(data, size, "picture.bmp");
    try {
        CFwImage image;
        image.OpenBmp(path.c_str());
        CFwImage sized(16, 16, 255, 255, 255);
        sized.LoadOverBmp(path.c_str());
        sized.LoadMaskBmp(path.c_str());
        sized.MergeMaskBmp(path.c_str(), true);
    } catch (const FileException&) {
    }
    return 0;
}
