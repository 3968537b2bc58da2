#include "ImportFit.h"

#include "CFilterDoc.h"
#include "CFwImage.h"
#include "CommandScope.h"
#include "DocumentUi.h"
#include "FileAccess.h"
#include "Ik5.h"
#include "MessageSink.h"
#include "Numeric.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "VelloqSteps.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

ScreenInfo::~ScreenInfo() = default;

namespace {

ScreenAreas qtScreenAreas()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QSize whole = screen->geometry().size();
    const QSize work = screen->availableGeometry().size();
    return {{whole.width(), whole.height()}, {work.width(), work.height()}};
}

ScreenQuery g_screenQuery = nullptr;

class PrimaryScreen : public ScreenInfo {
public:
    DesktopSize desktopClientSize() override { return (g_screenQuery ? g_screenQuery : qtScreenAreas)().whole; }
};

ScreenInfo* g_screenInfo = nullptr;

// Fish and mask go through every step together: both displays become their
// backgrounds, the operation runs on each, both backgrounds are freed.
template <class Op>
void onBoth(CFwImage& image, CFwImage& mask, Op&& op)
{
    image.CopyDispToBack();
    mask.CopyDispToBack();
    op(image);
    op(mask);
    image.FreeBack();
    mask.FreeBack();
}

// The largest side a picture file may have; a scale beyond it is cut to it.
constexpr int kMaxSide = platform::kIk5MaxSide;

// The fit scales by the ratio of the distances only when they differ;
// distances of 0 or below (no reference points) leave the size alone.
bool scales(double importDistance, double currentDistance)
{
    return currentDistance != importDistance && currentDistance > 0 && importDistance > 0;
}

// The fish's size after the scale, each side within 1..kMaxSide.
FitPicture scaledSize(int width, int height, double importDistance, double currentDistance)
{
    if (!scales(importDistance, currentDistance))
        return {width, height};
    return {std::clamp(platform::truncToInt(width * currentDistance / importDistance), 1, kMaxSide),
            std::clamp(platform::truncToInt(height * currentDistance / importDistance), 1, kMaxSide)};
}

// The rotation in [0, 2 pi). A rotation so large that adding 2 pi no longer
// changes it is reduced by a remainder first, so the loops end.
double reducedAngle(double rotation)
{
    const double twoPi = platform::kPi + platform::kPi;
    if (std::fabs(rotation) > 1e6)
        rotation = std::fmod(rotation, twoPi);
    while (rotation < 0)
        rotation = rotation + twoPi;
    while (rotation >= twoPi)
        rotation = rotation - twoPi;
    return rotation;
}

std::uint64_t pixels(FitPicture p)
{
    return static_cast<std::uint64_t>(std::max(p.width, 0)) * static_cast<std::uint64_t>(std::max(p.height, 0));
}

// Whether all three hand-over pictures can be fitted: a fish of at least one
// pixel, a mask of its size, a canvas picture.
bool usable(const CFwImage& image, const CFwImage& mask, const CFwImage& background)
{
    return image.width >= 1 && image.height >= 1 && image.hasPlane(image.dispPixels) && mask.width == image.width &&
           mask.height == image.height && mask.hasPlane(mask.dispPixels) && background.width >= 1 &&
           background.height >= 1 && background.hasPlane(background.dispPixels);
}

} // namespace

ScreenInfo& screenInfo()
{
    static PrimaryScreen primary;
    return g_screenInfo ? *g_screenInfo : primary;
}

void setScreenInfo(ScreenInfo* info)
{
    g_screenInfo = info;
}

void setScreenQuery(ScreenQuery query)
{
    g_screenQuery = query;
}

bool blendOverCanvas(CFwImage& picture, const CFwImage& mask, const CFwImage& background, int dx, int dy,
                     double opacity)
{
    if (!picture.hasPlane(picture.dispPixels) || !mask.dispPixels.fits(picture.width, picture.height) ||
        !background.hasPlane(background.dispPixels))
        return false;
    constexpr double kByteScale = 0.00392156862745098;
    const double t = opacity;
    const double keep = 1 - t;
    // Background columns [x0, x1) and rows [y0, y1) land inside the picture.
    const long long x0 = std::max<long long>(0, -static_cast<long long>(dx));
    const long long x1 = std::min<long long>(background.width, static_cast<long long>(picture.width) - dx);
    const long long y0 = std::max<long long>(0, -static_cast<long long>(dy));
    const long long y1 = std::min<long long>(background.height, static_cast<long long>(picture.height) - dy);
    for (long long y = y0; y < y1; ++y) {
        const BYTE* b = background.dispPixels.row(static_cast<int>(y)) + 3 * x0;
        const BYTE* m = mask.dispPixels.row(static_cast<int>(y + dy)) + 3 * (x0 + dx);
        BYTE* p = picture.dispPixels.row(static_cast<int>(y + dy)) + 3 * (x0 + dx);
        for (long long n = 3 * (x1 - x0); n > 0; --n, ++b, ++m, ++p) {
            const int M = *m, B = *b;
            const double v = ((255 - M) * *p + M * B) * kByteScale * t + keep * B;
            *p = platform::toByte(v);
        }
    }
    return true;
}

