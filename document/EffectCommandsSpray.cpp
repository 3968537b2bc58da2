// The spray-dialog commands: sprays, glass, lines, noise, edges, sand
// pictures, oil painting and the pearl family. All but three open the spray
// dialog in a mode of their own; the spray-move command opens its own dialog
// and picks the method by direction; the two base edge commands open none.
#include "EffectCommandGroups.h"

#include "CFwImage.h"
#include "DialogRecord.h"
#include "ResourceIds.h"
#include "SprayValues.h"

#include <cstdint>

namespace {

// ---- Dialog values --------------------------------------------------------------------
//
// "CSprayDlg" and "CSprayMoveDlg" hand back their records (SprayValues.h).

int first(const DialogValues& v)
{
    return readRecord(v, SprayValues::start(v.mode)).first;
}

int second(const DialogValues& v)
{
    return readRecord(v, SprayValues::start(v.mode)).second;
}

std::uint32_t colour(const DialogValues& v)
{
    return readRecord(v, SprayValues::start(v.mode)).drawingColour();
}

// ---- Progress ranges --------------------------------------------------------------------

// The vertical line mosaics step once per column, the step writer once per row.
int widthPlusHeight(const CFwImage& image, const DialogValues&)
{
    return image.width + image.height;
}

// The pearl family steps through eight passes of the rows, the writer a ninth.
int nineTimesHeight(const CFwImage& image, const DialogValues&)
{
    return 9 * image.height;
}

// ---- The spray dialog's commands ---------------------------------------------------------

enum class Departure {
    None,
    ColumnProgress, // progress 0 to width + height
    Pearl, // 9 x height, the method makes its own backup
};

struct SprayRow {
    int id;
    const char* name;
    int mode;
    EffectMethod run;
    Departure departure;
};

using V = const DialogValues&;

const SprayRow kSprayRows[] = {
    {ID_SPRAY_UNIFORM, "スプレー（均等）", 0, [](CFwImage& i, V v) { i.SprayUniform(first(v)); }, Departure::None},
    {ID_GLASS_CUT_GRID, "カットガラス（縦横）", 1, [](CFwImage& i, V v) { i.CutGlass(first(v)); }, Departure::None},
    {ID_GLASS_BLOCK, "ブロックガラス", 2, [](CFwImage& i, V v) { i.BlockGlass(first(v)); }, Departure::None},
    {ID_ART_SAND_PICTURE, "砂絵", 3, [](CFwImage& i, V v) { i.SandPainting(first(v)); }, Departure::None},
    {ID_SPRAY_HORIZONTAL, "スプレー（水平）", 4, [](CFwImage& i, V v) { i.SprayHorizontal(first(v)); },
     Departure::None},
    {ID_SPRAY_VERTICAL, "スプレー（垂直）", 5, [](CFwImage& i, V v) { i.SprayVertical(first(v)); }, Departure::None},
    {ID_SPRAY_RISING_RIGHT, "スプレー（右上がり）", 6, [](CFwImage& i, V v) { i.SprayRisingRight(first(v)); },
     Departure::None},
    {ID_SPRAY_RISING_LEFT, "スプレー（左上がり）", 7, [](CFwImage& i, V v) { i.SprayRisingLeft(first(v)); },
     Departure::None},
    // radius, angle -90 to 90
    {ID_SPRAY_ANGLE, "スプレー（任意の角度）", 8, [](CFwImage& i, V v) { i.SprayAtAngle(first(v), second(v)); },
     Departure::None},
    // longest run, bands one row (column) wide
    {ID_LINE_HORIZONTAL, "ライン（水平）", 9, [](CFwImage& i, V v) { i.LineMosaicHorizontal(first(v), 1); },
     Departure::None},
    {ID_LINE_VERTICAL, "ライン（垂直）", 10, [](CFwImage& i, V v) { i.LineMosaicVertical(first(v), 1); },
     Departure::ColumnProgress},
    // radius 1 to 5, roughness 1 to 50
    {ID_ART_OIL_PAINTING, "油絵", 11, [](CFwImage& i, V v) { i.OilPainting(first(v), second(v)); }, Departure::None},
    // longest run ("幅" / "高さ"), band height (width) from the second slider
    {ID_MOSAIC_RANDOM_HORIZONTAL, "ランダム（横）", 12,
     [](CFwImage& i, V v) { i.LineMosaicHorizontal(first(v), second(v)); },
     Departure::None},
    {ID_MOSAIC_RANDOM_VERTICAL, "ランダム（縦）", 13,
     [](CFwImage& i, V v) { i.LineMosaicVertical(first(v), second(v)); },
     Departure::ColumnProgress},
    {ID_GLASS_CUT_HORIZONTAL, "カットガラス（水平）", 14, [](CFwImage& i, V v) { i.CutGlassHorizontal(first(v)); },
     Departure::None},
    {ID_GLASS_CUT_VERTICAL, "カットガラス（垂直）", 15, [](CFwImage& i, V v) { i.CutGlassVertical(first(v)); },
     Departure::None},
    // amount ("効果")
    {ID_NOISE_FULL_COLOR, "ノイズ（全面カラー）", 16, [](CFwImage& i, V v) { i.NoiseColor(first(v)); },
     Departure::None},
    {ID_NOISE_FULL_GRAY, "ノイズ（全面グレー）", 17, [](CFwImage& i, V v) { i.NoiseGray(first(v)); }, Departure::None},
    // threshold ("閾値"), offset ("濃淡")
    {ID_EDGE_SHADED, "エッジ（濃淡で描く）", 18, [](CFwImage& i, V v) { i.EdgesShaded(first(v), second(v)); },
     Departure::None},
    // threshold, drawing colour
    {ID_EDGE_SPECIFIED_COLOR, "エッジ（指定色で描く）", 19,
     [](CFwImage& i, V v) { i.EdgesInColor(first(v), colour(v)); },
     Departure::None},
    // radius, drawing colour
    {ID_ART_SAND_MONO_WHITE, "砂絵（単一色・白ベース）", 20,
     [](CFwImage& i, V v) { i.SandPaintingOnWhite(first(v), colour(v)); },
     Departure::None},
    {ID_ART_SAND_MONO_BLACK, "砂絵（単一色・黒ベース）", 21,
     [](CFwImage& i, V v) { i.SandPaintingOnBlack(first(v), colour(v)); },
     Departure::None},
    // amount (the spray radius before the blur)
    {ID_TEXTURE_PEARL, "パール", 22, [](CFwImage& i, V v) { i.Pearl(first(v)); }, Departure::Pearl},
    {ID_BLUR_HAZE, "もやをかける", 23, [](CFwImage& i, V v) { i.Haze(first(v)); }, Departure::Pearl},
    {ID_BLUR_DULL, "くすませる", 24, [](CFwImage& i, V v) { i.Dull(first(v)); }, Departure::Pearl},
    {ID_OUTLINE_SOFT_GLOW, "ほんのり光る", 25, [](CFwImage& i, V v) { i.SoftGlow(first(v)); }, Departure::Pearl},
    // radius, sensitivity ("感度")
    {ID_SPRAY_OUTLINE, "スプレー（輪郭）", 26, [](CFwImage& i, V v) { i.SprayOutline(first(v), second(v)); },
     Departure::None},
    // threshold (labelled "半径")
    {ID_EDGE_COLOR, "エッジ（カラーで描く）", 27, [](CFwImage& i, V v) { i.EdgesInOwnColor(first(v)); },
     Departure::None},
    {ID_SPRAY_WHITE, "スプレー（白く）", 28, [](CFwImage& i, V v) { i.SprayWhite(first(v)); }, Departure::None},
};

EffectCommand sprayRow(const SprayRow& r)
{
    EffectCommand row = dialogRow(r.id, r.name, {"CSprayDlg", r.mode}, r.run);
    switch (r.departure) {
    case Departure::None:
        break;
    case Departure::ColumnProgress:
        row.progressRange = widthPlusHeight;
        break;
    case Departure::Pearl:
        row.progressRange = nineTimesHeight;
        row.backup = BackupKind::None;
        break;
    }
    return row;
}

// ---- Spray move ---------------------------------------------------------------------------

void sprayMove(CFwImage& image, const DialogValues& v)
{
    const SprayMoveValues s = readRecord<SprayMoveValues>(v);
    const int radius = s.radius;
    switch (s.direction) {
    case 0:
        image.SprayMoveRightToLeft(radius);
        break;
    case 1:
        image.SprayMoveLeftToRight(radius);
        break;
    case 2:
        image.SprayMoveTopToBottom(radius);
        break;
    case 3:
        image.SprayMoveBottomToTop(radius);
        break;
    case 4:
        image.SprayMoveFromCentre(radius);
        break;
    case 5:
        image.SprayMoveFromPoint(radius, s.centreX, s.centreY);
        break;
    default:
        // No item selected: the picture stays as it was.
        break;
    }
}

} // namespace

void appendSprayCommands(std::vector<EffectCommand>& rows)
{
    for (const SprayRow& r : kSprayRows)
        rows.push_back(sprayRow(r));

    rows.push_back(dialogRow(ID_SPRAY_MOVE, "スプレー（移動）", {"CSprayMoveDlg", 0}, sprayMove));

    // Base edges: no dialog, so they cannot be cancelled.
    rows.push_back(templateEffectRow(ID_EDGE_BLACK_BASE, "エッジ（黒ベース）",
                                     [](CFwImage& i, V) { i.EdgesBlackBase(); }));
    rows.push_back(templateEffectRow(ID_EDGE_WHITE_BASE, "エッジ（白ベース）",
                                     [](CFwImage& i, V) { i.EdgesWhiteBase(); }));
}
