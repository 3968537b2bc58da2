// The filter program's hand-over import: the worked placement on a screen,
// the order of scale, turns and flips, distances that must not scale, the
// blend, refused hand-overs that keep picture and history, and a re-import as
// one more step.
#include "CFilterDoc.h"
#include "CFwImage.h"
#include "FilterProgram.h"
#include "HistoryDocTestSupport.h"
#include "ImportFit.h"
#include "Numeric.h"
#include "PeakMemory.h"
#include "PlacementRecord.h"
#include "VelloqSteps.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>

namespace fs = std::filesystem;

namespace {

class FixedScreen : public ScreenInfo {
public:
    DesktopSize size{1280, 1024};
    DesktopSize desktopClientSize() override { return size; }
};

struct Rgb {
    int b, g, r;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

Rgb at(const CFwImage& img, int x, int row)
{
    const BYTE* p = img.dispPixels.row(row) + 3 * x;
    return {p[0], p[1], p[2]};
}

// A display of w x h with bytes from value(x, row, channel).
std::unique_ptr<CFwImage> picture(int w, int h, const std::function<int(int, int, int)>& value)
{
    auto img = std::make_unique<CFwImage>();
    std::vector<BYTE> rows(strideFor(w) * static_cast<std::size_t>(h), 0);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                rows[strideFor(w) * r + 3 * x + c] = static_cast<BYTE>(value(x, r, c));
    img->SetDisp(w, h, rows.data());
    img->bytesPerPixel = 3;
    return img;
}

int fishValue(int x, int r, int c)
{
    return (5 * x + 11 * r + 40 * c) % 200 + 20;
}

class ImportFixture : public ::testing::Test {
public:
    testing_support::TempDir dir;
    fs::path work = dir.path() / "work";
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    history_testing::RecordingDocumentUi ui;
    FilterProgram program;
    FixedScreen screen;
    std::unique_ptr<CFilterDoc> doc;
    PlacementRecord record;
    testing_support::TestEnvironment env{work};

    void SetUp() override
    {
        fs::create_directories(work);
        platform::setProfile(&profile);
        program.install();
        setDocumentUi(&ui);
        setScreenInfo(&screen);
        record.importDistance = record.currentDistance = 120.5;
        record.outlineCentre = {400, 300};
        record.canvasWidth = 800;
        record.canvasHeight = 600;
        record.opacity = 1.0;
    }
    void TearDown() override
    {
        doc.reset();
        setScreenInfo(nullptr);
        setDocumentUi(nullptr);
        setDocumentVariant(nullptr);
        imageTraits() = ImageTraits{};
    }
    void makeDoc()
    {
        testing_support::writeBytes((work / "wbx_size.tmp").string(), record.encode());
        doc = std::make_unique<CFilterDoc>();
    }
    void write(const std::string& name, CFwImage& img)
    {
        ASSERT_TRUE(img.WriteRawImageFile((work / name).string().c_str()));
    }
    // The fish (mask 0 inside), and a canvas of the record's size in grey 200.
    void writeHandOver(int w, int h)
    {
        write("wux_image.tmp", *picture(w, h, fishValue));
        write("wux_mask.tmp", *picture(w, h, [](int, int, int) { return 0; }));
        write("wux_background.tmp",
              *picture(record.canvasWidth, record.canvasHeight, [](int, int, int) { return 200; }));
    }
    // A 60 x 40 canvas with the fish's centre in its middle, on a 64 x 48 screen.
    void useSmallCanvas()
    {
        record.canvasWidth = 60;
        record.canvasHeight = 40;
        record.outlineCentre = {30, 20};
        screen.size = {64, 48};
    }
    void expectFrameRestored() const
    {
        EXPECT_TRUE(fakes.host.frameEnabled);
        EXPECT_EQ(fakes.host.waitDepth, 0);
    }
};

} // namespace

TEST_F(ImportFixture, TheWorkedPlacementOnTheScreen)
{
    makeDoc();
    writeHandOver(101, 51);
    doc->OnViewInitialUpdate();

    ASSERT_NE(doc->m_pImage, nullptr);
    const CFwImage& img = *doc->m_pImage;
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 1024);
    // Canvas at (240, 212); the fish's stored origin (350, 274) on the canvas.
    const int fx = 240 + 350, fy = 212 + 274;
    const Rgb grey{200, 200, 200}, white{255, 255, 255};
    auto fish = [](int x, int r) { return Rgb{fishValue(x, r, 0), fishValue(x, r, 1), fishValue(x, r, 2)}; };
    EXPECT_EQ(at(img, fx, fy), fish(0, 0));
    EXPECT_EQ(at(img, fx + 100, fy + 50), fish(100, 50));
    EXPECT_EQ(at(img, fx - 1, fy), grey);
    EXPECT_EQ(at(img, fx + 101, fy + 50), grey);
    EXPECT_EQ(at(img, fx, fy + 51), grey);
    EXPECT_EQ(at(img, 240, 212), grey);
    EXPECT_EQ(at(img, 240 + 799, 212 + 599), grey);
    EXPECT_EQ(at(img, 239, 212), white);
    EXPECT_EQ(at(img, 240, 212 + 600), white);

