#include "CCutoutDoc.h"
#include "CFwImage.h"
#include "CutoutProgram.h"
#include "Fakes.h"
#include "FileAccess.h"
#include "ImageFixtures.h"
#include "MessageSink.h"
#include "Plane.h"
#include "PeakMemory.h"
#include "PictureFileTestSupport.h"
#include "PolygonRegion.h"
#include "Profile.h"
#include "ResourceIds.h"
#include "ScalmarkIds.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "WorkIds.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace testing_support;
namespace fs = std::filesystem;
using platform::Point;
using platform::Rect;

namespace {

constexpr const char* kCancelled = "処理を中止しました。";

// The row host of the running program: its busy flag is the document's; a
// test may clear it from the event pump after a number of pumps (the
// processing dialog's 中止).
class DocRowHost : public RecordingRowHost {
public:
    int cancelAfterPumps = -1;
    bool busy() override { return g_pDoc && g_pDoc->m_bBusy != 0; }
    void setBusy(bool b) override
    {
        if (g_pDoc)
            g_pDoc->m_bBusy = b ? 1 : 0;
    }
    void pump() override
    {
        RecordingRowHost::pump();
        if (cancelAfterPumps >= 0 && pumps > cancelAfterPumps && g_pDoc)
            g_pDoc->m_bBusy = 0;
    }
};

class RecordingUi : public CutoutUi {
public:
    std::optional<std::string> path;
    std::optional<DocColor> colour;
    std::string folder = ".";
    std::vector<std::string> listRows;
    int latchClears = 0, photoRefits = 0, workRefits = 0, remainderRepaints = 0, cutRepaints = 0;
    std::vector<Rect> recutBoxes;
    std::vector<int> handles;

    std::optional<std::string> askCatchPhotoPath() override { return path; }
    std::optional<DocColor> askColor(DocColor) override { return colour; }
    std::string startFolder() override { return folder; }
    void insertListItemAtTop(const std::string& t) override { listRows.push_back(t); }
    void clearOutlineClosed() override { ++latchClears; }
    void photoViewChanged() override { ++photoRefits; }
    void workViewsChanged() override { ++workRefits; }
    void invalidateRemainder() override { ++remainderRepaints; }
    void invalidateCut() override { ++cutRepaints; }
    void invalidateRecutBox(const Rect& b) override { recutBoxes.push_back(b); }
    void invalidatePointHandle(int i) override { handles.push_back(i); }
};

class CutoutDocTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path work = dir.path() / "work";
    platform::MemoryProfile profile;
    CutoutProgram program;
    DocRowHost host;
    RecordingMessageSink sink;
    RecordingUi ui;
    std::optional<LoadedPictureLibrary> library;
    testing_support::TestEnvironment env{work};

    void SetUp() override
    {
        platform::setProfile(&profile);
        program.install();
        platform::setRowHost(&host);
        platform::setMessageSink(&sink);
        library.emplace();
    }
    void TearDown() override
    {
        library.reset();
        setDocumentVariant(nullptr);
        imageTraits() = ImageTraits{};
    }

    // A JPEG of w x h written through the picture library.
    std::string jpeg(const std::string& name, int w, int h)
    {
        CFwImage img;
        setDisplay(img, w, h, [](int x, int r, int c) { return (x * 7 + r * 13 + c * 50) & 0xFF; });
        const std::string path = dir.file(name);
        EXPECT_TRUE(img.SaveFile(path.c_str(), 0));
        return path;
    }
};

bool samePlane(const Plane& a, const Plane& b)
{
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.data(), a.data() + a.size(), b.data());
}

// A document holding a W x H photo (display only, a pattern) and a work image
// made from it as a load makes it.
void givePhoto(CCutoutDoc& doc, int w, int h)
{
    doc.m_pImage = std::make_unique<CFwImage>();
    setDisplay(*doc.m_pImage, w, h, [](int x, int r, int c) { return (x * 5 + r * 3 + c * 80) & 0xFF; });
    doc.m_pWorkImage = std::make_unique<CFwImage>();
    setDisplay(*doc.m_pWorkImage, w, h, [](int x, int r, int c) { return (x * 5 + r * 3 + c * 80) & 0xFF; });
    doc.m_pWorkImage->CopyDispToBack();
    doc.m_pWorkImage->CopyDispToOver();
}

void setOutline(CCutoutDoc& doc, const std::vector<Point>& pts)
{
    doc.ClearCurrentOutline();
    for (const Point& p : pts)
        doc.AppendOutlinePoint(p.x, p.y, 255, 255, 255);
}

// The pixels (x, row) where the plane differs from the reference.
std::vector<Point> differing(const Plane& a, const Plane& b)
{
    std::vector<Point> out;
    for (int r = 0; r < a.height(); ++r)
        for (int x = 0; x < a.width(); ++x)
            if (std::memcmp(a.row(r) + 3 * x, b.row(r) + 3 * x, 3) != 0)
                out.push_back({x, r});
    return out;
}

} // namespace

