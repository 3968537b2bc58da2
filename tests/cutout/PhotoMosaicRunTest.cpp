// Scalmark's photo mosaic: the frame choices, the image methods of the run
// and whole runs over small frame pictures written by the test.
#include "PhotoMosaicRun.h"
#include "PaneTestFixture.h"

#include "Ik5.h"
#include "Numeric.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace pane_testing;

// A w x h picture of one colour in its display.
std::unique_ptr<CFwImage> solid(int w, int h, BYTE red, BYTE green, BYTE blue)
{
    auto image = std::make_unique<CFwImage>();
    std::vector<BYTE> rows(strideFor(w) * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = rows.data() + static_cast<std::size_t>(y) * strideFor(w) + 3 * static_cast<std::size_t>(x);
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    image->SetDisp(w, h, rows.data());
    image->bytesPerPixel = 3;
    return image;
}

// Pixel bytes (blue, green, red) at x, plane row y.
std::vector<int> bgr(const CFwImage& image, int x, int y)
{
    const BYTE* p = image.dispPixels.row(y) + 3 * static_cast<std::size_t>(x);
    return {p[0], p[1], p[2]};
}

// The choice functions over a frame list of their own.
struct Chooser : PhotoMosaicState, PhotoMosaic {
    explicit Chooser(std::vector<int> use)
    {
        m_aFrameUsable = std::move(use);
        m_aFrameValues.assign(m_aFrameUsable.size(), 0);
        Attach(*this);
    }
};

TEST(PhotoMosaicChoice, ListOrderPlacesEachFrameForItsShareOfTheCells)
{
    Chooser m(std::vector<int>(40, 1));
    m.m_nMosaicColumns = 10;
    m.m_nMosaicRows = 8;
    m.m_nUsableFrames = 40;
    for (int sequence = 0; sequence < 80; ++sequence)
        ASSERT_EQ(m.ListOrderFrame(sequence), sequence / 2) << sequence;

    // Unusable frames are not counted: the k-th usable one is taken, and past
    // the end of the list the last usable frame serves.
    Chooser gaps({0, 1, 0, 1, 1, 0});
    gaps.m_nMosaicColumns = 3;
    gaps.m_nMosaicRows = 1;
    gaps.m_nUsableFrames = 3;
    const int expected[] = {1, 3, 4, -1, -1, -1, 4};
    for (int sequence = 0; sequence < 7; ++sequence)
        EXPECT_EQ(gaps.ListOrderFrame(sequence), expected[sequence]) << sequence;
}

TEST(PhotoMosaicChoice, ListRepeatCyclesThroughTheUsableFrames)
{
    Chooser m({1, 0, 1, 1});
    std::vector<int> got;
    for (int i = 0; i < 7; ++i)
        got.push_back(m.NextRepeatFrame());
    EXPECT_EQ(got, (std::vector<int>{0, 2, 3, 0, 2, 3, 0}));
    Chooser none({0, 0});
    EXPECT_EQ(none.NextRepeatFrame(), -1);
}

TEST(PhotoMosaicChoice, ClosestColourDrawsAmongTheLastCandidatesOfTheRunAndRepeatsWithSeedZero)
{
    Chooser m({1, 1, 1, 0});
    m.m_frameMeanRed = {10, 200, 15, 12};
    m.m_frameMeanGreen = {10, 200, 12, 10};
    m.m_frameMeanBlue = {10, 200, 11, 10};
    m.m_nRedWeight = m.m_nGreenWeight = m.m_nBlueWeight = 100;
    m.m_nScatter = 1;
    // One candidate: the nearest usable frame (frame 3 is nearer but unused).
    platform::sharedRandom().seed(0);
    EXPECT_EQ(m.ChooseClosestFrame(12, 10, 10), 0);
    // Frame 1 alone in reach is not below the average of what is in reach;
    // at N = 1 it is still this cell's own candidate.
    EXPECT_EQ(m.ChooseClosestFrame(190, 190, 190), 1);
    EXPECT_EQ(m.m_mosaicCandidates, (std::vector<int>{0, 1}));
    EXPECT_EQ(m.m_mosaicDistances, (std::vector<double>{(100 * 180.0 + 100 * 180.0 + 100 * 180.0) * 0.01,
                                                       (100 * 10.0 + 100 * 10.0 + 100 * 10.0) * 0.01,
                                                       (100 * 175.0 + 100 * 178.0 + 100 * 179.0) * 0.01, 255.0}));
    // A single usable frame, or frames at one distance, still give a frame.
    Chooser one({0, 1});
    one.m_frameMeanRed = one.m_frameMeanGreen = one.m_frameMeanBlue = {0, 50};
    EXPECT_EQ(one.ChooseClosestFrame(50, 50, 50), 1);

    // Five cells, near frame 0 but the third near frame 1 (with frame 3, now
    // usable, in reach but further), each with one candidate, N = 3. The draws of seed 0 give s = 2, 0, 1, 1, 2 and the
    // entry at (length - 1 - s) of the list the run has gathered: the first
    // draw reaches before the start and stays on the one entry there is, the
    // third cell takes frame 0 gathered for an earlier cell, and the last two
    // take the third cell's frame 1.
    m.m_nScatter = 3;
    m.m_aFrameUsable[3] = 1;
    m.m_frameMeanRed[3] = m.m_frameMeanGreen[3] = m.m_frameMeanBlue[3] = 180;
    auto draws = [&m] {
        m.m_mosaicCandidates.clear();  // a new run
        platform::sharedRandom().seed(0);
        std::vector<int> got;
        for (double red : {12.0, 12.0, 195.0, 12.0, 12.0})
            got.push_back(m.ChooseClosestFrame(red, red == 12.0 ? 10 : 195, red == 12.0 ? 10 : 195));
        return got;
    };
    EXPECT_EQ(draws(), (std::vector<int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(m.m_mosaicCandidates, (std::vector<int>{0, 0, 1, 0, 0}));
    EXPECT_EQ(draws(), (std::vector<int>{0, 0, 0, 1, 1}));
}

// A cell with no frame strictly below the average distance of the frames in
// reach (a tie, or one frame alone in reach) gathers nothing and draws among
// the candidates of earlier cells; only on an empty list do the frames at the
// smallest distance become its candidates. Seed 0 draws s = 0, 1, 0, 1, 1, 1
// for N = 2.
TEST(PhotoMosaicChoice, ACellWithoutAFrameBelowTheAverageDrawsAmongEarlierCandidates)
{
    Chooser m({1, 1, 1, 1});
    m.m_frameMeanRed = m.m_frameMeanGreen = m.m_frameMeanBlue = {10, 20, 200, 210};
    m.m_nRedWeight = m.m_nGreenWeight = m.m_nBlueWeight = 100;
    m.m_nScatter = 2;
    const struct {
        double grey;
        int frame;
        std::vector<int> candidates;
    } cells[] = {
        {15, 1, {0, 1}},         // a tie on the empty list: both frames
        {202, 1, {0, 1, 2}},     // frame 2 below the average
        {205, 2, {0, 1, 2}},     // a tie: nothing added
        {100, 1, {0, 1, 2}},     // frame 1 alone in reach: nothing added
        {12, 2, {0, 1, 2, 0}},   // frame 0 below the average
        {15, 2, {0, 1, 2, 0}},   // a tie again
    };
    platform::sharedRandom().seed(0);
    for (const auto& c : cells) {
        SCOPED_TRACE(c.grey);
        EXPECT_EQ(m.ChooseClosestFrame(c.grey, c.grey, c.grey), c.frame);
        EXPECT_EQ(m.m_mosaicCandidates, c.candidates);
    }

    // At N = 1 the search always narrows to one frame in reach: each cell
    // takes its own nearest frame instead of the first cell's.
    m.m_nScatter = 1;
    m.m_mosaicCandidates.clear();
    for (const auto& [grey, frame] : std::vector<std::pair<double, int>>{{12, 0}, {205, 2}, {100, 1}, {212, 3}}) {
        SCOPED_TRACE(grey);
        EXPECT_EQ(m.ChooseClosestFrame(grey, grey, grey), frame);
    }
}

TEST(PhotoMosaicImage, LevelsAndShiftFollowTheirFormulasOnOneChannel)
{
    testing_support::InstalledFakes fakes;
    // Levels on red: in 10 .. 110 to 0 .. 255 at 50 %.
    {
        auto image = solid(2, 1, 60, 7, 9);
        mosaic_image::LevelsChannel(*image, 0, 255, 10, 110, 1, 50);
        // m = 50 * 255 / 100 = 127.5; (127.5 * 50 + 60 * 50) / 100 = 93.75.
        EXPECT_EQ(bgr(*image, 1, 0), (std::vector<int>{9, 7, 93}));
        EXPECT_EQ(bgr(*image, 0, 0)[2], image->backPixels.row(0)[2] + 33);
    }
    // An empty range at 255 widens downwards; results clamp.
    {
        auto image = solid(1, 1, 1, 255, 3);
        mosaic_image::LevelsChannel(*image, 0, 255, 255, 255, 2, 100);
        // m = (255 - 254) * 255 / 1 = 255.
        EXPECT_EQ(bgr(*image, 0, 0), (std::vector<int>{3, 255, 1}));
        mosaic_image::LevelsChannel(*image, 0, 255, 200, 200, 3, 100);  // blue 3: (3 - 200) * 255 -> below 0
        EXPECT_EQ(bgr(*image, 0, 0), (std::vector<int>{0, 255, 1}));
    }
    // Shift: the integer mean per channel moved towards the target.
    {
        auto image = solid(2, 1, 100, 50, 250);
        image->dispPixels.row(0)[5] = 103;  // red of pixel 1: mean (100 + 103) / 2 = 101
        mosaic_image::ShiftMeanToColor(*image, 0x00FF0000u | 0x00001400u | 0x00000079u, 100);
        // target red 0x79 = 121 (+20), green 0x14 = 20 (-30), blue 255 (+5, clamped).
        EXPECT_EQ(bgr(*image, 0, 0), (std::vector<int>{255, 20, 120}));
        EXPECT_EQ(bgr(*image, 1, 0), (std::vector<int>{255, 20, 123}));
    }
}

TEST(PhotoMosaicImage, ShrinkAveragesItsSourceBoxesAndMeansAreExact)
{
    testing_support::InstalledFakes fakes;
    auto image = solid(4, 2, 0, 0, 0);
    const int reds[2][4] = {{0, 10, 20, 31}, {4, 6, 100, 200}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image->dispPixels.row(y)[3 * x + 2] = static_cast<BYTE>(reds[y][x]);
    const mosaic_image::Mean mean = mosaic_image::ComputeMeanColor(*image);
    EXPECT_DOUBLE_EQ(mean.red, 371.0 / 8);
    EXPECT_DOUBLE_EQ(mean.green, 0.0);
    mosaic_image::ShrinkDisplayAverage(*image, 2, 1);
    ASSERT_EQ(image->width, 2);
    EXPECT_EQ(bgr(*image, 0, 0)[2], (0 + 10 + 4 + 6) / 4);
    EXPECT_EQ(bgr(*image, 1, 0)[2], (20 + 31 + 100 + 200) / 4);
    EXPECT_EQ(fakes.host.pos, 1);
}

// A Scalmark document with three solid frames written as JPEG files.
class MosaicRun : public PaneFixture {
protected:
    PhotoMosaic mosaic;

    void SetUp() override
    {
        PaneFixture::SetUp();
        platform::LoadIK5Libraries();
        for (std::size_t i = 0; i < 3; ++i) {
            const auto [r, g, b] = kFrameColours[i];
            const std::string path = (dir.path() / ("frame" + std::to_string(i) + ".jpg")).string();
            ASSERT_TRUE(solid(30, 30, r, g, b)->SaveJpeg(path.c_str()));
            doc->AddPhotoMosaicFrame(path);
        }
        doc->m_pWorkImage = solid(50, 40, 90, 90, 90);
        doc->m_bMosaicSettingsDone = 1;
        doc->m_nMosaicWidth = 1000;
        doc->m_nMosaicHeight = 800;
        doc->m_nTileWidth = 100;
        doc->m_nTileHeight = 100;
        doc->m_nSelectMethod = 2;
        doc->m_bCorrectBackground = 0;
    }
    void TearDown() override
    {
        platform::FreeIK5Libraries();
        PaneFixture::TearDown();
    }
    struct Rgb {
        BYTE r, g, b;
    };
    static constexpr Rgb kFrameColours[3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}};
    // The frame colour at a cell within JPEG's rounding.
    static bool near(const std::vector<int>& got, Rgb want)
    {
        return std::abs(got[0] - want.b) <= 3 && std::abs(got[1] - want.g) <= 3 && std::abs(got[2] - want.r) <= 3;
    }
};

TEST_F(MosaicRun, ListRepeatFillsTenByEightCellsFromTheTopLeftAndKeepsBothPictures)
{
    mosaic.OnPhotoMosaicRun(*doc);
    EXPECT_EQ(fakes.sink.messages, (std::vector<std::string>{"完了"}));
    EXPECT_EQ(doc->m_bBusy, 0);
    EXPECT_EQ(doc->m_nMosaicColumns, 10);
    EXPECT_EQ(doc->m_nMosaicRows, 8);
    ASSERT_EQ(mosaic.m_cellFrame.size(), 80u);
    for (std::size_t i = 0; i < 80; ++i)
        ASSERT_EQ(mosaic.m_cellFrame[i], static_cast<int>(i % 3)) << i;
    EXPECT_EQ(doc->m_aFrameValues, (std::vector<int>{27, 27, 26}));
    EXPECT_EQ(mosaic.m_cellMeanRed.size(), 80u);
    const CFwImage& work = *doc->m_pWorkImage;
    ASSERT_EQ(work.width, 1000);
    ASSERT_EQ(work.height, 800);
    // Placement starts at the top row (the last plane rows): frame 0 top left,
    // frame 1 next to it; the bottom-left cell is placement 70.
    EXPECT_TRUE(near(bgr(work, 50, 750), kFrameColours[0]));
    EXPECT_TRUE(near(bgr(work, 150, 750), kFrameColours[1]));
    EXPECT_TRUE(near(bgr(work, 50, 50), kFrameColours[70 % 3]));
    // The temporary frame files are gone; before and after switch the picture.
    for (const std::string& temp : doc->m_aFrameTempFiles)
        EXPECT_FALSE(std::filesystem::exists(temp)) << temp;
    EXPECT_EQ(doc->m_bShowingBefore, 0);
    mosaic.OnPhotoMosaicShowBefore(*doc);
    EXPECT_EQ(doc->m_pWorkImage->width, 50);
    EXPECT_EQ(doc->m_bShowingBefore, 1);
    mosaic.OnPhotoMosaicShowAfter(*doc);
    EXPECT_EQ(doc->m_pWorkImage->width, 1000);
    EXPECT_TRUE(near(bgr(*doc->m_pWorkImage, 50, 750), kFrameColours[0]));
    // The main view shows the last frame at its own size.
    ASSERT_NE(doc->m_pImage, nullptr);
    EXPECT_EQ(doc->m_pImage->width, 30);
}

TEST_F(MosaicRun, ClosestColourRunsAgainToTheSameMosaicAndSkipsUnreadableFrames)
{
    doc->m_nSelectMethod = 0;
    doc->m_nMosaicWidth = 300;
    doc->m_nMosaicHeight = 200;
    doc->m_nScatter = 2;
    doc->AddPhotoMosaicFrame((dir.path() / "missing.jpg").string());
    // A work picture red at the left, blue at the right.
    auto work = solid(60, 40, 200, 30, 30);
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 60; ++x) {
            BYTE* p = work->dispPixels.row(y) + 3 * x;
            p[0] = 200;
            p[2] = 30;
        }
    doc->m_pWorkImage = std::move(work);
    mosaic.OnPhotoMosaicRun(*doc);
    const std::vector<int> first = mosaic.m_cellFrame;
    EXPECT_EQ(doc->m_aFrameUsable[3], 0);
    EXPECT_EQ(mosaic.m_frameMeanRed.size(), 4u);
    ASSERT_EQ(first.size(), 6u);
    for (int f : first)
        EXPECT_NE(f, 3);
    doc->m_aFrameUsable[3] = 1;
    mosaic.OnPhotoMosaicShowBefore(*doc);
    mosaic.OnPhotoMosaicRun(*doc);
    EXPECT_EQ(mosaic.m_cellFrame, first);
}

TEST_F(MosaicRun, CancelBringsBackThePictureBeforeTheRunWithOneMessage)
{
    // 中止 pressed while the frames are read, or once the first tile is placed
    // (the next tile's read then sees the cleared flag).
    const std::vector<std::function<bool()>> moments = {
        [this] { return doc->m_pImage != nullptr; },
        [this] { return doc->m_pCropImage != nullptr; },
    };
    for (std::size_t i = 0; i < moments.size(); ++i) {
        SCOPED_TRACE(i);
        fakes.sink.messages.clear();
        host.onPump = [&](testing_support::RecordingRowHost&) {
            if (moments[i]())
                doc->m_bBusy = 0;
        };
        mosaic.OnPhotoMosaicRun(*doc);
        host.onPump = nullptr;
        EXPECT_EQ(fakes.sink.messages, (std::vector<std::string>{"処理を中止しました。"}));
        EXPECT_EQ(doc->m_bBusy, 0);
        ASSERT_NE(doc->m_pWorkImage, nullptr);
        EXPECT_EQ(doc->m_pWorkImage->width, 50);
        EXPECT_EQ(bgr(*doc->m_pWorkImage, 3, 3), (std::vector<int>{90, 90, 90}));
        EXPECT_TRUE(host.frameEnabled);
        // A read cut short by the cancel does not make its frame unusable.
        EXPECT_EQ(doc->m_aFrameUsable, (std::vector<int>{1, 1, 1}));
        for (const std::string& temp : doc->m_aFrameTempFiles)
            EXPECT_FALSE(std::filesystem::exists(temp)) << temp;
        doc->m_pImage.reset();
        doc->m_pCropImage.reset();
    }
}

TEST_F(MosaicRun, RefusedWithoutSettingsFramesOrCellsAndSaysWhy)
{
    const char* settingsWrong = "フォトモザイクの設定が正しくありません。";
    const char* noFrames = "使用できるコマ画像がありません。";
    const struct {
        std::function<void(PhotoMosaicState&)> breaker;
        std::vector<std::string> messages;
    } cases[] = {
        // Not set up: the update handler keeps the command disabled.
        {[](PhotoMosaicState& m) { m.m_bMosaicSettingsDone = 0; }, {}},
        {[](PhotoMosaicState& m) { m.m_nTileWidth = 0; }, {settingsWrong}},
        {[](PhotoMosaicState& m) { m.m_nMosaicHeight = 99; }, {settingsWrong}},
        {[](PhotoMosaicState& m) { m.m_aFrameUsable.assign(3, 0); }, {noFrames}},
        {[](PhotoMosaicState& m) { m.ClearPhotoMosaicLists(); }, {noFrames}},
    };
    const PhotoMosaicState settings = *doc;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        static_cast<PhotoMosaicState&>(*doc) = settings;
        cases[i].breaker(*doc);
        fakes.sink.messages.clear();
        PhotoMosaic m;
        m.OnPhotoMosaicRun(*doc);
        EXPECT_EQ(fakes.sink.messages, cases[i].messages) << i;
        EXPECT_TRUE(m.m_cellFrame.empty()) << i;
        EXPECT_EQ(doc->m_pWorkImage->width, 50) << i;
        EXPECT_FALSE(doc->m_bStepFile0) << i;
    }
}

TEST_F(MosaicRun, NoReadableFrameLeavesThePictureAndSaysSo)
{
    for (const std::string& path : doc->m_aFramePaths)
        std::filesystem::remove(path);
    mosaic.OnPhotoMosaicRun(*doc);
    EXPECT_EQ(fakes.sink.messages, (std::vector<std::string>{"コマ画像を読み込めませんでした。"}));
    EXPECT_TRUE(mosaic.m_cellFrame.empty());
    EXPECT_EQ(doc->m_bBusy, 0);
    EXPECT_TRUE(host.frameEnabled);
    ASSERT_NE(doc->m_pWorkImage, nullptr);
    EXPECT_EQ(doc->m_pWorkImage->width, 50);
    EXPECT_EQ(bgr(*doc->m_pWorkImage, 3, 3), (std::vector<int>{90, 90, 90}));
}

} // namespace

