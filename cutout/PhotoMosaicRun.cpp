#include "PhotoMosaicRun.h"

#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "CCutoutFrame.h"
#include "CPaneView.h"
#include "CutoutOtherCommands.h"
#include "CommandTable.h"
#include "MessageSink.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "Numeric.h"
#include "PhotoMosaicCommands.h"
#include "RowHost.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr const char* kCancelledText = "処理を中止しました。";
constexpr const char* kDoneText = "完了";
constexpr int kSaveFailedString = IDS_SAVE_FAILED; // the string table's "ファイルを保存できませんでした。"
constexpr const char* kBadSettingsText = "フォトモザイクの設定が正しくありません。";
constexpr const char* kNoUsableFramesText = "使用できるコマ画像がありません。";
constexpr const char* kNoFrameReadText = "コマ画像を読み込めませんでした。";

// Walks the display's rows, delivering events before each one.
template <class Body>
void pumpedRows(int rows, Body&& body)
{
    platform::RowHost& host = platform::rowHost();
    for (int y = 0; y < rows; ++y) {
        host.pump();
        body(y);
    }
}

// The display's byte sums per plane channel (blue, green, red), one pumped
// row at a time.
void displaySums(const CFwImage& image, std::uint64_t (&sum)[3])
{
    sum[0] = sum[1] = sum[2] = 0;
    pumpedRows(image.height, [&](int y) {
        const BYTE* p = image.dispPixels.row(y);
        for (int x = 0; x < image.width; ++x)
            for (int k = 0; k < 3; ++k)
                sum[k] += p[3 * x + k];
    });
}

// (v + shift) * percent + v * (100 - percent), hundredths, as a byte.
BYTE blendByte(double moved, int v, int percent)
{
    const double r = (moved * percent + static_cast<double>(v) * (100 - percent)) * 0.01;
    if (r > 255.0)
        return 255;
    if (r < 0.0)
        return 0;
    return platform::toByte(r);
}

// A pending cancel: the processing dialog's 中止 has cleared the busy flag.
bool cancelled(const CDextrelDoc& doc)
{
    platform::rowHost().pump();
    return doc.m_bBusy == 0;
}

PhotoMosaicUi g_silentUi;

} // namespace

// ---- Image methods ---------------------------------------------------------------------

namespace mosaic_image {

Mean ComputeMeanColor(const CFwImage& image)
{
    Mean mean;
    if (image.IsDispEmpty())
        return mean;
    std::uint64_t sum[3];
    displaySums(image, sum);
    const double n = static_cast<double>(image.width) * image.height;
    mean.blue = static_cast<double>(sum[0]) / n;
    mean.green = static_cast<double>(sum[1]) / n;
    mean.red = static_cast<double>(sum[2]) / n;
    return mean;
}

void ShrinkDisplayAverage(CFwImage& image, int width, int height)
{
    if (width < 1 || height < 1 || image.IsDispEmpty())
        return;
    image.CopyDispToBack();
    const int W = image.width, H = image.height;
    // Source box of new column x: W * x / w .. W * (x + 1) / w, at least one pixel.
    auto lo = [](int i, int from, int to) { return static_cast<int>(static_cast<std::int64_t>(from) * i / to); };
    auto hi = [&](int i, int from, int to) { return std::max(lo(i + 1, from, to), lo(i, from, to) + 1); };
    Plane disp = Plane::allocate(width, height, true);
    const Plane& back = image.backPixels;
    platform::forEachRow(height, [&](int y) {
        const int y0 = lo(y, H, height), y1 = std::min(hi(y, H, height), H);
        BYTE* d = disp.row(y);
        for (int x = 0; x < width; ++x) {
            const int x0 = lo(x, W, width), x1 = std::min(hi(x, W, width), W);
            std::uint64_t sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const BYTE* s = back.row(sy);
                for (int sx = x0; sx < x1; ++sx)
                    for (int k = 0; k < 3; ++k)
                        sum[k] += s[3 * sx + k];
            }
            const std::uint64_t n = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            for (int k = 0; k < 3; ++k)
                d[3 * x + k] = static_cast<BYTE>(sum[k] / n);
        }
    });
    image.width = width;
    image.height = height;
    image.dispPixels = std::move(disp);
}

void ResizeDisplayBilinear(CFwImage& image, int width, int height)
{
    if (image.IsDispEmpty())
        return;
    image.CopyDispToBack();
    // Scalmark's resize runs without the progress bar.
    image.ResizeBilinear(width, height);
}

