// The spray dialog's preview routines. Each runs the full-size method of its
// effect on the area, stored top row first: stored row y is then the area's
// row y on the screen, so the method's arithmetic, its row order and its
// random draws are the preview's as they stand. Only the methods named for the
// picture's "up" are mirrored: the two diagonal sprays swap and the angle
// spray's angle is negated.
//
// The pearl family alone has a preview of its own: it blurs only the inner
// area, whose 5-pixel band keeps the area's colours, where the full-size
// method blurs the band mirrored.
#include "CSprayDlg.h"
#include "SprayPreviews.h"

#include "CFwImage.h"
#include "Numeric.h"
#include "RowHost.h"
#include "effects/Kernels.h"

#include <cstdlib>
#include <cstring>

namespace {

// Takes the row steps of a method run inside a paint: nothing is shown,
// pumped, disabled or counted.
class UnseenRows final : public platform::RowHost {
public:
    int progressPos() override { return 0; }
    void setProgressPos(int) override {}
    void setProgressRange(int, int) override {}
    bool progressVisible() override { return true; }
    void beginProgress() override {}
    void endProgress() override {}
    void setOperationName(const std::string&) override {}
    void pump() override {}
    void enableFrame(bool) override {}
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
    bool busy() override { return true; }
    void setBusy(bool) override {}
};

// Installs UnseenRows for its lifetime and puts the program's host back.
class UnseenRowsScope {
public:
    UnseenRowsScope() : previous_(&platform::rowHost()) { platform::setRowHost(&unseen_); }
    ~UnseenRowsScope() { platform::setRowHost(previous_); }
    UnseenRowsScope(const UnseenRowsScope&) = delete;
    UnseenRowsScope& operator=(const UnseenRowsScope&) = delete;

private:
    UnseenRows unseen_;
    platform::RowHost* previous_;
};

int storedRow(StoredRows rows, int y, int height)
{
    return rows == StoredRows::TopFirst ? y : height - 1 - y;
}

// ---- Pearl family ---------------------------------------------------------------

enum class Combine { Pearl, Haze, Dull, SoftGlow };

constexpr int kPearlReach = 5;  // the 11 x 11 cone kernel's half side
constexpr int kPearlPasses = 6;

inline double luma(const BYTE* p)
{
    return platform::greySum(p[2], p[1], p[0], platform::GreyOrder::BGR);
}

// One pass: every inner pixel of blurred from the scatter; the band keeps
// what blurred holds.
void blurInner(const PreviewPixels& scatter, PreviewPixels& blurred)
{
    static constexpr kernels::ConeKernel cone = kernels::coneKernel(kPearlReach);
    const int w = scatter.width, h = scatter.height;
    for (int y = kPearlReach; y < h - kPearlReach; ++y) {
        BYTE* out = blurred.row(y) + 3 * kPearlReach;
        for (int x = kPearlReach; x < w - kPearlReach; ++x, out += 3) {
            int sum[3] = {0, 0, 0};
            for (int i = 0; i < cone.n; ++i) {
                const BYTE* in = scatter.row(y - kPearlReach + i) + 3 * (x - kPearlReach);
                for (int j = 0; j < cone.n; ++j, in += 3) {
                    const int weight = cone.at(i, j);
                    sum[0] += weight * in[0];
                    sum[1] += weight * in[1];
                    sum[2] += weight * in[2];
                }
            }
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<BYTE>(sum[c] / cone.divisor);
        }
    }
}

void pearlFamily(const PreviewPixels& src, PreviewPixels& dst, int radius, Combine how)
{
    const PreviewPixels area = src;
    PreviewPixels scatter;
    runImageMethod(area, scatter, StoredRows::TopFirst, [radius](CFwImage& i) { i.SprayUniform(radius); });
    PreviewPixels blurred = area;
    for (int pass = 0; pass < kPearlPasses; ++pass) {
        blurInner(scatter, blurred);
        scatter.bgr = blurred.bgr;
    }
    const BYTE* a = area.bgr.data();
    BYTE* b = blurred.bgr.data();
    const std::size_t bytes = area.bgr.size();
    switch (how) {
    case Combine::Pearl:
        for (std::size_t i = 0; i < bytes; ++i)
            b[i] = static_cast<BYTE>(255 - std::abs(a[i] - b[i]));
        break;
    case Combine::SoftGlow:
        for (std::size_t i = 0; i < bytes; ++i)
            b[i] = static_cast<BYTE>(std::abs(a[i] - b[i]));
        break;
    case Combine::Haze:
    case Combine::Dull:
        // Haze keeps the brighter, dull the darker; equal luma keeps the blur.
        for (std::size_t i = 0; i < bytes; i += 3) {
            const double la = luma(a + i), lb = luma(b + i);
            if (how == Combine::Haze ? lb < la : lb > la)
                std::memcpy(b + i, a + i, 3);
        }
        break;
    }
    dst = std::move(blurred);
}

void onArea(const PreviewPixels& src, PreviewPixels& dst, const std::function<void(CFwImage&)>& method)
{
    runImageMethod(src, dst, StoredRows::TopFirst, method);
}

} // namespace

