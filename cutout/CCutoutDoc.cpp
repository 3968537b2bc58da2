#include "CCutoutDoc.h"

#include "DocumentUi.h"

#include "CFwImage.h"
#include "FileAccess.h"
#include "MessageSink.h"
#include "Numeric.h"
#include "Plane.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "RowHost.h"
#include "ScalmarkIds.h"
#include "StringTable.h"
#include "WorkIds.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

// ---- Windows around the document ----------------------------------------------

CutoutUi::~CutoutUi() = default;
std::optional<std::string> CutoutUi::askCatchPhotoPath() { return std::nullopt; }
std::optional<DocColor> CutoutUi::askColor(DocColor) { return std::nullopt; }
std::string CutoutUi::startFolder() { return "."; }
void CutoutUi::insertListItemAtTop(const std::string&) {}
void CutoutUi::clearOutlineClosed() {}
void CutoutUi::photoViewChanged() {}
void CutoutUi::workViewsChanged() {}
void CutoutUi::invalidateRemainder() {}
void CutoutUi::invalidateCut() {}
void CutoutUi::invalidateRecutBox(const platform::Rect&) {}
void CutoutUi::invalidatePointHandle(int) {}

// The processing dialog's window only: m_bBusy is the document's, set and
// cleared by the operations themselves.
void showProcessingDialog()
{
    documentUi().showProcessingDlg();
}

void hideProcessingDialog()
{
    documentUi().hideProcessingDlg();
}

namespace {

CutoutUi g_silentUi;

constexpr int kTargetSide = 5000;

// Plane row of photo row y in an image `height` rows high, taken in 64 bits: a
// point loaded from a file may lie anywhere in the int range, and a row past
// it stops at the range's end.
int planeRow(int height, int y)
{
    return platform::truncToInt(static_cast<double>(static_cast<long long>(height) - 1 - y));
}

// The copies a new photo's work and crop images take of it (the photo as it
// was read and as resampled: what reading the same file again and resampling
// it gives). A copy goes into a plane of the images the photo replaces where
// one of its size is there, else into a fresh one: replacing a photo by one of
// the same size then faults no fresh memory in. Every fresh plane is had
// before any old one is taken, so that running out of memory (std::bad_alloc)
// leaves the old images whole.
class PhotoCopies {
public:
    explicit PhotoCopies(std::initializer_list<CFwImage*> replaced)
    {
        for (CFwImage* image : replaced)
            if (image)
                for (Plane* p : {&image->backPixels, &image->dispPixels, &image->overPixels, &image->maskPixels})
                    if (*p)
                        spares_.push_back(p);
    }

    // target will be a copy of source.
    void add(Plane& target, const Plane& source)
    {
        Copy copy{&target, &source, nullptr, {}};
        const auto fits = [&](const Plane* p) { return p && p->fits(source.width(), source.height()); };
        if (const auto spare = std::find_if(spares_.begin(), spares_.end(), fits); spare != spares_.end())
            std::swap(copy.spare, *spare);
        else
            copy.fresh = Plane::allocate(source.width(), source.height(), false);
        copies_.push_back(std::move(copy));
    }

    // The copies made; nothing fails from here on.
    void make() noexcept
    {
        for (Copy& c : copies_) {
            *c.target = c.spare ? std::move(*c.spare) : std::move(c.fresh);
            if (c.source->size() != 0)
                std::memcpy(c.target->data(), c.source->data(), c.source->size());
        }
        copies_.clear();
    }

private:
    struct Copy {
        Plane* target;
        const Plane* source;
        Plane* spare = nullptr; // a plane of a replaced image, taken by make()
        Plane fresh;
    };
    std::vector<Plane*> spares_;
    std::vector<Copy> copies_;
};

// A second image of the photo's size and name; its planes come from copies.
std::unique_ptr<CFwImage> imageLike(const CFwImage& photo)
{
    auto image = std::make_unique<CFwImage>();
    image->width = photo.width;
    image->height = photo.height;
    image->bytesPerPixel = photo.bytesPerPixel;
    image->bitCount = photo.bitCount;
    image->name = photo.name;
    return image;
}

// target := a copy of source, in place when the sizes agree.
void copyPlane(Plane& target, const Plane& source)
{
    if (target && target.width() == source.width() && target.height() == source.height()) {
        if (source.size() != 0)
            std::memcpy(target.data(), source.data(), source.size());
    } else {
        target = source.clone();
    }
}

} // namespace