void LevelsChannel(CFwImage& image, float outLow, float outHigh, float inLow, float inHigh, int channel, int percent)
{
    if (image.IsDispEmpty() || channel < 1 || channel > 3)
        return;
    image.CopyDispToBack();
    if (inLow == inHigh) {
        if (inLow == 255.0f)
            inLow = inHigh - 1.0f;
        else
            inHigh = inLow + 1.0f;
    }
    // Planes hold blue, green, red.
    const int k = 3 - channel;
    pumpedRows(image.height, [&](int y) {
        BYTE* p = image.dispPixels.row(y);
        for (int x = 0; x < image.width; ++x) {
            const int v = p[3 * x + k];
            const float m = (static_cast<float>(v) - inLow) * (outHigh - outLow) / (inHigh - inLow) + outLow;
            p[3 * x + k] = blendByte(m, v, percent);
        }
    });
}

void ShiftMeanToColor(CFwImage& image, std::uint32_t target, int percent)
{
    if (image.IsDispEmpty())
        return;
    image.CopyDispToBack();
    std::uint64_t sum[3];
    displaySums(image, sum);
    const std::uint64_t n = static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height);
    // Blue, green, red as the plane holds them.
    const int wanted[3] = {static_cast<int>((target >> 16) & 0xFF), static_cast<int>((target >> 8) & 0xFF),
                           static_cast<int>(target & 0xFF)};
    int shift[3];
    for (int k = 0; k < 3; ++k)
        shift[k] = wanted[k] - static_cast<int>(sum[k] / n);
    pumpedRows(image.height, [&](int y) {
        BYTE* p = image.dispPixels.row(y);
        for (int x = 0; x < image.width; ++x)
            for (int k = 0; k < 3; ++k) {
                const int v = p[3 * x + k];
                p[3 * x + k] = blendByte(static_cast<double>(v + shift[k]), v, percent);
            }
    });
}

} // namespace mosaic_image

// ---- Windows -------------------------------------------------------------------------

PhotoMosaicUi::~PhotoMosaicUi() = default;
void PhotoMosaicUi::mainViewChanged() {}
void PhotoMosaicUi::remainderChanged(bool) {}
void PhotoMosaicUi::invalidateCell(int, int, int, int, int) {}
void PhotoMosaicUi::resetTrackedCell() {}
void PhotoMosaicUi::selectFrameRow(int) {}
void PhotoMosaicUi::refreshFrameRow(int) {}
std::pair<int, int> PhotoMosaicUi::trackedCell() { return {0, 0}; }
std::optional<std::string> PhotoMosaicUi::askJpegSavePath(const std::string&) { return std::nullopt; }

PhotoMosaicUi& PhotoMosaic::ui() const
{
    return m_pUi ? *m_pUi : g_silentUi;
}

// ---- Frames --------------------------------------------------------------------------

double PhotoMosaic::usedFrameFold(const std::vector<double>& means, int how) const
{
    // how: 0 mean, 1 largest, 2 smallest.
    double result = how == 2 ? 255.0 : 0.0;
    int used = 0;
    for (std::size_t i = 0; i < means.size() && i < st().m_aFrameUsable.size(); ++i) {
        if (!st().m_aFrameUsable[i])
            continue;
        ++used;
        if (how == 0)
            result += means[i];
        else if (how == 1)
            result = std::max(result, means[i]);
        else
            result = std::min(result, means[i]);
    }
    return how == 0 && used > 0 ? result / used : result;
}

double PhotoMosaic::MeanFrameRed() const { return usedFrameFold(m_frameMeanRed, 0); }
double PhotoMosaic::MeanFrameGreen() const { return usedFrameFold(m_frameMeanGreen, 0); }
double PhotoMosaic::MeanFrameBlue() const { return usedFrameFold(m_frameMeanBlue, 0); }
double PhotoMosaic::MaxFrameRed() const { return usedFrameFold(m_frameMeanRed, 1); }
double PhotoMosaic::MinFrameRed() const { return usedFrameFold(m_frameMeanRed, 2); }
double PhotoMosaic::MaxFrameGreen() const { return usedFrameFold(m_frameMeanGreen, 1); }
double PhotoMosaic::MinFrameGreen() const { return usedFrameFold(m_frameMeanGreen, 2); }
double PhotoMosaic::MaxFrameBlue() const { return usedFrameFold(m_frameMeanBlue, 1); }
double PhotoMosaic::MinFrameBlue() const { return usedFrameFold(m_frameMeanBlue, 2); }