TEST(CutoutTargetSize, LongerSideBecomes5000)
{
    struct Case {
        int w, h;
        Point target;
    } cases[] = {
        {4000, 3000, {5000, 3750}}, {3000, 4000, {3750, 5000}}, {640, 480, {5000, 3750}},
        {3000, 3000, {5000, 5000}}, {1001, 3, {5000, 14}},      {1, 100, {50, 5000}},
        {5001, 1, {5000, 1}},  {30000, 1, {5000, 1}},     {1, 30000, {1, 5000}},  // the short side keeps a pixel
        {0, 10, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCutoutDoc::TargetSize(c.w, c.h), c.target) << c.w << " x " << c.h;
}

TEST_F(CutoutDocTest, LoadFillsThreeImagesOfTheTargetSize)
{
    const std::string path = jpeg("wide.jpg", 1001, 3);
    CCutoutDoc doc;
    doc.SetUi(&ui);
    doc.m_bStepFile0 = 1;
    fs::create_directories(work);
    writeBytes(doc.MakeUndoFileName(0), {1});
    ASSERT_TRUE(doc.LoadCatchPhoto(path));
    EXPECT_EQ(doc.m_bBusy, 0);
    EXPECT_TRUE(host.frameEnabled);
    // The bar shows the file's rows read, and ends with the read: the
    // photo's resampling shows no progress in this program.
    EXPECT_EQ(host.beginProgressCalls, 1);
    EXPECT_EQ(host.endProgressCalls, 1);
    EXPECT_EQ(host.pos, 3);
    for (CFwImage* img : {doc.m_pImage.get(), doc.m_pWorkImage.get(), doc.m_pCropImage.get()}) {
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->width, 5000);
        EXPECT_EQ(img->height, 14);
        EXPECT_TRUE(img->backPixels.fits(1001, 3));  // the photo as read
        EXPECT_TRUE(samePlane(img->dispPixels, doc.m_pImage->dispPixels));
    }
    EXPECT_TRUE(samePlane(doc.m_pWorkImage->overPixels, doc.m_pImage->dispPixels));
    EXPECT_TRUE(doc.m_pCropImage->IsOverEmpty());
    EXPECT_EQ(doc.m_bStepFile0, 0);
    EXPECT_FALSE(fs::exists(doc.MakeUndoFileName(0)));
    EXPECT_EQ(ui.photoRefits, 1);
    EXPECT_EQ(ui.workRefits, 1);
    EXPECT_TRUE(sink.messages.empty());

    // A photo one pixel wide still opens.
    ASSERT_TRUE(doc.LoadCatchPhoto(jpeg("thin.jpg", 1, 100)));
    EXPECT_EQ(doc.m_pWorkImage->width, 50);
    EXPECT_EQ(doc.m_pWorkImage->height, 5000);
}

TEST_F(CutoutDocTest, FailedLoadsKeepThePhotoAndSayWhy)
{
    const std::string good = jpeg("good.jpg", 1001, 3);
    const std::string otherSize = jpeg("other.jpg", 999, 3);
    const std::string junk = dir.file("junk.jpg");
    writeBytes(junk, {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0});
    const std::string huge = dir.file("huge.png");
    writeBytes(huge, blackBitPng(16385, 16384));
    const std::string unsupported = "非対応のファイル形式です。\nファイルを読み込むことができません。";
    const std::string tooLarge = "画像が大きすぎるため、ファイルを読み込むことができません。\n"
                                 "画像の大きさ：16385 × 16384 画素\n"
                                 "読み込める大きさ：268435456 画素（16384 × 16384）まで、幅・高さとも 30000 画素まで";
    const struct {
        std::string path;
        std::function<void()> injure; // what the machine lacks
        std::string message;
    } cases[] = {
        {dir.file("missing.jpg"), [] {}, unsupported},
        {junk, [] {}, unsupported},
        {huge, [] {}, tooLarge},
        // A valid photo: refused for the memory left, or running out while
        // its display or its resampling is made, or (where the old photo's
        // planes are of another size) a copy for the work image.
        {good, [] { platform::setAvailableMemoryForTesting(1000); }, platform::kOutOfMemoryText},
        {good, [] { Plane::failAllocationForTesting(1); }, platform::kOutOfMemoryText},
        {good, [] { Plane::failAllocationForTesting(2); }, platform::kOutOfMemoryText},
        {otherSize, [] { Plane::failAllocationForTesting(3); }, platform::kOutOfMemoryText},
    };
    for (const auto& c : cases) {
        const std::string& path = c.path;
        CCutoutDoc doc;
        doc.SetUi(&ui);
        ASSERT_TRUE(doc.LoadCatchPhoto(good));
        const CFwImage* before[] = {doc.m_pImage.get(), doc.m_pWorkImage.get(), doc.m_pCropImage.get()};
        doc.m_bStepFile0 = 1;
        ui.photoRefits = ui.workRefits = 0;
        sink.messages.clear();
        host.frameEnabled = false;
        c.injure();
        EXPECT_FALSE(doc.LoadCatchPhoto(path)) << path;
        platform::setAvailableMemoryForTesting(std::nullopt);
        Plane::failAllocationForTesting(0);
        EXPECT_EQ(doc.m_pImage, before[0]);
        EXPECT_EQ(doc.m_pWorkImage, before[1]);
        EXPECT_EQ(doc.m_pCropImage, before[2]);
        EXPECT_EQ(doc.m_pImage->width, 5000);
        EXPECT_EQ(doc.m_bStepFile0, 1);
        EXPECT_EQ(doc.m_bBusy, 0);
        EXPECT_TRUE(host.frameEnabled);
        EXPECT_EQ(ui.photoRefits, 0);  // the panes keep what they show
        EXPECT_EQ(ui.workRefits, 0);
        EXPECT_EQ(sink.messages, std::vector<std::string>{c.message}) << path;
    }
    // Busy on entry: refused, nothing changes.
    sink.messages.clear();
    CCutoutDoc doc;
    ASSERT_TRUE(doc.LoadCatchPhoto(good));
    CFwImage* before = doc.m_pImage.get();
    doc.m_bBusy = 1;
    EXPECT_FALSE(doc.LoadCatchPhoto(good));
    EXPECT_EQ(doc.m_pImage, before);
    EXPECT_EQ(doc.m_bBusy, 1);
    EXPECT_TRUE(sink.messages.empty());
}

