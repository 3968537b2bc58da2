// Plakett's own command ids. The work-image, region and outline commands it
// shares with Scalmark are named in WorkIds.h, the ones every program has in
// ResourceIds.h. A number may mean something else in another program; the
// names are unique across the id headers.
#pragma once

// Values rise strictly in declaration order and none repeats within this header, so a new id above
// 33235 cannot clash with one here.
constexpr int ID_CANVAS_NEW = 33098;
constexpr int ID_POINT_DELETE = 33125;
constexpr int ID_SHAPE_ADD = 33158;
constexpr int ID_SHAPE_DUPLICATE = 33159;
constexpr int ID_SHAPE_CLEAR_OUTLINE = 33160;
constexpr int ID_POINT_COORDS_COPY = 33161;
constexpr int ID_POINT_COORDS_PASTE = 33162;
constexpr int ID_POINT_FIX = 33163;
constexpr int ID_POINT_UNFIX = 33164;
constexpr int ID_VIEW_ZOOM_QUARTER = 33165;
constexpr int ID_SHAPE_RENDER = 33166;
constexpr int ID_SHAPE_BRING_FORWARD = 33167;
constexpr int ID_SHAPE_SEND_BACKWARD = 33168;
constexpr int ID_SHAPE_PROPERTIES = 33174;
constexpr int ID_SHAPE_BRING_TO_FRONT = 33175;
constexpr int ID_SHAPE_SEND_TO_BACK = 33176;
constexpr int ID_SHAPE_ROTATE_MINUS_30 = 33177;
constexpr int ID_SHAPE_OBJECT_COLOR = 33178;
constexpr int ID_SHAPE_FLIP_HORIZONTAL = 33179;
constexpr int ID_SHAPE_FLIP_VERTICAL = 33180;
// ID_MODE_ROTATE to ID_MODE_ZOOM are consecutive, but ID_EDIT_CONFIRM (33191) sits between them
// and ID_MODE_ZOOM_H, so a range test over the mode ids would also catch the confirm command.
constexpr int ID_MODE_ROTATE = 33187;
constexpr int ID_MODE_DRAG = 33188;
constexpr int ID_MODE_POINTS = 33189;
constexpr int ID_MODE_ZOOM = 33190;
constexpr int ID_EDIT_CONFIRM = 33191;
constexpr int ID_MODE_ZOOM_H = 33192;
constexpr int ID_MODE_ZOOM_V = 33193;
constexpr int ID_SHAPE_ROTATE_90 = 33194;
constexpr int ID_SHAPE_ROTATE_MINUS_90 = 33195;
constexpr int ID_MODE_SELECT = 33196;
constexpr int ID_POINTS_FIX_ALL = 33203;
constexpr int ID_POINTS_UNFIX_ALL = 33204;
// The fixed-point rotations (33205, 33206) and flips (33209, 33210) lie far from their plain
// counterparts (33194/33195, 33179/33180), so no fixed offset maps one onto the other.
constexpr int ID_SHAPE_ROTATE_90_AT_FIXED_POINT = 33205;
constexpr int ID_SHAPE_ROTATE_MINUS_90_AT_FIXED_POINT = 33206;
constexpr int ID_MODE_ROTATE_FIXED = 33207;
constexpr int ID_EDIT_CANCEL = 33208;
constexpr int ID_SHAPE_FLIP_HORIZONTAL_AT_FIXED_POINT = 33209;
constexpr int ID_SHAPE_FLIP_VERTICAL_AT_FIXED_POINT = 33210;
constexpr int ID_MODE_FIX = 33211;
constexpr int ID_MODE_DELETE = 33212;
constexpr int ID_OUTLINE_FILE_SAVE = 33213;
constexpr int ID_CANVAS_SAVE_JPEG = 33214;
constexpr int ID_CANVAS_SAVE_PNG = 33215;
constexpr int ID_CANVAS_SAVE_BMP = 33216;
constexpr int ID_GRADIENT_POINTS_APPEND = 33217;
constexpr int ID_GRADIENT_POINTS_SHOW = 33218;
constexpr int ID_MODE_GRADIENT = 33219;
constexpr int ID_GRADIENT_POINT_COLOR = 33220;
constexpr int ID_SHAPE_DELETE = 33221;
constexpr int ID_SHAPE_HIDE = 33228;
constexpr int ID_IMPORT_FISH = 33229;
// These two are the commands that OnGoToEditScreen and OnBackToCutOutScreen in Placement.h serve;
// OnUpdateGoToEditScreen gates only the first.
constexpr int ID_GO_TO_EDIT_SCREEN = 33230;
constexpr int ID_GO_TO_CUTOUT_SCREEN = 33233;
constexpr int ID_IMPORT_PICTURE = 33235;
