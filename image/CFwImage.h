// CFwImage: the one image class of the three programs.
//
// Rules every method follows (a method's own comment says only what differs):
//
// Planes. An image holds up to four planes of identical layout: backPixels (the
//   background, the input of every effect), dispPixels (the display: what is
//   drawn, saved and recorded in the history, and what effects write),
//   overPixels (the over plane) and maskPixels (per byte the weight 0..255 of the
//   over plane). A plane holds height rows of strideFor(width) bytes, row 0 the
//   BOTTOM row of the picture, pixel x of a row at x * 3 in the order blue,
//   green, red. The stride - 3 * width fill bytes at a row's end take part in no
//   pixel arithmetic; planes allocated zero-filled have zero fill bytes.
// Sizes. Operations that set a new width or height reallocate only the plane
//   they write; the others keep the size they were allocated for (each Plane
//   knows it). Wherever a method needs a plane of the current size, a plane of
//   another size counts as absent (hasPlane()).
// Display recomposition. display = (back * (255 - mask) + over * mask) / 255 per
//   byte, the quotient truncated.
// Numbers. Doubles become bytes or ints only through platform::toByte and
//   platform::truncToInt (truncation toward zero, NaN -> 0, clamped). Results
//   are clamped to 0..255 before they are stored. Random draws come from the
//   one shared generator, platform::sharedRandom(), seeded 0 by each effect
//   that draws before its first draw.
// Row step. Every method that walks the whole picture row by row performs the
//   row step of platform/RowHost.h at the start of each row (progress + 1, events
//   delivered, frame disabled, wait cursor); only WriteRawImageFile enables the
//   frame again and ends the progress display. Passes a method calls unstepped
//   run without it. Methods that can be cancelled use the busy-poll frame
//   instead (pollRows): events delivered and the busy flag read before each
//   row, with no progress step, frame or cursor change; once the flag is
//   cleared they show "処理を中止しました。" and report failure, keeping the rows
//   already written.
// Failures. Methods that read files validate everything before they change the
//   image and leave it untouched on failure (they return false).
#pragma once

#include "Plane.h"

#include "Geometry.h"
#include "RowHost.h"
#include "Ik5.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {
class DrawContext;
class PolygonRegion;
}

using BYTE = std::uint8_t;

// A picture file that cannot be opened or read.
class FileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CFwImage;

// Per-program variants of the image class, set once at start-up by a program.
struct ImageTraits {
    // bytesPerPixel after Reset: 0, or 3 in the filter program.
    short resetBytesPerPixel = 0;
    // The last step of CFwImage::Painting for one row of bytes: from the
    // window's rank values and the background bytes to the display bytes.
    // Null: the shared contrast blend; the filter program stores the rank
    // values themselves.
    void (*paintingRow)(const BYTE* ranked, const BYTE* own, BYTE* out, std::size_t bytes) = nullptr;

    // The program's own build of CFwImage::UnsharpMask; null: the shared one.
    bool (*unsharpMask)(CFwImage& image, const short* kernel, int n, int divisor, float k) = nullptr;

    // The cut-out program's build. ResizeBilinear runs its rows without the
    // progress part of the row step (no progress shown or stepped).
    bool resizeWithoutProgress = false;
    // The solid-colour constructor fills the background only; no display.
    bool solidColourBackgroundOnly = false;
    // WriteRawImageFile delivers events before each row and does nothing else
    // of the row step: no progress, the frame left as it is.
    bool rawWriteEventsOnly = false;
};
ImageTraits& imageTraits();

class CFwImage {
public:
    CFwImage();
    // A solid-colour picture: background and display filled with (blue, green,
    // red) = the low bytes of the arguments; named "ベタ画像".
    CFwImage(int width, int height, int red, int green, int blue);
    virtual ~CFwImage();
    CFwImage(const CFwImage&) = delete;
    CFwImage& operator=(const CFwImage&) = delete;

    // Sets every member to its empty value; frees nothing (only the
    // constructors call it).
    void Reset();

    // ---- Composition and mask operations ----------------------------------
    void Compose();
    void FillMask(BYTE value);
    void SetMaskGradientV(int rowA, int rowB, BYTE valueA, BYTE valueB);
    void SetMaskGradientH(int colA, int colB, BYTE valueA, BYTE valueB);
    void InvertMask();
    // Inside bounds (row 0 = bottom, both ends included): the over plane where
    // overRegion holds the pixel, else the centred source picture where
    // sourceRegion holds it, else the background. Always true.
    bool ComposeRegions(const platform::PolygonRegion* overRegion, const platform::PolygonRegion* sourceRegion,
                        const platform::Rect* bounds, const BYTE* sourceRows, int sourceWidth, int sourceHeight);

    // ---- Plane copies, fills, frees and tests -----------------------------
    // A copy does nothing when its source is absent; the target takes the
    // source's size. Change flags are left alone.
    void CopyDispToBack();
    void CopyDispToOver();
    void CopyDispToMask();
    void CopyOverToDisp();
    void CopyOverToBack();
    void CopyBackToMask();
    void CopyBackToOver();
    // Sets width and height and copies height * stride bytes of rows (laid out
    // as a plane) into a new display.
    void SetDisp(int width, int height, const BYTE* rows);
    void FillBack(BYTE blue, BYTE green, BYTE red);
    void FreeBack();
    void FreeOver();
    void FreeMask();
    bool IsBackEmpty() const { return !hasPlane(backPixels); }
    bool IsOverEmpty() const { return !hasPlane(overPixels); }
    bool IsMaskEmpty() const { return !hasPlane(maskPixels); }
    bool IsDispEmpty() const { return !hasPlane(dispPixels); }

    // ---- Drawing -----------------------------------------------------------
    // Zooms are single-precision; sizes on the target are trunc(size * zoom).
    // A picture is scaled by nearest-lower sampling: target pixel (x, y), y from
    // the bottom, shows plane pixel (trunc(x / zoom), trunc(y / zoom)) when the
    // picture is reduced, and the pixel (x * width / dw, y * height / dh) when it
    // is enlarged. Each method builds one block and hands it to the target in
    // one piece; a plane that is absent (or of another size) draws nothing.
    // The display methods first recompose the display when the mask or the over
    // plane changed and background, over plane and mask are all present.
    void Draw(platform::DrawContext& dc, float zoom);
    void DrawBack(platform::DrawContext& dc, float zoom);
    void DrawMask(platform::DrawContext& dc, float zoom);
    void DrawOver(platform::DrawContext& dc, float zoom);
    // The part of the picture scaled by zoom (placed at the target's origin)
    // that lies inside rect, in target pixels; at zoom 1.0 rect is in picture
    // pixels, y downwards.
    void DrawVisiblePart(platform::DrawContext& dc, platform::Rect rect, float zoom);
    // The part of the over plane inside rect, one to one at rect's position.
    void DrawOverVisiblePart(platform::DrawContext& dc, platform::Rect rect);
    // A block of the display copied to the target's top-left corner; rect.top
    // and rect.bottom count plane rows from the picture's bottom row. Parts of
    // the block outside the picture are white.
    void DrawPart(platform::DrawContext& dc, platform::Rect rect);
    platform::Rect GetRect() const { return {0, 0, width, height}; }

