// Scalmark's own command and string ids. The work-image, region and outline
// commands it shares with Plakett are named in layout/WorkIds.h, the ones
// every program has in ResourceIds.h.
#pragma once

// Scalmark's own command ids for its photo, remainder and cut panes: fit and actual-size zoom,
// refresh, point show, hide, delete and colour, two- or three-column splits, saving the cut,
// remainder and crop as PNG or JPEG, going to the layout, opening the sample photo and the help
// video. One string id closes the list.
constexpr int ID_REMAINDER_VIEW_FIT = 33095;
constexpr int ID_REMAINDER_VIEW_ACTUAL_SIZE = 33096;
constexpr int ID_PHOTO_POINT_DELETE = 33125;
constexpr int ID_CUT_VIEW_FIT = 33146;
constexpr int ID_CUT_VIEW_ACTUAL_SIZE = 33147;
constexpr int ID_PHOTO_REFRESH = 33155;
constexpr int ID_REMAINDER_REFRESH = 33156;
constexpr int ID_CUT_REFRESH = 33157;
constexpr int ID_CUT_POINT_DELETE = 33158;
constexpr int ID_CUT_POINT_COLOR = 33159;
constexpr int ID_REMAINDER_POINT_COLOR = 33160;
constexpr int ID_REMAINDER_POINT_DELETE = 33161;
// The values rise but skip numbers, so a new id should be checked against the other id headers
// before it takes a gap.
constexpr int ID_SPLIT_TWO_COLUMNS = 33163;
constexpr int ID_SPLIT_THREE_COLUMNS = 33164;
constexpr int ID_REMAINDER_POINTS_SHOW = 33165;
constexpr int ID_REMAINDER_POINTS_HIDE = 33166;
constexpr int ID_PHOTO_POINTS_SHOW = 33167;
constexpr int ID_PHOTO_POINTS_HIDE = 33168;
constexpr int ID_CUT_POINTS_SHOW = 33169;
constexpr int ID_CUT_POINTS_HIDE = 33170;
constexpr int ID_CUTOUT_SAVE_CUT_PNG = 33171;
constexpr int ID_CUTOUT_SAVE_REMAINDER_PNG = 33172;
constexpr int ID_START_OTHER_LAYOUTER = 33173;
constexpr int ID_CUTOUT_SAVE_CROP_PNG = 33174;
constexpr int ID_CUTOUT_SAVE_CROP_JPEG = 33175;
constexpr int ID_CUTOUT_SAVE_CROP_PNG_PROCESSED = 33176;
constexpr int ID_CUTOUT_GO_TO_LAYOUT = 33177;
constexpr int ID_CUTOUT_OPEN_SAMPLE_PHOTO = 33183;
constexpr int ID_HELP_VIDEO = 33184;
// A string id rather than a command id, and outside the command range above.
constexpr int IDS_HELP_VIDEO_URL = 61467;