// A picture with a side at the reader's limit opens in every format, resampled
// to a strip of 5000 x 1; one pixel past it says that the picture is too
// large. Once such a photo's short side, cut to 0, refused it as an
// unsupported file.
TEST_F(CutoutDocTest, EveryFormatOpensAtTheSideLimitAndIsTooLargePastIt)
{
    const auto tiff = [this](int w, int h) {
        const std::string path = dir.file("written.tif");
        writeGreyTiff(path, w, h);
        return readBytes(path);
    };
    const auto bmp = [](int w, int h) { return makeBmp(w, h, 24, [](int x, int, int c) { return (x + 40 * c) & 0xFF; }); };
    const auto jpg = [](int w, int h) { return makeJpeg(w, h, 3, false); };
    const std::function<Bytes(int, int)> writers[] = {jpg, blackBitPng, bmp, tiff};
    const char* names[] = {"jpeg", "png", "bmp", "tiff"};
    const struct {
        int w, h;
        Point opened; // {0, 0}: too large
    } sizes[] = {{30000, 1, {5000, 1}}, {1, 30000, {1, 5000}}, {30001, 1, {0, 0}}, {1, 30001, {0, 0}}};
    for (int f = 0; f < 4; ++f)
        for (const auto& s : sizes) {
            SCOPED_TRACE(std::string(names[f]) + " " + std::to_string(s.w) + " x " + std::to_string(s.h));
            const std::string path = dir.file("limit");
            writeBytes(path, writers[f](s.w, s.h));
            sink.messages.clear();
            CCutoutDoc doc;
            doc.SetUi(&ui);
            const bool opened = doc.LoadCatchPhoto(path);
            if (s.opened.x > 0) {
                ASSERT_TRUE(opened);
                EXPECT_TRUE(sink.messages.empty());
                EXPECT_TRUE(doc.m_pImage->backPixels.fits(s.w, s.h));
                for (CFwImage* img : {doc.m_pImage.get(), doc.m_pWorkImage.get(), doc.m_pCropImage.get()})
                    EXPECT_EQ((Point{img->width, img->height}), s.opened);
            } else {
                EXPECT_FALSE(opened);
                EXPECT_EQ(doc.m_pImage, nullptr);
                ASSERT_EQ(sink.messages.size(), 1u);
                const std::string size = std::to_string(s.w) + " × " + std::to_string(s.h) + " 画素";
                EXPECT_EQ(sink.messages[0].rfind("画像が大きすぎるため", 0), 0u) << sink.messages[0];
                EXPECT_NE(sink.messages[0].find(size), std::string::npos) << sink.messages[0];
            }
        }
}

// A photo replacing one of the same size is copied into the planes the old
// images leave (no fresh memory of a photo's size), and every plane of the
// three images is what the same photo gives a document that held none, also
// where the old images had freed some of their planes.
TEST_F(CutoutDocTest, ReplacingAPhotoOfTheSameSizeGivesWhatAFirstOpenGives)
{
    const std::string first = jpeg("first.jpg", 640, 480);
    CFwImage other;
    setDisplay(other, 640, 480, [](int x, int r, int c) { return (x * r + c * 90) & 0xFF; });
    const std::string second = dir.file("second.jpg");
    ASSERT_TRUE(other.SaveFile(second.c_str(), 0));
    CCutoutDoc fresh;
    ASSERT_TRUE(fresh.LoadCatchPhoto(second));
    const auto planesOf = [](const CCutoutDoc& doc) {
        std::vector<const Plane*> planes;
        for (const CFwImage* img : {doc.m_pImage.get(), doc.m_pWorkImage.get(), doc.m_pCropImage.get()})
            for (const Plane* p : {&img->backPixels, &img->dispPixels, &img->overPixels, &img->maskPixels})
                planes.push_back(p);
        return planes;
    };
    const std::function<void(CCutoutDoc&)> freeSome[] = {
        [](CCutoutDoc&) {},
        [](CCutoutDoc& doc) { doc.ResetCropImage(); },
        [](CCutoutDoc& doc) {
            doc.m_pWorkImage->FreeBack();
            doc.m_pWorkImage->FreeOver();
            doc.m_pCropImage->FreeBack();
        },
    };
    for (std::size_t i = 0; i < std::size(freeSome); ++i) {
        SCOPED_TRACE(i);
        CCutoutDoc doc;
        ASSERT_TRUE(doc.LoadCatchPhoto(first));
        freeSome[i](doc);
        std::vector<const std::uint8_t*> old;
        for (const Plane* p : planesOf(doc))
            old.push_back(p->data());
        ASSERT_TRUE(doc.LoadCatchPhoto(second));
        const std::vector<const Plane*> got = planesOf(doc), want = planesOf(fresh);
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(samePlane(*got[k], *want[k])) << k;
        if (i == 0) {
            // The work and crop images hold nothing but planes of the old images.
            for (std::size_t k = 4; k < got.size(); ++k) {
                if (*got[k]) {
                    EXPECT_NE(std::find(old.begin(), old.end(), got[k]->data()), old.end()) << k;
                }
            }
        }
    }
}

