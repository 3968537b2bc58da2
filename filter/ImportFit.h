// The hand-over import of the filter program: the fish, its mask and the
// layout canvas read from the work folder, the user's placement repeated on
// fish and mask, the canvas centred in a picture of the desktop's size and the
// fish blended over it (CFilterDoc::LoadHandOverImages / FitToLayout).
#pragma once

#include <cstdint>

class CFwImage;
struct PlacementRecord;

// The client size of the desktop window, as the fit centres the canvas in it.
struct DesktopSize {
    int width = 0;
    int height = 0;
};

class ScreenInfo {
public:
    virtual ~ScreenInfo();
    virtual DesktopSize desktopClientSize() = 0;
};

// The installed screen information, or the primary screen's. Tests install
// a fixed size.
ScreenInfo& screenInfo();
// Installs one (nullptr: the primary screen's). The caller keeps ownership.
void setScreenInfo(ScreenInfo* info);

// The primary screen as the window system reports it: its whole size and its
// work area (the part that panels and docks leave free).
struct ScreenAreas {
    DesktopSize whole;
    DesktopSize workArea;
};
using ScreenQuery = ScreenAreas (*)();
// The primary screen's own information asks this (nullptr: QScreen; 0 x 0
// without a screen). The desktop's client size is the whole screen: a panel
// does not make the fitted picture smaller.
void setScreenQuery(ScreenQuery query);

// The fit's blend: for every pixel (x, y) of the background's display, the
// point (x + dx, y + dy) of the picture (skipped outside it) becomes, per
// channel with I the picture's, M the mask's and B the background's byte,
// ((255 - M) I + M B) / 255 * opacity + (1 - opacity) B, clamped and
// truncated. In one go, without row steps. False (nothing changed) when the
// mask's display does not have the picture's size or a display is missing.
bool blendOverCanvas(CFwImage& picture, const CFwImage& mask, const CFwImage& background, int dx, int dy,
                     double opacity);

// The pictures the fit makes of a fish of width x height with a placement:
// the scaled fish, and the bounding box of its turn (the scaled fish again
// when it is not turned).
struct FitPicture {
    int width = 0;
    int height = 0;
};
struct FitPictures {
    FitPicture scaled;
    FitPicture turned;
};
FitPictures fitPictures(int width, int height, const PlacementRecord& placement);
// Whether both stay within the ceiling the picture readers keep to
// (kIk5MaxSide a side, kIk5MaxPixels in all). A fit past it would cost
// gigabytes and half a minute before the memory ran out; its record is
// refused as unreadable instead.
bool fitWithinCeiling(int width, int height, const PlacementRecord& placement);
// The memory the fit holds at its peak: fish and mask, each the scaled
// picture the turn starts from and the one it makes.
std::uint64_t fitPeakBytes(int width, int height, const PlacementRecord& placement);
