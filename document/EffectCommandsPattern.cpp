// Pattern, blinds and button commands; random-polygon and polygon-mosaic
// commands; light-diffusion commands. Each opens its settings dialog, runs one
// method and records one step.
//
// The dialogs hand back typed records (PatternValues.h, LightValues.h); a
// value the dialog leaves out counts as the one the dialog opens with.
#include "EffectCommandGroups.h"

#include "DialogRecord.h"
#include "LightValues.h"
#include "PatternValues.h"

#include "CFwImage.h"
#include "Numeric.h"
#include "ResourceIds.h"

#include <algorithm>

namespace {

using V = const DialogValues&;

// ---- Pattern ---------------------------------------------------------------------------

// The honeycombs' fixed ratio.
constexpr double kHoneycombRatio = 1.1;

// The colour's bytes as the methods take them.
struct Pattern : PatternCellValues {
    explicit Pattern(V v) : PatternCellValues(readRecord(v, PatternCellValues::opening())) {}
    BYTE r() const { return static_cast<BYTE>(red); }
    BYTE g() const { return static_cast<BYTE>(green); }
    BYTE b() const { return static_cast<BYTE>(blue); }
};

void discs(CFwImage& image, V v)
{
    const Pattern p(v);
    image.Discs(p.spacing, p.ratio(), p.r(), p.g(), p.b());
}

void spheres(CFwImage& image, V v)
{
    const Pattern p(v);
    image.Spheres(p.spacing, p.shading, p.brightness, p.ratio(), p.r(), p.g(), p.b(), p.light);
}

void patternedSpheres(CFwImage& image, V v)
{
    const Pattern p(v);
    image.PatternedSpheres(p.spacing, p.shading, p.brightness, p.ratio(), p.r(), p.g(), p.b(), p.light);
}

void raisedDiscs(CFwImage& image, V v)
{
    const Pattern p(v);
    image.RaisedDiscs(p.spacing, p.shading, p.brightness, p.ratio());
}

void patternedDiscs(CFwImage& image, V v)
{
    const Pattern p(v);
    image.PatternedDiscs(p.spacing, p.ratio(), p.r(), p.g(), p.b());
}

// The honeycombs take the radius as the cell size and the light at the
// centre; the colour still comes from the dialog, which hides its controls.
void honeycomb(CFwImage& image, V v)
{
    const Pattern p(v);
    image.Spheres(p.radius, p.shading, p.brightness, kHoneycombRatio, p.r(), p.g(), p.b(), 0);
}

void patternedHoneycomb(CFwImage& image, V v)
{
    const Pattern p(v);
    image.PatternedSpheres(p.radius, p.shading, p.brightness, kHoneycombRatio, p.r(), p.g(), p.b(), 0);
}

// ---- Button ---------------------------------------------------------------------------------

void buttonRelief(CFwImage& image, V v)
{
    const auto b = readRecord(v, ButtonReliefValues::openingFor(image.width, image.height));
    image.Button(b.edge, b.leftRight, b.topBottom);
}

// ---- Random polygons ---------------------------------------------------------------------

// The random-polygon dialog opens on the picture's size, the fineness range
// that follows it and the middle of that range.
RandomPolygonValues randomPolygonStart(const CFwImage& image)
{
    return RandomPolygonValues::start(image.width, image.height);
}

void startRandomPolygon(const CFwImage& image, DialogValues& v)
{
    writeRecord(randomPolygonStart(image), v);
}

// Cells across, n.
int cellsAcross(const CFwImage& image, V v)
{
    return readRecord(v, randomPolygonStart(image)).fineness;
}

// Cells down: n x h / w, truncated.
int cellsDown(const CFwImage& image, V v)
{
    if (image.width <= 0)
        return 0;
    return static_cast<int>(static_cast<long long>(cellsAcross(image, v)) * image.height / image.width);
}

// One step per cell and one per row of the step writer.
int randomPolygonRange(const CFwImage& image, V v)
{
    return cellsAcross(image, v) * cellsDown(image, v) + image.height;
}

template <void (CFwImage::*Tiles)(int, int)>
void randomPolygons(CFwImage& image, V v)
{
    (image.*Tiles)(cellsAcross(image, v), cellsDown(image, v));
}

// ---- Light diffusion ---------------------------------------------------------------------

// Whole degrees to radians: by the constant platform::kPi first, then by
// 1/180, so an angle lies just below its exact value (45 degrees gives
// 0.78539816339745).
double radians(int degrees)
{
    return static_cast<double>(degrees) * platform::kPi * (1.0 / 180.0);
}

// Its low byte is passed.
unsigned char threshold(int value)
{
    return static_cast<unsigned char>(value & 0xFF);
}

} // namespace