bool PhotoMosaic::LoadMosaicTile(CDextrelDoc& doc, int frame)
{
    doc.m_pCropImage.reset();
    if (frame < 0 || static_cast<std::size_t>(frame) >= doc.m_aFrameTempFiles.size())
        return false;
    auto tile = std::make_unique<CFwImage>();
    if (!tile->OpenImageFile24(doc.m_aFrameTempFiles[static_cast<std::size_t>(frame)].c_str()))
        return false;
    doc.m_pCropImage = std::move(tile);
    return true;
}

// ---- Frame choices -------------------------------------------------------------------

int PhotoMosaic::ChooseClosestFrame(double red, double green, double blue)
{
    m_mosaicDistances.clear();
    for (std::size_t i = 0; i < m_frameMeanRed.size(); ++i) {
        const bool used = i < st().m_aFrameUsable.size() && st().m_aFrameUsable[i];
        m_mosaicDistances.push_back(used ? (st().m_nRedWeight * std::fabs(red - m_frameMeanRed[i]) +
                                            st().m_nGreenWeight * std::fabs(green - m_frameMeanGreen[i]) +
                                            st().m_nBlueWeight * std::fabs(blue - m_frameMeanBlue[i])) *
                                               0.01
                                         : 255.0);
    }
    const int n = std::max(1, st().m_nScatter);
    double t = 255.0;
    int previous = -1;
    for (;;) {
        int count = 0;
        double sum = 0;
        for (double d : m_mosaicDistances)
            if (d < t) {
                ++count;
                sum += d;
            }
        // No frame closer than the threshold: the threshold stays.
        if (count == 0)
            break;
        t = sum / count;
        if (count <= n || count == previous)
            break;
        previous = count;
    }
    std::size_t gathered = 0;
    for (std::size_t i = 0; i < m_mosaicDistances.size() && gathered < static_cast<std::size_t>(n); ++i)
        if (m_mosaicDistances[i] < t) {
            m_mosaicCandidates.push_back(static_cast<int>(i));
            ++gathered;
        }
    // A cell whose nearest frames sit at one distance (or a single frame in
    // reach) leaves none below the final average and adds nothing: the draw
    // below is among the candidates earlier cells gathered. The first such
    // cell of a run, with nothing gathered yet, takes every frame at the
    // smallest distance as its candidates, so that it still gets a frame. So
    // does every such cell at N = 1: the search then always ends on one frame
    // in reach, and drawing the last entry would lay the first cell's frame
    // over the whole mosaic.
    if (gathered == 0 && (m_mosaicCandidates.empty() || n == 1)) {
        double best = 255.0;
        for (std::size_t i = 0; i < m_mosaicDistances.size(); ++i)
            if (st().m_aFrameUsable[i])
                best = std::min(best, m_mosaicDistances[i]);
        for (std::size_t i = 0; i < m_mosaicDistances.size() && gathered < static_cast<std::size_t>(n); ++i)
            if (st().m_aFrameUsable[i] && m_mosaicDistances[i] == best) {
                m_mosaicCandidates.push_back(static_cast<int>(i));
                ++gathered;
            }
    }
    if (m_mosaicCandidates.empty())
        return -1;
    // The list grows through the run, so the draw among its last n entries
    // can reach the candidates of earlier cells. Early in a run it may hold
    // fewer than n entries: the draw then stays among those there are.
    std::size_t s = static_cast<std::size_t>(platform::sharedRandom().next() % n);
    if (s >= m_mosaicCandidates.size())
        s %= m_mosaicCandidates.size();
    return m_mosaicCandidates[m_mosaicCandidates.size() - 1 - s];
}

int PhotoMosaic::ListOrderFrame(int sequence) const
{
    const int cells = st().m_nMosaicColumns * st().m_nMosaicRows;
    if (cells <= 0)
        return -1;
    const int k = platform::truncToInt(static_cast<double>(m_nUsableFrames) / cells * sequence);
    int seen = 0, lastUsed = -1;
    for (std::size_t i = 0; i < st().m_aFrameUsable.size(); ++i) {
        if (!st().m_aFrameUsable[i])
            continue;
        if (seen++ == k)
            return static_cast<int>(i);
        lastUsed = static_cast<int>(i);
    }
    // Past the end of the list the last frame serves (the last usable one, so
    // the choice never ends on a frame that cannot be placed).
    if (k >= static_cast<int>(st().m_aFrameUsable.size()))
        return lastUsed;
    return -1;
}

