/*
 * Copies each ranked row straight to the output; the pixel's own row is never read.
 */
#include "FilterPainting.h"

#include <cstring>

void filterPaintingRow(const BYTE* ranked, const BYTE*, BYTE* out, std::size_t bytes)
{
    std::memcpy(out, ranked, bytes);
}
