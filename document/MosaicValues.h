// The values of the mosaic family's settings dialogs that hand back typed
// records (circles, square pyramids, beads, cylinders, crystals, weaves,
// glass cells), read by their commands and their previews alike (see
// DialogRecord.h).
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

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

// The shade sliders of the beads, cylinder and crystal dialogs give tenths.
constexpr double shadeFromTenths(int tenths)
{
    return static_cast<double>(tenths) * 0.1;
}

// CBeadsDlg: overlap 0 シングル, 1 ダブル.
struct BeadsValues {
    int radius = 10;
    int light = 100;
    int shade = 100;
    int squareness = 0;
    int overlap = 0;

    double shadeAmount() const { return shadeFromTenths(shade); }

    bool operator==(const BeadsValues&) const = default;

    static constexpr std::array kFields{&BeadsValues::radius, &BeadsValues::light, &BeadsValues::shade,
                                        &BeadsValues::squareness, &BeadsValues::overlap};
};

// CCylinderDlg: step is the stagger divisor; feed 0 横送り, 1 縦送り;
// roundness 0 縦, 1 横.
struct CylinderValues {
    int width = 100;
    int length = 50;
    int light = 100;
    int shade = 50;
    int step = 1;
    int feed = 0;
    int roundness = 0;

    double shadeAmount() const { return shadeFromTenths(shade); }

    bool operator==(const CylinderValues&) const = default;

    static constexpr std::array kFields{&CylinderValues::width,    &CylinderValues::length, &CylinderValues::light,
                                        &CylinderValues::shade,    &CylinderValues::step,   &CylinderValues::feed,
                                        &CylinderValues::roundness};
};

// CCrystalDlg: type 0 上向き, 1 下向き.
struct CrystalValues {
    int radius = 10;
    int light = 100;
    int shade = 100;
    int type = 0;

    double shadeAmount() const { return shadeFromTenths(shade); }

    bool operator==(const CrystalValues&) const = default;

    static constexpr std::array kFields{&CrystalValues::radius, &CrystalValues::light, &CrystalValues::shade,
                                        &CrystalValues::type};
};

// The weave method's height profile and shade for one of the weave dialog's
// radio buttons.
struct WeaveMethod {
    int profile;
    double shade;
};

// CWeaveDlg: type is the index of the checked radio button ("右から" first).
struct WeaveValues {
    int radius = 10;
    int light = 100;
    int shade = 100;
    int type = 0;

    // The profile the checked button picks and the shade slider scaled by
    // its factor (the two knit patterns take it as a fraction of 255);
    // nothing for an index outside the group.
    std::optional<WeaveMethod> method() const
    {
        struct Choice {
            int profile;
            double factor;
        };
        constexpr double kOf255 = 1.0 / 255.0;
        constexpr Choice kChoices[] = {
            {5, 0.1}, {4, 0.1}, {10, 0.1},   {9, 0.1},    {2, 0.1},  {3, 0.1},
            {7, 0.1}, {8, 0.1}, {1, kOf255}, {6, kOf255}, {11, 0.1}, {12, 0.1},
        };
        if (type < 0 || type >= static_cast<int>(std::size(kChoices)))
            return std::nullopt;
        return WeaveMethod{kChoices[type].profile, static_cast<double>(shade) * kChoices[type].factor};
    }

    bool operator==(const WeaveValues&) const = default;

    static constexpr std::array kFields{&WeaveValues::radius, &WeaveValues::light, &WeaveValues::shade,
                                        &WeaveValues::type};
};

// CGlassDlg: shape 0 三角形, 1 ひし形, 2 六角形.
struct GlassValues {
    int width = 10;
    int length = 10;
    int shape = 0;

    bool operator==(const GlassValues&) const = default;

    static constexpr std::array kFields{&GlassValues::width, &GlassValues::length, &GlassValues::shape};
};

// CTileMosaicDlg and Velloq's tile dialog: the tile's width and length, the
// third and fourth sliders (the bevel's depth and its light and shade; the
// see-through mosaic's horizontal and vertical gaps), the stagger divisor and
// the feed (0 横送り, 1 縦送り, another value no method). The defaults are
// where the chocolate-bar dialog opens.
struct TileMosaicValues {
    int width = 50;
    int length = 40;
    int depth = 10;
    int shading = 50;
    int feedCount = 1;
    int feed = 0;

    // The one shading slider is both the light and the shade argument, each
    // as its low 16 bits.
    short lightShade() const { return static_cast<short>(static_cast<std::uint16_t>(shading)); }

    bool operator==(const TileMosaicValues&) const = default;

    static constexpr std::array kFields{&TileMosaicValues::width,   &TileMosaicValues::length,
                                        &TileMosaicValues::depth,   &TileMosaicValues::shading,
                                        &TileMosaicValues::feedCount, &TileMosaicValues::feed};
};
