// The values of the pattern family's settings dialogs (patterns, blinds,
// button, random polygons, polygon mosaics), read by their commands and their previews alike (see
// DialogRecord.h).
#pragma once

#include <array>

class CFwImage;

// CPatternDlg: the colour's bytes, the five sliders and the colour as a
// COLORREF (red in the low byte; no command reads it).
struct PatternCellValues {
    int red = 0, green = 0, blue = 0;
    int spacing = 20;
    int radius = 16;  // the disc radius; the cell size of the honeycombs
    int brightness = 50;
    int shading = 5;
    int light = 0;
    int colour = 0;

    // The disc radius as a share of the spacing.
    double ratio() const { return static_cast<double>(radius) / spacing; }

    // The dialog opens on the colour the profile keeps ("color"/"CircleNew",
    // black when none is stored).
    static PatternCellValues opening();

    bool operator==(const PatternCellValues&) const = default;

    static constexpr std::array kFields{&PatternCellValues::red,        &PatternCellValues::green,
                                        &PatternCellValues::blue,       &PatternCellValues::spacing,
                                        &PatternCellValues::radius,     &PatternCellValues::brightness,
                                        &PatternCellValues::shading,    &PatternCellValues::light,
                                        &PatternCellValues::colour};
};

// CBlindsDlg: the stripe width and the two strengths as the sliders give
// them, in tenths; modes 4 and 5 use the second strength.
struct BlindsValues {
    int stripeWidth = 30;
    int lightDark1 = 30;
    int lightDark2 = 30;

    double shade1() const { return lightDark1 * 0.1; }
    double shade2() const { return lightDark2 * 0.1; }

    bool operator==(const BlindsValues&) const = default;

    static constexpr std::array kFields{&BlindsValues::stripeWidth, &BlindsValues::lightDark1,
                                        &BlindsValues::lightDark2};
};

// The blinds of the dialog's mode: 0 horizontal, 1 vertical, 2 left diagonal,
// 3 right diagonal, 4 both straight ones crossed, 5 both diagonals crossed.
// False, and nothing done, for another mode.
bool applyBlinds(CFwImage& image, int mode, const BlindsValues& values);

// CButtonReliefDlg: the edge in picture pixels and the two light-and-dark
// amounts.
struct ButtonReliefValues {
    int edge = 0;
    int leftRight = 128;
    int topBottom = 128;

    // The dialog opens with an edge of a twentieth of the shorter side.
    static ButtonReliefValues openingFor(int width, int height);

    bool operator==(const ButtonReliefValues&) const = default;

    static constexpr std::array kFields{&ButtonReliefValues::edge, &ButtonReliefValues::leftRight,
                                        &ButtonReliefValues::topBottom};
};

// CRandomPolygonDlg: the picture's size and the fineness range the command
// hands the dialog, then the fineness: the cells across the picture.
struct RandomPolygonValues {
    int width = 0;
    int height = 0;
    int leastFineness = 0;
    int greatestFineness = 0;
    int fineness = 0;

    // The range follows the picture's shorter side; the slider opens in its
    // middle.
    static constexpr RandomPolygonValues start(int width, int height)
    {
        const int shorter = width < height ? width : height;
        RandomPolygonValues v{.width = width,
                              .height = height,
                              .leastFineness = shorter / 25,
                              .greatestFineness = shorter / 2};
        v.fineness = (v.leastFineness + v.greatestFineness) / 2;
        return v;
    }

    bool operator==(const RandomPolygonValues&) const = default;

    static constexpr std::array kFields{&RandomPolygonValues::width, &RandomPolygonValues::height,
                                        &RandomPolygonValues::leastFineness, &RandomPolygonValues::greatestFineness,
                                        &RandomPolygonValues::fineness};
};

// CPolygonMosaicDlg: the side of the cells.
struct PolygonMosaicValues {
    int side = 20;

    bool operator==(const PolygonMosaicValues&) const = default;

    static constexpr std::array kFields{&PolygonMosaicValues::side};
};

// The mosaic of the dialog's mode: 0 equilateral triangles, 1 diamonds,
// 2 regular hexagons. False, and nothing done, for another mode.
bool applyPolygonMosaic(CFwImage& image, int mode, const PolygonMosaicValues& values);