CCutoutDoc* cutoutDoc()
{
    return dynamic_cast<CCutoutDoc*>(g_pDoc);
}

CCutoutDoc::CCutoutDoc() = default;
CCutoutDoc::~CCutoutDoc() = default;

CutoutUi& CCutoutDoc::ui() const
{
    return m_pUi ? *m_pUi : g_silentUi;
}

// ---- Commands -------------------------------------------------------------------

bool CCutoutDoc::OnCommand(int id)
{
    switch (id) {
    case ID_FILE_OPEN_CATCH_PHOTO:
        OpenCatchPhoto();
        return true;
    case ID_CUTOUT_OPEN_SAMPLE_PHOTO:
        OpenSampleImage();
        return true;
    case ID_REGION_CUT_OUT:
        if (OnUpdateCutOut())
            OnCutOut();
        return true;
    case ID_POINT_COLOR:
    case ID_CUT_POINT_COLOR:
    case ID_REMAINDER_POINT_COLOR:
        OnChangePointColor();
        return true;
    // Hand-over, point set files and picture saves (Handover.cpp).
    case ID_CUTOUT_GO_TO_LAYOUT:
        if (OnUpdateGoToLayoutScreen())
            OnGoToLayoutScreen();
        return true;
    case ID_POINT_SET_SAVE:
        SavePointSet();
        return true;
    case ID_POINT_SET_LOAD:
        if (OnUpdateLoadPointSet())
            LoadPointSet();
        return true;
    case ID_BACKGROUND_COLOR:
        OnBackgroundColor();
        return true;
    case ID_FINE_TUNE_MODE:
        OnFineTuneMode();
        return true;
    case ID_SAVE_CUT_AWAY_IMAGE: case ID_SAVE_CUT_IMAGE: case ID_CUTOUT_SAVE_REMAINDER_PNG: case ID_CUTOUT_SAVE_CUT_PNG:
        if (OnUpdateGoToLayoutScreen())
            OnSaveWorkPicture(id == ID_SAVE_CUT_IMAGE || id == ID_CUTOUT_SAVE_CUT_PNG,
                              id == ID_CUTOUT_SAVE_REMAINDER_PNG || id == ID_CUTOUT_SAVE_CUT_PNG,
                              id == ID_CUTOUT_SAVE_REMAINDER_PNG);
        return true;
    case ID_CUTOUT_SAVE_CROP_JPEG: case ID_CUTOUT_SAVE_CROP_PNG_PROCESSED:
        if (OnUpdateGoToLayoutScreen())
            OnSaveCroppedPicture(id == ID_CUTOUT_SAVE_CROP_PNG_PROCESSED, false);
        return true;
    case ID_CUTOUT_SAVE_CROP_PNG:
        OnSaveCroppedPicture(true, true);
        return true;
    default:
        return false;
    }
}

bool CCutoutDoc::IsCommandEnabled(int id) const
{
    switch (id) {
    case ID_REGION_CUT_OUT:
        return OnUpdateCutOut();
    case ID_POINT_SET_SAVE:
        return !m_outline.empty();
    case ID_POINT_SET_LOAD:
        return OnUpdateLoadPointSet();
    case ID_CUTOUT_GO_TO_LAYOUT: case ID_SAVE_CUT_AWAY_IMAGE: case ID_SAVE_CUT_IMAGE: case ID_CUTOUT_SAVE_REMAINDER_PNG:
    case ID_CUTOUT_SAVE_CUT_PNG: case ID_CUTOUT_SAVE_CROP_JPEG: case ID_CUTOUT_SAVE_CROP_PNG_PROCESSED:
        return OnUpdateGoToLayoutScreen();
    default:
        return true;
    }
}

// ---- Outline --------------------------------------------------------------------

void CCutoutDoc::AppendOutlinePoint(int x, int y, BYTE red, BYTE green, BYTE blue)
{
    m_outline.push_back({x, y});
    m_outlineRed.push_back(red);
    m_outlineGreen.push_back(green);
    m_outlineBlue.push_back(blue);
    m_nSelPoint = static_cast<int>(m_outline.size()) - 1;
    outlineChanged();
}