int PhotoMosaic::NextRepeatFrame()
{
    const int count = static_cast<int>(st().m_aFrameUsable.size());
    for (int tries = 0; tries < count; ++tries) {
        if (m_nRepeatIndex >= count)
            m_nRepeatIndex = 0;
        const int i = m_nRepeatIndex++;
        if (st().m_aFrameUsable[static_cast<std::size_t>(i)])
            return i;
    }
    return -1;
}

int PhotoMosaic::chooseFrame(double red, double green, double blue, int& sequence)
{
    if (std::none_of(st().m_aFrameUsable.begin(), st().m_aFrameUsable.end(), [](int u) { return u != 0; }))
        return -1;
    switch (st().m_nSelectMethod) {
    case 1:
        for (;;) {
            const int f = ListOrderFrame(sequence++);
            if (f >= 0)
                return f;
        }
    case 2:
        return NextRepeatFrame();
    default:
        return ChooseClosestFrame(red, green, blue);
    }
}

// ---- Run -----------------------------------------------------------------------------

// A read that failed because 中止 cleared the busy flag has shown the cancel
// message itself; it is a cancel, not an unreadable frame.
bool PhotoMosaic::readCancelled(const CDextrelDoc& doc, bool read)
{
    if (read || doc.m_bBusy)
        return false;
    m_bCancelReported = true;
    return true;
}

bool PhotoMosaic::OnUpdatePhotoMosaicRun(const CCutoutDoc& doc) const
{
    return doc.m_bMosaicSettingsDone != 0 && !doc.m_bBusy && doc.m_pWorkImage != nullptr;
}

// Frame pass: every frame read, scaled to the tile, measured and written to
// its temporary file. False on a cancel.
bool PhotoMosaic::framePass(CCutoutDoc& doc)
{
    PhotoMosaicState& s = doc;
    std::size_t lastRead = s.m_aFramePaths.size() - 1;
    for (std::size_t i = 0; i < s.m_aFramePaths.size(); ++i) {
        if (cancelled(doc))
            return false;
        ui().selectFrameRow(static_cast<int>(i));
        doc.m_pImage = std::make_unique<CFwImage>();
        CFwImage& frame = *doc.m_pImage;
        mosaic_image::Mean mean;
        bool usable = frame.OpenImageFile24(s.m_aFramePaths[i].c_str());
        if (readCancelled(doc, usable))
            return false;
        if (usable) {
            lastRead = i;
            if (frame.width > s.m_nTileWidth && frame.height > s.m_nTileHeight)
                mosaic_image::ShrinkDisplayAverage(frame, s.m_nTileWidth, s.m_nTileHeight);
            else
                mosaic_image::ResizeDisplayBilinear(frame, s.m_nTileWidth, s.m_nTileHeight);
            mean = mosaic_image::ComputeMeanColor(frame);
            usable = frame.SaveJpeg(s.m_aFrameTempFiles[i].c_str());
        }
        if (!usable)
            s.m_aFrameUsable[i] = 0;
        // The row shows the frame's mark once it has been read.
        ui().refreshFrameRow(static_cast<int>(i));
        m_frameMeanRed.push_back(mean.red);
        m_frameMeanGreen.push_back(mean.green);
        m_frameMeanBlue.push_back(mean.blue);
    }
    // The main view shows the last frame at its own size; an unreadable last
    // frame would leave no current image (and no settings command), so the
    // last frame that could be read serves.
    if (!s.m_aFramePaths.empty()) {
        doc.m_pImage = std::make_unique<CFwImage>();
        const bool read = doc.m_pImage->OpenImageFile24(s.m_aFramePaths[lastRead].c_str());
        if (!read)
            doc.m_pImage.reset();
        ui().mainViewChanged();
        if (readCancelled(doc, read))
            return false;
    }
    return true;
}

