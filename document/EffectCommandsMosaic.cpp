// Mosaic and cell commands: chocolate-bar tiles, beads, circles, cylinders,
// crystals, the woven texture, glass cells and square pyramids. Each opens
// its settings dialog and runs the one method that a radio group of the
// dialog picks; a radio value outside the group runs no method but the step
// is still recorded.
//
// The circle and pyramid dialogs hand back typed records (MosaicValues.h);
// the others hand back their public members through DialogValues::values in
// the order the dialogs declare them:
//   CTileMosaicDlg:   0 tile width, 1 tile length, 2 bevel depth,
//                     3 light and shade, 4 stagger divisor,
//                     5 feed (0 横送り, 1 縦送り)
//   CBeadsDlg:        0 radius, 1 light, 2 shade, 3 squareness,
//                     4 overlap (0 シングル, 1 ダブル)
//   CCylinderDlg:     0 width, 1 length, 2 light, 3 shade, 4 stagger divisor,
//                     5 feed (0 横送り, 1 縦送り), 6 roundness (0 縦, 1 横)
//   CCrystalDlg:      0 radius, 1 light, 2 shade, 3 type (0 上向き, 1 下向き)
//   CWeaveDlg:        0 radius, 1 light, 2 shade, 3 type (the radio index)
//   CGlassDlg:        0 width, 1 length, 2 shape (三角形, ひし形, 六角形)
// A value the dialog leaves out counts as the position the dialog opens with.
#include "EffectCommandGroups.h"

#include "DialogRecord.h"
#include "MosaicValues.h"

#include "CFwImage.h"

#include <cstdint>
#include <iterator>

