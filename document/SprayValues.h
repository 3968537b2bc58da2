// The values of the spray family's settings dialogs (spray, spray move), read
// by their commands (see DialogRecord.h).
#pragma once

#include <array>
#include <cstdint>

// CSprayDlg: the first slider (m_nRadius), the second (m_nAngle) and the
// drawing colour (m_crColor, COLORREF); which of them a mode reads, and what
// they mean, follows the mode. A value the dialog leaves out counts as the one
// the dialog opens with in that mode, so an unpicked colour draws in white.
struct SprayValues {
    int first = 10;
    int second = 0;
    int colour = 0xFFFFFF;

    static constexpr SprayValues start(int mode)
    {
        SprayValues v;
        switch (mode) {
        case 3:
        case 20:
        case 21:
            v.first = 100;
            break;
        case 11:
        case 18:
        case 19:
            v.first = 1;
            break;
        case 16:
        case 17:
            v.first = 50;
            break;
        default:
            break;
        }
        switch (mode) {
        case 18:
            v.second = -50;
            break;
        case 11:
        case 12:
        case 13:
        case 26:
            v.second = 10;
            break;
        default:
            break;
        }
        return v;
    }

    std::uint32_t drawingColour() const { return static_cast<std::uint32_t>(colour); }

    bool operator==(const SprayValues&) const = default;

    static constexpr std::array kFields{&SprayValues::first, &SprayValues::second, &SprayValues::colour};
};

// CSprayMoveDlg: the radius, the direction (the list's index: 0 right to
// left, 1 left to right, 2 top to bottom, 3 bottom to top, 4 from the centre,
// 5 from the clicked point; any other leaves the picture as it was) and the
// clicked point (picture pixels, y from the bottom row; 0, 0 until the user
// clicks).
struct SprayMoveValues {
    int radius = 10;
    int direction = 0;
    int centreX = 0;
    int centreY = 0;

    bool operator==(const SprayMoveValues&) const = default;

    static constexpr std::array kFields{&SprayMoveValues::radius, &SprayMoveValues::direction,
                                        &SprayMoveValues::centreX, &SprayMoveValues::centreY};
};