// Another photo leaves none of the old photo's blocks kept: a session of
// photos of several sizes holds what opening the last one alone holds.
TEST_F(CutoutDocTest, ReplacingAPhotoGivesTheKeptPlaneBlocksBack)
{
    const bool mappedBefore = Plane::mapLargeBlocksForTesting(true);
    {
        CCutoutDoc doc;
        ASSERT_TRUE(doc.LoadCatchPhoto(jpeg("wide.jpg", 600, 400)));
        ASSERT_TRUE(doc.LoadCatchPhoto(jpeg("photo.jpg", 640, 480)));
        EXPECT_EQ(cachedPlaneBytes(), 0u);
    }
    Plane::mapLargeBlocksForTesting(mappedBefore);
}

// Where the old images cannot give every copy a plane, the fresh planes are
// had first: running out of memory for one leaves every old plane in place.
TEST_F(CutoutDocTest, RunningOutWhileCopyingLeavesTheOldPlanesInPlace)
{
    const std::string path = jpeg("photo.jpg", 640, 480);
    CCutoutDoc doc;
    doc.SetUi(&ui);
    ASSERT_TRUE(doc.LoadCatchPhoto(path));
    doc.m_pWorkImage->FreeBack();
    doc.m_pCropImage->FreeBack();
    doc.m_pCropImage->FreeOver();
    std::vector<std::pair<const Plane*, const std::uint8_t*>> held;
    for (const CFwImage* img : {doc.m_pImage.get(), doc.m_pWorkImage.get(), doc.m_pCropImage.get()})
        for (const Plane* p : {&img->backPixels, &img->dispPixels, &img->overPixels})
            held.push_back({p, p->data()});
    sink.messages.clear();
    // The display, the resampling, then the first copy that finds no plane
    // of its size among the old ones.
    Plane::failAllocationForTesting(3);
    EXPECT_FALSE(doc.LoadCatchPhoto(path));
    Plane::failAllocationForTesting(0);
    EXPECT_EQ(sink.messages, std::vector<std::string>{platform::kOutOfMemoryText});
    for (const auto& [plane, data] : held)
        EXPECT_EQ(plane->data(), data);
    EXPECT_TRUE(doc.m_pImage->hasPlane(doc.m_pImage->dispPixels));
    EXPECT_TRUE(doc.m_pWorkImage->hasPlane(doc.m_pWorkImage->overPixels));
}

TEST_F(CutoutDocTest, CancelledReadShowsTheMessageOnceAndLeavesNoImages)
{
    const std::string path = jpeg("tall.jpg", 8, 40);
    // The file's reading delivers events as it shows its progress; the
    // cancel comes at the first poll of the photo's take-over after it.
    platform::ik5FreeMemory(platform::ik5FileLoad(path.c_str()));
    const int readPumps = host.pumps;
    ASSERT_GT(readPumps, 0);
    host.pumps = 0;
    CCutoutDoc doc;
    host.cancelAfterPumps = readPumps;
    EXPECT_FALSE(doc.LoadCatchPhoto(path));
    EXPECT_EQ(sink.messages, std::vector<std::string>{kCancelled});
    EXPECT_EQ(host.pumps, readPumps + 1);
    EXPECT_EQ(doc.m_pImage, nullptr);
    EXPECT_EQ(doc.m_pWorkImage, nullptr);
    EXPECT_EQ(doc.m_pCropImage, nullptr);
    EXPECT_EQ(doc.m_bBusy, 0);
}