void PhotoMosaic::correctColours(CFwImage& work) const
{
    const struct {
        int channel;
        double low, high;
    } levels[] = {{1, MinFrameRed(), MaxFrameRed()}, {2, MinFrameGreen(), MaxFrameGreen()},
                  {3, MinFrameBlue(), MaxFrameBlue()}};
    for (const auto& l : levels)
        mosaic_image::LevelsChannel(work, 0.0f, 255.0f, static_cast<float>(-l.low), static_cast<float>(510.0 - l.high),
                                    l.channel, st().m_nBackgroundCorrection);
    const std::uint32_t colour = static_cast<std::uint32_t>(platform::toByte(MeanFrameRed())) |
                                 static_cast<std::uint32_t>(platform::toByte(MeanFrameGreen())) << 8 |
                                 static_cast<std::uint32_t>(platform::toByte(MeanFrameBlue())) << 16;
    mosaic_image::ShiftMeanToColor(work, colour, st().m_nBackgroundCorrection);
}

std::uint32_t PhotoMosaic::cellColour(std::size_t k) const
{
    return static_cast<std::uint32_t>(platform::toByte(m_cellMeanRed[k])) |
           static_cast<std::uint32_t>(platform::toByte(m_cellMeanGreen[k])) << 8 |
           static_cast<std::uint32_t>(platform::toByte(m_cellMeanBlue[k])) << 16;
}

void PhotoMosaic::measureCells(CCutoutDoc& doc, bool& wasCancelled)
{
    const PhotoMosaicState& s = doc;
    const CFwImage& work = *doc.m_pWorkImage;
    const double pixels = static_cast<double>(s.m_nTileWidth) * s.m_nTileHeight;
    for (int r = 0; r < s.m_nMosaicRows; ++r) {
        if (cancelled(doc)) {
            wasCancelled = true;
            return;
        }
        for (int c = 0; c < s.m_nMosaicColumns; ++c) {
            std::uint64_t sum[3] = {0, 0, 0};
            for (int y = 0; y < s.m_nTileHeight; ++y) {
                const BYTE* p = work.dispPixels.row(r * s.m_nTileHeight + y) + 3 * static_cast<std::size_t>(c * s.m_nTileWidth);
                for (int x = 0; x < s.m_nTileWidth; ++x)
                    for (int k = 0; k < 3; ++k)
                        sum[k] += p[3 * x + k];
            }
            m_cellMeanBlue.push_back(static_cast<double>(sum[0]) / pixels);
            m_cellMeanGreen.push_back(static_cast<double>(sum[1]) / pixels);
            m_cellMeanRed.push_back(static_cast<double>(sum[2]) / pixels);
        }
    }
}

// Placement pass, the top cell row first. False when no frame can be placed
// any more (every remaining one failed to load).
bool PhotoMosaic::placeCells(CCutoutDoc& doc, bool& wasCancelled)
{
    PhotoMosaicState& s = doc;
    CFwImage& work = *doc.m_pWorkImage;
    int sequence = 0;
    for (int r = s.m_nMosaicRows - 1; r >= 0; --r) {
        if (cancelled(doc)) {
            wasCancelled = true;
            return true;
        }
        for (int c = 0; c < s.m_nMosaicColumns; ++c) {
            const std::size_t k = static_cast<std::size_t>(r) * static_cast<std::size_t>(s.m_nMosaicColumns) +
                                  static_cast<std::size_t>(c);
            int f = -1;
            for (;;) {
                f = chooseFrame(m_cellMeanRed[k], m_cellMeanGreen[k], m_cellMeanBlue[k], sequence);
                if (f < 0)
                    return false;
                const bool loaded = LoadMosaicTile(doc, f);
                if (readCancelled(doc, loaded)) {
                    wasCancelled = true;
                    return true;
                }
                if (loaded && doc.m_pCropImage->width >= s.m_nTileWidth && doc.m_pCropImage->height >= s.m_nTileHeight)
                    break;
                s.m_aFrameUsable[static_cast<std::size_t>(f)] = 0;
            }
            m_cellFrame.push_back(f);
            ++s.m_aFrameValues[static_cast<std::size_t>(f)];
            ui().refreshFrameRow(f);
            CFwImage& tile = *doc.m_pCropImage;
            if (s.m_bCorrectFrames) {
                mosaic_image::ShiftMeanToColor(tile, cellColour(k), s.m_nFrameCorrection);
            }
            for (int y = 0; y < s.m_nTileHeight; ++y)
                std::copy_n(tile.dispPixels.row(y), 3 * static_cast<std::size_t>(s.m_nTileWidth),
                            work.dispPixels.row(r * s.m_nTileHeight + y) + 3 * static_cast<std::size_t>(c * s.m_nTileWidth));
            ui().invalidateCell(r, c, s.m_nTileWidth, s.m_nTileHeight, work.height);
        }
    }
    return true;
}

