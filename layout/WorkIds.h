// The command ids Scalmark and Plakett both carry: the work-image and region
// commands of layout_work, and the outline-point, point-set, background,
// fine-tune and work-picture save commands both documents serve. Velloq has
// none of them, and some of their numbers mean another command there
// (VelloqIds.h). A program's own ids stay in its own header, which no other
// program includes.
#pragma once

constexpr int ID_WORK_SAVE_RIGHT_IMAGE = 33103;
constexpr int ID_WORK_FOCUS_CORRECTION = 33113;
constexpr int ID_WORK_GAUSSIAN_BLUR = 33114;
constexpr int ID_WORK_FINE_DETAIL = 33115;
constexpr int ID_WORK_SKIN_SMOOTHING = 33116;
constexpr int ID_WORK_ILLUSTRATION = 33117;
constexpr int ID_WORK_BRIGHTNESS = 33118;
constexpr int ID_WORK_VIVIDNESS = 33119;
constexpr int ID_WORK_CONFIRM_PREVIEW = 33120;
constexpr int ID_WORK_REVOKE_CONFIRM = 33121;
constexpr int ID_WORK_SAVE_LEFT_IMAGE = 33122;
constexpr int ID_WORK_NOISE_REMOVAL = 33123;
constexpr int ID_POINT_ADD = 33124;
constexpr int ID_POINT_COLOR = 33126;
constexpr int ID_REGION_MOSAIC = 33127;
constexpr int ID_POINTS_DELETE_ALL = 33128;
constexpr int ID_REGION_FILL_COLOR = 33129;
constexpr int ID_REGION_INVERT = 33130;
constexpr int ID_REGION_FILL_BEST_COLOR = 33131;
constexpr int ID_LINE_COLOR = 33132;
constexpr int ID_POINT_BASE_COLOR = 33133;
constexpr int ID_REGION_MOSAIC_SHIFTED = 33134;
constexpr int ID_REGION_MOSAIC_SEE_THROUGH = 33135;
constexpr int ID_REGION_MOSAIC_CHOCOLATE = 33136;
constexpr int ID_REGION_MOSAIC_BRICK = 33137;
constexpr int ID_REGION_SPRAY = 33138;
constexpr int ID_REGION_BLUR_HORIZONTAL = 33139;
constexpr int ID_REGION_BLUR_VERTICAL = 33140;
constexpr int ID_REGION_BLUR = 33143;
constexpr int ID_REGION_CUT_OUT = 33145;
constexpr int ID_FINE_TUNE_MODE = 33148;
constexpr int ID_BACKGROUND_COLOR = 33149;
constexpr int ID_POINT_SET_SAVE = 33150;
constexpr int ID_POINT_SET_LOAD = 33151;
constexpr int ID_SAVE_CUT_IMAGE = 33152;
constexpr int ID_SAVE_CUT_AWAY_IMAGE = 33153;