TEST_F(CutoutDocTest, OpenCommandsClearTheOutlineAndNameTheFile)
{
    const std::string path = jpeg("catch.jpg", 1001, 3);
    CCutoutDoc doc;
    doc.SetUi(&ui);
    setOutline(doc, {{1, 1}, {5, 1}, {3, 4}});
    doc.m_bAutoRender = 1;

    ui.path.reset();  // Cancel: outline kept, latch still cleared
    doc.OnCommand(ID_FILE_OPEN_CATCH_PHOTO);
    EXPECT_EQ(doc.m_outline.size(), 3u);
    EXPECT_EQ(doc.m_pImage, nullptr);
    EXPECT_EQ(ui.latchClears, 1);

    ui.path = path;
    doc.m_nEditPending = 1;
    doc.OnCommand(ID_FILE_OPEN_CATCH_PHOTO);
    EXPECT_TRUE(doc.m_outline.empty());
    EXPECT_EQ(doc.m_nSelPoint, -1);
    EXPECT_EQ(doc.m_bAutoRender, 0);
    EXPECT_EQ(doc.m_nEditPending, 0);
    EXPECT_NE(doc.m_pImage, nullptr);
    EXPECT_EQ(ui.listRows, std::vector<std::string>{"ファイルを開く ( catch.jpg )"});
    EXPECT_EQ(ui.latchClears, 2);

    // No sample photo in the start folder: the photo, the outline and the
    // fine-tune mode laid on it stay.
    setOutline(doc, {{1, 1}, {5, 1}, {3, 4}});
    doc.m_bAutoRender = 1;
    const CFwImage* photo = doc.m_pImage.get();
    ui.folder = dir.path().string();
    doc.OnCommand(ID_CUTOUT_OPEN_SAMPLE_PHOTO);
    EXPECT_EQ(doc.m_pImage, photo);
    EXPECT_EQ(doc.m_outline.size(), 3u);
    EXPECT_EQ(doc.m_bAutoRender, 1);
    EXPECT_EQ(ui.listRows.size(), 1u);
    EXPECT_EQ(sink.messages.size(), 1u);
    fs::copy_file(path, dir.file("sample_image.jpg"));
    doc.OnCommand(ID_CUTOUT_OPEN_SAMPLE_PHOTO);
    EXPECT_NE(doc.m_pImage, nullptr);
    EXPECT_EQ(ui.listRows.back(), "ファイルを開く ( sample_image.jpg )");
}

TEST_F(CutoutDocTest, PointOperationsKeepTheVectorsAndTheSelection)
{
    CCutoutDoc doc;
    struct Case {
        unsigned index;
        int selBefore;
        std::vector<int> xsAfter;
        int selAfter;
    } cases[] = {
        {1, 1, {0, 2, 3}, -1},  // the selected point
        {9, 3, {0, 1, 2}, 2},   // past the end: the last point goes
        {3, -1, {0, 1, 2}, -1},
        {0, 2, {1, 2, 3}, 1},
    };
    for (const Case& c : cases) {
        setOutline(doc, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        doc.SetOutlinePointColor(2, 9, 8, 7);
        doc.m_nSelPoint = c.selBefore;
        EXPECT_EQ(doc.RemoveOutlinePoint(c.index), 3);
        std::vector<int> xs;
        for (const Point& p : doc.m_outline)
            xs.push_back(p.x);
        EXPECT_EQ(xs, c.xsAfter) << c.index;
        EXPECT_EQ(doc.m_nSelPoint, c.selAfter) << c.index;
        ASSERT_EQ(doc.m_outlineRed.size(), 3u);
        EXPECT_EQ(doc.m_outlineGreen.size(), 3u);
        EXPECT_EQ(doc.m_outlineBlue.size(), 3u);
        const auto at2 = std::find(xs.begin(), xs.end(), 2) - xs.begin();
        EXPECT_EQ(doc.m_outlineRed[static_cast<std::size_t>(at2)], 9);
    }
    for (int sel : {-1, 0, 2, 4}) {
        setOutline(doc, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
        doc.m_nSelPoint = sel;
        doc.ClearCurrentOutline();
        EXPECT_TRUE(doc.m_outline.empty());
        EXPECT_TRUE(doc.m_outlineRed.empty());
        EXPECT_EQ(doc.m_nSelPoint, -1) << sel;
    }
    EXPECT_EQ(doc.RemoveOutlinePoint(0), 0);  // an empty outline stays empty

    // Point colour: the selected point's, through the dialog; none selected: nothing asked.
    doc.SetUi(&ui);
    setOutline(doc, {{0, 0}, {1, 0}, {2, 0}});
    ui.colour = DocColor{1, 2, 3};
    doc.m_nSelPoint = 1;
    doc.OnCommand(ID_REMAINDER_POINT_COLOR);
    EXPECT_EQ(doc.m_outlineRed[1], 1);
    EXPECT_EQ(doc.m_outlineBlue[1], 3);
    EXPECT_EQ(ui.handles, std::vector<int>{1});
    doc.m_nSelPoint = -1;
    doc.OnCommand(ID_POINT_COLOR);
    EXPECT_EQ(ui.handles.size(), 1u);
}

TEST_F(CutoutDocTest, CutOutTouchesOnlyTheOutlineBox)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    doc.m_backColor = {10, 20, 30};
    givePhoto(doc, 40, 100);
    setOutline(doc, {{10, 10}, {20, 10}});
    EXPECT_FALSE(doc.IsCommandEnabled(ID_REGION_CUT_OUT));
    setOutline(doc, {{10, 10}, {20, 10}, {15, 20}});
    ASSERT_TRUE(doc.IsCommandEnabled(ID_REGION_CUT_OUT));
    doc.OnCommand(ID_REGION_CUT_OUT);
    const CFwImage& w = *doc.m_pWorkImage;
    const Plane& photo = doc.m_pImage->dispPixels;
    // Rows 89, 89, 79: box x 10..19, rows 79..88.
    const std::vector<Point> changed = differing(w.dispPixels, photo);
    ASSERT_FALSE(changed.empty());
    for (const Point& p : changed) {
        EXPECT_TRUE(p.x >= 10 && p.x < 20 && p.y >= 79 && p.y < 89) << p.x << "," << p.y;
        EXPECT_EQ(px(w.dispPixels, p.x, p.y, 0), 30);
        EXPECT_EQ(px(w.overPixels, p.x, p.y, 2), px(photo, p.x, p.y, 2));
    }
    EXPECT_EQ(px(w.overPixels, 20, 89, 0), 30);  // never visited: the colour
    EXPECT_EQ(doc.m_bAutoRender, 1);
    EXPECT_EQ(doc.m_nEditPending, 1);
    EXPECT_EQ(doc.m_bShowingBefore, 0);
    EXPECT_EQ(doc.m_bBusy, 0);
    EXPECT_EQ(ui.remainderRepaints, 1);
    EXPECT_EQ(ui.cutRepaints, 1);

    // A second cut-out with the same outline gives the same bytes.
    const Plane disp = w.dispPixels.clone(), over = w.overPixels.clone();
    doc.OnCommand(ID_REGION_CUT_OUT);
    EXPECT_TRUE(samePlane(disp, w.dispPixels));
    EXPECT_TRUE(samePlane(over, w.overPixels));
}

TEST_F(CutoutDocTest, PentagramCentreStaysOutside)
{
    CCutoutDoc doc;
    givePhoto(doc, 60, 60);
    // A five-pointed star drawn in one stroke round the centre (30, 30).
    setOutline(doc, {{30, 5}, {45, 52}, {6, 22}, {54, 22}, {15, 52}});
    doc.OnCutOut();
    const CFwImage& w = *doc.m_pWorkImage;
    const Plane& photo = doc.m_pImage->dispPixels;
    const int centreRow = 60 - 1 - 30;
    EXPECT_EQ(px(w.dispPixels, 30, centreRow, 1), px(photo, 30, centreRow, 1));  // the pentagon is outside
    EXPECT_EQ(px(w.overPixels, 30, centreRow, 1), 255);
    const int armRow = 60 - 1 - 12;  // inside the top arm
    EXPECT_EQ(px(w.overPixels, 30, armRow, 1), px(photo, 30, armRow, 1));
    EXPECT_EQ(px(w.dispPixels, 30, armRow, 1), 255);
}

TEST_F(CutoutDocTest, CancelledCutOutRestoresTheRemainder)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    givePhoto(doc, 40, 40);
    setOutline(doc, {{5, 5}, {35, 5}, {20, 35}});
    host.cancelAfterPumps = 3;
    doc.OnCommand(ID_REGION_CUT_OUT);
    EXPECT_EQ(sink.messages, std::vector<std::string>{kCancelled});
    EXPECT_TRUE(samePlane(doc.m_pWorkImage->dispPixels, doc.m_pImage->dispPixels));
    EXPECT_EQ(doc.m_bAutoRender, 0);
    EXPECT_EQ(doc.m_bBusy, 0);
    EXPECT_EQ(ui.remainderRepaints, 1);
    EXPECT_EQ(ui.cutRepaints, 0);
    // Busy: the command does nothing.
    host.cancelAfterPumps = -1;
    doc.m_bBusy = 1;
    doc.OnCutOut();
    EXPECT_EQ(doc.m_bAutoRender, 0);
}