    // The fitted mask: 0 on the fish, white elsewhere, also in wux_mask2.tmp.
    ASSERT_EQ(doc->m_pMaskImage->width, 1280);
    EXPECT_EQ(at(*doc->m_pMaskImage, fx, fy), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(*doc->m_pMaskImage, fx - 1, fy), white);
    EXPECT_EQ(CFwImage::ReadRawImageFileWidth(doc->GetMask2TempPath().c_str()), 1280);
    EXPECT_EQ(CFwImage::ReadRawImageFileHeight(doc->GetMask2TempPath().c_str()), 1024);
    EXPECT_EQ(doc->m_pBackgroundImage->width, 800);

    // Recorded as step 0.
    EXPECT_EQ(ui.rows, (std::vector<std::string>{"画像を開く"}));
    EXPECT_EQ(ui.selected, 0);
    EXPECT_EQ(doc->m_nCurStep, 0);
    EXPECT_EQ(doc->m_nLastStep, 0);
    EXPECT_EQ(profile.getInt("counter", "temp_file", -1), 0);
    EXPECT_EQ(CFwImage::ReadRawImageFileWidth(doc->MakeUndoFileName(0).c_str()), 1280);
    EXPECT_GT(ui.replaced, 0);
    EXPECT_TRUE(fakes.sink.messages.empty());
    expectFrameRestored();
}

