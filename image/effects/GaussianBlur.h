// The Gaussian family's strips are compiled twice: for processors with
// AVX-512 and for the rest. Both give the same bytes (allowVectorPaths() of
// CpuFeatures.h chooses the rest in tests).
#pragma once

namespace gaussian {

// Tests make the blur's single-precision strips give up on every byte they
// cannot tell at once, so that each such strip runs again in doubles.
void allowSettling(bool allow);

} // namespace gaussian
