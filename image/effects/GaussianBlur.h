// The Gaussian family's strips are compiled twice: for processors with
// AVX-512 and for the rest. Both give the same bytes.
#pragma once

namespace gaussian {

// Tests turn the AVX-512 strips off to run the others on any processor.
void allowWideStrips(bool allow);

// Tests make the blur's single-precision strips give up on every byte they
// cannot tell at once, so that each such strip runs again in doubles.
void allowSettling(bool allow);

} // namespace gaussian
