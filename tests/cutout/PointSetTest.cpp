/*
 * Tests the point-set file that saves and loads a cut-out outline: encodePointSet's byte layout,
 * and the save and load commands run through CCutoutDoc::OnCommand, with a ui whose queued answers
 * are returned as the chosen paths and a sink that collects message boxes and questions. The
 * layout checked is a 4-byte magic, a 32-bit little-endian count n, n little-endian x,y pairs,
 * then n red, n green and n blue bytes, so a file is 8 + 11n bytes long. Each test first gives the
 * document a photo with givePhoto. A refused load must leave the outline, its colours and the
 * selection as they were, and must refuse an impossible count before allocating anything sized by
 * it.
 */
#include "HandoverTestSupport.h"

#include "PeakMemory.h"
#include "PointSetFile.h"
#include "WorkIds.h"

#include <cstring>
#include <filesystem>

#include <sys/stat.h>

using namespace handover_test;
using testing_support::peakRssKb;
using testing_support::readBytes;
using testing_support::writeBytes;
using platform::Point;

namespace {

// The message every refused load in these tests expects when the bytes are not a valid point set;
// a file that cannot be opened at all gets a different message.
constexpr const char* kInvalid = "ファイル形式が無効です。";

// Writes the low 32 bits of v least significant byte first; the cast to uint64 makes negatives
// come out in two's complement, so -2 gives FE FF FF FF and 300 gives 2C 01 00 00.
std::vector<unsigned char> le32(std::int64_t v)
{
    std::vector<unsigned char> out;
    for (int s = 0; s < 32; s += 8)
        out.push_back(static_cast<unsigned char>((static_cast<std::uint64_t>(v) >> s) & 0xFF));
    return out;
}

// Joins byte vectors in order, so a test file reads left to right as it lies on disk.
std::vector<unsigned char> cat(std::initializer_list<std::vector<unsigned char>> parts)
{
    std::vector<unsigned char> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The four bytes every valid file starts with; the wrong-magic case below changes only the last
// one.
const std::vector<unsigned char> kMagic{'I', 'J', 'I', 'E'};

} // namespace

// Three points: 4 magic + 4 count + 3 × 8 coordinate bytes + 3 × 3 colour bytes = 41. The values
// -2, 300 and 70000 check that the sign and the upper bytes are kept.
TEST(PointSetFile, ThreePointsGiveFortyOneBytes)
{
    // The three byte lists after the points are the red, green and blue values, which the file
    // stores as three blocks, not interleaved per point.
    const OutlinePointSet set{{{1, -2}, {300, 4}, {5, 70000}}, {10, 11, 12}, {20, 21, 22}, {30, 31, 32}};
    const std::string bytes = encodePointSet(set);
    const std::vector<unsigned char> expected =
        cat({kMagic, le32(3), le32(1), le32(-2), le32(300), le32(4), le32(5), le32(70000), {10, 11, 12},
             {20, 21, 22}, {30, 31, 32}});
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), expected);
}

