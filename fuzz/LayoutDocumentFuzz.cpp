// The layout program's ".wbx" document file.
#include "LayoutHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzing::writeInput(data, size, "layout.wbx");
    fuzzing::LayoutDocument document;
    // StoreDocument runs only on a document that LoadDocumentFile accepted.
    if (document.model().LoadDocumentFile(path))
        (void)document.model().StoreDocument();
    return 0;
}
