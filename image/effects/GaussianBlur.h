// The Gaussian family's strips are compiled twice: for processors with
// AVX-512 and for the rest. Both give the same bytes.
#pragma once

namespace gaussian {

// Tests turn the AVX-512 strips off to run the others on any processor.
void allowWideStrips(bool allow);

} // namespace gaussian
