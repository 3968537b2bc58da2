// The values of the mosaic family's settings dialogs that hand back typed
// records (circles, square pyramids), read by their commands and their
// previews alike (see DialogRecord.h).
#pragma once

#include <array>

// CCircleMosaicDlg: the circles' radius and squareness.
struct CircleMosaicValues {
    int radius = 10;
    int squareness = 0;

    bool operator==(const CircleMosaicValues&) const = default;

    static constexpr std::array kFields{&CircleMosaicValues::radius, &CircleMosaicValues::squareness};
};

// CPyramidDlg: the block's width and length in quarters of its pixels, and
// the apex from the block's left and bottom in pixels.
struct PyramidValues {
    int width = 10;
    int length = 10;
    int centreX = 20;
    int centreY = 20;

    int blockWidth() const { return 4 * width; }
    int blockLength() const { return 4 * length; }

    bool operator==(const PyramidValues&) const = default;

    static constexpr std::array kFields{&PyramidValues::width, &PyramidValues::length, &PyramidValues::centreX,
                                        &PyramidValues::centreY};
};