void PhotoMosaic::OnPhotoMosaicRun(CCutoutDoc& doc)
{
    m_pState = &doc;
    PhotoMosaicState& s = doc;
    if (doc.m_bBusy || !s.m_bMosaicSettingsDone || !doc.m_pWorkImage)
        return;
    if (s.m_nTileWidth < 1 || s.m_nTileHeight < 1 || s.m_nMosaicWidth / s.m_nTileWidth < 1 ||
        s.m_nMosaicHeight / s.m_nTileHeight < 1) {
        platform::messageSink().message(kBadSettingsText);
        return;
    }
    s.m_nMosaicColumns = s.m_nMosaicWidth / s.m_nTileWidth;
    s.m_nMosaicRows = s.m_nMosaicHeight / s.m_nTileHeight;
    const std::size_t frames = s.m_aFramePaths.size();
    if (s.m_aFrameUsable.size() != frames || s.m_aFrameValues.size() != frames || s.m_aFrameTempFiles.size() != frames ||
        std::none_of(s.m_aFrameUsable.begin(), s.m_aFrameUsable.end(), [](int u) { return u != 0; })) {
        platform::messageSink().message(kNoUsableFramesText);
        return;
    }
    // A run that does not finish leaves the cells of the mosaic before it
    // (step file 1 still holds that picture) and the counts its rows show.
    const std::vector<int> keptCells = m_cellFrame;
    const std::vector<double> keptRed = m_cellMeanRed, keptGreen = m_cellMeanGreen, keptBlue = m_cellMeanBlue;
    const std::vector<int> keptValues = s.m_aFrameValues;
    m_mosaicCandidates.clear();
    m_mosaicDistances.clear();
    m_cellFrame.clear();
    m_frameMeanRed.clear();
    m_frameMeanGreen.clear();
    m_frameMeanBlue.clear();
    m_cellMeanRed.clear();
    m_cellMeanGreen.clear();
    m_cellMeanBlue.clear();
    m_nRepeatIndex = 0;
    m_bCancelReported = false;
    doc.m_bBusy = 1;
    showProcessingDialog();
    platform::RowHost& host = platform::rowHost();

    CFwImage& before = *doc.m_pWorkImage;
    m_nBeforeWidth = before.width;
    m_nBeforeHeight = before.height;
    if (doc.m_bStepFile0)
        CFwImage::RemoveFile(doc.MakeUndoFileName(0).c_str());
    doc.m_bStepFile0 = before.WriteRawImageFile(doc.MakeUndoFileName(0).c_str()) ? 1 : 0;
    // Without the picture before the run a cancel could not bring it back.
    if (!doc.m_bStepFile0) {
        hideProcessingDialog();
        doc.m_bBusy = 0;
        host.enableFrame(true);
        platform::messageSink().message(platform::loadString(kSaveFailedString));
        return;
    }

    // A run that does not finish puts back what it changed and frees the
    // program: the picture before it, the cells and counts before it.
    auto putBack = [&] {
        m_cellFrame = keptCells;
        m_cellMeanRed = keptRed;
        m_cellMeanGreen = keptGreen;
        m_cellMeanBlue = keptBlue;
        s.m_aFrameValues = keptValues;
        for (std::size_t i = 0; i < frames; ++i)
            ui().refreshFrameRow(static_cast<int>(i));
        hideProcessingDialog();
        doc.m_bBusy = 0;
        host.enableFrame(true);
        OnPhotoMosaicShowBefore(doc);
        doc.DeleteMosaicTempFiles();
    };
    bool wasCancelled = false, placed = false;
    try {
        std::fill(s.m_aFrameValues.begin(), s.m_aFrameValues.end(), 0);
        wasCancelled = !framePass(doc);
        // Frames that could not be read are out of the count.
        m_nUsableFrames = static_cast<int>(std::count_if(s.m_aFrameUsable.begin(), s.m_aFrameUsable.end(), [](int u) { return u != 0; }));
        // With no frame read there is nothing to place: the picture stays as it was.
        placed = m_nUsableFrames > 0;
        if (!wasCancelled && placed) {
            CFwImage& work = *doc.m_pWorkImage;
            if (s.m_bCorrectBackground)
                correctColours(work);
            mosaic_image::ResizeDisplayBilinear(work, s.m_nMosaicColumns * s.m_nTileWidth, s.m_nMosaicRows * s.m_nTileHeight);
            host.enableFrame(true);
            ui().remainderChanged(true);
            measureCells(doc, wasCancelled);
        }
        if (!wasCancelled && placed) {
            platform::sharedRandom().seed(0);
            placed = placeCells(doc, wasCancelled);
        }
    } catch (const std::bad_alloc&) {
        // Out of memory part way (a large mosaic): abandoned like a cancel;
        // the command table says why.
        putBack();
        throw;
    }
    if (wasCancelled || !placed) {
        // The cancel has cleared the busy flag; a run without a frame to place
        // clears it here. Either way the picture before the run comes back.
        if (wasCancelled && !m_bCancelReported)
            platform::messageSink().message(kCancelledText);
        putBack();
        if (!wasCancelled)
            platform::messageSink().message(kNoFrameReadText);
        return;
    }
    if (doc.m_bStepFile1)
        CFwImage::RemoveFile(doc.MakeUndoFileName(1).c_str());
    doc.m_bStepFile1 = doc.m_pWorkImage->WriteRawImageFile(doc.MakeUndoFileName(1).c_str()) ? 1 : 0;
    doc.m_bShowingBefore = 0;
    m_nCellColumns = s.m_nMosaicColumns;
    m_nCellRows = s.m_nMosaicRows;
    m_nCellWidth = s.m_nTileWidth;
    m_nCellHeight = s.m_nTileHeight;
    doc.DeleteMosaicTempFiles();
    hideProcessingDialog();
    doc.m_bBusy = 0;
    host.enableFrame(true);
    platform::messageSink().message(kDoneText);
    ui().resetTrackedCell();
    ui().selectFrameRow(m_cellFrame.front());
}