// Each row: the placement, and the same steps done by hand on fish and mask.
TEST_F(ImportFixture, ScaleTurnsAndFlipsInTheirOrder)
{
    const double pi = platform::kPi;
    using Ops = std::function<void(CFwImage&)>;
    auto turn = [](void (CFwImage::*quarter)(), double rest) {
        return [=](CFwImage& img) {
            if (quarter) {
                img.CopyDispToBack();
                (img.*quarter)();
            }
            img.CopyDispToBack();
            img.RotateWithFill(rest);
        };
    };
    auto resize = [](int w, int h) {
        return [=](CFwImage& img) {
            img.CopyDispToBack();
            img.ResizeBilinear(w, h);
        };
    };
    auto flip = [](void (CFwImage::*f)()) {
        return [=](CFwImage& img) {
            img.CopyDispToBack();
            (img.*f)();
        };
    };
    struct Case {
        const char* what;
        double importDistance, currentDistance, totalRotation;
        int flipH, flipV;
        double rest;
        std::vector<Ops> ops;
    } cases[] = {
        {"nothing to do", 2, 2, 0, 0, 0, 0, {}},
        {"scaled, multiplied first", 100, 150, 0, 0, 0, 0, {resize(10, 6)}},
        {"import distance 0", 0, 150, 0, 0, 0, 0, {}},
        {"current distance below 0", 100, -3, 0, 0, 0, 0, {}},
        {"shrunk to at least one pixel", 1e9, 1, 0, 0, 0, 0, {resize(1, 1)}},
        {"0.3", 1, 1, 0.3, 0, 0, 0.3, {turn(nullptr, 0.3)}},
        {"-pi/2 turns left, rest 0", 1, 1, -pi / 2, 0, 0, 0, {turn(&CFwImage::RotateLeft, 0)}},
        {"pi/2 turns right, rest 0", 1, 1, pi / 2, 0, 0, 0, {turn(&CFwImage::RotateRight, 0)}},
        {"pi + 0.25 turns half", 1, 1, pi + 0.25, 0, 0, (pi + 0.25) - pi, {turn(&CFwImage::Rotate180, (pi + 0.25) - pi)}},
        {"4 pi + 2 turns right", 1, 1, 4 * pi + 2, 0, 0, (4 * pi + 2 - (pi + pi) - (pi + pi)) - pi / 2,
         {turn(&CFwImage::RotateRight, (4 * pi + 2 - (pi + pi) - (pi + pi)) - pi / 2)}},
        {"huge rotation ends", 1, 1, 1e300, 0, 0, -1, {}},
        {"mirror", 1, 1, 0, 1, 0, 0, {flip(&CFwImage::FlipHorizontal)}},
        {"upside down", 1, 1, 0, 0, 1, 0, {flip(&CFwImage::FlipVertical)}},
        {"scale, turn, both flips", 100, 50, 0.5, 1, 1, 0.5,
         {resize(3, 2), turn(nullptr, 0.5), flip(&CFwImage::FlipBoth)}},
    };
    makeDoc();
    doc->m_nCanvasWidth = 40;
    doc->m_nCanvasHeight = 30;
    doc->m_ptOutlineCentre = {17, 12};
    screen.size = {44, 31};
    const auto canvas = picture(40, 30, [](int, int, int) { return 255; });
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        doc->m_dImportDistance = k.importDistance;
        doc->m_dCurrentDistance = k.currentDistance;
        doc->m_dTotalRotation = k.totalRotation;
        doc->m_bFlipHorizontal = k.flipH;
        doc->m_bFlipVertical = k.flipV;
        doc->m_pImage.reset();
        doc->m_pMaskImage.reset();
        doc->m_pBackgroundImage.reset();
        doc->m_pImage = picture(7, 4, fishValue);
        doc->m_pMaskImage = picture(7, 4, [](int x, int, int) { return x == 0 ? 255 : 0; });
        doc->m_pBackgroundImage = picture(40, 30, [](int, int, int) { return 255; });
        doc->FitToLayout();
        expectFrameRestored();
        if (k.rest >= 0)
            EXPECT_EQ(doc->m_dRestAngle, k.rest);
        else
            EXPECT_TRUE(doc->m_dRestAngle >= 0 && doc->m_dRestAngle < pi / 2 * 4);

        auto fish = picture(7, 4, fishValue);
        auto mask = picture(7, 4, [](int x, int, int) { return x == 0 ? 255 : 0; });
        for (CFwImage* img : {fish.get(), mask.get()}) {
            for (const Ops& op : k.ops)
                op(*img);
            const int w = img->width, h = img->height;
            img->CopyDispToBack();
            img->PlaceOnCanvas(17 - w / 2, 30 - 12 - h + h / 2, 40, 30, 255, 255, 255);
            img->CopyDispToBack();
            img->ResizeCanvasCentred(44, 31, 255, 255, 255);
        }
        ASSERT_TRUE(blendOverCanvas(*fish, *mask, *canvas, 2, 0, 1.0));
        ASSERT_EQ(doc->m_pImage->width, 44);
        ASSERT_EQ(doc->m_pImage->height, 31);
        if (k.rest < 0)
            continue;
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < 44; ++x) {
                ASSERT_EQ(at(*doc->m_pImage, x, y), at(*fish, x, y)) << x << "," << y;
                ASSERT_EQ(at(*doc->m_pMaskImage, x, y), at(*mask, x, y)) << x << "," << y;
            }
    }
}