int CCutoutDoc::RemoveOutlinePoint(unsigned index)
{
    if (m_outline.empty())
        return 0;
    const std::size_t at = std::min<std::size_t>(index, m_outline.size() - 1);
    m_outline.erase(m_outline.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::vector<BYTE>* colour : {&m_outlineRed, &m_outlineGreen, &m_outlineBlue})
        colour->erase(colour->begin() + static_cast<std::ptrdiff_t>(at));
    if (m_nSelPoint == -1 || static_cast<unsigned>(m_nSelPoint) == index)
        m_nSelPoint = -1;
    else
        --m_nSelPoint;
    outlineChanged();
    return static_cast<int>(m_outline.size());
}

void CCutoutDoc::MoveOutlinePoint(int index, int x, int y)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_outline.size()) {
        m_outline[static_cast<std::size_t>(index)] = {x, y};
        outlineChanged();
    }
}

void CCutoutDoc::SetOutlinePointColor(int index, BYTE red, BYTE green, BYTE blue)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_outline.size())
        return;
    const auto i = static_cast<std::size_t>(index);
    m_outlineRed[i] = red;
    m_outlineGreen[i] = green;
    m_outlineBlue[i] = blue;
    outlineChanged();
}

void CCutoutDoc::ClearCurrentOutline()
{
    const std::size_t n = m_outline.size();
    for (std::size_t i = 0; i < n; ++i)
        RemoveOutlinePoint(static_cast<unsigned>(i));
}

int CCutoutDoc::InsertOutlinePoint(int x, int y, BYTE red, BYTE green, BYTE blue, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) > m_outline.size())
        return static_cast<int>(m_outline.size());
    const auto at = static_cast<std::ptrdiff_t>(index);
    m_outline.insert(m_outline.begin() + at, platform::Point{x, y});
    m_outlineRed.insert(m_outlineRed.begin() + at, red);
    m_outlineGreen.insert(m_outlineGreen.begin() + at, green);
    m_outlineBlue.insert(m_outlineBlue.begin() + at, blue);
    m_nSelPoint = index;
    outlineChanged();
    return static_cast<int>(m_outline.size());
}

bool CCutoutDoc::outlineDiffersFromKept() const
{
    return m_outline != keptOutline_ || m_outlineRed != keptRed_ || m_outlineGreen != keptGreen_ ||
           m_outlineBlue != keptBlue_;
}

void CCutoutDoc::outlineChanged()
{
    SetModifiedFlag(!m_outline.empty() && outlineDiffersFromKept());
}

void CCutoutDoc::keepOutline()
{
    keptOutline_ = m_outline;
    keptRed_ = m_outlineRed;
    keptGreen_ = m_outlineGreen;
    keptBlue_ = m_outlineBlue;
    SetModifiedFlag(false);
}

bool CCutoutDoc::SaveChangedOutline()
{
    if (m_outline.empty() || !outlineDiffersFromKept())
        return true;
    return SavePointSet();
}

void CCutoutDoc::OnAddPoint()
{
    if (m_nSelPoint < 0 || static_cast<std::size_t>(m_nSelPoint) >= m_outline.size())
        return;
    const auto i = static_cast<std::size_t>(m_nSelPoint);
    InsertOutlinePoint(m_outline[i].x, m_outline[i].y, m_outlineRed[i], m_outlineGreen[i], m_outlineBlue[i],
                       m_nSelPoint);
}

void CCutoutDoc::OnClearPoints()
{
    m_outline.clear();
    m_outlineRed.clear();
    m_outlineGreen.clear();
    m_outlineBlue.clear();
    m_nSelPoint = -1;
    outlineChanged();
    // Points can be laid before any photo is open: copy only between planes
    // that exist at the photo's size.
    if (m_pImage && m_pWorkImage && m_pImage->hasPlane(m_pImage->dispPixels) &&
        m_pWorkImage->width == m_pImage->width && m_pWorkImage->height == m_pImage->height) {
        const Plane& photo = m_pImage->dispPixels;
        for (Plane* target : {&m_pWorkImage->overPixels, &m_pWorkImage->dispPixels})
            if (m_pWorkImage->hasPlane(*target) && target->size() == photo.size())
                std::memcpy(target->data(), photo.data(), photo.size());
    }
    m_bAutoRender = 0;
    ui().clearOutlineClosed();
}

