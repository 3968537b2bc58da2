// Mosaic and cell commands: chocolate-bar tiles, beads, circles, cylinders,
// crystals, the woven texture, glass cells and square pyramids. Each opens
// its settings dialog and runs the one method that a radio group of the
// dialog picks; a radio value outside the group runs no method but the step
// is still recorded.
//
// The dialogs hand back typed records (MosaicValues.h).
// A value the dialog leaves out counts as the position the dialog opens with.
#include "EffectCommandGroups.h"

#include "DialogRecord.h"
#include "MosaicValues.h"

#include "CFwImage.h"
#include "ResourceIds.h"

#include <cstdint>

namespace {

using V = const DialogValues&;

void chocolateBar(CFwImage& image, V v)
{
    const auto t = readRecord<TileMosaicValues>(v);
    const short shading = t.lightShade();
    switch (t.feed) {
    case 0:
        image.ChocolateBarHorizontalFeed(t.width, t.length, t.depth, shading, shading, t.feedCount);
        break;
    case 1:
        image.ChocolateBarVerticalFeed(t.width, t.length, t.depth, shading, shading, t.feedCount);
        break;
    default:
        break;
    }
}

void beadsMosaic(CFwImage& image, V v)
{
    const auto b = readRecord<BeadsValues>(v);
    switch (b.overlap) {
    case 0:
        image.Beads(b.radius, b.light, b.shadeAmount(), b.squareness);
        break;
    case 1:
        image.BeadsDouble(b.radius, b.light, b.shadeAmount(), b.squareness);
        break;
    default:
        break;
    }
}

void cylinders(CFwImage& image, V v)
{
    const auto c = readRecord<CylinderValues>(v);
    const bool across = c.roundness != 0;
    switch (c.feed) {
    case 0:
        image.CylinderHorizontalFeed(c.width, c.length, c.light, c.shadeAmount(), across, c.step);
        break;
    case 1:
        image.CylinderVerticalFeed(c.width, c.length, c.light, c.shadeAmount(), across, c.step);
        break;
    default:
        break;
    }
}

void crystals(CFwImage& image, V v)
{
    const auto c = readRecord<CrystalValues>(v);
    switch (c.type) {
    case 0:
        image.CrystalUp(c.radius, c.light, c.shadeAmount());
        break;
    case 1:
        image.CrystalDown(c.radius, c.light, c.shadeAmount());
        break;
    default:
        break;
    }
}

void weave(CFwImage& image, V v)
{
    const auto w = readRecord<WeaveValues>(v);
    if (const auto method = w.method())
        image.Weave(w.radius, w.light, method->shade, method->profile);
}

void glassCells(CFwImage& image, V v)
{
    const auto g = readRecord<GlassValues>(v);
    switch (g.shape) {
    case 0:
        image.GlassTriangles(g.width, g.length);
        break;
    case 1:
        image.GlassDiamonds(g.width, g.length);
        break;
    case 2:
        image.GlassHexagons(g.width, g.length);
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

} // namespace

void appendMosaicCommands(std::vector<EffectCommand>& rows)
{
    rows.push_back(dialogRow(ID_MOSAIC_CHOCOLATE, "板チョコ", {"CTileMosaicDlg", 0}, chocolateBar));
    rows.push_back(dialogRow(ID_MOSAIC_BEADS, "ビーズ", {"CBeadsDlg", 0}, beadsMosaic));
    EffectCommand circles = dialogRow(ID_MOSAIC_CIRCLE, "円形", {"CCircleMosaicDlg", 0}, [](CFwImage& i, V v) {
        const auto c = readRecord<CircleMosaicValues>(v);
        i.CircleMosaic(c.radius, c.squareness);
    });
    circles.progressRange = thriceHeight;
    rows.push_back(circles);
    rows.push_back(dialogRow(ID_MOSAIC_CYLINDER, "円筒", {"CCylinderDlg", 0}, cylinders));
    rows.push_back(dialogRow(ID_MOSAIC_CRYSTAL, "結晶", {"CCrystalDlg", 0}, crystals));
    rows.push_back(dialogRow(ID_MOSAIC_WEAVE, "縦横組織", {"CWeaveDlg", 0}, weave));
    rows.push_back(dialogRow(ID_GLASS_EFFECT, "ガラス効果", {"CGlassDlg", 0}, glassCells));
    rows.push_back(dialogRow(ID_GLASS_PYRAMID, "四角錘", {"CPyramidDlg", 0}, squarePyramids));
}
