// The layout program's per-shape point files.
#include "LayoutHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzing::writeInput(data, size, "shape.pts");
    fuzzing::LayoutDocument document;
    // workingCopy is reached only after ReadPointSetFile accepts the file. The document's
    // destructor then deletes the model's point set files.
    if (document.model().ReadPointSetFile(path, false))
        (void)document.model().workingCopy();
    return 0;
}
