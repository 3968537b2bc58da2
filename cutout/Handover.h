// The hand-over to the layout program: the names it shares with Plakett and
// the bounds of a crop Scalmark is willing to allocate.
#pragma once

#include "Geometry.h"

#include <cstdint>

inline constexpr const char* kHandoverImageFile = "wux_image.tmp";
inline constexpr const char* kHandoverMaskFile = "wux_mask.tmp";
inline constexpr const char* kHandoverPointsFile = "wux_pts.tmp";
// The layout program's executable in the start folder.
inline constexpr const char* kLayoutProgram = "Plakett";

// Outline points are free integers (a point set file may hold any), so the
// box of a crop can be far larger than the photo: a side beyond kMaxCropSide
// or more than kMaxCropPixels pixels is refused before anything is allocated.
inline constexpr int kMaxCropSide = 30000;
inline constexpr std::int64_t kMaxCropPixels = 100'000'000;

// True when a crop of the box (plane rows; right column and bottom row
// excluded) has sides of 1 .. kMaxCropSide and at most kMaxCropPixels pixels.
bool cropBoxAllocatable(const platform::Rect& box);