namespace {

using V = const DialogValues&;

namespace tile {
constexpr std::size_t kWidth = 0, kLength = 1, kDepth = 2, kShading = 3, kFeedCount = 4, kFeed = 5;
}
namespace beads {
constexpr std::size_t kRadius = 0, kLight = 1, kShade = 2, kSquareness = 3, kOverlap = 4;
}
namespace cylinder {
constexpr std::size_t kWidth = 0, kLength = 1, kLight = 2, kShade = 3, kFeedCount = 4, kFeed = 5, kRoundness = 6;
}
// The crystal and weave dialogs share this order.
namespace cell {
constexpr std::size_t kRadius = 0, kLight = 1, kShade = 2, kType = 3;
}
namespace glass {
constexpr std::size_t kWidth = 0, kLength = 1, kShape = 2;
}

// The dialogs' shade sliders give tenths.
double tenths(int value)
{
    return static_cast<double>(value) * 0.1;
}

// The one shading slider is both the light and the shade argument, each as
// its low 16 bits.
void chocolateBar(CFwImage& image, V v)
{
    const int width = v.at(tile::kWidth, 50);
    const int length = v.at(tile::kLength, 40);
    const int depth = v.at(tile::kDepth, 10);
    const auto shading = static_cast<short>(static_cast<std::uint16_t>(v.at(tile::kShading, 50)));
    const int feedCount = v.at(tile::kFeedCount, 1);
    switch (v.at(tile::kFeed, 0)) {
    case 0:
        image.ChocolateBarHorizontalFeed(width, length, depth, shading, shading, feedCount);
        break;
    case 1:
        image.ChocolateBarVerticalFeed(width, length, depth, shading, shading, feedCount);
        break;
    default:
        break;
    }
}

void beadsMosaic(CFwImage& image, V v)
{
    const int radius = v.at(beads::kRadius, 10);
    const double light = v.at(beads::kLight, 100);
    const double shade = tenths(v.at(beads::kShade, 100));
    const int squareness = v.at(beads::kSquareness, 0);
    switch (v.at(beads::kOverlap, 0)) {
    case 0:
        image.Beads(radius, light, shade, squareness);
        break;
    case 1:
        image.BeadsDouble(radius, light, shade, squareness);
        break;
    default:
        break;
    }
}

void cylinders(CFwImage& image, V v)
{
    const int width = v.at(cylinder::kWidth, 100);
    const int length = v.at(cylinder::kLength, 50);
    const double light = v.at(cylinder::kLight, 100);
    const double shade = tenths(v.at(cylinder::kShade, 50));
    const bool across = v.at(cylinder::kRoundness, 0) != 0;
    const int feedCount = v.at(cylinder::kFeedCount, 1);
    switch (v.at(cylinder::kFeed, 0)) {
    case 0:
        image.CylinderHorizontalFeed(width, length, light, shade, across, feedCount);
        break;
    case 1:
        image.CylinderVerticalFeed(width, length, light, shade, across, feedCount);
        break;
    default:
        break;
    }
}

void crystals(CFwImage& image, V v)
{
    const int radius = v.at(cell::kRadius, 10);
    const double light = v.at(cell::kLight, 100);
    const double shade = tenths(v.at(cell::kShade, 100));
    switch (v.at(cell::kType, 0)) {
    case 0:
        image.CrystalUp(radius, light, shade);
        break;
    case 1:
        image.CrystalDown(radius, light, shade);
        break;
    default:
        break;
    }
}

// The weave dialog's radio buttons in their order ("右から" first): the
// height profile each picks and the factor its shade slider is scaled by.
// The two knit patterns take the slider as a fraction of 255.
struct WeaveChoice {
    int type;
    double shadeFactor;
};
constexpr double kOf255 = 1.0 / 255.0;
constexpr WeaveChoice kWeaveChoices[] = {
    {5, 0.1}, {4, 0.1}, {10, 0.1}, {9, 0.1}, {2, 0.1}, {3, 0.1},
    {7, 0.1}, {8, 0.1}, {1, kOf255}, {6, kOf255}, {11, 0.1}, {12, 0.1},
};

void weave(CFwImage& image, V v)
{
    const int index = v.at(cell::kType, 0);
    if (index < 0 || index >= static_cast<int>(std::size(kWeaveChoices)))
        return;
    const WeaveChoice& choice = kWeaveChoices[index];
    const double shade = static_cast<double>(v.at(cell::kShade, 100)) * choice.shadeFactor;
    image.Weave(v.at(cell::kRadius, 10), v.at(cell::kLight, 100), shade, choice.type);
}

void glassCells(CFwImage& image, V v)
{
    const int width = v.at(glass::kWidth, 10);
    const int length = v.at(glass::kLength, 10);
    switch (v.at(glass::kShape, 0)) {
    case 0:
        image.GlassTriangles(width, length);
        break;
    case 1:
        image.GlassDiamonds(width, length);
        break;
    case 2:
        image.GlassHexagons(width, length);
        break;
    default:
        break;
    }
}

void squarePyramids(CFwImage& image, V v)
{
    const auto p = readRecord<PyramidValues>(v);
    image.SquarePyramid(p.blockWidth(), p.blockLength(), p.centreX, p.centreY);
}

// The circle mosaic makes two passes over the rows.
int thriceHeight(const CFwImage& image, const DialogValues&)
{
    return 3 * image.height;
}

// Unguarded: the update handler disables these commands without a picture.
EffectCommand cellRow(int id, const char* name, const char* dialog, int mode, EffectMethod run)
{
    EffectCommand row = templateEffectRow(id, name, run);
    row.guard = false;
    row.dialog = {dialog, mode};
    return row;
}

} // namespace

void appendMosaicCommands(std::vector<EffectCommand>& rows)
{
    rows.push_back(cellRow(32858, "板チョコ", "CTileMosaicDlg", 0, chocolateBar));
    rows.push_back(cellRow(32859, "ビーズ", "CBeadsDlg", 0, beadsMosaic));
    EffectCommand circles = cellRow(32860, "円形", "CCircleMosaicDlg", 0, [](CFwImage& i, V v) {
        const auto c = readRecord<CircleMosaicValues>(v);
        i.CircleMosaic(c.radius, c.squareness);
    });
    circles.progressRange = thriceHeight;
    rows.push_back(circles);
    rows.push_back(cellRow(32861, "円筒", "CCylinderDlg", 0, cylinders));
    rows.push_back(cellRow(32862, "結晶", "CCrystalDlg", 0, crystals));
    rows.push_back(cellRow(32864, "縦横組織", "CWeaveDlg", 0, weave));
    rows.push_back(cellRow(32867, "ガラス効果", "CGlassDlg", 0, glassCells));
    rows.push_back(cellRow(32872, "四角錘", "CPyramidDlg", 0, squarePyramids));
}