    // ---- Raw image files ---------------------------------------------------
    // 32-bit width, 32-bit height, then the display's rows as in memory. Writes
    // with the row step, then enables the frame and ends the progress display
    // on every path. False (file untouched) without a display of the current
    // size; false when the file cannot be replaced or written (no partial file
    // is left behind).
    bool WriteRawImageFile(const char* path);
    // Read a raw image file into a new display (or background). Validated first
    // (a regular file, 1 <= width <= 30000, 1 <= height <= 30000, the file
    // exactly as long as its header and rows); on failure the image is
    // unchanged.
    bool ReadRawImageFile(const char* path);
    bool ReadRawImageFileToBack(const char* path);
    // The width or height field of a raw image file; -1 when it cannot be read.
    static int ReadRawImageFileWidth(const char* path);
    static int ReadRawImageFileHeight(const char* path);
    // Header-less scratch copy of the background rows, with the row step.
    bool WriteBackRows(const char* path);
    // Reads such a copy back into the existing background, which must have the
    // current size; the file must hold all its rows.
    bool ReadBackRows(const char* path);
    // Deletes the file when it exists; false only when it exists and cannot be
    // deleted.
    static bool RemoveFile(const char* path);

    // ---- Picture files -----------------------------------------------------
    // Opens through the picture library reach the display; a failed open
    // leaves the image without a display and otherwise as it was. Saves write
    // the whole plane through a temporary file, so a failed save leaves the
    // target as it was. saveType: 0 JPEG, 1 BMP, 2 PNG, 3 TIFF. The direct BMP
    // readers take uncompressed bottom-up 8- or 24-bit files only, validate
    // the whole file first and change nothing when it is refused; a file that
    // cannot be opened or read throws FileException.
    bool OpenImageFile(const char* path);
    // Upright: a photo's orientation tag (a phone's picture held sideways) is
    // applied, so that the display holds the picture as it is meant to be
    // seen; AsStored takes the rows as the file holds them.
    enum class Orientation { AsStored, Upright };
    bool OpenImageFile24(const char* path, Orientation orientation = Orientation::AsStored);
    // Why the last of these opens failed: the message a caller shows. A
    // picture too large for the programs and one the memory left cannot hold
    // have texts of their own that say so; any other failure (a damaged or
    // foreign file) is told with the caller's text `otherwise`.
    std::string OpenFailureText(const std::string& otherwise) const;
    bool SaveFile(const char* path, int saveType);
    bool SaveOverFile(const char* path, int saveType);
    bool SaveMaskFile(const char* path, int saveType);
    bool SaveJpeg(const char* path);
    void OpenBmp(const char* path);
    void LoadOverBmp(const char* path);
    bool LoadMaskBmp(const char* path);
    bool MergeMaskBmp(const char* path, bool keepDarker);
    // Releases a picture still held from a picture-file operation.
    void ReleaseDib();
    // The picture held after a cancelled or failed save or a cancelled load.
    platform::HIK5PICTURE dibHandle = nullptr;
    // What the last open through the picture library ran into.
    platform::Ik5LoadFailure openFailure;

    // ---- Polygon-region tools ----------------------------------------------
    // The region and the box are in plane coordinates (row 0 = bottom row; a
    // caller holding picture points builds them from (x, height - 1 - y)). The
    // box (right and bottom exclusive) is clipped in place to the picture; the
    // display becomes a fresh copy of the background; then the rows of the box
    // are scanned, each after a cancel poll (platform::pollContinue(); no
    // progress step, no frame or cursor change), and a pixel belongs to the
    // region by the region's span rule. Mosaics test only their grid points
    // and then paint the whole tile, clipped to the picture. When nothing is
    // left to scan (empty box, tile or step below 1, spread below 1, sigma not
    // above 0) the scan is skipped and the result is true. False after a
    // cancel (planes as far as they got), and false with nothing changed
    // without a region, a box or a background of the current size.
    //
    // Tiles of a x b on the grid left, left + a, ... by top, top + b, ...,
    // each filled with its mean colour (integer mean over its pixels inside
    // the picture). One poll per row of tiles.
    bool RegionMosaic(const platform::PolygonRegion* region, platform::Rect* box, int a, int b);
    // The same tiles with gaps c x d kept as background; every other row of
    // tiles (step b + d) starts half a tile further left.
    bool RegionMosaicShifted(const platform::PolygonRegion* region, platform::Rect* box, int a, int b, int c, int d);
    // Region pixels := colour, a COLORREF 0x00BBGGRR.
    bool RegionFillColor(const platform::PolygonRegion* region, platform::Rect* box, std::uint32_t colour);
    // Region pixels := 255 - background, per channel.
    bool RegionInvert(const platform::PolygonRegion* region, platform::Rect* box);
    // Region pixels := the mean background colour of the region inside the
    // box (two scans); a region without pixels in the box paints nothing.
    bool RegionFillBestColor(const platform::PolygonRegion* region, platform::Rect* box);
    // Raised tiles of a x b with a bevel c wide, lit by light = mean + d and
    // dark = mean - e (d, e as signed 16-bit values); every (y / b) mod f-th
    // row of tiles starts (a / f) further left per step. f below 1 paints
    // nothing.
    bool RegionBrickMosaic(const platform::PolygonRegion* region, platform::Rect* box, int a, int b, int c, int d,
                           int e, int f);
    // Each region pixel takes a background pixel displaced by up to a / 2 in
    // each direction (two random draws per region pixel, generator seeded 0).
    bool RegionSpray(const platform::PolygonRegion* region, platform::Rect* box, int a);
    // Separable Gaussian blur of the box (taps within 3 sigma, taps outside
    // the picture left out of the weight; a quotient a hair below a whole
    // number counts as that number, so flat areas keep their value), kept
    // inside the region. Afterwards the background holds the whole box blurred.
    bool RegionBlur(const platform::PolygonRegion* region, platform::Rect* box, double sigma);
    bool RegionBlurHorizontal(const platform::PolygonRegion* region, platform::Rect* box, double sigma);
    bool RegionBlurVertical(const platform::PolygonRegion* region, platform::Rect* box, double sigma);
    // Over plane := the colour everywhere, display := the background; then for
    // every region pixel of the box: display := the colour, over := the
    // background pixel.
    bool CutOutRegion(const platform::PolygonRegion* region, platform::Rect* box, int red, int green, int blue);

    // ---- Colour adjustments ------------------------------------------------
    // Background -> display, with the row step; nothing happens without a
    // background of the current size. Integer shifts add the low 16 bits of an
    // argument as a signed 16-bit sum and clamp it.
    void ChangeRGB(int red, int green, int blue);
    void ChangeBrightness(int value);
    void ChangeHSB(short hue, short sat, short bri);
    // Does not read the background.
    void FillDisp(int red, int green, int blue);
    // channel 0 all three, 1 red, 2 green, 3 blue; unselected channels keep
    // the display's bytes, another channel writes nothing. Evaluated in single
    // precision; a vanishing input range becomes a step at inLow.
    void Levels(float outLow, float outHigh, float inLow, float inHigh, int channel);
    // 255 * (v / 255)^(1 / gamma) per channel; a gamma of 0 takes 1 / gamma as
    // +infinity instead of dividing by zero.
    void Gamma(double red, double green, double blue);
    void Invert();
    // Grey value added as (0.11 B + 0.59 G) + 0.30 R.
    void Grayscale();
    // levels < 1 copies the background.
    void Posterize(int levels);
    void TwoTone(int threshold);
    // Over-plane operations, no row step; without an over plane of the
    // current size the first four families show their message and change
    // nothing. Each sets overChanged.
    void ChangeOverRGB(short red, short green, short blue);
    void ChangeOverCyan(int c);
    void ChangeOverMagenta(int m);
    void ChangeOverYellow(int y);
    void ChangeOverCMY(int c, int m, int y);
    void ChangeOverHSB(short hue, short sat, short bri);
    // Mean colour matching; a picture without pixels is left alone.
    void ColorOverAverage(BYTE red, BYTE green, BYTE blue);
    void ColorAverage(BYTE red, BYTE green, BYTE blue);
    void ChangeCMY(int cyan, int magenta, int yellow);
    // With the row step.
    void LightenOverWithBack();
    // Counts the display's pixels per channel value (256 entries each);
    // composes the display first when it is absent. All counters are zero
    // when no display can be had.
    void Histogram(int* red, int* green, int* blue);

