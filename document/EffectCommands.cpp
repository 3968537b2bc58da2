// The shared rows of the effect command table: every program builds these
// commands; a program's own table starts from them.
#include "EffectRunner.h"

#include "EffectCommandGroups.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "ColourValues.h"
#include "CommandScope.h"
#include "DialogRecord.h"
#include "DocumentUi.h"
#include "FileAccess.h"
#include "MessageSink.h"
#include "ResourceIds.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

// ---- Ranges and tests -----------------------------------------------------------

int widthPlusHeight(const CFwImage& image, const DialogValues&)
{
    // Progress range of the quarter turns: a 640 x 480 picture gives 1120.
    return image.width + image.height;
}

// The over-plane colour rows pass this as applies, so a picture with an empty over plane is left
// alone.
bool hasOver(const CFwImage& image)
{
    return !image.IsOverEmpty();
}

// ---- Kernels ----------------------------------------------------------------------

// 11 x 11, 1 on both diagonals: the diagonal neighbours averaged.
const std::array<short, 121>& meshKernel()
{
    // Built once by an immediately invoked lambda. At row 5 both diagonals meet at index 60, so
    // the kernel holds 21 ones, not 22.
    static const std::array<short, 121> k = [] {
        std::array<short, 121> m{};
        for (int r = 0; r < 11; ++r) {
            m[static_cast<std::size_t>(r * 11 + r)] = 1;
            // The anti-diagonal is row r, column 10 - r: r = 0 sets index 10, and r = 10 sets
            // index 110.
            m[static_cast<std::size_t>(r * 11 + 10 - r)] = 1;
        }
        return m;
    }();
    return k;
}

// ---- Bespoke commands of the image and plane family --------------------------------

constexpr const char* kNoBackground = "背景画像が存在しません。\nまず背景画像を読み込んでください。";
constexpr const char* kCannotOpen = "画像ファイルを開くことができませんでした。";
constexpr const char* kLoadFilter = "bmpファイル(*.bmp)|*.bmp|jpgファイル(*.jpg)|*.jpg||";

void message(const char* text)
{
    platform::messageSink().message(text);
}