void runImageMethod(const PreviewPixels& src, PreviewPixels& dst, StoredRows rows,
                    const std::function<void(CFwImage&)>& method)
{
    const int w = src.width, h = src.height;
    if (w <= 0 || h <= 0) {
        dst = PreviewPixels();
        return;
    }
    CFwImage image;
    image.width = w;
    image.height = h;
    image.backPixels = Plane::allocate(w, h, true);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y)
        std::memcpy(image.backPixels.row(storedRow(rows, y, h)), src.row(y), rowBytes);
    image.dispPixels = image.backPixels.clone();
    {
        const UnseenRowsScope unseen;
        method(image);
    }
    // The methods always leave a display of the picture's size.
    PreviewPixels out(w, h);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.row(y), image.dispPixels.row(storedRow(rows, y, h)), rowBytes);
    dst = std::move(out);
}

// ---- Modes 0 to 11 ------------------------------------------------------------------

void CSprayDlg::PreviewSprayUniform(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    onArea(src, dst, [=](CFwImage& i) { i.SprayUniform(radius); });
}

void CSprayDlg::PreviewCutGlass(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    onArea(src, dst, [=](CFwImage& i) { i.CutGlass(radius); });
}

void CSprayDlg::PreviewBlockGlass(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    onArea(src, dst, [=](CFwImage& i) { i.BlockGlass(radius); });
}

void CSprayDlg::PreviewSandPainting(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    onArea(src, dst, [=](CFwImage& i) { i.SandPainting(radius); });
}

void CSprayDlg::PreviewSprayHorizontal(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    onArea(src, dst, [=](CFwImage& i) { i.SprayHorizontal(radius); });
}

void CSprayDlg::PreviewSprayVertical(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    onArea(src, dst, [=](CFwImage& i) { i.SprayVertical(radius); });
}

// Lower left to upper right on the screen: the rows stored upside down make
// it the picture's rising-left spray.
void CSprayDlg::PreviewSprayRisingRight(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    onArea(src, dst, [=](CFwImage& i) { i.SprayRisingLeft(radius); });
}

void CSprayDlg::PreviewSprayRisingLeft(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    onArea(src, dst, [=](CFwImage& i) { i.SprayRisingRight(radius); });
}

void CSprayDlg::PreviewSprayAtAngle(const PreviewPixels& src, PreviewPixels& dst, int radius, int angle)
{
    onArea(src, dst, [=](CFwImage& i) { i.SprayAtAngle(radius, -angle); });
}

void CSprayDlg::PreviewLineHorizontal(const PreviewPixels& src, PreviewPixels& dst, int longest)
{
    onArea(src, dst, [=](CFwImage& i) { i.LineMosaicHorizontal(longest, 1); });
}

void CSprayDlg::PreviewLineVertical(const PreviewPixels& src, PreviewPixels& dst, int longest)
{
    onArea(src, dst, [=](CFwImage& i) { i.LineMosaicVertical(longest, 1); });
}