TEST(ImportBlend, OpacityWeighsTheFishOverTheCanvas)
{
    // Picture 4 x 2 over a canvas of 3 x 2 at offset (2, 1): only the canvas's
    // column 0..1 and row 0 land inside; the rest of the picture is untouched.
    auto pic = picture(4, 2, [](int x, int, int) { return x == 2 ? 0 : 100; });
    auto mask = picture(4, 2, [](int x, int r, int) { return x == 3 && r == 1 ? 255 : 0; });
    auto canvas = picture(3, 2, [](int, int, int) { return 255; });
    ASSERT_TRUE(blendOverCanvas(*pic, *mask, *canvas, 2, 1, 0.5));
    EXPECT_EQ(at(*pic, 2, 1), (Rgb{127, 127, 127}));  // I = 0 over B = 255
    EXPECT_EQ(at(*pic, 3, 1), (Rgb{255, 255, 255}));  // M = 255: the canvas
    EXPECT_EQ(at(*pic, 2, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(*pic, 1, 1), (Rgb{100, 100, 100}));

    auto pic2 = picture(1, 1, [](int, int, int) { return 100; });
    auto mask2 = picture(1, 1, [](int, int, int) { return 0; });
    ASSERT_TRUE(blendOverCanvas(*pic2, *mask2, *canvas, 0, 0, 0.5));
    EXPECT_EQ(at(*pic2, 0, 0), (Rgb{177, 177, 177}));

    // A mask of another size is refused.
    auto small = picture(1, 1, [](int, int, int) { return 0; });
    EXPECT_FALSE(blendOverCanvas(*pic, *small, *canvas, 0, 0, 0.5));
}

TEST_F(ImportFixture, ARefusedHandOverKeepsPictureAndHistory)
{
    struct Case {
        const char* what;
        std::function<void(ImportFixture&)> spoil;
    } cases[] = {
        {"fish missing", [](ImportFixture& f) { fs::remove(f.work / "wux_image.tmp"); }},
        {"mask missing", [](ImportFixture& f) { fs::remove(f.work / "wux_mask.tmp"); }},
        {"canvas missing", [](ImportFixture& f) { fs::remove(f.work / "wux_background.tmp"); }},
        {"canvas cut short", [](ImportFixture& f) { fs::resize_file(f.work / "wux_background.tmp", 100); }},
        {"mask of another size",
         [](ImportFixture& f) { f.write("wux_mask.tmp", *picture(5, 5, [](int, int, int) { return 0; })); }},
        {"fish without rows",
         [](ImportFixture& f) { testing_support::writeBytes((f.work / "wux_image.tmp").string(), {8, 0, 0, 0, 0, 0, 0, 0}); }},
    };
    useSmallCanvas();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // At the first start: an empty document, the frame enabled.
        doc.reset();
        ui.rows.clear();
        fakes.sink.messages.clear();
        writeHandOver(9, 5);
        makeDoc();
        k.spoil(*this);
        doc->OnViewInitialUpdate();
        EXPECT_EQ(doc->m_pImage, nullptr);
        EXPECT_EQ(doc->m_nCurStep, -1);
        EXPECT_TRUE(ui.rows.empty());
        EXPECT_EQ(fakes.sink.messages, (std::vector<std::string>{"ファイルを開けませんでした。"}));
        expectFrameRestored();

        // Later: the picture and the history stay.
        fakes.sink.messages.clear();
        writeHandOver(9, 5);
        doc->LoadHandOverImages();
        ASSERT_EQ(ui.rows.size(), 1u);
        CFwImage* before = doc->m_pImage.get();
        const std::vector<BYTE> bytes(before->dispPixels.data(), before->dispPixels.data() + before->dispPixels.size());
        k.spoil(*this);
        doc->LoadHandOverImages();
        EXPECT_EQ(doc->m_pImage, before);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), doc->m_pImage->dispPixels.data()));
        EXPECT_EQ(ui.rows, (std::vector<std::string>{"画像を開く"}));
        EXPECT_EQ(doc->m_nCurStep, 0);
        EXPECT_EQ(doc->m_nLastStep, 0);
        EXPECT_EQ(fakes.sink.messages.size(), 1u);
        expectFrameRestored();
    }
}

