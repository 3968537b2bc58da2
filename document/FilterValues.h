// The values of the pile, roll and colour filter settings dialogs, read by their commands
// and their previews alike (see DialogRecord.h).
#pragma once

#include <array>
#include <cstdint>

// CPileDlg: gloss 0 "光沢あり", 1 "光沢なし". The random tiles (modes 4 to
// 7) read the light-dark step from the thickness slider and the band
// thickness from the light-dark slider.
struct PileValues {
    int length = 10;
    int lightDark = 100;
    int thickness = 100;
    int gloss = 0;

    // The pile commands have always read a value the dialog leaves out as 0.
    static constexpr PileValues absent() { return {.length = 0, .lightDark = 0, .thickness = 0, .gloss = 0}; }
    // Where the dialog opens in mode.
    static constexpr PileValues start(int mode)
    {
        PileValues v;
        if (isTile(mode))
            v.lightDark = 10;
        return v;
    }
    static constexpr bool isTile(int mode) { return mode >= 4 && mode <= 7; }

    // With gloss the method of the opposite direction runs and lightens, so
    // the lighter end stays where the caption points.
    bool glossOn() const { return gloss == 0; }
    double step(bool tile) const { return (tile ? thickness : lightDark) * 0.1; }
    int band(bool tile) const { return tile ? lightDark : 1; }

    bool operator==(const PileValues&) const = default;

    static constexpr std::array kFields{&PileValues::length, &PileValues::lightDark, &PileValues::thickness,
                                        &PileValues::gloss};
};

// CRollDlg: the shade and the angle in degrees; the rolls (modes 1 and 2)
// open at 0 and 0.
struct RollValues {
    int shade = 0;
    int angle = 0;

    bool operator==(const RollValues&) const = default;

    static constexpr std::array kFields{&RollValues::shade, &RollValues::angle};
};

// CColorFilterDlg: the bias slider's position, the first and second colours
// (COLORREF 0x00BBGGRR) and the base (0 white, 1 black, -1 neither radio
// checked, as in the two-colour and printed-matter modes, which hide them).
struct ColourFilterValues {
    int biasPosition = 0;
    int first = 0;
    int second = 0;
    int base = 0;

    // The bias of a slider position: hundredths.
    static constexpr double bias(int position) { return position * 0.01; }

    double bias() const { return bias(biasPosition); }
    std::uint32_t firstColour() const { return static_cast<std::uint32_t>(first); }
    std::uint32_t secondColour() const { return static_cast<std::uint32_t>(second); }
    bool blackBase() const { return base == 1; }

    bool operator==(const ColourFilterValues&) const = default;

    static constexpr std::array kFields{&ColourFilterValues::biasPosition, &ColourFilterValues::first,
                                        &ColourFilterValues::second, &ColourFilterValues::base};
};