void CSprayDlg::PreviewOilPainting(const PreviewPixels& src, PreviewPixels& dst, int radius, int roughness)
{
    onArea(src, dst, [=](CFwImage& i) { i.OilPainting(radius, roughness); });
}

// ---- Modes 12 to 28 -----------------------------------------------------------------

void CSprayDlg::PreviewRandomHorizontal(const PreviewPixels& src, PreviewPixels& dst, int longest, int band)
{
    onArea(src, dst, [=](CFwImage& i) { i.LineMosaicHorizontal(longest, band); });
}

void CSprayDlg::PreviewRandomVertical(const PreviewPixels& src, PreviewPixels& dst, int longest, int band)
{
    onArea(src, dst, [=](CFwImage& i) { i.LineMosaicVertical(longest, band); });
}

void CSprayDlg::PreviewCutGlassHorizontal(const PreviewPixels& src, PreviewPixels& dst, int size)
{
    onArea(src, dst, [=](CFwImage& i) { i.CutGlassHorizontal(size); });
}

void CSprayDlg::PreviewCutGlassVertical(const PreviewPixels& src, PreviewPixels& dst, int size)
{
    onArea(src, dst, [=](CFwImage& i) { i.CutGlassVertical(size); });
}

void CSprayDlg::PreviewNoiseColor(const PreviewPixels& src, PreviewPixels& dst, int amount)
{
    onArea(src, dst, [=](CFwImage& i) { i.NoiseColor(amount); });
}

void CSprayDlg::PreviewNoiseGray(const PreviewPixels& src, PreviewPixels& dst, int amount)
{
    onArea(src, dst, [=](CFwImage& i) { i.NoiseGray(amount); });
}

// Each pixel against its lower-right neighbour on the screen, which the
// upside-down rows make the method's next stored row.
void CSprayDlg::PreviewEdgesShaded(const PreviewPixels& src, PreviewPixels& dst, int threshold, int offset)
{
    onArea(src, dst, [=](CFwImage& i) { i.EdgesShaded(threshold, offset); });
}

void CSprayDlg::PreviewEdgesInColor(const PreviewPixels& src, PreviewPixels& dst, int threshold,
                                    std::uint32_t colour)
{
    onArea(src, dst, [=](CFwImage& i) { i.EdgesInColor(threshold, colour); });
}

void CSprayDlg::PreviewSandOnWhite(const PreviewPixels& src, PreviewPixels& dst, int radius, std::uint32_t colour)
{
    onArea(src, dst, [=](CFwImage& i) { i.SandPaintingOnWhite(radius, colour); });
}

void CSprayDlg::PreviewSandOnBlack(const PreviewPixels& src, PreviewPixels& dst, int radius, std::uint32_t colour)
{
    onArea(src, dst, [=](CFwImage& i) { i.SandPaintingOnBlack(radius, colour); });
}

void CSprayDlg::PreviewPearl(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    pearlFamily(src, dst, radius, Combine::Pearl);
}

void CSprayDlg::PreviewHaze(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    pearlFamily(src, dst, radius, Combine::Haze);
}

void CSprayDlg::PreviewDull(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    pearlFamily(src, dst, radius, Combine::Dull);
}

void CSprayDlg::PreviewSoftGlow(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    pearlFamily(src, dst, radius, Combine::SoftGlow);
}

void CSprayDlg::PreviewSprayOutline(const PreviewPixels& src, PreviewPixels& dst, int radius, int sensitivity)
{
    onArea(src, dst, [=](CFwImage& i) { i.SprayOutline(radius, sensitivity); });
}

void CSprayDlg::PreviewEdgesInOwnColor(const PreviewPixels& src, PreviewPixels& dst, int threshold)
{
    onArea(src, dst, [=](CFwImage& i) { i.EdgesInOwnColor(threshold); });
}

void CSprayDlg::PreviewSprayWhite(const PreviewPixels& src, PreviewPixels& dst, int radius)
{
    onArea(src, dst, [=](CFwImage& i) { i.SprayWhite(radius); });
}