// ---- Before and after ----------------------------------------------------------------

bool PhotoMosaic::showStep(CCutoutDoc& doc, int step, int width, int height)
{
    if (doc.m_bBusy || !(step == 0 ? doc.m_bStepFile0 : doc.m_bStepFile1))
        return false;
    const std::string path = doc.MakeUndoFileName(step);
    // A step file of another size is not the picture this command shows.
    if (CFwImage::ReadRawImageFileWidth(path.c_str()) != width ||
        CFwImage::ReadRawImageFileHeight(path.c_str()) != height)
        return false;
    auto image = std::make_unique<CFwImage>();
    if (!image->ReadRawImageFile(path.c_str()))
        return false;
    image->bytesPerPixel = 3;
    doc.m_pWorkImage = std::move(image);
    ui().remainderChanged(false);
    return true;
}

void PhotoMosaic::OnPhotoMosaicShowBefore(CCutoutDoc& doc)
{
    if (showStep(doc, 0, m_nBeforeWidth, m_nBeforeHeight))
        doc.m_bShowingBefore = 1;
}

void PhotoMosaic::OnPhotoMosaicShowAfter(CCutoutDoc& doc)
{
    if (showStep(doc, 1, m_nCellColumns * m_nCellWidth, m_nCellRows * m_nCellHeight))
        doc.m_bShowingBefore = 0;
}

// ---- The tracked cell's picture --------------------------------------------------------

void PhotoMosaic::OnSaveTrackedCellImage(CCutoutDoc& doc)
{
    if (doc.m_bBusy)
        return;
    m_pState = &doc;
    const auto [column, rowFromTop] = ui().trackedCell();
    const int row = m_nCellRows - 1 - rowFromTop;
    const std::optional<std::string> path =
        ui().askJpegSavePath("x=" + std::to_string(column) + " , " + "y=" + std::to_string(row));
    if (!path)
        return;
    platform::RowHost& host = platform::rowHost();
    host.enableFrame(false);
    host.beginWaitCursor();
    // The cell's means exist only for a cell of the last run.
    const std::size_t k = static_cast<std::size_t>(std::max(0, row)) * static_cast<std::size_t>(std::max(0, m_nCellColumns)) +
                          static_cast<std::size_t>(std::max(0, column));
    bool saved = false;
    if (doc.m_pImage && st().m_bCorrectFrames && row >= 0 && column >= 0 && column < m_nCellColumns &&
        k < m_cellMeanRed.size()) {
        // The tint goes on a copy: the frame the main view shows stays as it
        // is, and the next save tints it afresh instead of tinting a tint.
        CFwImage tinted;
        tinted.SetDisp(doc.m_pImage->width, doc.m_pImage->height, doc.m_pImage->dispPixels.data());
        tinted.bytesPerPixel = 3;
        mosaic_image::ShiftMeanToColor(tinted, cellColour(k), st().m_nFrameCorrection);
        saved = tinted.SaveJpeg(path->c_str());
    } else {
        saved = doc.m_pImage && doc.m_pImage->SaveJpeg(path->c_str());
    }
    host.enableFrame(true);
    host.endWaitCursor();
    if (!saved)
        platform::messageSink().message(platform::loadString(kSaveFailedString));
}

