#include "OwnedImage.h"

#include "CFwImage.h"

#include <type_traits>

// A conversion to a pointer would let `delete` of a handle compile again.
static_assert(!std::is_convertible_v<const OwnedImage&, const CFwImage*>);

OwnedImage::~OwnedImage() = default;

OwnedImage& OwnedImage::operator=(std::unique_ptr<CFwImage> image)
{
    image_ = std::move(image);
    return *this;
}

void OwnedImage::reset(CFwImage* image)
{
    image_.reset(image);
}

std::unique_ptr<CFwImage> OwnedImage::release()
{
    return std::move(image_);
}
