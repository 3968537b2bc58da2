// The 80-byte placement record that the layout program hands to the filter
// program.
#include "PlacementRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> bytes(data, data + size);
    if (auto record = PlacementRecord::decode(bytes))
        (void)record->encode();
    return 0;
}
