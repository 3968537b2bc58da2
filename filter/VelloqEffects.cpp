/*
 * Points imageTraits' unsharp mask at the image's progress-frame routine, installed once at start.
 */
#include "VelloqEffects.h"

#include "CFwImage.h"

bool velloqUnsharpMask(CFwImage& image, const short* kernel, int n, int divisor, float k)
{
    image.unsharpMaskIn(CFwImage::RowFrame::Progress, kernel, n, divisor, k);
    return true;
}

void installVelloqEffects()
{
    imageTraits().unsharpMask = &velloqUnsharpMask;
}
