// The filter program's canvas geometry (the methods are CFwImage's).
#pragma once

namespace canvas_turn {

// Tests turn the AVX-512 build of the fill turn off to run the plain one on
// any processor; both give the same bytes.
void allowWideTurn(bool allow);

} // namespace canvas_turn
