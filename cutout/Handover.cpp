#include "Handover.h"

#include "CCutoutDoc.h"
#include "PointSetFile.h"

#include "CFwImage.h"
#include "FileAccess.h"
#include "MessageSink.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "Profile.h"
#include "RowHost.h"

#include <new>
#include <utility>

namespace {

constexpr int kSaveFailedString = IDS_SAVE_FAILED; // the string table's "ファイルを保存できませんでした。"
constexpr const char* kInvalidFormatText = "ファイル形式が無効です。";
constexpr const char* kCannotStartText = "レイアウト画面を表示できません。";
constexpr const char* kOpenFailedText = "ファイルを開けませんでした。";
constexpr const char* kOverwriteText = "ファイルが既に存在します。\n上書きしますか？";
constexpr const char* kPointSetFilter = "ポイントセットファイル(*.pts)|*.pts||";
constexpr const char* kJpegFilter = "Jpegファイル(*.jpg)|*.jpg||";
constexpr const char* kPngFilter = "PNGファイル(*.png)|*.png||";
constexpr const char* kRemainderName = "切り抜かれ画像";
constexpr const char* kCutoutName = "切り抜き画像";

// Ends the wait cursor on every path out of a command that began it.
class WaitCursor {
public:
    WaitCursor() { platform::rowHost().beginWaitCursor(); }
    ~WaitCursor() { platform::rowHost().endWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

bool fileExists(const std::string& path)
{
    return platform::isReadable(path);
}

// The work image's over plane (the cut-out) saved through the display's
// writers: the planes swap for the save and swap back on every path.
class OverAsDisplay {
public:
    explicit OverAsDisplay(CFwImage& image) : image_(image) { std::swap(image_.dispPixels, image_.overPixels); }
    ~OverAsDisplay() { std::swap(image_.dispPixels, image_.overPixels); }
    OverAsDisplay(const OverAsDisplay&) = delete;
    OverAsDisplay& operator=(const OverAsDisplay&) = delete;

private:
    CFwImage& image_;
};

bool savePicture(CFwImage& image, const std::string& path, bool png)
{
    return png ? image.SaveFile(path.c_str(), 2) : image.SaveJpeg(path.c_str());
}

} // namespace

bool cropBoxAllocatable(const platform::Rect& box)
{
    const std::int64_t w = static_cast<std::int64_t>(box.right) - box.left;
    const std::int64_t h = static_cast<std::int64_t>(box.bottom) - box.top;
    return w >= 1 && h >= 1 && w <= kMaxCropSide && h <= kMaxCropSide && w * h <= kMaxCropPixels;
}

// ---- Windows around the document ----------------------------------------------------

std::optional<std::string> CutoutUi::askFileName(const FileAsk&) { return std::nullopt; }
bool CutoutUi::startProgram(const std::string&, const std::string&) { return false; }
void CutoutUi::minimiseFrame() {}
void CutoutUi::repaintPanes() {}

// ---- Paths --------------------------------------------------------------------------

std::string CCutoutDoc::GetImageTempPath() const { return WorkFilePath(kHandoverImageFile); }
std::string CCutoutDoc::GetMaskTempPath() const { return WorkFilePath(kHandoverMaskFile); }
std::string CCutoutDoc::GetPointsTempPath() const { return WorkFilePath(kHandoverPointsFile); }

// ---- Crop ---------------------------------------------------------------------------

CCutoutDoc::CropResult CCutoutDoc::cropToOutline()
{
    const std::vector<platform::Point> rows = OutlineRows(m_pWorkImage->height);
    const platform::Rect box = PointsBox(rows);
    if (!cropBoxAllocatable(box))
        return CropResult::Failed;
    // Only the crop's source pixels: an outline from a file costs no more
    // than the photo, however far or often it runs outside.
    const platform::PolygonRegion region(rows, {0, 0, m_pCropImage->width, m_pCropImage->height});
    try {
        m_pCropImage->CopyDispToBack();
        if (!m_pCropImage->CropToOutline(&region, &box, m_backColor.red, m_backColor.green, m_backColor.blue)) {
            m_pCropImage->FreeBack();
            return CropResult::Cancelled;
        }
    } catch (const std::bad_alloc&) {
        m_pCropImage->FreeBack();
        return CropResult::Failed;
    }
    m_pCropImage->FreeBack();
    return CropResult::Done;
}

// ---- Hand-over ----------------------------------------------------------------------

bool CCutoutDoc::OnUpdateGoToLayoutScreen() const
{
    return m_bAutoRender == 1;
}

void CCutoutDoc::OnGoToLayoutScreen()
{
    if (m_bBusy || !m_pCropImage || !m_pWorkImage || !m_pImage)
        return;
    m_bBusy = 1;
    showProcessingDialog();
    WaitCursor wait;
    platform::RowHost& host = platform::rowHost();
    host.enableFrame(false);

    const CropResult crop = cropToOutline();
    if (crop == CropResult::Cancelled) {
        // The cancel has already cleared the busy flag and hidden the dialog.
        ResetCropImage();
        host.enableFrame(true);
        return;
    }
    bool written = false;
    if (crop == CropResult::Done) {
        const OutlinePointSet points{m_outline, m_outlineRed, m_outlineGreen, m_outlineBlue};
        written = m_pCropImage->WriteRawImageFile(GetImageTempPath().c_str()) &&
                  m_pCropImage->WriteRawMaskFile(GetMaskTempPath().c_str()) &&
                  writePointSetFile(GetPointsTempPath(), points);
    }
    ResetCropImage();
    if (!written) {
        // A write that failed part-way leaves no set the layout and filter
        // programs would take for a hand-over: this one's first files beside
        // the last one's rest.
        if (crop == CropResult::Done)
            for (const std::string& path : {GetImageTempPath(), GetMaskTempPath(), GetPointsTempPath()})
                CFwImage::RemoveFile(path.c_str());
        hideProcessingDialog();
        host.enableFrame(true);
        m_bBusy = 0;
        platform::messageSink().message(platform::loadString(kSaveFailedString));
        return;
    }
    if (!ui().startProgram(ui().startFolder(), kLayoutProgram))
        platform::messageSink().message(kCannotStartText);
    hideProcessingDialog();
    host.enableFrame(true);
    m_bBusy = 0;
    ui().minimiseFrame();
}

// ---- Point set files ----------------------------------------------------------------

bool CCutoutDoc::SavePointSet()
{
    if (m_bBusy || m_outline.empty())
        return false;
    const CutoutUi::FileAsk ask{true, ".pts", "切り抜き範囲", kPointSetFilter, false};
    // Declining the overwrite prompt asks for a name again.
    std::optional<std::string> path;
    for (;;) {
        path = ui().askFileName(ask);
        if (!path)
            return false;
        if (!fileExists(*path) || platform::messageSink().question(kOverwriteText))
            break;
    }
    const OutlinePointSet points{m_outline, m_outlineRed, m_outlineGreen, m_outlineBlue};
    if (!writePointSetFile(*path, points)) {
        platform::messageSink().message(platform::loadString(kSaveFailedString));
        return false;
    }
    keepOutline();
    return true;
}

bool CCutoutDoc::OnUpdateLoadPointSet() const
{
    return m_pImage != nullptr;
}

void CCutoutDoc::LoadPointSet()
{
    if (m_bBusy)
        return;
    const std::optional<std::string> path = ui().askFileName({false, ".pts", "", kPointSetFilter, false});
    if (!path)
        return;
    // The outline laid since the last save goes with the one read: asked
    // about first, as another photo asks.
    if (!SaveModified())
        return;
    OutlinePointSet points;
    switch (readPointSetFile(*path, points)) {
    case PointSetRead::CannotOpen:
        platform::messageSink().message(kOpenFailedText);
        return;
    case PointSetRead::Invalid:
        platform::messageSink().message(kInvalidFormatText);
        return;
    case PointSetRead::Ok:
        break;
    }
    m_outline = std::move(points.points);
    m_outlineRed = std::move(points.red);
    m_outlineGreen = std::move(points.green);
    m_outlineBlue = std::move(points.blue);
    // A selection past the end of a shorter outline would index nothing.
    m_nSelPoint = -1;
    keepOutline();
    ui().repaintPanes();
}

// ---- Background colour and fine-tune mode -------------------------------------------

void CCutoutDoc::OnBackgroundColor()
{
    if (m_bBusy)
        return;
    const std::optional<DocColor> chosen = ui().askColor(profileColor("back_color", 0xFFFFFF));
    if (!chosen) {
        platform::rowHost().enableFrame(true);
        return;
    }
    m_backColor = *chosen;
    platform::profile().writeInt("color", "back_color",
                                 static_cast<int>(chosen->red | (chosen->green << 8) | (chosen->blue << 16)));
}

void CCutoutDoc::OnFineTuneMode()
{
    m_bAutoRender = 1;
}

// ---- Picture saves ------------------------------------------------------------------

void CCutoutDoc::OnSaveWorkPicture(bool cutout, bool png, bool upperCaseExtension)
{
    if (m_bBusy || !m_pWorkImage)
        return;
    const CutoutUi::FileAsk ask{true, png ? (upperCaseExtension ? ".PNG" : ".png") : ".jpg",
                                cutout ? kCutoutName : kRemainderName, png ? kPngFilter : kJpegFilter, true};
    const std::optional<std::string> path = ui().askFileName(ask);
    if (!path)
        return;
    m_bBusy = 1;
    platform::RowHost& host = platform::rowHost();
    host.enableFrame(false);
    bool saved = false;
    {
        WaitCursor wait;
        if (cutout) {
            OverAsDisplay over(*m_pWorkImage);
            saved = savePicture(*m_pWorkImage, *path, png);
        } else {
            saved = savePicture(*m_pWorkImage, *path, png);
        }
    }
    if (!saved)
        platform::messageSink().message(platform::loadString(kSaveFailedString));
    host.enableFrame(true);
    m_bBusy = 0;
}

void CCutoutDoc::OnSaveCroppedPicture(bool png, bool testVariant)
{
    if (m_bBusy || !m_pCropImage || !m_pWorkImage || !m_pImage)
        return;
    platform::RowHost& host = platform::rowHost();
    m_bBusy = 1;
    CropResult crop;
    if (testVariant) {
        host.enableFrame(false);
        WaitCursor wait;
        crop = cropToOutline();
        m_bBusy = 0;
    } else {
        showProcessingDialog();
        crop = cropToOutline();
        if (crop == CropResult::Cancelled) {
            ResetCropImage();
            return;
        }
        hideProcessingDialog();
        host.enableFrame(false);
    }
    // A crop that cannot be allocated has nothing to save.
    if (crop == CropResult::Failed && !testVariant) {
        ResetCropImage();
        host.enableFrame(true);
        m_bBusy = 0;
        platform::messageSink().message(platform::loadString(kSaveFailedString));
        return;
    }
    const CutoutUi::FileAsk ask{true, png ? (testVariant ? ".PNG" : ".png") : ".jpg",
                                testVariant ? kRemainderName : kCutoutName, png ? kPngFilter : kJpegFilter, true};
    m_bBusy = testVariant ? 0 : 1;
    const std::optional<std::string> path = ui().askFileName(ask);
    if (path) {
        m_bBusy = 1;
        if (!savePicture(*m_pCropImage, *path, png))
            platform::messageSink().message(platform::loadString(kSaveFailedString));
    }
    // The crop image is the photo again, also after the test variant, so a
    // later crop starts from the whole photo.
    ResetCropImage();
    host.enableFrame(true);
    m_bBusy = 0;
}