TEST_F(HandoverFixture, SaveAndLoadRoundTripAndClearTheSelection)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    const std::vector<Point> outline{{1, 1}, {8, 1}, {8, 12}, {1, 12}, {0, 5}};
    givePhoto(doc, 10, 16, outline);
    ASSERT_TRUE(doc.IsCommandEnabled(ID_POINT_SET_SAVE));
    const std::string path = dir.file("range.pts");
    ui.answers = {path};
    doc.OnCommand(ID_POINT_SET_SAVE);
    ASSERT_EQ(ui.asks.size(), 1u);
    EXPECT_EQ(ui.asks[0].defaultExtension, ".pts");
    EXPECT_EQ(ui.asks[0].initialName, "切り抜き範囲");
    EXPECT_EQ(ui.asks[0].filter, "ポイントセットファイル(*.pts)|*.pts||");
    EXPECT_FALSE(ui.asks[0].overwritePrompt);  // the command asks itself
    // Five points: 8 + 11 × 5 = 63 bytes.
    EXPECT_EQ(readBytes(path).size(), 8u + 11u * 5u);

    // A shorter outline is read back over a longer one; the selection (the
    // last point of five) would lie past its end.
    CCutoutDoc other;
    other.SetUi(&ui);
    givePhoto(other, 10, 16, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    // Two points, (7,8) and (9,10), then red {1,2}, green {3,4}, blue {5,6}.
    writeBytes(dir.file("short.pts"), cat({kMagic, le32(2), le32(7), le32(8), le32(9), le32(10), {1, 2}, {3, 4}, {5, 6}}));
    ui.answers = {dir.file("short.pts")};
    other.OnCommand(ID_POINT_SET_LOAD);
    EXPECT_EQ(other.m_outline, (std::vector<Point>{{7, 8}, {9, 10}}));
    EXPECT_EQ(other.m_outlineRed, (std::vector<BYTE>{1, 2}));
    EXPECT_EQ(other.m_outlineBlue, (std::vector<BYTE>{5, 6}));
    // A successful load resets the selection to -1 instead of keeping an index that may lie past
    // the new end.
    EXPECT_EQ(other.m_nSelPoint, -1);
    EXPECT_EQ(ui.repaints, 1);

    ui.answers = {path};
    other.OnCommand(ID_POINT_SET_LOAD);
    EXPECT_EQ(other.m_outline, outline);
    EXPECT_EQ(other.m_outlineRed, doc.m_outlineRed);
    EXPECT_EQ(other.m_outlineGreen, doc.m_outlineGreen);
    EXPECT_EQ(other.m_outlineBlue, doc.m_outlineBlue);
    // Neither the save nor the two loads showed a message.
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(HandoverFixture, DecliningTheOverwriteAsksForANameAgain)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    givePhoto(doc, 10, 16, {{1, 1}, {8, 1}, {4, 9}});
    const std::string path = dir.file("old.pts");
    writeBytes(path, {1, 2, 3});
    sink.answer = false;
    // The first answer is the existing path; declining the overwrite question leads to a second
    // ask, answered with nullopt as a cancel, so the file keeps its three bytes.
    ui.answers = {path, std::nullopt};
    doc.OnCommand(ID_POINT_SET_SAVE);
    EXPECT_EQ(ui.asks.size(), 2u);
    EXPECT_EQ(sink.questions, std::vector<std::string>{"ファイルが既に存在します。\n上書きしますか？"});
    EXPECT_EQ(readBytes(path), (std::vector<unsigned char>{1, 2, 3}));

    sink.answer = true;
    ui.answers = {path};
    doc.OnCommand(ID_POINT_SET_SAVE);
    // Accepted this time, the three-point outline is written: 8 + 11 × 3 = 41 bytes.
    EXPECT_EQ(readBytes(path).size(), 8u + 11u * 3u);
}

TEST_F(HandoverFixture, HostileFilesAreRefusedAndChangeNothing)
{
    // The negative count is followed by a point's data, so the count's sign is checked, not just
    // the length; 0x7FFFFFFF has nothing after it; two points need six colour bytes and the short
    // case gives five.
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, kInvalid},
        {"short magic", {'I', 'J', 'I'}, kInvalid},
        {"wrong magic", cat({{'I', 'J', 'I', 'F'}, le32(0)}), kInvalid},
        {"no count", kMagic, kInvalid},
        {"negative count", cat({kMagic, le32(-1), le32(1), le32(2), {1, 2, 3}}), kInvalid},
        {"huge count", cat({kMagic, le32(0x7FFFFFFF)}), kInvalid},
        {"one byte short", cat({kMagic, le32(2), le32(1), le32(2), le32(3), le32(4), {1, 2}, {3, 4}, {5}}), kInvalid},
        {"points but no colours", cat({kMagic, le32(1), le32(1), le32(2)}), kInvalid},
    };
    CCutoutDoc doc;
    doc.SetUi(&ui);
    const std::vector<Point> outline{{1, 1}, {8, 1}, {4, 9}};
    givePhoto(doc, 10, 16, outline);
    // A selection is set so the loop can see that a refused load keeps it, unlike a successful
    // one.
    doc.m_nSelPoint = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.messages.clear();
        writeBytes(dir.file("bad.pts"), c.bytes);
        ui.answers = {dir.file("bad.pts")};
        doc.OnCommand(ID_POINT_SET_LOAD);
        EXPECT_EQ(sink.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(doc.m_outline, outline);
        EXPECT_EQ(doc.m_outlineRed.size(), 3u);
        EXPECT_EQ(doc.m_nSelPoint, 1);
    }
    sink.messages.clear();
    ui.answers = {dir.file("absent.pts")};
    doc.OnCommand(ID_POINT_SET_LOAD);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"ファイルを開けませんでした。"});
    EXPECT_EQ(doc.m_outline, outline);
    // A pipe is refused like a file that cannot be opened, not waited on.
    sink.messages.clear();
    // mkfifo makes a named pipe; a blocking open for reading would wait for a writer, so the
    // loader must turn it away before reading.
    ASSERT_EQ(::mkfifo(dir.file("pipe.pts").c_str(), 0600), 0);
    ui.answers = {dir.file("pipe.pts")};
    doc.OnCommand(ID_POINT_SET_LOAD);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"ファイルを開けませんでした。"});
    EXPECT_EQ(doc.m_outline, outline);

    // A 3 GB file (sparse) whose count its length would hold, but no outline
    // can have: refused from its first 8 bytes.
    sink.messages.clear();
    const std::string big = dir.file("big.pts");
    // 272000000 points need 8 + 11 × 272000000 = 2,992,000,008 bytes, which the 3,000,000,000-byte
    // file holds, so only a bound on the count can refuse it.
    writeBytes(big, cat({kMagic, le32(272000000)}));
    // resize_file extends the file with a hole, so it takes little disk space.
    std::filesystem::resize_file(big, 3000000000ULL);
    ui.answers = {big};
    doc.OnCommand(ID_POINT_SET_LOAD);
    EXPECT_EQ(sink.messages, std::vector<std::string>{kInvalid});
    EXPECT_EQ(doc.m_outline, outline);
}