    // ---- Geometry and tilings ----------------------------------------------
    // Background -> display, with the row step (except ResizeNearest); the
    // background keeps its size. Nothing happens without a background of the
    // current size; the resizes refuse a new size below 1.
    void FlipVertical();
    void FlipHorizontal();
    void FlipBoth();
    void Rotate180();
    void RotateRight();
    void RotateLeft();
    void ResizeBilinear(int newWidth, int newHeight);
    void ResizeNearest(int newWidth, int newHeight);
    // Box mean that skips background pixels of the colour ignore (0x00BBGGRR).
    void ShrinkSmooth(int newWidth, int newHeight, std::uint32_t ignore);
    void MirrorHalfH();
    void MirrorHalfV();
    void MirrorHalfBoth();
    // n < 1, or a reduced copy smaller than one pixel, copies the background.
    void TileReducedTranslucent(int n);
    void TileReducedKaleidoscope(int n);
    void TileReducedWoven(int n);

    // ---- Cell mosaics, light effects, blinds, button and frame ------------
    // Effect frame as beginEffect(); a radius or period below 1 changes nothing.
    // The cell mosaics advance the progress bar once per row of cells (by the
    // cell spacing or half of it) and paint only their cells, so other pixels
    // keep the display's content.
    // Beads: staggered domes on a grid of 2 * radius, mean + light at the
    // centre, darker by shade per pixel of distance; squareness widens the
    // painted disc into the corners of the cell. BeadsDouble lays an
    // unstaggered layer of plain domes first.
    void Beads(int radius, double light, double shade, int squareness);
    void BeadsDouble(int radius, double light, double shade, int squareness);
    // Flat squares of the mean colour, then flat discs between them.
    void CircleMosaic(int radius, int squareness);
    // Diamond pyramids in two passes; the second pass runs downward (Up) or
    // upward (Down) over rows radius apart, deciding which diamonds lie on top.
    void CrystalUp(int radius, double light, double shade);
    void CrystalDown(int radius, double light, double shade);
    // Every square cell shaded by the height profile of type 1..12 (other
    // types: flat cells).
    void Weave(int radius, double light, double shade, int type);
    // Source pixels (a channel >= threshold) raise the display to their light
    // over the disc of the radius, or along lines at the angles (radians).
    void LightCloud(int radius, unsigned char threshold);
    void LightLine(int radius, double angle, unsigned char threshold);
    void LightCross(int radius, double angle1, double angle2, unsigned char threshold);
    void LightSnow(int radius, double angle1, double angle2, double angle3, unsigned char threshold);
    // A light of the colour centred at column cx, row cy (from the bottom):
    // solid within inner, fading into the picture until outer.
    void AddLightSphere(int cx, int cy, int outer, int inner, BYTE red, BYTE green, BYTE blue);
    void AddLightCrossLaser(int cx, int cy, int outer, int inner, BYTE red, BYTE green, BYTE blue);
    // Saw-tooth brightness slats of period a. The two-pattern blinds write the
    // first pattern into the background (which the caller discards) and step
    // the progress bar twice per row.
    void BlindsVertical(int a, double s);
    void BlindsHorizontal(int a, double s);
    void BlindsLeftDiagonal(int a, double s);
    void BlindsRightDiagonal(int a, double s);
    void BlindsGrid(int a, double s1, double s2);
    void BlindsBothDiagonals(int a, double s1, double s2);
    // Edge bands a wide: left + b, right - b, top + c, bottom - c.
    void Button(int a, int b, int c);
    // A border of the colour, f wide at the left and bottom, f - 1 at the
    // right and top.
    void PictureFrame(int f, BYTE red, BYTE green, BYTE blue);

    // ---- Painting, colour gradients, fade-outs and colour filters ---------
    // Colours given as a COLORREF are 0x00BBGGRR (red in the low byte).
    //
    // Painting: each channel of each pixel from the rank-th smallest value E of
    // the (2r+1) x (2r+1) window round it (rank 0 the darkest), pushed away from
    // E by the difference F = |D - E| to the pixel's own value D:
    // v = (1 - F / 15) * E + D * F / 15, clamped. A window position outside the
    // picture takes, in this order, the position mirrored through the centre,
    // left-right or up-down; with none of them inside, the pixel itself. The
    // filter program replaces the last step through imageTraits().paintingRow.
    // rank >= (2r+1)^2 (or a negative radius or rank) does nothing at all.
    void Painting(int radius, int rank);
    // Sorts data[first..last] ascending in place (Hoare partition, middle
    // pivot); nothing when first >= last. Shared by the neighbourhood filters.
    static void QuickSortBytes(unsigned char* data, int first, int last);

