// Raw image files (the history's step files and the hand-over image) and the
// raw mask reader.
#include "CFwImage.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::usePictureBudget();
    const std::string path = fuzzing::writeInput(data, size, "step.tmp");
    CFwImage::ReadRawImageFileWidth(path.c_str());
    CFwImage::ReadRawImageFileHeight(path.c_str());
    CFwImage image;
    if (image.ReadRawImageFile(path.c_str()))
        image.ReadRawImageFileToBack(path.c_str());
    try {
        CFwImage masked(8, 8, 0, 0, 0);
        masked.ReadRawImageFileToMask(path.c_str());
    } catch (const FileException&) {
    }
    return 0;
}
