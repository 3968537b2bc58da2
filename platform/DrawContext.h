// A drawing target of the image class: a window's screen surface, a dialog's
// preview, a printer page. The image class builds the finished block of pixels
// itself (scaling, white ground) and hands it over in one piece, so the target
// never shows a half-drawn picture.
#pragma once

#include "Geometry.h"

#include <cstddef>
#include <cstdint>

namespace platform {

class DrawContext {
public:
    virtual ~DrawContext();
    // The part of the target that drawing can change, in target pixels; the
    // image class builds only what lies inside it.
    virtual Rect clipBox() const = 0;
    // Copies a block of width x height pixels one to one to (x, y), its top-left
    // corner. The block's rows are 24-bit blue-green-red, bottom row first,
    // stride bytes apart.
    virtual void putBlock(int x, int y, const std::uint8_t* rows, int width, int height, std::size_t stride) = 0;
};

} // namespace platform
