#include "Plane.h"

#include <cstring>
#include <limits>
#include <new>

Plane Plane::allocate(int width, int height, bool zeroFill)
{
    if (width < 0 || height < 0)
        throw std::bad_alloc();
    const std::size_t stride = strideFor(width);
    const auto rows = static_cast<std::size_t>(height);
    if (rows != 0 && stride > std::numeric_limits<std::size_t>::max() / rows)
        throw std::bad_alloc();
    const std::size_t bytes = stride * rows;
    Plane p;
    p.buf_ = zeroFill ? std::make_unique<std::uint8_t[]>(bytes) : std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    p.width_ = width;
    p.height_ = height;
    p.stride_ = stride;
    return p;
}

Plane Plane::clone() const
{
    if (!buf_)
        return Plane();
    Plane p = allocate(width_, height_, false);
    if (size() != 0)
        std::memcpy(p.buf_.get(), buf_.get(), size());
    return p;
}
