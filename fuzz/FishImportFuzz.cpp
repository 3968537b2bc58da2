// The layout program's import of the cut-out fish's outline.
#include "LayoutHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzing::writeInput(data, size, "fish.pts");
    fuzzing::LayoutDocument document;
    document.model().ImportFishOutline(path);
    return 0;
}