TEST_F(CutoutDocTest, RecutChangesOnlyItsBox)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    givePhoto(doc, 80, 60);
    setOutline(doc, {{10, 10}, {60, 8}, {70, 40}, {30, 50}, {5, 30}});
    doc.OnCutOut();
    const Plane dispBefore = doc.m_pWorkImage->dispPixels.clone();
    const Plane overBefore = doc.m_pWorkImage->overPixels.clone();

    const Point old = doc.m_outline[2];
    doc.MoveOutlinePoint(2, 50, 30);
    const Rect box = doc.RecutAroundPoint(1, 2, 3, old.x, old.y);
    // Extremes of (60, 8), (50, 30), (30, 50) and the old (70, 40), in rows.
    EXPECT_EQ(box, (Rect{30, 9, 70, 51}));
    EXPECT_EQ(ui.recutBoxes, std::vector<Rect>{box});
    EXPECT_EQ(doc.m_nEditPending, 1);
    EXPECT_EQ(doc.m_bBusy, 0);

    // Inside the box: what a whole cut-out of the new outline gives; outside: as before.
    const Plane dispRecut = doc.m_pWorkImage->dispPixels.clone();
    const Plane overRecut = doc.m_pWorkImage->overPixels.clone();
    doc.OnCutOut();
    const CFwImage& full = *doc.m_pWorkImage;
    int changedInBox = 0;
    for (int r = 0; r < 60; ++r)
        for (int x = 0; x < 80; ++x) {
            const bool inBox = x >= box.left && x < box.right && r >= box.top && r < box.bottom;
            const Plane& wantDisp = inBox ? full.dispPixels : dispBefore;
            const Plane& wantOver = inBox ? full.overPixels : overBefore;
            ASSERT_EQ(std::memcmp(dispRecut.row(r) + 3 * x, wantDisp.row(r) + 3 * x, 3), 0) << x << "," << r;
            ASSERT_EQ(std::memcmp(overRecut.row(r) + 3 * x, wantOver.row(r) + 3 * x, 3), 0) << x << "," << r;
            changedInBox += inBox && std::memcmp(dispRecut.row(r) + 3 * x, dispBefore.row(r) + 3 * x, 3) != 0;
        }
    EXPECT_GT(changedInBox, 0);

    // Refused: busy, or an index outside the outline.
    doc.m_bBusy = 1;
    EXPECT_EQ(doc.RecutAroundPoint(1, 2, 3, 0, 0), Rect{});
    doc.m_bBusy = 0;
    EXPECT_EQ(doc.RecutAroundPoint(4, 5, 0, 0, 0), Rect{});
    // After a delete: the box of the four points given.
    EXPECT_EQ(doc.RecutAfterDelete(1, 2, 3, 4, 5, 6, 7, 8), (Rect{1, 51, 7, 57}));
}