    // Colour gradients: the mix M of colour1 (at the start edge or the point)
    // and colour2 laid over the grey value Y of each pixel; black base
    // V = M * Y / 255, white base V = 255 - M' * (255 - Y) / 255 with M' mixed
    // from the inverted colours. Linear forms: weights (L - t) * bias and
    // t * (1 - bias) over their truncated sum (a sum truncated to 0 uses the
    // exact sum; with both weights 0 the mix of the neighbouring position).
    // Forms round (cx, cy): M = (colour2 * e + colour1 * (R - e)) / R with
    // e = distance / bias and R the largest distance (at least 1). Note the
    // argument order: the end colour first.
    void GradientLeftToRightBlackBase(std::uint32_t colour2, std::uint32_t colour1, double bias);
    void GradientLeftToRightWhiteBase(std::uint32_t colour2, std::uint32_t colour1, double bias);
    void GradientTopToBottomBlackBase(std::uint32_t colour2, std::uint32_t colour1, double bias);
    void GradientTopToBottomWhiteBase(std::uint32_t colour2, std::uint32_t colour1, double bias);
    void GradientCircleBlackBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias);
    void GradientCircleWhiteBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias);
    // Distance from column cx; cy is not read.
    void GradientCentreSidewaysBlackBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias);
    void GradientCentreSidewaysWhiteBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias);
    // Distance from row cy; cx is not read.
    void GradientCentreUpDownBlackBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias);
    void GradientCentreUpDownWhiteBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias);
    // Squares round (cx, cy): distance max(|cx - x|, |cy - y|).
    void GradientFromPointBlackBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias);
    void GradientFromPointWhiteBase(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias);

    // Fade-outs: the pixel's own colour blended into colour2 toward one edge
    // (weights and divisor as the linear gradients) or from (cx, cy) toward
    // the corners (as the circle gradient). colour1 is not read.
    void FadeOutRight(std::uint32_t colour2, std::uint32_t colour1, double bias);
    void FadeOutLeft(std::uint32_t colour2, std::uint32_t colour1, double bias);
    void FadeOutDown(std::uint32_t colour2, std::uint32_t colour1, double bias);
    void FadeOutUp(std::uint32_t colour2, std::uint32_t colour1, double bias);
    void FadeOutCircumference(std::uint32_t colour2, std::uint32_t colour1, int cx, int cy, double bias);

    // Colour filters. Two colours: each channel (c1 * Y + c2 * (255 - Y)) / 255
    // of the pixel's grey Y, light pixels toward the first colour.
    void TwoColorFilter(BYTE r1, BYTE g1, BYTE b1, BYTE r2, BYTE g2, BYTE b2);
    // Every pixel turned to one hue angle (degrees; 0 blue, 90 red), keeping
    // its grey value and the strength of its colour.
    void SingleHueFilter(short hue);
    // Pattern pixels take the colour, the others keep the background
    // (x the column, y the stored row): rows y odd; columns x odd; x or y odd;
    // x + y even; x and y odd.
    void ColorFilterStripeHorizontal(std::uint32_t colour);
    void ColorFilterStripeVertical(std::uint32_t colour);
    void ColorFilterHigh(std::uint32_t colour);
    void ColorFilterMedium(std::uint32_t colour);
    void ColorFilterLow(std::uint32_t colour);

    // ---- Tiles, glass, piles and roll -------------------------------------
    // Raised tiles of tileWidth x tileLength with the mean colour of the
    // background under them. Bands of tiles along the rows (horizontal feed) or
    // the columns (vertical feed); band k starts (k mod stagger) stagger-ths of
    // a tile back. The progress advances once per band, by the amount each
    // method states. Tile sizes or a stagger below 1 leave the picture as it is.
    //
    // Chocolate bar: face of the integer mean, lit (mean + light) on the left
    // and top bevel of width bevel, shaded (mean - shade) on the right (one
    // column more) and bottom, each clamped; bevels may reach over the tile's
    // neighbours and are painted tile by tile in band order. Progress: + tile
    // length per band (horizontal), + trunc(tileWidth * height / width) per band
    // (vertical).
    void ChocolateBarHorizontalFeed(int tileWidth, int tileLength, int bevel, short light, short shade, int stagger);
    void ChocolateBarVerticalFeed(int tileWidth, int tileLength, int bevel, short light, short shade, int stagger);
    // Cylinder: trunc(mean + light - off * shade) with off the distance from the
    // tile's centre column (shadeAcross) or centre row. One band more than the
    // picture needs. Progress: + tile length per band (horizontal), +
    // trunc(height / (width div tileWidth)) per band, 0 when the tile is wider
    // than the picture (vertical).
    void CylinderHorizontalFeed(int tileWidth, int tileLength, double light, double shade, bool shadeAcross,
                                int stagger);
    void CylinderVerticalFeed(int tileWidth, int tileLength, double light, double shade, bool shadeAcross,
                              int stagger);

    // Glass: every display pixel copies the background pixel at an offset
    // (dy, dx), trying (y + dy, x + dx), (y - dy, x + dx), (y + dy, x - dx),
    // (y - dy, x - dx) in turn; with none inside the pixel is left as it was.
    // Offsets trunc(size * sin(row)) and trunc(size * sin(column)).
    void CutGlass(int size);
    // Row offset only: whole rows replaced by other rows.
    void CutGlassHorizontal(int size);
    // Column offset only.
    void CutGlassVertical(int size);
    // Random offsets (two draws per pixel) growing across each block of a rows
    // and a columns. a below 1 leaves the picture as it is.
    void BlockGlass(int a);

    // Piles: bands of t rows (left/right members) or t columns (top/bottom
    // members) cut into runs of random length below L; along a run the ramp
    // index k grows by one per pixel from the end the table of the members
    // names, and each channel becomes source + k * s (gloss != 0) or
    // source - k * s (gloss == 0). The piles take one source colour per run
    // from the band's first row or column, the brightness piles each pixel's
    // own. The progress advances by t per band. L below 2 or t below 1 leave
    // the picture as it is.
    void PileLeftToRight(int L, double s, int t, int gloss);
    void PileRightToLeft(int L, double s, int t, int gloss);
    void PileTopToBottom(int L, double s, int t, int gloss);
    void PileBottomToTop(int L, double s, int t, int gloss);
    void BrightnessPileLeftToRight(int L, double s, int t, int gloss);
    void BrightnessPileRightToLeft(int L, double s, int t, int gloss);
    void BrightnessPileTopToBottom(int L, double s, int t, int gloss);
    void BrightnessPileBottomToTop(int L, double s, int t, int gloss);

    // Roll: the picture wrapped round a cylinder of radius R = trunc(width /
    // 2pi) (height for the vertical roll), seen from the front; the width
    // (height) becomes 2R and the display is replaced by a plane of that size,
    // the background keeps its size. Shading k darkens by k per pixel of depth,
    // a turns the cylinder by a pixels. A picture too small for R >= 1 (under 7
    // pixels) or a negative a leave the picture as it is.
    void RollHorizontal(double k, int a);
    void RollVertical(double k, int a);

    // ---- Printed matter, oil painting, sprays, metal, glow, gyotaku ---------
    // Colours are COLORREF values 0x00BBGGRR. Random draws: the shared
    // generator, seeded 0 at the start of each method that draws.
    //
    // Halftone screens (effects/Halftone.cpp). Ordered screens: light where the
    // grey (or channel) exceeds matrix[(y mod a) * a + x mod a]; a matrix of a
    // x a ints, nothing changes when it is null or a < 1. Diffusion screens
    // read the display as already printed (enter with display = background),
    // screen rows and columns 2 .. size - 3, step the progress once per
    // screened row (three passes for the per-channel screens), then copy the
    // two-pixel border band from two rows / columns inward; a side below 4
    // pixels keeps its band as it is. Two-colour screens take the dark ink
    // first.
    void HalftoneMonoOrdered(int* matrix, int a);
    void HalftoneColorOrdered(int* matrix, int a);
    void HalftoneSingleColorOrdered(int* matrix, int a, std::uint32_t colour);
    void HalftoneTwoColorOrdered(int* matrix, int a, std::uint32_t colour2, std::uint32_t colour1);
    void HalftoneMonoDiffusion();
    void HalftoneColorDiffusion();
    void HalftoneSingleColorDiffusion(std::uint32_t colour);
    void HalftoneTwoColorDiffusion(std::uint32_t colour2, std::uint32_t colour1);
    void HalftoneMonoThreeLevel();
    void HalftoneColorThreeLevel();
    void HalftoneSingleColorThreeLevel(std::uint32_t colour);
    void HalftoneTwoColorThreeLevel(std::uint32_t colour2, std::uint32_t colour1);

    // Oil painting and line mosaics (effects/OilPainting.cpp). Each pixel takes
    // the colour of the most frequent brightness class (trunc(grey) /
    // roughness) of its (2r + 1)^2 window, ties to the class seen first in
    // window order (rows upward, then columns), its first sample's colour; no
    // repeated class keeps the centre pixel. Window reads outside the picture
    // are mirrored through the centre pixel (and clamped on pictures smaller
    // than the window). 3 x height progress steps. A radius below 0 counts as
    // 0 (a copy), a roughness below 1 as 1.
    void OilPainting(int radius, int roughness);
    // Bands of t rows (columns) cut into runs of rand() mod L, each run painted
    // with the colour of its first pixel in the band's first row (column); a
    // band's first run takes a random column (row) up to its length. Progress
    // + t per band. L below 2 counts as 2 and t below 1 as 1, so every band
    // ends.
    void LineMosaicHorizontal(int L, int t);
    void LineMosaicVertical(int L, int t);

    // Sand paintings and sprays (effects/SandSpray.cpp). Each pixel draws
    // d = rand() mod R - R / 2 (two draws where it needs two offsets) and reads
    // the first in-picture candidate of its offset mirrored by row, column,
    // both; without one it is left unchanged (the sand paintings on white /
    // black paint white / black). A reach R below 1 counts as 1.
    void SandPainting(int R);
    void SandPaintingOnWhite(int R, std::uint32_t colour);
    void SandPaintingOnBlack(int R, std::uint32_t colour);
    void SprayUniform(int R);
    void SprayHorizontal(int R);
    void SprayVertical(int R);
    void SprayRisingRight(int R);
    void SprayRisingLeft(int R);
    void SprayAtAngle(int R, int angle);
    void SprayMoveLeftToRight(int R);
    void SprayMoveRightToLeft(int R);
    void SprayMoveTopToBottom(int R);
    void SprayMoveBottomToTop(int R);
    // Reach growing from 0 at the centre (point) to full at the farthest
    // corner; a full distance of 0 leaves every pixel as it is.
    void SprayMoveFromCentre(int R);
    void SprayMoveFromPoint(int R, int px, int py);

    // Metal and illustration (effects/MetalIllustration.cpp): the zig-zag tone
    // curve (255 - ((36 - |i mod 73 - 36|) * a) / 10) mod 256.
    // MetallizeGray turns the background grey in place first.
    void MetallizeGray(int a);
    void MetallizeColor(int a);
    void Illustration(int a, int effect);

    // Pearl, haze, dull, soft glow (effects/Glow.cpp): display A sprayed with
    // the radius, blurred six times in place with the 11 x 11 cone kernel
    // (B), then combined with A per pixel into the display; the over plane
    // and the background are freed. Nothing happens without a display.
    void Pearl(int radius);
    void SoftGlow(int radius);
    void Haze(int radius);
    void Dull(int radius);

    // The filter program's transparent gyotaku (effects/Gyotaku.cpp): the
    // colour diffusion halftone of the display, copied to the over plane and
    // blurred there `passes` times in place with the 11 x 11 cone kernel, then
    // display := display * (1 - t) + over * t. Leaves the background (the
    // picture before) and the over plane (the blurred halftone) in place.
    void TransparentGyotaku(int passes, double t);

    // ---- Kernel convolutions (effects/Convolution.cpp) ----------------------
    // A caller's n x n kernel (n odd; row i weights stored row y - D + i, column
    // j column x - D + j, D = (n - 1) / 2) summed per channel in 32 bits and
    // divided by the divisor, truncated. Interior pixels first, one row frame
    // per row (height - 2D rows); then the band of D pixels round the picture,
    // unstepped, its reads outside the picture mirrored about the edge pixel
    // (-1 reads 1). A picture narrower or lower than 2D has its whole band
    // swept once, upward and left to right, mirrored as often as needed (a
    // 1-pixel side repeats its one pixel). A null kernel, an even or
    // non-positive n or a divisor of 0 changes nothing.
    // Display := clamp(q).
    void Convolve(const short* kernel, int n, int divisor);
    // Display := clamp(255 - q).
    void ConvolveInverted(const short* kernel, int n, int divisor);
    // Over plane := clamp(q), stored at once, so later pixels read the new
    // values (the order of the passes is part of the result). Needs an over
    // plane of the current size; does nothing without one.
    void ConvolveOverInPlace(const short* kernel, int n, int divisor);
    // Display := clamp(trunc(p * (1 + k) - q * k)), p the background pixel, in
    // doubles. Busy-poll frame on the interior rows: false after a cancel, with
    // the interior rows done so far written and the band untouched. The
    // filter program installs its own build (ImageTraits::unsharpMask).
    bool UnsharpMask(const short* kernel, int n, int divisor, float k);
    // The unsharp mask in the given row frame; the shared build uses BusyPoll.
    enum class RowFrame { Progress, BusyPoll };
    bool unsharpMaskIn(RowFrame frame, const short* kernel, int n, int divisor, float k);

    // ---- Glass cells, hue gradients, shape mosaics, discs, random polygons --
    // Cells are polygons in stored coordinates (row 0 at the bottom) holding
    // the pixels of platform::PolygonRegion's rule (even-odd, the edge at the
    // lower row and the left edge in). The progress advances once per band of
    // cells by the amount each family states; pixels in no cell keep the
    // display's content. A side or length below the stated minimum leaves the
    // picture as it is.
    //
    // Glass cells a x b (a, b >= 1; hexagons b >= 2): per cell two polygons
    // refilled from the sorted channels gathered round the cell (positions
    // outside the picture mirrored through the cell origin, then left-right,
    // then up-down; with none inside, the nearest picture pixel), one in
    // rising, the other in falling order. Later cells overwrite earlier ones.
    // Progress + b per band.
    void GlassTriangles(int cellWidth, int cellLength);
    void GlassDiamonds(int cellWidth, int cellLength);
    void GlassHexagons(int cellWidth, int cellLength);
    // Diamond blocks (width >= 1, length >= 2) split into four faces at the
    // apex (apexX, apexY) of the block, each face brightening toward the apex.
    // Progress + length / 2 per band.
    void SquarePyramid(int blockWidth, int blockLength, int apexX, int apexY);

    // Hue gradients: each pixel keeps its grey value and colour strength and
    // is turned to the hue trunc(t * interval * 0.1 + base) degrees (0 blue,
    // 90 red), t running with the stored row, the column, x + y, x - y, the
    // distance from the centre (W / 2, H / 2) or the angle round it.
    void HueGradientHorizontal(int interval, int base);
    void HueGradientVertical(int interval, int base);
    void HueGradientLeftDiagonal(int interval, int base);
    void HueGradientRightDiagonal(int interval, int base);
    void HueGradientConcentric(int interval, int base);
    void HueGradientRotation(int interval, int base);
    // The rotation round the centre of each cell of the hexagon mosaic's
    // lattice (side >= 2), in that mosaic's bands and progress.
    void HueGradientHexagonRotation(int side, int interval, int base);
    // The COLORREF of (R, G, B) turned to the hue of the angle of (x, y) round
    // (cx, cy); reads no plane.
    static std::uint32_t HueRotatedColor(int interval, int base, int R, int G, int B, int cx, int cy, int x, int y);

    // Shape mosaics: cells of the triangular lattice of the side (>= 2) in
    // their mean colour; progress + trunc(0.87 * side) per band. The hexagon
    // lattice can leave pixels at the right edge in no cell.
    void TriangleMosaic(int side);
    void DiamondMosaic(int side);
    void HexagonMosaic(int side);
    // Discs and spheres in the hexagon cells (lattice one column wider),
    // radius side * ratio from each cell's centre. Discs and Spheres read the
    // background mean; the other three work on the display in place.
    void Discs(int side, double ratio, BYTE red, BYTE green, BYTE blue);
    void Spheres(int side, int shading, int brightness, double ratio, BYTE red, BYTE green, BYTE blue, int light);
    void RaisedDiscs(int side, int shading, int brightness, double ratio);
    void PatternedSpheres(int side, int shading, int brightness, double ratio, BYTE red, BYTE green, BYTE blue,
                          int light);
    void PatternedDiscs(int side, double ratio, BYTE red, BYTE green, BYTE blue);

    // Tiles between randomly jittered grid points of n x m cells (counts
    // below 1 count as 1), each in its mean colour; one progress step per
    // grid cell.
    void RandomTriangles(int n, int m);
    void RandomRectangles(int n, int m);
    // ---- Gaussian blurs, noise, medians, extremes, window filters, edges ---
    // Gaussian family (effects/GaussianBlur.cpp): a horizontal pass along each
    // stored row, the display copied into the background, then a vertical pass
    // along each column, both over the taps t = -R .. R (R = trunc(3 sigma)) of
    // weight exp(-t^2 / (2 sigma^2)) that lie inside the picture. The running
    // sums are not cleared between pixels: each pixel's sums start from the
    // previous pixel's unclamped quotient (0 at the start of a row or column),
    // so flat areas come out brighter. Afterwards the background holds the
    // horizontal result. A sigma not above 0 (or NaN) changes nothing.
    // GaussianBlur steps the progress once per row and once per column.
    void GaussianBlur(double sigma);
    // The same in the busy-poll frame, one poll per row and per column.
    bool GaussianBlurCancelable(double sigma);
    // Over plane := the background when absent; the vertical pass stores
    // trunc(over * (1 + k as float) - k * S / T), clamped, and carries that
    // integer; then every byte is moved by the difference between the
    // display's and the background's mean per channel. Busy-poll frame in each
    // of its five passes.
    bool GaussianUnsharpMask(double sigma, float k);

    // Noise dots, median, shake, extremes (effects/NoiseMedian.cpp). Steps,
    // dot sizes or roughness below 1, a negative radius or a shape outside
    // 0 .. 8 change nothing.
    void AddNoiseUniform(int red, int green, int blue, int stepX, int stepY, int dotWidth, int dotHeight);
    void AddNoiseRandom(int red, int green, int blue, int dotWidth, int dotHeight, int roughness);
    // 3 x 3 median per channel; the outermost rows and columns are not written.
    void RemoveNoise();
    // (pixel + the pixel at (x - dx, y + dy)) / 2; rows whose partner row lies
    // outside the picture are not written.
    void Shake(int dx, int dy);
    // Per-channel maximum (minimum) over the shape's offsets inside the
    // picture: 0 circle, 1 square, 2 diamond, 3 horizontal, 4 vertical,
    // 5 rising right, 6 rising left, 7 cross, 8 diagonal cross.
    void MaxBrightness(int r, int shape);
    void MinBrightness(int r, int shape);

    // Window filters with cancel (effects/WindowFilters.cpp), busy-poll frame.
    // Window entries outside the picture take the position mirrored through
    // the pixel, else in the column, else in the row, else the pixel itself.
    // A negative radius, a softness not above 0 (or NaN) change nothing and
    // report true.
    bool AdaptiveMedian(int r, double L);
    bool RemoveImpulseNoise(int r, double T);
    // ChangeHSB's arithmetic.
    bool ChangeHSBCancelable(short hue, short sat, short bri);

    // Whole-picture noise and diagonal edges (effects/EdgesNoise.cpp). The
    // noise moves every channel by exactly the amount, the sign flipped when
    // rand() mod |s| is odd (amount below 1 changes nothing). The edges compare
    // each pixel with the one a column right and a stored row up; the top row
    // and right column are not written.
    void NoiseColor(int amount);
    void NoiseGray(int amount);
    void EdgesBlackBase();
    void EdgesWhiteBase();
    // Edge grey 0.11 B + 0.59 G + 0.33 R; an edge where the greys differ by at
    // least the threshold.
    void EdgesShaded(int threshold, int offset);
    void EdgesInColor(int threshold, std::uint32_t colour);

    // Spray outline, own-colour edges, white spray (effects/SprayOutline.cpp),
    // on white. Offsets as the sprays; a radius below 1 changes nothing.
    void SprayOutline(int R, int c);
    void EdgesInOwnColor(int t);
    void SprayWhite(int R);

    // ---- Cut-out program: re-cut, crop to the outline, raw mask file ------
    // (effects/Cutout.cpp.) Region and box in plane coordinates as the region
    // tools take them; the box's right column and bottom row are not visited.
    // For every pixel of the box inside the picture: in the region, display :=
    // the colour and over := the background; outside it, display := the
    // background and over := the colour. No events, no poll; always true.
    // Without background, display and over plane of the current size nothing
    // changes.
    bool RecutInRegion(const platform::PolygonRegion* region, const platform::Rect* box, BYTE red, BYTE green,
                       BYTE blue);
    // The picture becomes the box's size (w = right - left, h = bottom - top):
    // a new display (zero-filled) and a new mask (255), the over plane freed;
    // box pixel (x, y) takes, when the region holds it and it lies in the old
    // picture, the background pixel there and mask 0, otherwise the colour
    // (mask 255). One cancel poll per new row: false after a cancel, the image
    // at its new size with the rows done so far. The background keeps the old
    // size (the caller frees it). False with nothing changed without a region,
    // a box or a background of the current size.
    bool CropToOutline(const platform::PolygonRegion* region, const platform::Rect* box, BYTE red, BYTE green,
                       BYTE blue);
    // The mask plane as a raw image file (the form of WriteRawImageFile),
    // events delivered before each row, no progress and no frame change. False
    // (file untouched) without a mask of the current size or when the file
    // cannot be written (no partial file is left).
    bool WriteRawMaskFile(const char* path);

    // ---- Shape renderers of the layout program (ShapeRenderers.cpp) --------
    // The current shape between the compositor's layers: per pixel of the box
    // the over plane where `above` holds it, else the shape's colour where
    // `shape` holds it, else the background. Box and regions are in plane rows;
    // the box is (left, top, right, bottom) with top the smallest row. `below`
    // is not read. `paint` is the shape's colour rule (ShapePaint.h; null: a
    // plain fill). A plain fill covers the box with both ends included; a
    // gradient covers left <= x < right, top <= y < bottom; both are cut to the
    // picture. A gradient that paints nothing writes nothing at all, and a
    // gradient pixel the rule leaves alone keeps the display's value. Needs
    // background, over plane and display of the current size; no pump, no
    // busy test; always true.
    struct ShapePaint;
    // The plain fill is blended: background * (1 - opacity) + fill * opacity.
    bool FillShapeRegion(const platform::PolygonRegion* below, const platform::PolygonRegion* above,
                         const platform::PolygonRegion* shape, const platform::Rect* box, BYTE red, BYTE green,
                         BYTE blue, const ShapePaint* paint = nullptr);
    // The plain fill is written as it is, whatever the opacity.
    bool FillShapeRegionInRect(const platform::PolygonRegion* below, const platform::PolygonRegion* above,
                               const platform::PolygonRegion* shape, const platform::Rect* box, BYTE red,
                               BYTE green, BYTE blue, const ShapePaint* paint = nullptr);
    // Inside the box (both ends included, cut to the picture): the over plane
    // where `above` holds, else the background. Reads nothing else.
    bool ComposeRegionFromOver(const platform::PolygonRegion* below, const platform::PolygonRegion* above,
                               const platform::PolygonRegion* shape, const platform::Rect* box, BYTE red,
                               BYTE green, BYTE blue);

    // ---- Photo edits: planes, blends, emphasis, blur, swimming and tone kernels
    // The filter program's photo edits (effects/PhotoEdit*.cpp). The kernels
    // read the background and write the work plane (or the display where
    // stated); a strength blend then mixes background and work plane into the
    // display. Each ...Preview twin repeats its method's arithmetic on the
    // rectangle of columns x .. x + width - 1 of stored rows y .. y + height - 1
    // and leaves every other pixel alone; whole-plane copies and clears that the
    // method makes after its loop the twin makes too. A method whose planes do
    // not all have the image's size, or a twin whose rectangle (unless empty)
    // reaches outside the picture, does nothing at all: no clipping, no partial
    // work. No row step, no events, no cancel. Planes empty in the other
    // programs.
    Plane workPixels;        // a kernel's result; all zero between commands
    Plane savePixels;        // the display as it was when the dialog opened
    Plane previewBackPixels; // the preview's picture before the effect (rectangle's size)
    Plane previewDispPixels; // the preview's picture after the effect (rectangle's size)
    // The preview dialog's pictures: width x height pixels of the background
    // (or the display) from column x of stored row y up, copied into
    // previewBackPixels (previewDispPixels), which keep them until the next
    // call, and drawn one to one at the target's top-left corner, the lowest
    // row at the bottom. Parts of the rectangle outside the picture are white.
    void DrawBackRect(platform::DrawContext& dc, int x, int y, int width, int height);
    void DrawDispRect(platform::DrawContext& dc, int x, int y, int width, int height);
    // The plane freed and allocated anew at the image's size, all zero.
    void ClearWork();
    void ClearSave();
    // Whole planes, fill bytes included.
    void CopyDispToSave();
    void CopySaveToDisp();
    // Per channel byte, b from the background and w from the work plane:
    // display := b * (1 + k) - w * k, clamped and truncated; then the whole work
    // plane := 0. k > 0 moves away from the work plane, k = -1 onto it.
    void BlendWithStrength(double k);
    // k weighted per pixel by t from the background's luma Y:
    // display := b * (1 + t * k) - (w * t) * k. Bright: Y = (0.59 G + 0.11 B)
    // + 0.30 R, t = Y * (1 / 255.0). Dark: Y = (0.59 G + 0.30 R) + 0.11 B,
    // t = (255 - Y) * (1 / 255.0).
    void BlendBrightWithStrength(double k);
    void BlendDarkWithStrength(double k);
    void BlendWithStrengthPreview(double k, int x, int y, int width, int height);
    void BlendBrightWithStrengthPreview(double k, int x, int y, int width, int height);
    void BlendDarkWithStrengthPreview(double k, int x, int y, int width, int height);

    // Emphasis: the work plane := the background with parts of each pixel's
    // colour replaced. Per pixel: luma Y = 0.11 B + (0.59 G + 0.3 R),
    // U = 0.7 R - 0.59 G - 0.11 B, V = 0.89 B - (0.59 G + 0.3 R), chroma radius
    // sqrt(V V + U U), hue angle atan2(U, V) (0 when both are 0). Back from Y',
    // radius C' and angle h with a = C' sin h, b = C' cos h: red Y' + a, green
    // Y' - (0.3 / 0.59) a - (0.11 / 0.59) b, blue Y' + b, each clamped and
    // truncated. Replaced: the radius, the luma, the angle (radians), or luma
    // and radius.
    void ReplaceChroma(double chroma);
    void ReplaceLuma(double luma);
    void ReplaceHue(double phi);
    void ReplaceLumaAndChroma(double chroma, double luma);
    void ReplaceChromaPreview(double chroma, int x, int y, int width, int height);
    void ReplaceLumaPreview(double luma, int x, int y, int width, int height);
    void ReplaceHuePreview(double phi, int x, int y, int width, int height);
    void ReplaceLumaAndChromaPreview(double chroma, double luma, int x, int y, int width, int height);
    // Luma and chroma radius of the background's mean colour (mB = sum B / N
    // ...): luma mB 0.11 + mG 0.59 + mR 0.3; radius from U = mR 0.7 - mG 0.59
    // - mB 0.11, V = mB 0.89 - (mR 0.3 + mG 0.59). NaN without pixels.
    double MeanLuma() const;
    double MeanChroma() const;

    // Work-plane Gaussian blur with integer weights w[i] = trunc(64 exp(-i^2 /
    // (2 s^2))), i = 0 .. trunc(3 s): each pixel gets the integer quotient of
    // the weighted channel sums over the taps inside the picture by the sum of
    // their weights. Rows: background -> work plane. Columns: work plane ->
    // display, then the display moved into the work plane and cleared to 0.
    // The Checked passes give the same bytes (kept for the callers that name
    // them). An s not above 0 (or NaN) does nothing.
    void WorkGaussianBlur(double s);
    void WorkGaussianBlurRows(double s);
    void WorkGaussianBlurColumns(double s);
    void WorkGaussianBlurRowsChecked(double s);
    void WorkGaussianBlurColumnsChecked(double s);
    // The rows pass also covers the trunc(3 s) rows below and above the
    // rectangle, so the rectangle gets exactly the full blur's bytes.
    void WorkGaussianBlurPreview(double s, int x, int y, int width, int height);

    // Swimming gyotaku: each work pixel the integer weighted mean (the blur's
    // weights for s = length) of the background along a line behind it, taps
    // i = 0 .. m at (x - trunc(i cos), row - trunc(i sin)) inside the picture,
    // the angle in degrees jittered per pixel by (draw mod range) - range / 2
    // (shared generator seeded 0, one draw per pixel walked). m grows from the head's edge by the
    // ramp code (1..4 linear, 11..14 to the power acceleration * 0.02) up to
    // trunc(3 length); other codes take the full length everywhere. Pictures
    // narrower than 9 * length get WorkGaussianBlurRowsChecked(length) of the
    // whole picture instead (the twin too). A length not above 0 or a range
    // below 1 does nothing.
    void SwimmingGyotakuKernel(double length, int angle, int range, int ramp, int acceleration);
    void SwimmingGyotakuKernelPreview(double length, int angle, int range, int ramp, int acceleration, int x, int y,
                                      int width, int height);

    // Tone kernels. Merge: work := the larger (lighter) or smaller byte of work
    // and background per channel. Pick: display := the whole background pixel
    // when its luma is greater (lighter) or less than the work pixel's, else
    // the work pixel; then the whole work plane := 0. Lumas: background
    // 0.11 B + 0.59 G + 0.3 R (the twin 0.59 G + 0.3 R + 0.11 B), work
    // 0.59 G + 0.11 B + 0.3 R.
    void MergeLighterOrDarker(bool lighter);
    void MergeLighterOrDarkerPreview(bool lighter, int x, int y, int width, int height);
    void PickLighterOrDarkerPixel(bool lighter);
    void PickLighterOrDarkerPixelPreview(bool lighter, int x, int y, int width, int height);
    // work := 255 - background per channel.
    void NegativeToWork();
    void NegativeToWorkPreview(int x, int y, int width, int height);
    // work := grey 0.59 G + 0.3 R + 0.11 B of the background.
    void GreyToWork();
    void GreyToWorkPreview(int x, int y, int width, int height);
    // The display greyed in place: 0.59 G + 0.11 B + 0.3 R (the twin
    // 0.59 G + 0.3 R + 0.11 B).
    void GreyDisplay();
    void GreyDisplayPreview(int x, int y, int width, int height);
    // Every work pixel := the colour.
    void FillWork(BYTE red, BYTE green, BYTE blue);
    void FillWorkPreview(BYTE red, BYTE green, BYTE blue, int x, int y, int width, int height);

    // ---- Photo edits: sharpening, detail, HDR-like, smoothing and colour-gyotaku kernels
    // (effects/PhotoSharpen.cpp, PhotoDetail.cpp, PhotoTone2.cpp.) The rules
    // of the section above hold: planes of the image's size, twins on their
    // rectangle with the whole-plane steps of their method, nothing done when
    // a plane or a non-empty rectangle does not fit. Windows are cut at the
    // picture's edges, and a twin gives its rectangle the whole-picture
    // method's bytes (the rank twin sums its luma in another order). An
    // argument outside the range stated does nothing either.
    //
    // Tent blur (radius >= 0, divisor >= 1): weights w[j] = (divisor + radius
    // - j) / divisor at distance j, integer sums over the taps inside the
    // picture divided by the sum of their weights, truncated. The rows pass
    // reads the background and writes the work plane; the columns pass reads
    // the work plane, writes the display, then copies the whole display into
    // the work plane and clears the whole display. TentBlur runs both. The
    // twin TentBlurPreview also runs the rows pass on the rows its columns
    // pass reaches above and below the rectangle.
    void TentBlur(int radius, int divisor);
    void TentBlurRows(int radius, int divisor);
    void TentBlurColumns(int radius, int divisor);
    void TentBlurPreview(int radius, int divisor, int x, int y, int width, int height);
    void TentBlurRowsPreview(int radius, int divisor, int x, int y, int width, int height);
    void TentBlurColumnsPreview(int radius, int divisor, int x, int y, int width, int height);
    // Work plane := per channel the mean (double, truncated) of the
    // background bytes at least (at most) the centre's, over the squares of
    // half-size radius, radius - step, ... while positive, a pixel counted
    // once per square holding it. radius >= 1, step >= 1.
    void MeanOfBrighterNeighbours(int radius, int step);
    void MeanOfDarkerNeighbours(int radius, int step);
    void MeanOfBrighterNeighboursPreview(int radius, int step, int x, int y, int width, int height);
    void MeanOfDarkerNeighboursPreview(int radius, int step, int x, int y, int width, int height);
    // Display := b * (1 + f * amount) - w * f * amount per channel, b the
    // background, w the work plane, f = (255 - sd) / 255 of the population
    // standard deviation sd of the background bytes of the (2 radius + 1)^2
    // window; then the whole work plane is cleared. radius >= 0.
    void AdaptiveSharpen(double amount, int radius);
    void AdaptiveSharpenPreview(double amount, int radius, int x, int y, int width, int height);
    // Work plane := per channel the window byte of rank trunc((n - 1) * Y /
    // 255) among the n background bytes of the (2 radius + 1)^2 window, Y the
    // centre's luma (0.11 B + 0.59 G) + 0.3 R; in the twin (0.3 R + 0.59 G) +
    // 0.11 B. radius >= 0.
    void LumaRankFilter(int radius);
    void LumaRankFilterPreview(int radius, int x, int y, int width, int height);
    // With d^2 = dB^2 + dG^2 + dR^2 the background pixel's squared distance
    // from (red, green, blue) and q = 151875 - range * d^2: display := the
    // background where q <= 0, else b * (1 + t * amount) - w * t * amount per
    // channel with t = q / 151875; then the whole work plane is cleared.
    void ColourProximityBlend(double amount, double range, double red, double green, double blue);
    void ColourProximityBlendPreview(double amount, double range, double red, double green, double blue, int x,
                                     int y, int width, int height);

    // ---- Filter program: canvas geometry of the hand-over fit --------------
    // Background -> display with a new size, one row step per display row;
    // nothing without a background or when the new size would be below 1.
    // Turned clockwise (as seen) by angle radians, 0 <= angle < pi/2, onto
    // trunc(W cos + H sin) x trunc(H cos + W sin): bilinear, white where the
    // source pixel lacks a right or upper neighbour or lies outside.
    void RotateWithFill(double angle);
    // The same turn and size, nearest neighbour (source rounded half up),
    // white outside.
    void RotateNearest(double angle);
    // The size both turns give a width x height picture; false when a side
    // would be below 1.
    static bool TurnedSize(int width, int height, double angle, int& newWidth, int& newHeight);
    // A width x height canvas in the colour with the background's pixel (0, 0)
    // at (x, y).
    void PlaceOnCanvas(int x, int y, int width, int height, BYTE red, BYTE green, BYTE blue);
    // A width x height canvas in the colour with the background centred on it
    // (offsets (width - W) / 2 and (height - H) / 2, truncated; cropped when
    // smaller).
    void ResizeCanvasCentred(int width, int height, BYTE red, BYTE green, BYTE blue);

    // ---- Filter program: diagonal weave, colour fill, reversed composition ---
    // (effects/VelloqOwn.cpp.)
    // Diamond cells |dx| + |dy| <= radius on a staggered grid: rows of cells
    // at stored rows 0, r, 2r, ... (while below height + 2r), centres every 2r
    // from column 0 (y / r even) or r (odd). Each diamond gets its square's
    // mean + light - H * shade, H the height profile of type 1..12 as Weave's
    // but with one orientation for 1 (dx^2 - dy^2) and 6 (dy^2 - dx^2) in
    // every cell; other types are flat. One row step of +r per row of cells;
    // pixels no diamond covers keep the display's content. A radius below 1
    // changes nothing.
    void WeaveDiagonal(int radius, double light, double shade, int type);
    // Every pixel of the display := the COLORREF colour (red in the low
    // byte), one row step per row; the background is not read. The display
    // is allocated when absent.
    void FillDispColor(std::uint32_t colour);
    // Compose with background and over plane exchanged: mask 0 shows the
    // over plane, 255 the background. Progress step per row only; nothing
    // without all three planes of the current size.
    void ComposeReversed();
    // A raw image file into the mask: width and height taken from the file
    // (checked as every raw reader checks them), the mask reallocated for
    // them; rows the file is too short for are 255 (nothing selected).
    // maskChanged is left alone. Throws FileException, with nothing changed,
    // when the file cannot be opened (or is not a regular file), its header
    // is short or out of range (height 0 included) or it lacks more than the
    // last row.
    void ReadRawImageFileToMask(const char* path);

    // ---- Filter program: selection masks (effects/SelectionMasks.cpp) --------
    // The selections of the mouse-drag composite. Points are in stored
    // coordinates (row 0 = bottom); each method that writes the mask sets
    // maskChanged. Equal points change nothing.
    // A ramp along P0P1: value0 on P0's side of the line through P0 square to
    // P0P1, value1 beyond the matching line through P1, linear between
    // (truncated). Vertical or horizontal drags are SetMaskGradientV / H.
    void SetMaskGradientLinear(int x0, int y0, int x1, int y1, BYTE value0, BYTE value1);
    // value0 at P0 growing linearly with the distance from P0 to value1 at
    // |P1 - P0| and beyond (truncated).
    void SetMaskGradientRadial(int x0, int y0, int x1, int y1, BYTE value0, BYTE value1);
    // The same disc merged into the mask: each byte keeps the smaller value.
    // Without a mask of the current size it is SetMaskGradientRadial.
    void AddMaskGradientRadial(int x0, int y0, int x1, int y1, BYTE value0, BYTE value1);
    // The mask becomes 255 with 0 at the region's pixels; the region's y
    // counts down from the top row. A null region counts as empty.
    void SetMaskFromRegion(const platform::PolygonRegion* region);
    // The region's pixels set to 0 in the mask, the rest kept. Without a mask
    // of the current size it is SetMaskFromRegion.
    void AddMaskFromRegion(const platform::PolygonRegion* region);

    // ---- Helpers -----------------------------------------------------------
    std::size_t stride() const { return strideFor(width); }
    // The frame of every whole-image effect: the background (of the current
    // size) is its input, and the display is allocated zero-filled when it is
    // absent. False, with nothing changed, when there is no background to read.
    bool beginEffect();
    // The busy-poll frame: runs body(row) for row = 0 .. rows - 1, each after a
    // cancel poll; false (rows already written stay) once the poll reports a
    // cancel.
    template <class Body>
    static bool pollRows(int rows, Body&& body);
    // True when the plane exists with the current width and height.
    bool hasPlane(const Plane& p) const { return p.fits(width, height); }

    // ---- Members -----------------------------------------------------------
    double opacity;   // shape-colour weight of the layout program's rendering
    Plane backPixels;
    Plane dispPixels;
    Plane overPixels;
    Plane maskPixels;
    BYTE maskChanged;
    BYTE overChanged;
    int drawOffsetX;
    int drawOffsetY;
    int width;
    int height;
    short bytesPerPixel;
    short bitCount;
    std::string name;

private:
    bool readRawInto(const char* path, Plane& target);
    void setMaskRamp(bool alongRows, int posA, int posB, BYTE valueA, BYTE valueB);
    void recomposeIfChanged();
    void drawScaled(platform::DrawContext& dc, const Plane& plane, float zoom, platform::Rect limit, int x0, int y0);
    void drawRectVia(platform::DrawContext& dc, const Plane& plane, Plane& scratch, int x, int y, int width,
                     int height);
};

template <class Body>
bool CFwImage::pollRows(int rows, Body&& body)
{
    for (int r = 0; r < rows; ++r) {
        if (!platform::pollContinue())
            return false;
        body(r);
    }
    return true;
}