TEST_F(ImportFixture, NewOrOpenImportsOneMoreStepAfterTheCurrent)
{
    useSmallCanvas();
    makeDoc();
    writeHandOver(9, 5);
    doc->OnViewInitialUpdate();
    VelloqStep edit;
    edit.name = "edit";
    edit.method = [](CFwImage& img) {
        std::memset(img.dispPixels.data(), 7, img.dispPixels.size());
        return true;
    };
    ASSERT_TRUE(runVelloqStep(*doc, edit));
    ASSERT_TRUE(runVelloqStep(*doc, edit));
    doc->OnJumpToStep(1);
    ASSERT_EQ(doc->m_nCurStep, 1);

    doc->OnViewInitialUpdate();  // New or Open
    EXPECT_EQ(ui.rows, (std::vector<std::string>{"画像を開く", "edit", "画像を開く"}));
    EXPECT_EQ(doc->m_nCurStep, 2);
    EXPECT_EQ(doc->m_nLastStep, 2);
    EXPECT_EQ(ui.selected, 2);
    EXPECT_EQ(profile.getInt("counter", "temp_file", -1), 2);
    EXPECT_EQ(at(*doc->m_pImage, 2 + 26, 4 + 17), (Rgb{fishValue(0, 0, 0), fishValue(0, 0, 1), fishValue(0, 0, 2)}));
    expectFrameRestored();
}

// A New or Open reads the record Plakett wrote last; one holding distances
// that no two of Plakett's points can have (a scale of 1e9 or 1e300, NaN, a
// negative distance) is as unreadable as a missing one: the fish is fitted
// with the placement read before, at its size, in moments.
TEST_F(ImportFixture, ARecordPlakettCannotWriteKeepsThePlacementReadBefore)
{
    useSmallCanvas();
    makeDoc();
    writeHandOver(9, 5);
    doc->OnViewInitialUpdate();
    ASSERT_NE(doc->m_pImage, nullptr);
    auto shown = [this] {
        const Plane& p = doc->m_pImage->dispPixels;
        return std::vector<BYTE>(p.data(), p.data() + p.size());
    };
    const std::vector<BYTE> unscaled = shown();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double current;
        bool taken;
    } cases[] = {
        {"scale 1e9", 120.5e9, false},
        {"scale 1e300", 120.5e300, false},
        {"current distance NaN", nan, false},
        {"current distance -241", -241.0, false},
        {"scale 2", 241.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        record.currentDistance = c.current;
        testing_support::writeBytes((work / "wbx_size.tmp").string(), record.encode());
        fakes.sink.messages.clear();
        doc->LoadHandOverImages();
        ASSERT_NE(doc->m_pImage, nullptr);
        EXPECT_TRUE(fakes.sink.messages.empty());
        EXPECT_EQ(doc->m_pImage->width, 64);
        if (c.taken) {
            EXPECT_EQ(doc->m_dCurrentDistance, c.current);
            // The fish at twice its size: its first pixel at (30 - 9, 40 - 20 - 10 + 5)
            // on the canvas, where the unscaled fit shows the canvas.
            EXPECT_EQ(at(*doc->m_pImage, 2 + 21, 4 + 15), (Rgb{fishValue(0, 0, 0), fishValue(0, 0, 1), fishValue(0, 0, 2)}));
            EXPECT_EQ(unscaled[3 * (2 + 21) + (4 + 15) * strideFor(64)], 200);
        } else {
            EXPECT_EQ(doc->m_dCurrentDistance, 120.5);
            EXPECT_EQ(shown(), unscaled);
        }
        expectFrameRestored();
    }
}