TEST_F(CutoutDocTest, BoxToClientRect)
{
    CCutoutDoc doc;
    givePhoto(doc, 10, 100);
    EXPECT_EQ(doc.ImageBoxToClientRect({10, 79, 20, 89}, 0.5, {2, 3}), (Rect{2, 1, 9, 8}));
}

// Outline points loaded from a file may lie anywhere in the int range: rows
// and client rectangles are taken in 64 bits and stop at the range's ends.
TEST_F(CutoutDocTest, PointsAtTheEndsOfTheIntRange)
{
    CCutoutDoc doc;
    givePhoto(doc, 10, 100);
    setOutline(doc, {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {3, 4}});
    EXPECT_EQ(doc.OutlineRows(100), (std::vector<Point>{{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN + 100}, {3, 95}}));
    EXPECT_EQ(doc.ImageBoxToClientRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 1.0, {5, -5}),
              (Rect{INT_MIN, INT_MIN + 104, INT_MAX - 4, INT_MAX}));
}

TEST_F(CutoutDocTest, CropPartlyOutsideThePhotoFillsWithTheColour)
{
    CCutoutDoc doc;
    doc.m_bBusy = 1;  // the caller holds the busy flag while the crop polls it
    CFwImage img;
    setDisplay(img, 10, 8, [](int x, int r, int c) { return x * 10 + r + c; });
    img.CopyDispToBack();
    const std::vector<Point> square{{-3, -2}, {12, -2}, {12, 9}, {-3, 9}};
    const platform::PolygonRegion region{std::span<const Point>(square)};
    const Rect box{-3, -2, 7, 6};  // 10 x 8, overhanging left and below
    ASSERT_TRUE(img.CropToOutline(&region, &box, 1, 2, 3));
    EXPECT_EQ(img.width, 10);
    EXPECT_EQ(img.height, 8);
    EXPECT_TRUE(img.backPixels.fits(10, 8));  // kept for the caller to free
    EXPECT_TRUE(img.IsOverEmpty());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const int sx = x - 3, sy = y - 2;
            const bool inPhoto = sx >= 0 && sy >= 0;
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(px(img.maskPixels, x, y, c), inPhoto ? 0 : 255) << x << "," << y;
                EXPECT_EQ(px(img.dispPixels, x, y, c), inPhoto ? sx * 10 + sy + c : 3 - c) << x << "," << y;
            }
        }
    // A cancel stops the crop after the rows done so far.
    DocRowHost& cancelling = host;
    CFwImage again;
    setDisplay(again, 10, 8, [](int, int, int) { return 7; });
    again.CopyDispToBack();
    cancelling.cancelAfterPumps = cancelling.pumps + 2;
    EXPECT_FALSE(again.CropToOutline(&region, &box, 1, 2, 3));
    EXPECT_EQ(sink.messages, std::vector<std::string>{kCancelled});
}

TEST_F(CutoutDocTest, DestroyedDocumentLeavesTheWorkFolderRemoved)
{
    {
        CCutoutDoc doc;
        ASSERT_TRUE(fs::is_directory(work));
        givePhoto(doc, 4, 4);
        for (const char* name : {"wux_image.tmp", "wux_pts.tmp", "wux_mask.tmp", "wux_background.tmp"})
            writeBytes(doc.WorkFilePath(name), {1});
        writeBytes(doc.MakeUndoFileName(0), {1});
        writeBytes(doc.MakeUndoFileName(1), {1});
    }
    EXPECT_FALSE(fs::exists(work));
    EXPECT_EQ(g_pDoc, nullptr);
}