void appendPatternCommands(std::vector<EffectCommand>& rows)
{
    // Patterns.
    rows.push_back(dialogRow(ID_PATTERN_DISC, "円板", {"CPatternDlg", 0}, discs));
    rows.push_back(dialogRow(ID_PATTERN_SPHERE, "球", {"CPatternDlg", 1}, spheres));
    rows.push_back(dialogRow(ID_PATTERN_SPHERE_FIGURED, "柄入りの球", {"CPatternDlg", 2}, patternedSpheres));
    rows.push_back(dialogRow(ID_PATTERN_RAISED_ROUND, "丸く盛上げる", {"CPatternDlg", 3}, raisedDiscs));
    rows.push_back(dialogRow(ID_PATTERN_DISC_FIGURED, "柄入りの円板", {"CPatternDlg", 4}, patternedDiscs));
    rows.push_back(dialogRow(ID_PATTERN_HONEYCOMB, "蜂の巣", {"CPatternDlg", 5}, honeycomb));
    rows.push_back(dialogRow(ID_PATTERN_HONEYCOMB_FIGURED, "柄入りの蜂の巣", {"CPatternDlg", 6}, patternedHoneycomb));

    // Blinds: the vertical ones run the dialog's mode 1, the horizontal ones
    // mode 0; the mode picks the method. The single diagonals close with a
    // half-width bracket.
    const EffectMethod blinds = [](CFwImage& i, V v) { applyBlinds(i, v.mode, readRecord<BlindsValues>(v)); };
    rows.push_back(dialogRow(ID_BLINDS_VERTICAL, "ブラインド（縦方向）", {"CBlindsDlg", 1}, blinds));
    rows.push_back(dialogRow(ID_BLINDS_HORIZONTAL, "ブラインド（横方向）", {"CBlindsDlg", 0}, blinds));
    rows.push_back(dialogRow(ID_BLINDS_LEFT_DIAGONAL, "ブラインド（左斜め)", {"CBlindsDlg", 2}, blinds));
    rows.push_back(dialogRow(ID_BLINDS_RIGHT_DIAGONAL, "ブラインド（右斜め)", {"CBlindsDlg", 3}, blinds));
    rows.push_back(dialogRow(ID_BLINDS_CROSS, "ブラインド（縦横）", {"CBlindsDlg", 4}, blinds));
    rows.push_back(dialogRow(ID_BLINDS_BOTH_DIAGONALS, "ブラインド（両斜め）", {"CBlindsDlg", 5}, blinds));

    rows.push_back(dialogRow(ID_DEFORM_BUTTON, "ボタン", {"CButtonReliefDlg", 0}, buttonRelief));

    // Random polygons: the dialog is handed the picture's size and the
    // fineness range; the progress counts the cells.
    EffectCommand triangles = dialogRow(ID_MOSAIC_RANDOM_TRIANGLES, "ランダムな三角形", {"CRandomPolygonDlg", 0},
                                        randomPolygons<&CFwImage::RandomTriangles>);
    EffectCommand quadrilaterals = dialogRow(ID_MOSAIC_RANDOM_RECTANGLES, "ランダムな四角形", {"CRandomPolygonDlg", 1},
                                             randomPolygons<&CFwImage::RandomRectangles>);
    for (EffectCommand* row : {&triangles, &quadrilaterals}) {
        row->dialogStart = startRandomPolygon;
        row->progressRange = randomPolygonRange;
        rows.push_back(*row);
    }

    // Regular polygons.
    const EffectMethod polygons = [](CFwImage& i, V v) {
        applyPolygonMosaic(i, v.mode, readRecord<PolygonMosaicValues>(v));
    };
    rows.push_back(dialogRow(ID_MOSAIC_TRIANGLE, "正三角形", {"CPolygonMosaicDlg", 0}, polygons));
    rows.push_back(dialogRow(ID_MOSAIC_DIAMOND, "ひし形", {"CPolygonMosaicDlg", 1}, polygons));
    rows.push_back(dialogRow(ID_MOSAIC_HEXAGON, "正六角形", {"CPolygonMosaicDlg", 2}, polygons));

    // Light diffusion: the names differ from the menu texts.
    rows.push_back(dialogRow(ID_LIGHT_DIFFUSE_LINE, "光の拡散（ライン）", {"CLineLightDlg", 0}, [](CFwImage& i, V v) {
        const auto l = readRecord<LineLightValues>(v);
        i.LightLine(l.radius, radians(l.angle), threshold(l.threshold));
    }));
    rows.push_back(dialogRow(ID_LIGHT_DIFFUSE_CROSS, "光の拡散（クロス）", {"CCrossLightDlg", 0}, [](CFwImage& i, V v) {
        const auto l = readRecord<CrossLightValues>(v);
        i.LightCross(l.radius, radians(l.angle1), radians(l.angle2), threshold(l.threshold));
    }));
    rows.push_back(dialogRow(ID_LIGHT_DIFFUSE_SNOW, "光の拡散（スノー）", {"CSnowLightDlg", 0}, [](CFwImage& i, V v) {
        const auto l = readRecord<SnowLightValues>(v);
        i.LightSnow(l.radius, radians(l.angle1), radians(l.angle2), radians(l.angle3), threshold(l.threshold));
    }));
    rows.push_back(dialogRow(ID_LIGHT_DIFFUSE_CLOUD, "光の拡散（クラウド）", {"CCloudDlg", 0}, [](CFwImage& i, V v) {
        const auto l = readRecord<CloudLightValues>(v);
        i.LightCloud(l.radius, threshold(l.threshold));
    }));
}