// Counts an outline cannot use are refused from the file's first bytes,
// whether the file is short or (sparse) as long as the count says; the
// largest outline still loads.
TEST_F(HandoverFixture, CountsBeyondAnyOutlineAreRefusedCheaply)
{
    // A length of 0 leaves the file at its 8 bytes; otherwise it is extended to exactly 8 + 11 ×
    // count, the size the count asks for.
    const struct {
        const char* what;
        std::int64_t count;
        std::uint64_t length; // 0: just the magic and the count
        bool loads;
    } cases[] = {
        {"25 million points claimed by 8 bytes", 25000000, 0, false},
        {"25 million points, file as long as they need", 25000000, 8 + 11 * 25000000ULL, false},
        {"one point more than an outline may have", 250001, 8 + 11 * 250001ULL, false},
        {"the most points an outline may have", 250000, 8 + 11 * 250000ULL, true},
    };
    CCutoutDoc doc;
    doc.SetUi(&ui);
    const std::vector<Point> outline{{1, 1}, {8, 1}, {4, 9}};
    givePhoto(doc, 10, 16, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same three points with colours 1, 2, 3 are rebuilt for each case, since the loading
        // case replaces them.
        doc.ClearCurrentOutline();
        for (const Point& p : outline)
            doc.AppendOutlinePoint(p.x, p.y, 1, 2, 3);
        sink.messages.clear();
        const std::string path = dir.file("claim.pts");
        writeBytes(path, cat({kMagic, le32(c.count)}));
        if (c.length)
            std::filesystem::resize_file(path, c.length);
        ui.answers = {path};
        // Peak resident memory in kB before the load; a refusal must raise it by less than 10 MB,
        // so 25 million points must never be allocated.
        const long before = peakRssKb();
        doc.OnCommand(ID_POINT_SET_LOAD);
        if (c.loads) {
            EXPECT_TRUE(sink.messages.empty());
            // The 250000 points come from the sparse file's zero bytes.
            EXPECT_EQ(doc.m_outline.size(), static_cast<std::size_t>(c.count));
        } else {
            EXPECT_EQ(sink.messages, std::vector<std::string>{kInvalid});
            EXPECT_EQ(doc.m_outline, outline);
            EXPECT_LT(peakRssKb() - before, 10 * 1024) << "kB of peak memory";
        }
    }
}

TEST_F(HandoverFixture, PlakettsFormIsReadWithoutItsFixedFlags)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    givePhoto(doc, 10, 16, {});
    // Two bytes, 0xFF and 0, follow the colour blocks; they are accepted and ignored, and the
    // outline and colours come from the bytes before them.
    writeBytes(dir.file("plakett.pts"),
               cat({kMagic, le32(2), le32(3), le32(4), le32(5), le32(6), {1, 2}, {3, 4}, {5, 6}, {0xFF, 0}}));
    ui.answers = {dir.file("plakett.pts")};
    doc.OnCommand(ID_POINT_SET_LOAD);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(doc.m_outline, (std::vector<Point>{{3, 4}, {5, 6}}));
    EXPECT_EQ(doc.m_outlineGreen, (std::vector<BYTE>{3, 4}));
}

TEST_F(HandoverFixture, PointSetCommandsAreEnabledByOutlineAndPhoto)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    // Without a photo all three commands are off.
    EXPECT_FALSE(doc.IsCommandEnabled(ID_POINT_SET_SAVE));
    EXPECT_FALSE(doc.IsCommandEnabled(ID_POINT_SET_LOAD));
    EXPECT_FALSE(doc.IsCommandEnabled(ID_REGION_CUT_OUT));
    givePhoto(doc, 10, 16, {{1, 1}, {2, 2}});
    EXPECT_TRUE(doc.IsCommandEnabled(ID_POINT_SET_SAVE));
    EXPECT_TRUE(doc.IsCommandEnabled(ID_POINT_SET_LOAD));
    // Two points are not enough for cutting out; a third, appended below, turns the command on.
    EXPECT_FALSE(doc.IsCommandEnabled(ID_REGION_CUT_OUT));
    doc.AppendOutlinePoint(3, 1, 0, 0, 0);
    EXPECT_TRUE(doc.IsCommandEnabled(ID_REGION_CUT_OUT));
}
