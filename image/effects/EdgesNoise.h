// The grey-threshold edges have AVX-512 paths and plain ones that give the
// same bytes; tests turn the AVX-512 paths off to run the plain ones on any
// processor.
#pragma once

namespace edges {

void allowWidePaths(bool allow);

} // namespace edges