// The pictures a fit makes, judged before it runs against the picture
// readers' ceiling: 30000 pixels a side, 16384 x 16384 in all.
TEST(FitCeiling, TheScaledAndTurnedFishMustStayWithinTheReadersCeiling)
{
    const double pi = platform::kPi;
    const struct {
        const char* what;
        int w, h;
        double importDistance, currentDistance, rotation;
        FitPicture scaled, turned;
        bool within;
    } cases[] = {
        {"unscaled", 101, 51, 120.5, 120.5, 0, {101, 51}, {101, 51}, true},
        {"a pixel to the whole ceiling", 1, 1, 1, 16384, 0, {16384, 16384}, {16384, 16384}, true},
        {"a pixel past it", 1, 1, 1, 16385, 0, {16385, 16385}, {16385, 16385}, false},
        {"1:30000", 1, 1, 1, 30000, 0, {30000, 30000}, {30000, 30000}, false},
        {"a one-pixel pair 6e9 apart", 9, 5, 1, 6e9, 0, {30000, 30000}, {30000, 30000}, false},
        {"a strip cut to the side limit", 4, 1, 1, 10000, 0, {30000, 10000}, {30000, 10000}, false},
        {"a thin strip cut to the side limit", 4, 1, 1, 5000, 0, {20000, 5000}, {20000, 5000}, true},
        {"a quarter turn exchanges the sides", 30000, 8000, 1, 1, pi / 2, {30000, 8000}, {8000, 30000}, true},
        {"an eighth turn of a square", 10000, 10000, 1, 1, pi / 4, {10000, 10000}, {14142, 14142}, true},
        {"the turn's box past the ceiling", 16384, 16384, 1, 1, 0.1, {16384, 16384}, {17937, 17937}, false},
        {"the turn's box past a side", 29900, 3000, 1, 1, 0.1, {29900, 3000}, {30050, 5970}, false},
        {"a turn within both", 29000, 100, 1, 1, 0.3, {29000, 100}, {27734, 8665}, true},
        {"a half turn and a little", 29900, 100, 1, 1, pi + 0.05, {29900, 100}, {29867, 1594}, true},
        {"shrunk", 8000, 6000, 100, 1, 0, {80, 60}, {80, 60}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlacementRecord r;
        r.importDistance = c.importDistance;
        r.currentDistance = c.currentDistance;
        r.totalRotation = c.rotation;
        const FitPictures fit = fitPictures(c.w, c.h, r);
        EXPECT_EQ(fit.scaled.width, c.scaled.width);
        EXPECT_EQ(fit.scaled.height, c.scaled.height);
        EXPECT_EQ(fit.turned.width, c.turned.width);
        EXPECT_EQ(fit.turned.height, c.turned.height);
        EXPECT_EQ(fitWithinCeiling(c.w, c.h, r), c.within);
        // Fish and mask, each the scaled picture and its turn.
        const auto bytes = [](FitPicture p) { return strideFor(p.width) * static_cast<std::uint64_t>(p.height); };
        EXPECT_EQ(fitPeakBytes(c.w, c.h, r), 2 * (bytes(c.scaled) + bytes(c.turned)));
    }
}

// A record Plakett can write, with a scale that fits the fish past the
// ceiling (a one-pixel reference pair now 6e9 apart), is as unreadable as a
// damaged one: at the start the document is not made, as the start-up's
// "空のﾄﾞｷｭﾒﾝﾄの作成に失敗しました。" says, at once and without the memory
// of the fit. A later New or Open keeps the placement read before; where that
// one fits the new fish past the ceiling, the picture and history stay.
TEST_F(ImportFixture, AFitPastTheCeilingIsRefusedBeforeItRuns)
{
    useSmallCanvas();
    writeHandOver(9, 5);
    for (const double current : {6e9, 30000.0, 2443.0}) {
        SCOPED_TRACE(current);
        record.importDistance = 1;
        record.currentDistance = current;
        const long before = testing_support::peakRssKb();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(makeDoc(), PlacementRecordRefused);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_LT(testing_support::peakRssKb() - before, 100 * 1024) << "kB of peak memory";
        EXPECT_EQ(doc, nullptr);
        EXPECT_EQ(g_pDoc, nullptr);
    }
    // 9 x 5 scaled by 2443 is 21987 x 12215, past 16384 x 16384 pixels; by
    // 2442 it is 21978 x 12210, within them.
    record.currentDistance = 2442;
    EXPECT_NO_THROW(makeDoc());
    doc.reset();

    record.importDistance = record.currentDistance = 120.5;
    makeDoc();
    doc->OnViewInitialUpdate();
    ASSERT_NE(doc->m_pImage, nullptr);
    // The new record is refused: the fit keeps the placement read before.
    record.importDistance = 1;
    record.currentDistance = 6e9;
    testing_support::writeBytes((work / "wbx_size.tmp").string(), record.encode());
    doc->LoadHandOverImages();
    EXPECT_EQ(doc->m_dCurrentDistance, 120.5);
    EXPECT_EQ(ui.rows, (std::vector<std::string>{"画像を開く", "画像を開く"}));
    EXPECT_TRUE(fakes.sink.messages.empty());
    CFwImage* shown = doc->m_pImage.get();

    // A new fish that the placement read before fits past the ceiling.
    doc->m_dImportDistance = 1;
    doc->m_dCurrentDistance = 3000;
    writeHandOver(9, 5);
    doc->LoadHandOverImages();
    EXPECT_EQ(doc->m_pImage.get(), shown);
    EXPECT_EQ(doc->m_pImage->width, 64);
    EXPECT_EQ(ui.rows.size(), 2u);
    EXPECT_EQ(doc->m_nCurStep, 1);
    EXPECT_EQ(fakes.sink.messages, (std::vector<std::string>{"ファイルを開けませんでした。"}));
    expectFrameRestored();
}

// A record whose centre lies at an end of the int range puts the fish off
// the canvas: the canvas shows whole, nothing wraps onto it.
TEST_F(ImportFixture, ACentreAtTheEndsOfTheIntRangeLeavesTheCanvasWhole)
{
    const Rgb grey{200, 200, 200};
    for (const platform::Point centre : {platform::Point{INT_MIN, INT_MIN}, platform::Point{INT_MAX, INT_MAX},
                                         platform::Point{INT_MIN, INT_MAX}}) {
        record.outlineCentre = centre;
        makeDoc();
        writeHandOver(11, 7);
        doc->OnViewInitialUpdate();
        ASSERT_NE(doc->m_pImage, nullptr);
        const CFwImage& img = *doc->m_pImage;
        for (const platform::Point p : {platform::Point{240, 212}, platform::Point{640, 512}, platform::Point{1039, 811}})
            EXPECT_EQ(at(img, p.x, p.y), grey) << centre.x << "," << centre.y;
        doc.reset();
    }
}

// A panel along the screen's edge leaves a smaller work area; the canvas is
// still centred in the whole screen, as the desktop window covers it.
TEST_F(ImportFixture, TheFitTakesTheWholeScreenNotItsWorkArea)
{
    setScreenInfo(nullptr);
    setScreenQuery([] { return ScreenAreas{{1280, 1024}, {1280, 984}}; });
    makeDoc();
    writeHandOver(9, 5);
    doc->OnViewInitialUpdate();
    setScreenQuery(nullptr);
    ASSERT_NE(doc->m_pImage, nullptr);
    EXPECT_EQ(doc->m_pImage->width, 1280);
    EXPECT_EQ(doc->m_pImage->height, 1024);
    EXPECT_EQ(CFwImage::ReadRawImageFileHeight(doc->GetMask2TempPath().c_str()), 1024);
    // The canvas's bottom-left corner at ((1280 - 800) / 2, (1024 - 600) / 2).
    EXPECT_EQ(at(*doc->m_pImage, 240, 212), (Rgb{200, 200, 200}));
    EXPECT_EQ(at(*doc->m_pImage, 239, 212), (Rgb{255, 255, 255}));
}
