// The spray previews run the image class's own methods on the preview's
// pixels, so a preview repeats the full-size arithmetic exactly.
#pragma once

#include "CPreviewFilterDlg.h"

#include <functional>

// Which stored row of the temporary picture the pixels' top row becomes.
enum class StoredRows {
    // The top row is stored row 0: the method's row order (stored row 0
    // first) is the preview's, so random draws start at the area's top-left
    // pixel. The method's "up" is then the screen's down.
    TopFirst,
    // The picture as the image planes hold it: bottom row first.
    BottomFirst,
};

// Makes src the background and display of a temporary picture, runs method
// on it with the program's progress display left alone (no row step reaches
// it, no events are delivered) and writes the display back into dst. src and
// dst may be the same object. An empty src gives an empty dst.
void runImageMethod(const PreviewPixels& src, PreviewPixels& dst, StoredRows rows,
                    const std::function<void(CFwImage&)>& method);