// ---- Scalmark's panes and command table -------------------------------------------------

namespace {

class PaneMosaicUi final : public PhotoMosaicUi {
public:
    void mainViewChanged() override { refitPane(dynamic_cast<CPaneView*>(g_pView)); }
    void remainderChanged(bool fit) override
    {
        if (g_pDKPView && fit)
            g_pDKPView->m_bFit = 1;
        refitPane(g_pDKPView);
    }
    void invalidateCell(int row, int column, int tileWidth, int tileHeight, int pictureHeight) override
    {
        if (!g_pDKPView)
            return;
        // Cell rows count from the picture's bottom; the pane's y runs down.
        const double z = g_pDKPView->m_fZoom;
        const QPoint s = g_pDKPView->GetScrollPosition();
        const int top = pictureHeight - (row + 1) * tileHeight;
        const platform::Rect rect{platform::truncToInt(column * tileWidth * z) - s.x(),
                                  platform::truncToInt(top * z) - s.y(),
                                  platform::truncToInt((column + 1) * tileWidth * z) - s.x() + 1,
                                  platform::truncToInt((top + tileHeight) * z) - s.y() + 1};
        g_pDKPView->InvalidateRect(rect, false);
    }
    std::pair<int, int> trackedCell() override
    {
        return g_pDKPView ? std::pair{g_pDKPView->m_nMosaicCol, g_pDKPView->m_nMosaicRow} : std::pair{0, 0};
    }
    std::optional<std::string> askJpegSavePath(const std::string& initialName) override
    {
        CutoutQtUi ui;
        return ui.askFileName({true, ".jpg", initialName, "Jpegファイル(*.jpg)|*.jpg", true});
    }
    void selectFrameRow(int frame) override
    {
        if (auto* f = dynamic_cast<CCutoutFrame*>(g_pMainFrame))
            f->SelectFrameListRow(frame);
    }
    void refreshFrameRow(int frame) override
    {
        if (auto* f = dynamic_cast<CCutoutFrame*>(g_pMainFrame))
            f->RefreshListEntry(frame);
    }
    void resetTrackedCell() override
    {
        if (g_pDKPView) {
            g_pDKPView->m_nMosaicCol = 0;
            g_pDKPView->m_nMosaicRow = 0;
            // The cells are the new run's: whichever cell the mouse reaches
            // next selects its frame, even at the index tracked before.
            g_pDKPView->m_nMosaicCell = -1;
        }
    }
};

} // namespace

PhotoMosaic& photoMosaic()
{
    static PhotoMosaic mosaic;
    return mosaic;
}

void registerPhotoMosaicCommands(platform::CommandTable& table)
{
    static PaneMosaicUi paneUi;
    photoMosaic().SetUi(&paneUi);
    table.setHandler(ID_PHOTOMOSAIC_RUN, [] {
        if (CCutoutDoc* doc = cutoutDoc(); doc && photoMosaic().OnUpdatePhotoMosaicRun(*doc))
            photoMosaic().OnPhotoMosaicRun(*doc);
    });
    table.setUpdate(ID_PHOTOMOSAIC_RUN, [](platform::CmdUI& ui) {
        const CCutoutDoc* doc = cutoutDoc();
        ui.Enable(doc && photo_mosaic::OnUpdatePhotoMosaicRun(*doc) && photoMosaic().OnUpdatePhotoMosaicRun(*doc));
    });
    table.setHandler(ID_PHOTOMOSAIC_SHOW_BEFORE, [] {
        if (CCutoutDoc* doc = cutoutDoc())
            photoMosaic().OnPhotoMosaicShowBefore(*doc);
    });
    table.setHandler(ID_PHOTOMOSAIC_SHOW_AFTER, [] {
        if (CCutoutDoc* doc = cutoutDoc())
            photoMosaic().OnPhotoMosaicShowAfter(*doc);
    });
    table.setHandler(ID_PHOTOMOSAIC_SAVE_CELL, [] {
        if (CCutoutDoc* doc = cutoutDoc())
            photoMosaic().OnSaveTrackedCellImage(*doc);
    });
}