// Tests the first three bytes for the JPEG start FF D8 FF. A file that cannot be opened, or that
// is shorter than three bytes, counts as not JPEG.
bool startsLikeJpeg(const std::string& path)
{
    // Only a regular file: a pipe would hold the command for ever.
    const int fd = platform::openRegularFile(path.c_str());
    if (fd < 0)
        return false;
    unsigned char head[3] = {};
    const bool read = ::read(fd, head, 3) == 3;
    ::close(fd);
    // The && leaves head untested after a short read.
    return read && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

// The planes a BMP file gives an added image, built from a JPEG photo: the
// picture as background (and display), over plane 255, mask 128.
bool readJpegAsAddedImage(CFwImage& image, const std::string& path)
{
    // A file that opens but leaves the display plane empty also counts as a failure.
    if (!image.OpenImageFile(path.c_str()) || image.IsDispEmpty())
        return false;
    // The decoded display becomes the background, as a BMP read would give.
    image.CopyDispToBack();
    image.overPixels = Plane::allocate(image.width, image.height, true);
    for (int r = 0; r < image.height; ++r)
        std::memset(image.overPixels.row(r), 255, 3 * static_cast<std::size_t>(image.width));
    image.FillMask(128);
    return true;
}

// Add image (ID_EDIT_ADD_IMAGE): the file is read into a new image, which
// replaces the current one only when the read succeeded; a JPEG file is read as
// JPEG.
void OnAddImage(CDextrelDoc& doc)
{
    // The file dialog runs before the scope opens, so neither the wait cursor nor the disabled
    // frame covers it. An empty path means cancelled, and nothing happens.
    const std::string path = documentUi().openFileName(kLoadFilter);
    if (path.empty())
        return;
    CommandScope scope;
    // Reading into a fresh image means a failed or thrown read leaves the document's picture
    // untouched.
    auto image = std::make_unique<CFwImage>();
    bool ok = false;
    try {
        if (startsLikeJpeg(path)) {
            ok = readJpegAsAddedImage(*image, path);
            if (!ok) {
                // The frame is enabled before the message box, which could not be answered on a
                // disabled frame.
                scope.enableFrame();
                message(image->OpenFailureText(kCannotOpen).c_str());
            }
        } else {
            image->OpenBmp(path.c_str());  // reports a refused file itself
            // Success on the BMP path is judged only by a non-empty background.
            ok = !image->IsBackEmpty();
        }
    } catch (const FileException&) {
        scope.enableFrame();
        message(kCannotOpen);
        return;
    }
    if (!ok)
        return;
    // Only here is the old image released, when the move replaces m_pImage.
    doc.m_pImage = std::move(image);
    // The new picture may differ in size, so the view refits rather than only redrawing.
    documentUi().pictureReplaced();
}

// Load mask (ID_MASK_LOAD) / over plane (ID_OVER_LOAD): a BMP file of the
// picture's size.
void loadPlaneFile(CDextrelDoc& doc, bool mask)
{
    // A background is required first. Without one, the message appears before any dialog, and
    // nothing is loaded.
    if (!doc.m_pImage || doc.m_pImage->IsBackEmpty()) {
        message(kNoBackground);
        return;
    }
    const std::string path = documentUi().openFileName(kLoadFilter);
    if (path.empty())
        return;
    CommandScope scope;
    try {
        // The load works on the current image in place, so a throw part-way leaves whatever the
        // loader had already changed.
        if (mask)
            doc.m_pImage->LoadMaskBmp(path.c_str());
        else
            doc.m_pImage->LoadOverBmp(path.c_str());
    } catch (const FileException&) {
        scope.enableFrame();
        message(kCannotOpen);
        return;
    }
    // Shows the plane just loaded: mask mode 3 or over mode 2.
    effectUi().showDisplayMode(mask ? kDisplayMask : kDisplayOver);
}

void OnLoadMask(CDextrelDoc& doc)
{
    loadPlaneFile(doc, true);
}

void OnLoadOverLayer(CDextrelDoc& doc)
{
    loadPlaneFile(doc, false);
}

// New solid image (ID_EDIT_NEW_SOLID_IMAGE): the fill dialog first; only OK
// replaces the picture, so Cancel keeps the document's picture.
void OnNewSolidImage(CDextrelDoc& doc)
{
    // A reference to the document's values, so the width, height and colour edited here stay for
    // the next use.
    FillDialogValues& values = doc.m_dlgFill;
    // Reset to true on every run, whatever an earlier user of these values left in it.
    values.sizeEnabled = true;
    if (!documentUi().runFillDialog(values))
        return;
    // In the COLORREF layout 0x00BBGGRR, the default 0xFF is red 255, green 0, blue 0.
    const DocColor colour = DocColor::fromColorRef(values.m_color);
    auto image = std::make_unique<CFwImage>(values.m_nWidth, values.m_nHeight, colour.red, colour.green, colour.blue);
    doc.m_pImage = std::move(image);
    // The view is refitted to the new size and shows the background plane.
    effectUi().refit(kDisplayBackground);
}

} // namespace

// ---- Row builders -------------------------------------------------------------------

EffectCommand templateEffectRow(int id, const char* name, EffectMethod run)
{
    // Every field besides id, name and run keeps EffectCommand's default, so callers set only what
    // departs from it.
    EffectCommand row;
    row.id = id;
    row.name = name;
    row.run = run;
    return row;
}

EffectCommand dialogRow(int id, const char* name, EffectDialogSpec dialog, EffectMethod run)
{
    EffectCommand row = templateEffectRow(id, name, run);
    row.dialog = dialog;
    return row;
}

EffectCommand planesRow(int id, EffectMethod run, int displayMode, ImageTest applies)
{
    // No name is set, since a planes row writes no step to show one.
    EffectCommand row;
    row.id = id;
    row.kind = EffectKind::Planes;
    row.run = run;
    row.displayMode = displayMode;
    row.applies = applies;
    return row;
}

EffectCommand specialRow(int id, const char* name, SpecialHandler handler)
{
    // The handler alone does the work; no run method or dialog is set.
    EffectCommand row;
    row.id = id;
    row.name = name;
    row.kind = EffectKind::Special;
    row.special = handler;
    return row;
}

// ---- Rows ---------------------------------------------------------------------------