bool CCutoutDoc::OnPointBaseColor()
{
    const std::optional<DocColor> chosen = ui().askColor(profileColor("point_base", 0xFFFFFF));
    if (!chosen)
        return false;
    platform::profile().writeInt("color", "point_base", chosen->red | (chosen->green << 8) | (chosen->blue << 16));
    m_pointBaseColor = *chosen;
    for (std::size_t i = 0; i < m_outline.size(); ++i)
        SetOutlinePointColor(static_cast<int>(i), m_pointBaseColor.red, m_pointBaseColor.green, m_pointBaseColor.blue);
    return true;
}

// ---- Photo ----------------------------------------------------------------------

void CCutoutDoc::OpenCatchPhoto()
{
    if (m_bBusy)
        return;
    if (const std::optional<std::string> path = ui().askCatchPhotoPath()) {
        // The outline laid on the photo shown goes with it: asked about first.
        if (!SaveModified())
            return;
        OpenCatchPhotoFile(*path, std::filesystem::path(*path).filename().string());
    }
    ui().clearOutlineClosed();
}

void CCutoutDoc::OpenSampleImage()
{
    if (m_bBusy || !SaveModified())
        return;
    // The start folder's file, named from there rather than by changing the
    // process's current folder.
    OpenCatchPhotoFile(ui().startFolder() + "/sample_image.jpg", "sample_image.jpg");
    ui().clearOutlineClosed();
}

bool CCutoutDoc::OpenCatchPhotoFile(const std::string& path, const std::string& shownName)
{
    if (m_bBusy)
        return false;
    // A pipe or a device is refused before anything is shown: reading it
    // could hold the program for ever.
    if (!platform::isRegularFile(path)) {
        platform::messageSink().message(platform::loadString(IDS_UNSUPPORTED_FORMAT));
        return false;
    }
    // The outline belongs to the photo it was laid on: it goes only when
    // another photo has replaced that one.
    const bool opened = LoadCatchPhoto(path);
    if (opened) {
        m_bAutoRender = 0;
        ClearCurrentOutline();
        keepOutline();
        m_nEditPending = 0;
        ui().insertListItemAtTop("ファイルを開く ( " + shownName + " )");
    }
    m_bBusy = 0;
    return opened;
}

platform::Point CCutoutDoc::TargetSize(int width, int height)
{
    if (width < 1 || height < 1)
        return {0, 0};
    // The shorter side keeps at least one pixel: a strip more than 5000
    // times as long as it is wide is still a picture the reader took.
    const long long w = width, h = height;
    if (w > h)
        return {kTargetSide, static_cast<int>(std::max(1LL, kTargetSide * h / w))};
    return {static_cast<int>(std::max(1LL, kTargetSide * w / h)), kTargetSide};
}