namespace {

class SaveAskingUi : public PhotoMosaicUi {
public:
    std::pair<int, int> cell{0, 0};
    std::optional<std::string> answer;
    std::vector<std::string> names;
    std::pair<int, int> trackedCell() override { return cell; }
    std::optional<std::string> askJpegSavePath(const std::string& initialName) override
    {
        names.push_back(initialName);
        return answer;
    }
};

TEST_F(MosaicRun, TrackedCellPictureIsNamedAfterTheCellAndTintedTowardsIt)
{
    SaveAskingUi ui;
    mosaic.SetUi(&ui);
    // The cells of a finished 4 x 3 mosaic.
    mosaic.m_nCellColumns = 4;
    mosaic.m_nCellRows = 3;
    doc->m_bCorrectFrames = 1;
    for (int k = 0; k < 12; ++k) {
        mosaic.m_cellMeanRed.push_back(k == 10 ? 150.7 : 0);
        mosaic.m_cellMeanGreen.push_back(k == 10 ? 60.2 : 0);
        mosaic.m_cellMeanBlue.push_back(k == 10 ? 100.9 : 0);
    }
    doc->m_pImage = solid(30, 30, 100, 100, 100);
    ui.cell = {2, 0};  // the top row: cell row 2 from the bottom, entry 10
    ui.answer = (dir.path() / "cell.jpg").string();
    mosaic.OnSaveTrackedCellImage(*doc);
    EXPECT_EQ(ui.names, (std::vector<std::string>{"x=2 , y=2"}));
    EXPECT_TRUE(fakes.sink.messages.empty());
    EXPECT_TRUE(host.frameEnabled);
    EXPECT_EQ(host.waitDepth, 0);
    // The main view's frame is left as it was.
    EXPECT_EQ(bgr(*doc->m_pImage, 0, 0), (std::vector<int>{100, 100, 100}));
    auto savedPixel = [&] {
        CFwImage saved;
        doc->m_bBusy = 1;  // the reader runs under the busy flag
        const bool read = saved.OpenImageFile24(ui.answer->c_str());
        doc->m_bBusy = 0;
        return read ? bgr(saved, 5, 5) : std::vector<int>{};
    };
    EXPECT_TRUE(near(savedPixel(), {150, 60, 100}));

    // At half strength every save tints the frame afresh: the same cell twice
    // gives one picture, another cell holds no trace of the tints before.
    doc->m_nFrameCorrection = 50;
    const struct {
        std::pair<int, int> cell;
        Rgb expected;
    } saves[] = {{{2, 0}, {125, 80, 100}}, {{2, 0}, {125, 80, 100}}, {{0, 0}, {50, 50, 50}}};
    for (const auto& save : saves) {
        ui.cell = save.cell;
        mosaic.OnSaveTrackedCellImage(*doc);
        const std::vector<int> got = savedPixel();
        ASSERT_EQ(got.size(), 3u);
        EXPECT_TRUE(near(got, save.expected)) << got[2] << " " << got[1] << " " << got[0];
    }

    // Cancel saves nothing; a file that cannot be written says so.
    ui.answer.reset();
    mosaic.OnSaveTrackedCellImage(*doc);
    EXPECT_TRUE(fakes.sink.messages.empty());
    ui.answer = (dir.path() / "no-folder" / "cell.jpg").string();
    mosaic.OnSaveTrackedCellImage(*doc);
    EXPECT_EQ(fakes.sink.messages, (std::vector<std::string>{"ファイルを保存できませんでした。"}));
    EXPECT_TRUE(host.frameEnabled);
    mosaic.SetUi(nullptr);
}

} // namespace
