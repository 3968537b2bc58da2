#include "DrawContext.h"

namespace platform {

DrawContext::~DrawContext() = default;

} // namespace platform