bool CCutoutDoc::LoadCatchPhoto(const std::string& path)
{
    if (m_bBusy)
        return false;
    showProcessingDialog();
    m_bBusy = 1;
    // The three images are made in full before any old one goes, so a file
    // that cannot be read, a cancel or a photo too large to hold leaves the
    // photo, the work image, the crop and the panes as they were.
    std::unique_ptr<CFwImage> photo, work, crop;
    try {
        photo = std::make_unique<CFwImage>();
        const platform::MessageWatch watch;
        // Upright before the resampling: a phone's photo held sideways is
        // worked on, handed over and saved as it is meant to be seen.
        if (!photo->OpenImageFile24(path.c_str(), CFwImage::Orientation::Upright))
            return failLoad(watch.said(), photo->OpenFailureText(platform::loadString(IDS_UNSUPPORTED_FORMAT)));
        const platform::Point target = TargetSize(photo->width, photo->height);
        // A side of 0 cannot be resampled to: a failed load, not a picture
        // left at the size it was read.
        if (target.x < 1 || target.y < 1)
            return failLoad(false);
        // Kept as read: the display becomes the background, and the
        // resampling gives a new display.
        photo->backPixels = std::move(photo->dispPixels);
        photo->ResizeBilinear(target.x, target.y);
        // The file is decoded once; the work image's display and over plane
        // and the crop's display are the resampled photo.
        work = imageLike(*photo);
        crop = imageLike(*photo);
        PhotoCopies copies{m_pImage.get(), m_pWorkImage.get(), m_pCropImage.get()};
        copies.add(work->backPixels, photo->backPixels);
        copies.add(work->dispPixels, photo->dispPixels);
        copies.add(work->overPixels, photo->dispPixels);
        copies.add(crop->backPixels, photo->backPixels);
        copies.add(crop->dispPixels, photo->dispPixels);
        copies.make();
    } catch (const std::bad_alloc&) {
        return failLoad(false, platform::kOutOfMemoryText);
    }

    m_pImage = std::move(photo);
    ui().photoViewChanged();
    // Step files 0 and 1 holding photo-mosaic pictures of the old photo go.
    int* mosaicSteps[] = {&m_bStepFile0, &m_bStepFile1};
    for (int n = 0; n < 2; ++n)
        if (*mosaicSteps[n]) {
            CFwImage::RemoveFile(MakeUndoFileName(n).c_str());
            *mosaicSteps[n] = 0;
        }
    m_pWorkImage = std::move(work);
    ui().workViewsChanged();
    m_pCropImage = std::move(crop);
    // The old photo went with its planes: the blocks kept of them go back
    // too, so a session of many photos holds what opening this one alone
    // would.
    releaseCachedPlaneBlocks();

    platform::rowHost().enableFrame(true);
    m_bBusy = 0;
    hideProcessingDialog();
    return true;
}

bool CCutoutDoc::failLoad(bool reported, const std::string& text)
{
    platform::rowHost().enableFrame(true);
    m_bBusy = 0;
    hideProcessingDialog();
    if (!reported)
        platform::messageSink().message(text.empty() ? platform::loadString(IDS_UNSUPPORTED_FORMAT) : text);
    return false;
}

void CCutoutDoc::ResetCropImage()
{
    if (!m_pImage || !m_pCropImage || !m_pImage->hasPlane(m_pImage->dispPixels))
        return;
    m_pCropImage->width = m_pImage->width;
    m_pCropImage->height = m_pImage->height;
    copyPlane(m_pCropImage->dispPixels, m_pImage->dispPixels);
    m_pCropImage->FreeBack();
    m_pCropImage->FreeOver();
}

void CCutoutDoc::CopyCurrentToWorkBackPixels()
{
    if (!m_pImage || !m_pWorkImage || !m_pImage->hasPlane(m_pImage->dispPixels))
        return;
    m_pWorkImage->width = m_pImage->width;
    m_pWorkImage->height = m_pImage->height;
    copyPlane(m_pWorkImage->backPixels, m_pImage->dispPixels);
}

void CCutoutDoc::CopyCurrentToWorkDispPixels()
{
    if (!m_pImage || !m_pWorkImage || !m_pImage->hasPlane(m_pImage->dispPixels))
        return;
    m_pWorkImage->width = m_pImage->width;
    m_pWorkImage->height = m_pImage->height;
    copyPlane(m_pWorkImage->dispPixels, m_pImage->dispPixels);
}

// ---- Cut-out and re-cut -----------------------------------------------------------

std::vector<platform::Point> CCutoutDoc::OutlineRows(int height) const
{
    std::vector<platform::Point> rows;
    rows.reserve(m_outline.size());
    for (const platform::Point& p : m_outline)
        rows.push_back({p.x, planeRow(height, p.y)});
    return rows;
}