namespace {

std::vector<EffectCommand> buildSharedRows()
{
    // The table's order is the order of push_back: these bespoke rows first, then the families in
    // the fixed order below.
    std::vector<EffectCommand> rows;

    // Colour and tone commands without a settings dialog.
    EffectCommand invert = templateEffectRow(ID_COLOR_INVERT, "反転",
                                             [](CFwImage& i, const DialogValues&) { i.Invert(); });
    invert.velloqName = "色の反転";
    rows.push_back(invert);
    EffectCommand grey = templateEffectRow(ID_COLOR_GRAYSCALE, "グレースケール",
                                           [](CFwImage& i, const DialogValues&) { i.Grayscale(); });
    grey.velloqName = "白黒にする";
    rows.push_back(grey);

    // Over-plane colour commands: the adjusted copy goes to the over plane
    // under a mask of 255 and is composed into the display before the step
    // is written, so the step shows what the command made.
    for (const auto& [id, name, mode, method] :
         {std::tuple<int, const char*, int, EffectMethod>{
              ID_COLOR_CMY_ADJUST, "シアン・マゼンダ・イエロー　カラー調整", 2,
              [](CFwImage& i, const DialogValues& v) {
                  // The record starts from the mode's start values, so a field the dialog returns
                  // no int for keeps that value.
                  const auto a = readRecord(v, ColourAdjustValues::start(v.mode));
                  i.ChangeCMY(a.value1, a.value2, a.value3);
              }},
          std::tuple<int, const char*, int, EffectMethod>{
              ID_COLOR_AVERAGE_ADJUST, "平均色調整", 4, [](CFwImage& i, const DialogValues& v) {
                  const auto a = readRecord(v, ColourAdjustValues::start(v.mode));
                  // The record's ints are narrowed to BYTE for ColorAverage.
                  i.ColorAverage(static_cast<BYTE>(a.value1), static_cast<BYTE>(a.value2),
                                 static_cast<BYTE>(a.value3));
              }}}) {
        EffectCommand row = templateEffectRow(id, name, method);
        row.kind = EffectKind::Scratch;
        // Both rows share the dialog class and differ only by mode, 2 for CMY and 4 for the
        // average.
        row.dialog = {"CColorAdjustDlg", mode};
        // These rows set no progress range.
        row.progressRange = nullptr;
        row.recomposeOver = true;
        rows.push_back(row);
    }

    // Mesh: staged with divisor 21; the scratch form with divisor 10 (2.1
    // times as bright before clamping).
    EffectCommand mesh = templateEffectRow(ID_MESH, "網目", [](CFwImage& i, const DialogValues&) {
        // The divisor 21 equals the kernel's 21 ones, so a flat area keeps its value.
        i.Convolve(meshKernel().data(), 11, 21);
    });
    mesh.kind = EffectKind::Staged;
    rows.push_back(mesh);
    EffectCommand brightMesh = templateEffectRow(ID_MESH_BRIGHT, "網目", [](CFwImage& i, const DialogValues&) {
        // With divisor 10, a flat grey of 100 sums to 2100 and becomes 210. Any value of 122 or
        // more passes 255 and is clamped.
        i.Convolve(meshKernel().data(), 11, 10);
    });
    brightMesh.kind = EffectKind::Scratch;
    brightMesh.progressRange = nullptr;
    rows.push_back(brightMesh);

    // Flips, turns and mirror halves.
    const struct {
        int id;
        const char* name;
        EffectMethod run;
        bool quarterTurn;
    } geometry[] = {
        {ID_EDIT_FLIP_VERTICAL, "垂直方向に反転", [](CFwImage& i, const DialogValues&) { i.FlipVertical(); }, false},
        {ID_EDIT_FLIP_HORIZONTAL, "水平方向に反転", [](CFwImage& i, const DialogValues&) { i.FlipHorizontal(); },
         false},
        {ID_EDIT_FLIP_BOTH, "水平・垂直に反転", [](CFwImage& i, const DialogValues&) { i.FlipBoth(); }, false},
        {ID_EDIT_ROTATE_90_CW, "時計回りに90度回転", [](CFwImage& i, const DialogValues&) { i.RotateRight(); }, true},
        {ID_EDIT_ROTATE_90_CCW, "反時計回りに90度回転", [](CFwImage& i, const DialogValues&) { i.RotateLeft(); }, true},
        {ID_EDIT_ROTATE_180, "180度回転", [](CFwImage& i, const DialogValues&) { i.Rotate180(); }, false},
        {ID_EDIT_MIRROR_HALF_HORIZONTAL, "水平に半分を反転", [](CFwImage& i, const DialogValues&) { i.MirrorHalfH(); },
         false},
        {ID_EDIT_MIRROR_HALF_VERTICAL, "垂直に半分を反転", [](CFwImage& i, const DialogValues&) { i.MirrorHalfV(); },
         false},
        {ID_EDIT_MIRROR_HALF_BOTH, "水平・垂直に半分を反転",
         [](CFwImage& i, const DialogValues&) { i.MirrorHalfBoth(); }, false},
    };
    for (const auto& g : geometry) {
        EffectCommand row = templateEffectRow(g.id, g.name, g.run);
        // Quarter turns swap the sides: 640 x 480 comes out as 480 x 640. So the result size is
        // declared, the view refits, and progress runs over width + height.
        if (g.quarterTurn) {
            row.progressRange = widthPlusHeight;
            // The pair is the result's width then height, taken from the input's height then
            // width.
            row.resultSize = [](const CFwImage& i, const DialogValues&) { return std::pair{i.height, i.width}; };
            row.redraw = RedrawKind::Refit;
        }
        rows.push_back(row);
    }

    // Layer, mask and image commands: planes changed and redrawn, no step.
    rows.push_back(specialRow(ID_EDIT_ADD_IMAGE, "", OnAddImage));
    rows.push_back(specialRow(ID_MASK_LOAD, "", OnLoadMask));
    rows.push_back(specialRow(ID_OVER_LOAD, "", OnLoadOverLayer));
    rows.push_back(specialRow(ID_EDIT_NEW_SOLID_IMAGE, "", OnNewSolidImage));
    rows.push_back(planesRow(
        ID_OVER_COPY_BACKGROUND, [](CFwImage& i, const DialogValues&) { i.CopyBackToOver(); }, kDisplayOver));
    rows.push_back(planesRow(
        ID_OVER_CHANGE_RGB, [](CFwImage& i, const DialogValues&) { i.ChangeOverRGB(100, 50, 200); }, kDisplayOver,
        hasOver));
    rows.push_back(planesRow(
        ID_OVER_CHANGE_CMY, [](CFwImage& i, const DialogValues&) { i.ChangeOverCMY(0, 0, 200); }, kDisplayOver,
        hasOver));
    rows.push_back(planesRow(
        ID_OVER_CHANGE_HSB, [](CFwImage& i, const DialogValues&) { i.ChangeOverHSB(100, 50, 30); }, kDisplayOver,
        hasOver));
    rows.push_back(planesRow(
        ID_OVER_COLOR_AVERAGE, [](CFwImage& i, const DialogValues&) { i.ColorOverAverage(100, 200, 250); },
        kDisplayOver, hasOver));
    rows.push_back(planesRow(
        ID_MASK_RAMP_BOTTOM_TO_TOP,
        [](CFwImage& i, const DialogValues&) { i.SetMaskGradientV(0, i.height - 1, 0, 255); }, kDisplayComposed));
    rows.push_back(planesRow(
        ID_MASK_RAMP_TOP_TO_BOTTOM,
        [](CFwImage& i, const DialogValues&) { i.SetMaskGradientV(0, i.height - 1, 255, 0); }, kDisplayComposed));
    rows.push_back(planesRow(
        ID_MASK_RAMP_LEFT_TO_RIGHT,
        [](CFwImage& i, const DialogValues&) { i.SetMaskGradientH(0, i.width - 1, 0, 255); }, kDisplayComposed));
    rows.push_back(planesRow(
        ID_MASK_RAMP_RIGHT_TO_LEFT,
        [](CFwImage& i, const DialogValues&) { i.SetMaskGradientH(0, i.width - 1, 255, 0); }, kDisplayComposed));
    rows.push_back(planesRow(
        ID_OVER_RESET,
        [](CFwImage& i, const DialogValues&) {
            // Both planes are reset together: the over plane from the background, then the mask
            // filled with 255.
            i.CopyBackToOver();
            i.FillMask(255);
        },
        kDisplayComposed));
    EffectCommand brighter = planesRow(
        ID_OVER_KEEP_BRIGHTER, [](CFwImage& i, const DialogValues&) { i.LightenOverWithBack(); }, kDisplayComposed);
    // Unlike the other planes rows here, this one asks for no redraw after its change.
    brighter.redraw = RedrawKind::None;
    rows.push_back(brighter);

    // The family calls must stay in this order, because the table's order is the order of
    // appending.
    appendColourCommands(rows);
    appendKernelCommands(rows);
    appendSprayCommands(rows);
    appendFilterCommands(rows);
    appendMosaicCommands(rows);
    appendArtCommands(rows);
    appendPatternCommands(rows);
    return rows;
}

// Expands "a-b" ranges.
std::vector<int> expand(std::initializer_list<std::pair<int, int>> ranges)
{
    // Both ends of each pair are inclusive. So {a, a} adds a alone, and a pair whose first end
    // exceeds its last adds nothing.
    std::vector<int> ids;
    for (const auto& [first, last] : ranges)
        for (int id = first; id <= last; ++id)
            ids.push_back(id);
    return ids;
}

} // namespace