FitPictures fitPictures(int width, int height, const PlacementRecord& placement)
{
    const FitPicture scaled = scaledSize(width, height, placement.importDistance, placement.currentDistance);
    const double pi = platform::kPi;
    const double angle = reducedAngle(placement.totalRotation);
    if (angle == 0)
        return {scaled, scaled};
    // A quarter turn either way exchanges the sides; the rest turns the
    // result by less than a quarter.
    const int quarters = angle < pi / 2 ? 0 : angle < pi ? 1 : angle < 1.5 * pi ? 2 : 3;
    FitPicture turned = quarters % 2 ? FitPicture{scaled.height, scaled.width} : scaled;
    int w = 0, h = 0;
    if (CFwImage::TurnedSize(turned.width, turned.height, angle - quarters * (pi / 2), w, h))
        turned = {w, h};
    return {scaled, turned};
}

bool fitWithinCeiling(int width, int height, const PlacementRecord& placement)
{
    const FitPictures fit = fitPictures(width, height, placement);
    for (const FitPicture p : {fit.scaled, fit.turned})
        if (p.width > platform::kIk5MaxSide || p.height > platform::kIk5MaxSide || pixels(p) > platform::kIk5MaxPixels)
            return false;
    return true;
}

std::uint64_t fitPeakBytes(int width, int height, const PlacementRecord& placement)
{
    const FitPictures fit = fitPictures(width, height, placement);
    const auto bytes = [](FitPicture p) {
        return static_cast<std::uint64_t>(strideFor(p.width)) * static_cast<std::uint64_t>(std::max(p.height, 0));
    };
    return 2 * (bytes(fit.scaled) + bytes(fit.turned));
}

bool CFilterDoc::fishFitsPlacement(const PlacementRecord& placement) const
{
    const int w = CFwImage::ReadRawImageFileWidth(GetImageTempPath().c_str());
    const int h = CFwImage::ReadRawImageFileHeight(GetImageTempPath().c_str());
    return w < 1 || h < 1 || fitWithinCeiling(w, h, placement);
}

void CFilterDoc::LoadHandOverImages()
{
    CommandScope scope;  // wait cursor and disabled frame, restored on every path
    // All three pictures are read and checked before anything of the document
    // changes: a missing or unreadable hand-over leaves the picture and the
    // history as they were (or the document empty at the first start).
    auto image = std::make_unique<CFwImage>();
    auto mask = std::make_unique<CFwImage>();
    auto background = std::make_unique<CFwImage>();
    const bool read = image->ReadRawImageFile(GetImageTempPath().c_str()) &&
                      mask->ReadRawImageFile(GetMaskTempPath().c_str()) &&
                      background->ReadRawImageFile(GetBackgroundTempPath().c_str()) &&
                      usable(*image, *mask, *background);
    if (!read) {
        scope.enableFrame();
        platform::messageSink().message(platform::loadString(IDS_OPEN_FAILED));
        return;
    }
    // The layout program writes a new record each time it hands the fish
    // over again; a later New or Open fits with that one. Without a readable
    // record (or with one whose fit of this fish passes the readers'
    // ceiling) the placement read before stays.
    auto record = PlacementRecord::read(GetPlacementTempPath());
    if (record && !fitWithinCeiling(image->width, image->height, *record))
        record.reset();
    // Nor may the placement read before fit the new fish past the ceiling,
    // or past the memory left: refused before any of it is made.
    const PlacementRecord placement = record ? *record : currentPlacement();
    std::string refusal;
    if (!fitWithinCeiling(image->width, image->height, placement))
        refusal = platform::loadString(IDS_OPEN_FAILED);
    else if (!platform::memoryFits(fitPeakBytes(image->width, image->height, placement)))
        refusal = platform::kOutOfMemoryText;
    if (!refusal.empty()) {
        scope.enableFrame();
        platform::messageSink().message(refusal);
        return;
    }
    // The fit works on the document's pictures: the new ones take their place
    // for it, and the old ones come back when it runs out of memory.
    std::unique_ptr<CFwImage> oldImage = m_pImage.release(), oldMask = m_pMaskImage.release(),
                              oldBackground = m_pBackgroundImage.release();
    m_pImage = std::move(image);
    m_pMaskImage = std::move(mask);
    m_pBackgroundImage = std::move(background);
    const PlacementRecord before = currentPlacement();
    try {
        if (record)
            ApplyPlacement(*record);
        FitToLayout();
    } catch (...) {
        // The new pictures go before the old ones come back.
        m_pImage.reset();
        m_pMaskImage.reset();
        m_pBackgroundImage.reset();
        m_pImage = std::move(oldImage);
        m_pMaskImage = std::move(oldMask);
        m_pBackgroundImage = std::move(oldBackground);
        ApplyPlacement(before);
        documentUi().pictureReplaced();
        throw;
    }
    DiscardRedoSteps();
    velloqRecordStep(*this, "画像を開く", false);
    documentUi().pictureReplaced();
}

