// The values of the pile and roll settings dialogs, read by their commands
// and their previews alike (see DialogRecord.h).
#pragma once

#include <array>

// CPileDlg: gloss 0 "光沢あり", 1 "光沢なし". The random tiles (modes 4 to
// 7) read the light-dark step from the thickness slider and the band
// thickness from the light-dark slider.
struct PileValues {
    int length = 10;
    int lightDark = 100;
    int thickness = 100;
    int gloss = 0;

    // The pile commands have always read a value the dialog leaves out as 0.
    static constexpr PileValues absent() { return {0, 0, 0, 0}; }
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
