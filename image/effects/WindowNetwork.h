// Rank values of 5 x 5 windows by comparisons only: each column's five values
// sorted once per row (shared by the five windows that hold the column), then
// a merge network of the five sorted columns cut down to the comparisons that
// reach the wanted rank. Windows that meet the picture's edge go to
// SortedWindows, so the values are those of sorting every window.
#pragma once

#include "CFwImage.h"
#include "RankFinder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rank_windows {

class WindowNetwork {
public:
    // For rank 0 .. 24 of a picture of at least 5 x 5.
    WindowNetwork(const Plane& back, int width, int height, int rank);

    // Same contract as RankFinder::row (any row order).
    void row(int y, BYTE* ranked);

    // One comparison: values[out] := min or max of values[a] and values[b].
    struct Step {
        std::uint16_t out, a, b;
        bool max;
    };

private:
    static constexpr int kBlock = 128;

    const Plane& back_;
    const int w_, h_;
    SortedWindows edges_;
    std::vector<Step> steps_;
    int result_ = 0;    // the value that holds the rank
    std::vector<BYTE> sorted_; // five rows: position p of each column sorted
    std::vector<BYTE> values_; // kBlock bytes per computed value
    void (*fixed_)(const BYTE*, std::size_t, BYTE*) = nullptr; // the compiled network, where the processor has one
};

} // namespace rank_windows