void CFilterDoc::FitToLayout()
{
    if (!m_pImage || !m_pMaskImage)
        return;
    CommandScope scope;
    CFwImage& image = *m_pImage;
    CFwImage& mask = *m_pMaskImage;

    if (scales(m_dImportDistance, m_dCurrentDistance)) {
        const FitPicture scaled = scaledSize(image.width, image.height, m_dImportDistance, m_dCurrentDistance);
        onBoth(image, mask, [&](CFwImage& img) { img.ResizeBilinear(scaled.width, scaled.height); });
    }

    const double pi = platform::kPi;
    m_dRestAngle = reducedAngle(m_dTotalRotation);

    // A quarter or half turn first, then the rest by RotateWithFill (which runs
    // after a quarter turn even for a rest of 0); no turn at all for 0.
    if (m_dRestAngle != 0) {
        const double a = m_dRestAngle;
        if (a < pi / 2) {
            // the whole angle is the rest
        } else if (a < pi) {
            onBoth(image, mask, [](CFwImage& img) { img.RotateRight(); });
            m_dRestAngle = a - pi / 2;
        } else if (a < 1.5 * pi) {
            onBoth(image, mask, [](CFwImage& img) { img.Rotate180(); });
            m_dRestAngle = a - pi;
        } else {
            onBoth(image, mask, [](CFwImage& img) { img.RotateLeft(); });
            m_dRestAngle = a - 1.5 * pi;
        }
        const double rest = m_dRestAngle;
        onBoth(image, mask, [rest](CFwImage& img) { img.RotateWithFill(rest); });
    }

    if (m_bFlipHorizontal && m_bFlipVertical)
        onBoth(image, mask, [](CFwImage& img) { img.FlipBoth(); });
    else if (m_bFlipHorizontal)
        onBoth(image, mask, [](CFwImage& img) { img.FlipHorizontal(); });
    else if (m_bFlipVertical)
        onBoth(image, mask, [](CFwImage& img) { img.FlipVertical(); });

    // The outline centre counts y downwards from the canvas's top; planes
    // count rows from the bottom.
    {
        // In 64 bits: a centre from the record may lie anywhere in the int
        // range; a corner past it is as far off the canvas at the range's end.
        const int w = image.width, h = image.height;
        const long long x0 = static_cast<long long>(m_ptOutlineCentre.x) - w / 2;
        const long long y0 = static_cast<long long>(m_nCanvasHeight) - m_ptOutlineCentre.y - h + h / 2;
        const int px = platform::truncToInt(static_cast<double>(x0)), py = platform::truncToInt(static_cast<double>(y0));
        onBoth(image, mask,
               [&](CFwImage& img) { img.PlaceOnCanvas(px, py, m_nCanvasWidth, m_nCanvasHeight, 255, 255, 255); });
    }

    // Without a screen size the canvas stays as it is.
    DesktopSize desk = screenInfo().desktopClientSize();
    if (desk.width < 1 || desk.height < 1)
        desk = {m_nCanvasWidth, m_nCanvasHeight};
    onBoth(image, mask, [&](CFwImage& img) { img.ResizeCanvasCentred(desk.width, desk.height, 255, 255, 255); });
    const int dx = (desk.width - m_nCanvasWidth) / 2;
    const int dy = (desk.height - m_nCanvasHeight) / 2;

    mask.WriteRawImageFile(GetMask2TempPath().c_str());
    if (m_pBackgroundImage)
        blendOverCanvas(image, mask, *m_pBackgroundImage, dx, dy, m_dOpacity);

    documentUi().pictureReplaced();
}