platform::Rect CCutoutDoc::PointsBox(const std::vector<platform::Point>& rows)
{
    if (rows.empty())
        return {};
    platform::Rect box{rows[0].x, rows[0].y, rows[0].x, rows[0].y};
    for (const platform::Point& p : rows) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

bool CCutoutDoc::OnUpdateCutOut() const
{
    return m_outline.size() >= 3 && m_pImage != nullptr;
}

void CCutoutDoc::OnCutOut()
{
    if (m_bBusy || !m_pWorkImage || !m_pImage)
        return;
    m_bBusy = 1;
    showProcessingDialog();
    CopyCurrentToWorkBackPixels();
    const std::vector<platform::Point> rows = OutlineRows(m_pWorkImage->height);
    const platform::PolygonRegion region = WorkImageRegion(rows);
    platform::Rect box = PointsBox(rows);
    if (!m_pWorkImage->CutOutRegion(&region, &box, m_backColor.red, m_backColor.green, m_backColor.blue)) {
        // Cancelled: the remainder shows the whole photo again; the cut-out
        // pane keeps what the split wrote and is not repainted. The cancel
        // has already cleared the flag and hidden the dialog.
        CopyCurrentToWorkDispPixels();
        ui().invalidateRemainder();
        m_bBusy = 0;
        return;
    }
    m_bShowingBefore = 0;
    hideProcessingDialog();
    ui().invalidateRemainder();
    ui().invalidateCut();
    m_bBusy = 0;
    m_nEditPending = 1;
    m_bAutoRender = 1;
}

platform::Rect CCutoutDoc::RecutAroundPoint(int prev, int cur, int next, int oldX, int oldY)
{
    if (m_bBusy || !m_pWorkImage || !m_pImage)
        return {};
    const int n = static_cast<int>(m_outline.size());
    for (int i : {prev, cur, next})
        if (i < 0 || i >= n)
            return {};
    const int H = m_pWorkImage->height;
    std::vector<platform::Point> corners;
    for (int i : {prev, cur, next})
        corners.push_back({m_outline[static_cast<std::size_t>(i)].x, planeRow(H, m_outline[static_cast<std::size_t>(i)].y)});
    corners.push_back({oldX, planeRow(H, oldY)});
    return recut(PointsBox(corners));
}

platform::Rect CCutoutDoc::RecutAfterDelete(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (m_bBusy || !m_pWorkImage || !m_pImage)
        return {};
    const int H = m_pWorkImage->height;
    return recut(PointsBox({{x1, planeRow(H, y1)}, {x2, planeRow(H, y2)}, {x3, planeRow(H, y3)}, {x4, planeRow(H, y4)}}));
}

platform::PolygonRegion CCutoutDoc::WorkImageRegion(const std::vector<platform::Point>& rows) const
{
    // Only the work image's pixels: an outline from a file costs no more
    // than the photo, however far or often it runs outside.
    return platform::PolygonRegion(rows, {0, 0, m_pWorkImage->width, m_pWorkImage->height});
}

platform::Rect CCutoutDoc::recut(platform::Rect box)
{
    m_bBusy = 1;
    CopyCurrentToWorkBackPixels();
    const std::vector<platform::Point> rows = OutlineRows(m_pWorkImage->height);
    const platform::PolygonRegion region = WorkImageRegion(rows);
    m_pWorkImage->RecutInRegion(&region, &box, m_backColor.red, m_backColor.green, m_backColor.blue);
    m_bShowingBefore = 0;
    hideProcessingDialog();
    ui().invalidateRecutBox(box);
    m_bBusy = 0;
    m_nEditPending = 1;
    return box;
}

platform::Rect CCutoutDoc::ImageBoxToClientRect(const platform::Rect& box, double zoom, platform::Point scroll) const
{
    const int H = m_pWorkImage ? m_pWorkImage->height : 0;
    // In 64 bits: the box of a far-out outline reaches the ends of the int range.
    auto client = [zoom](long long v, int scroll, int grow) {
        const long long scaled = platform::truncToInt(static_cast<double>(v) * zoom);
        return platform::truncToInt(static_cast<double>(scaled - scroll + grow));
    };
    const long long bottomRow = static_cast<long long>(H) - 1 - box.bottom, topRow = static_cast<long long>(H) - 1 - box.top;
    return {client(box.left, scroll.x, -1), client(bottomRow, scroll.y, -1), client(box.right, scroll.x, 1),
            client(topRow, scroll.y, 1)};
}

// ---- Point colour -----------------------------------------------------------------

void CCutoutDoc::OnChangePointColor()
{
    // Without a selected point there is no colour to change.
    if (m_nSelPoint < 0 || static_cast<std::size_t>(m_nSelPoint) >= m_outline.size())
        return;
    const auto i = static_cast<std::size_t>(m_nSelPoint);
    const std::optional<DocColor> chosen = ui().askColor({m_outlineRed[i], m_outlineGreen[i], m_outlineBlue[i]});
    if (!chosen)
        return;
    SetOutlinePointColor(m_nSelPoint, chosen->red, chosen->green, chosen->blue);
    ui().invalidatePointHandle(m_nSelPoint);
}
