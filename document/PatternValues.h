// The values of the pattern family's settings dialogs (blinds, ...), read by
// their commands and their previews alike (see DialogRecord.h).
#pragma once

#include <array>

class CFwImage;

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