TEST_F(CutoutDocTest, ScalmarkBuildOfTheImageClass)
{
    // The solid-colour picture has a background only.
    CFwImage solid(3, 2, 1, 2, 3);
    EXPECT_TRUE(solid.IsDispEmpty());
    EXPECT_EQ(px(solid.backPixels, 2, 1, 0), 3);
    // Raw writes deliver events before each row and leave frame and progress alone.
    CFwImage img;
    setDisplay(img, 3, 4, [](int x, int r, int c) { return x + r + c; });
    img.CopyDispToMask();
    host.frameEnabled = false;
    const int pumps = host.pumps;
    ASSERT_TRUE(img.WriteRawMaskFile(dir.file("mask.tmp").c_str()));
    ASSERT_TRUE(img.WriteRawImageFile(dir.file("disp.tmp").c_str()));
    EXPECT_EQ(host.pumps - pumps, 8);
    EXPECT_FALSE(host.frameEnabled);
    EXPECT_EQ(host.pos, 0);
    EXPECT_EQ(host.beginProgressCalls, 0);
    EXPECT_EQ(readBytes(dir.file("mask.tmp")), readBytes(dir.file("disp.tmp")));
    CFwImage back;
    ASSERT_TRUE(back.ReadRawImageFile(dir.file("mask.tmp").c_str()));
    EXPECT_TRUE(samePlane(back.dispPixels, img.maskPixels));
    img.FreeMask();
    EXPECT_FALSE(img.WriteRawMaskFile(dir.file("none.tmp").c_str()));
    EXPECT_FALSE(fs::exists(dir.file("none.tmp")));
}

// A pipe chosen as the photo is refused with the unsupported-file message
// before anything is cleared: photo and outline stay.
TEST_F(CutoutDocTest, APipeChosenAsThePhotoChangesNothing)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    givePhoto(doc, 6, 4);
    CFwImage* photo = doc.m_pImage.get();
    setOutline(doc, {{1, 1}, {5, 1}, {3, 3}});
    ui.path = dir.file("pipe.jpg");
    ASSERT_EQ(::mkfifo(ui.path->c_str(), 0600), 0);
    doc.OnCommand(ID_FILE_OPEN_CATCH_PHOTO);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"非対応のファイル形式です。\nファイルを読み込むことができません。"});
    EXPECT_EQ(doc.m_pImage, photo);
    EXPECT_EQ(doc.m_outline.size(), 3u);
    EXPECT_TRUE(ui.listRows.empty());
}

// An outline reaching a hundred million rows past the photo, or one of
// thousands of edges over the whole int range (as damaged point files give),
// cuts out exactly what its part over the photo covers, and costs no more
// memory than the photo.
TEST_F(CutoutDocTest, ATallOutlineCutsOutOnlyOverThePhoto)
{
    // Teeth over columns 2i of rows [top, bottom].
    auto comb = [](int teeth, int top, int bottom) {
        std::vector<Point> pts;
        for (int i = 0; i < teeth; ++i)
            pts.insert(pts.end(), {{2 * i, top}, {2 * i, bottom}, {2 * i + 1, bottom}, {2 * i + 1, top}});
        return pts;
    };
    const struct {
        const char* name;
        std::vector<Point> far, fitted;
    } cases[] = {
        {"tall", {{2, -100'000'000}, {7, -100'000'000}, {7, 100'000'000}, {2, 100'000'000}},
         {{2, -50}, {7, -50}, {7, 50}, {2, 50}}},
        {"many tall edges", comb(3000, INT_MIN, INT_MAX), comb(6, -50, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Plane> results;
        for (const std::vector<Point>* outline : {&c.far, &c.fitted}) {
            CCutoutDoc doc;
            doc.SetUi(&ui);
            doc.m_backColor = {10, 20, 30};
            givePhoto(doc, 12, 30);
            setOutline(doc, *outline);
            const long before = peakRssKb();
            doc.OnCommand(ID_REGION_CUT_OUT);
            EXPECT_LT(peakRssKb() - before, 50 * 1024) << "kB of peak memory";
            ASSERT_EQ(doc.m_pWorkImage->height, 30);
            results.push_back(doc.m_pWorkImage->dispPixels.clone());
        }
        EXPECT_TRUE(samePlane(results[0], results[1]));
    }
}

// A phone's photo held sideways (orientation tag 6: a quarter turn clockwise)
// opens upright: the photo as read is the stored one turned, and the images
// worked on are portrait.
TEST_F(CutoutDocTest, SidewaysPhoneSnapOpensUpright)
{
    const std::string storedPath = jpeg("stored.jpg", 30, 20);
    const std::string path = dir.file("phone.jpg");
    writeBytes(path, withApp1(readBytes(storedPath), exifPayload(6, true)));
    CCutoutDoc doc;
    doc.SetUi(&ui);
    ASSERT_TRUE(doc.LoadCatchPhoto(storedPath));
    const Plane stored = doc.m_pImage->backPixels.clone();
    ASSERT_TRUE(stored.fits(30, 20));
    ASSERT_TRUE(doc.LoadCatchPhoto(path));
    const Plane& read = doc.m_pImage->backPixels;
    ASSERT_TRUE(read.fits(20, 30));
    // Shown row r (bottom first), column x: stored row x, column 29 - r.
    for (int r = 0; r < 30; ++r)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(std::memcmp(read.row(r) + 3 * x, stored.row(x) + 3 * (29 - r), 3), 0) << x << "," << r;
    for (CFwImage* img : {doc.m_pImage.get(), doc.m_pWorkImage.get(), doc.m_pCropImage.get()}) {
        EXPECT_EQ(img->width, 3333);
        EXPECT_EQ(img->height, 5000);
    }
}
