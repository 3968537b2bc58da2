// The cut-out program's point set files (".pts" and the hand-over outline).
#include "FuzzInput.h"
#include "PointSetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzing::writeInput(data, size, "outline.pts");
    OutlinePointSet set;
    if (readPointSetFile(path, set) == PointSetRead::Ok && set.points.size() < 100000)
        (void)encodePointSet(set);
    return 0;
}