const std::vector<EffectCommand>& sharedEffectCommands()
{
    // Built on the first call and then kept; every caller gets the same vector.
    static const std::vector<EffectCommand> rows = buildSharedRows();
    return rows;
}

const std::vector<int>& effectUpdateIds()
{
    // Ranges are taken over the numeric resource ids. A range such as ID_ART_PAINTING to
    // ID_EDIT_FLIP_BOTH therefore includes every id whose value lies between its ends in
    // ResourceIds.h, so renumbering ids changes this set.
    static const std::vector<int> ids = expand({
        {ID_COLOR_HUE_SATURATION, ID_COLOR_HUE_SATURATION}, {ID_COLOR_BALANCE, ID_COLOR_BALANCE},
        {ID_COLOR_FILL, ID_COLOR_FILL}, {ID_FILTER_BLUR, ID_FILTER_BLUR}, {ID_FILTER_SHARPEN, ID_FILTER_CUSTOM},
        {ID_FILTER_BLUR_STRONG, ID_FILTER_FLOW},
        {ID_COLOR_HISTOGRAM, ID_COLOR_TWO_LEVEL}, {ID_NOISE_ADD, ID_NOISE_ADD}, {ID_NOISE_REMOVE, ID_NOISE_REMOVE},
        {ID_COLOR_SHAKE, ID_COLOR_SHAKE}, {ID_COLOR_BRIGHTNESS_MAX, ID_COLOR_BRIGHTNESS_MIN},
        {ID_MOSAIC_CHOCOLATE, ID_MOSAIC_WEAVE},
        {ID_ART_PAINTING, ID_EDIT_FLIP_BOTH}, {ID_OUTLINE_DRAW, ID_OUTLINE_DRAW},
        {ID_LIGHT_SOURCE_SPHERE, ID_TEXTURE_METAL_GRAY}, {ID_TEXTURE_MOLTEN_METAL_GRAY, ID_BLINDS_BOTH_DIAGONALS},
        {ID_MOSAIC_RANDOM_TRIANGLES, ID_SKETCH_CONTE}, {ID_MOSAIC_TRIANGLE, ID_EDIT_ROTATE_180},
        {ID_COLOR_FILTER_TWO_COLOR, ID_COLOR_FILTER_TWO_COLOR}, {ID_COLOR_FILTER_SINGLE_HUE, ID_SPRAY_ANGLE},
        {ID_SPRAY_MOVE, ID_LINE_VERTICAL}, {ID_ART_OIL_PAINTING, ID_EDGE_SPECIFIED_COLOR},
        {ID_GRADATION_LEFT_TO_RIGHT, ID_OUTLINE_SOFT_GLOW}, {ID_SPRAY_OUTLINE, ID_SPRAY_WHITE},
        {ID_FILTER_GAUSSIAN_BLUR, ID_FILTER_GAUSSIAN_BLUR}, {ID_FADE_OUT_RIGHT, ID_FADE_OUT_UP},
    });
    return ids;
}
