/*
 * Tests how the layout program converts names to CP932, writes length-prefixed strings, and saves
 * and loads the document file and each shape's point file. ShapeFilesTest builds shapes on the
 * model and captures a Snapshot before an operation. Round trips must give back equal snapshots.
 * Damaged files must leave the snapshot exactly as it was, and a damaged point file must also show
 * a single invalid-format message. Further cases cover a write cut short by a file size limit, the
 * point-set dialogs, the work image formats, the background colour, and a load of 200000-point
 * shapes with per-shape progress.
 */
#include "CFwImage.h"
#include "Cp932.h"
#include "Ik5.h"
#include "LayoutFixture.h"

#include <cmath>
#include <csignal>
#include <tuple>
#include <sys/resource.h>

using namespace testing_support;
using platform::Point;
using Bytes = std::vector<unsigned char>;

namespace {

// The only message a rejected point file may raise; every damaged-point case and the short
// three-colour file below expect exactly one of it.
const std::string kInvalid = "ファイル形式が無効です。";

class ShapeFilesTest : public LayoutFixture {
protected:
    // Three shapes: the base, "魚" x 127 (254 bytes in CP932) with a fixed
    // point and gradient type 2, and "魚" x 127 + "a" (255 bytes), hidden.
    void makeThreeShapes()
    {
        // Reset first so only the base shape exists, which makes the two AddNewShape calls shapes
        // 1 and 2 that the later indices rely on.
        model->OnResetShapeSet();
        model->AddNewShape();
        // 254 CP932 bytes is the longest name that still takes a one-byte length prefix (the 0xFE
        // case below); shape 2's 255 bytes needs the three-byte 0xFF form, so the file exercises
        // both.
        doc->m_shapeNames[1] = repeat("魚", 127);
        model->m_shapeGradientType[1] = 2;
        model->m_outlineFixed[1] = 1;
        model->MoveOutlinePoint(1, -5, 70000);
        model->AddNewShape();
        doc->m_shapeNames[2] = repeat("魚", 127) + "a";
        model->m_shapeVisible[2] = 0;
        model->m_shapeRed[2] = 9;
        model->MoveGradientPoint(2, 1, 2);
    }
    static std::string repeat(const std::string& s, int n)
    {
        // Plain concatenation n times; n of zero gives an empty string.
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    }
    std::string wbx() const { return dir.file("doc.wbx"); }
    // What the shapes are: names, rows, attributes and every point file.
    struct Snapshot {
        // rows are the host list rows, so a load that rebuilt the list differently shows up even
        // if the shape data matches.
        std::vector<std::string> names, rows;
        std::vector<int> visible, types;
        std::vector<Point> outline;
        int current;
        std::vector<Bytes> files;
        // Compared by address: a load that replaced the canvas image breaks equality even when the
        // new image's pixels are the same.
        CFwImage* canvas;
        // The defaulted comparison checks every member in declaration order, which is what the
        // damaged-file loop relies on.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const
    {
        Snapshot s{doc->m_shapeNames, host.rows, model->m_shapeVisible, model->m_shapeGradientType,
                   model->m_outline, doc->m_nCurShape, {}, doc->m_pImage.get()};
        // Only shapes 0 to 2 have their point files read; the three-shape set never has more.
        for (int i = 0; i < 3; ++i)
            s.files.push_back(pointBytes(i));
        return s;
    }
};

} // namespace

TEST(Cp932, ConvertsBothWaysAndRefusesInvalidBytes)
{
    // Expected byte strings are checked as given; the round trip on the next lines is what ties
    // the two directions together.
    EXPECT_EQ(platform::toCp932("背景"), "\x94\x77\x8c\x69");
    EXPECT_EQ(platform::toCp932("図形 - 1"), "\x90\x7d\x8c\x60 - 1");
    EXPECT_EQ(platform::fromCp932("\x94\x77\x8c\x69"), std::optional<std::string>("背景"));
    // Output side replaces both an unmapped character and invalid UTF-8 with '?', while the input
    // side below refuses a truncated lead byte outright with nullopt.
    EXPECT_EQ(platform::toCp932("a\xF0\x9F\x90\x9F" "b"), "a?b") << "a character CP932 lacks";
    EXPECT_EQ(platform::toCp932("a\xFF"), "a?") << "invalid UTF-8";
    EXPECT_EQ(platform::fromCp932("\x81"), std::nullopt) << "a lone lead byte";
    EXPECT_EQ(platform::fromCp932(""), std::optional<std::string>(""));
}

TEST(ArchiveString, LengthPrefixFollowsTheLength)
{
    // Each case gives a payload length and the exact prefix bytes expected before it.
    struct Case {
        std::size_t length;
        Bytes prefix;
    } cases[] = {
        {4, {0x04}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        std::string out;
        appendArchiveString(out, std::string(c.length, 'x'));
        // The total size check proves that nothing follows the prefix except the payload.
        ASSERT_EQ(out.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(c.prefix.size())), c.prefix) << c.length;
    }
}

TEST_F(ShapeFilesTest, DocumentRoundTripKeepsShapesNamesAndFiles)
{
    makeThreeShapes();
    // Making shape 1 current before saving checks that the save writes every shape and not just
    // the working copy.
    host.SetListSel(1);  // shape 1 current while saving
    host.SelectShapeFromList();
    const auto current = model->m_outline;
    const Snapshot before = snapshot();
    ASSERT_TRUE(model->SaveDocumentFile(wbx()));
    EXPECT_EQ(model->m_outline, current) << "saving leaves the working copy alone";
    EXPECT_EQ(doc->m_nCurShape, 1);

    const Bytes file = readBytes(wbx());
    Bytes head;
    // The header holds four little-endian ints: shape count 3, the point-file counter 2, and the
    // canvas width and height.
    for (int v : {3, 2, 800, 600})
        putInt(head, v);
    ASSERT_GT(file.size(), 21u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 16), head);
    // Just after the header comes the base shape's name with a one-byte prefix of 4 and four name
    // bytes, ending at offset 21.
    EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 21), (Bytes{0x04, 0x94, 0x77, 0x8c, 0x69}));
    // Shape 0's record: name, 4 + 4 + 3 + 4, n = 4 records of 15, m = 3 of 11.
    const std::size_t second = 21 + 15 + 4 + 60 + 4 + 33;
    EXPECT_EQ(file[second], 0xFE);
    // 137 + 1 + 254 name bytes + 116 record bytes = 508, the start of shape 2's three-byte prefix.
    const std::size_t third = second + 1 + 254 + 15 + 4 + 60 + 4 + 33;
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(third), file.begin() + static_cast<long>(third) + 3),
              (Bytes{0xFF, 0xFF, 0x00}));
    // Nothing may follow shape 2's record, so the file length is checked exactly.
    EXPECT_EQ(file.size(), third + 3 + 255 + 15 + 4 + 60 + 4 + 33);

    // Load into a fresh document whose work folder holds other shapes' files.
    destroyDocument();
    host.ResetList();
    makeDocument();
    // Reset the fresh document so its work folder already holds point files that the load must
    // replace.
    model->OnResetShapeSet();
    ASSERT_TRUE(model->LoadDocumentFile(wbx()));
    EXPECT_EQ(doc->m_bLoadedFromFile, 1);
    // The header's counter of 2 is restored both on the document and in the profile entry.
    EXPECT_EQ(doc->m_nPointFileCount, 2);
    EXPECT_EQ(profile.getInt("counter", "m_new_point_set_yobidashi_count", -1), 2);
    EXPECT_EQ(host.sizeChanges, 1);
    Snapshot after = snapshot();
    EXPECT_EQ(after.names, before.names);
    // Rows list shapes from top to bottom, so hidden shape 2 comes first and the base shape last;
    // each row is a visibility mark and three spaces before the name.
    EXPECT_EQ(after.rows, (std::vector<std::string>{"×   " + before.names[2], "○   " + before.names[1], "○   背景"}));
    EXPECT_EQ(host.sel, 2) << "the base shape's row";
    // After a load the base shape is current, whichever shape was current at save time.
    EXPECT_EQ(after.current, 0);
    EXPECT_EQ(after.visible, before.visible);
    EXPECT_EQ(after.types, before.types);
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(model->m_shapeRed[2], 9);
    EXPECT_EQ(doc->m_pImage->width, 800);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ShapeFilesTest, ShapeWithoutItsFileIsSavedWithoutPoints)
{
    makeThreeShapes();
    // With shape 1's point file gone, the save still succeeds and writes that shape with no
    // points.
    std::filesystem::remove(pointFile(1));
    ASSERT_TRUE(model->SaveDocumentFile(wbx()));
    DocumentFileData data;
    const Bytes file = readBytes(wbx());
    ASSERT_EQ(parseDocumentFile(std::string(file.begin(), file.end()), data), ParseResult::Ok);
    ASSERT_EQ(data.shapes.size(), 3u);
    EXPECT_TRUE(data.shapes[1].geometry.outline.empty());
    EXPECT_EQ(data.shapes[2].geometry.outline.size(), 4u);
    // The base outline's third point is the canvas corner 800, 600.
    EXPECT_EQ(data.shapes[0].geometry.outline[2], (Point{800, 600}));
}

TEST_F(ShapeFilesTest, DamagedDocumentFilesChangeNothing)
{
    makeThreeShapes();
    ASSERT_TRUE(model->SaveDocumentFile(wbx()));
    const Bytes good = readBytes(wbx());
    // Copies the good file and overwrites bytes starting at offset at; cut keeps only the first n
    // bytes.
    auto with = [&](std::size_t at, Bytes patch) {
        Bytes b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + static_cast<long>(n)); };
    // Header 16 + name 5 + attributes 15 = 36, the offset of shape 0's outline count; m follows 4
    // + 60 bytes later.
    const std::size_t n0 = 21 + 15;  // n of shape 0
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"header cut", cut(10)},
        {"no shape", with(0, {0, 0, 0, 0})},
        {"negative count", with(0, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"count beyond the file", with(0, {0, 0, 0, 0x10})},
        {"negative counter", with(4, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"width 0", with(8, {0, 0, 0, 0})},
        {"width 30001", with(8, {0x31, 0x75, 0, 0})},
        {"width 16385", with(8, {0x01, 0x40, 0, 0})},
        {"height 16385", with(12, {0x01, 0x40, 0, 0})},
        {"negative height", with(12, {0, 0, 0, 0x80})},
        {"name longer than the file", with(16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"wide-string marker", with(16, {0xFF, 0xFE, 0xFF})},
        {"lone lead byte in the name", with(17, {0x81, 0x20})},
        {"negative n", with(n0, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"n beyond the file", with(n0, {0xFF, 0xFF, 0xFF, 0x0F})},
        {"m beyond the file", with(n0 + 4 + 60, {0, 0, 0, 0x01})},
        {"last byte missing", cut(good.size() - 1)},
    };
    // The model now differs from the saved file, so any partly applied failed load would change
    // the snapshot.
    model->AddNewShape();  // the state the failed loads must keep
    const Snapshot before = snapshot();
    for (const Case& c : cases) {
        writeBytes(wbx(), c.bytes);
        EXPECT_FALSE(model->LoadDocumentFile(wbx())) << c.what;
        // Each rejected load must leave names, rows, attributes, point files and even the canvas
        // pointer untouched.
        EXPECT_TRUE(snapshot() == before) << c.what;
        EXPECT_EQ(doc->m_bLoadedFromFile, 0) << c.what;
    }
    EXPECT_FALSE(model->LoadDocumentFile(dir.file("missing.wbx")));
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(ShapeFilesTest, DamagedPointFilesChangeNothing)
{
    model->OnResetShapeSet();
    const Bytes good = pointBytes(0);  // n = 4, m = 3
    auto with = [&](std::size_t at, Bytes patch) {
        Bytes b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        bool message;
    } cases[] = {
        {"wrong magic", with(0, {'I', 'J', 'I', 'F'}), true},
        {"short magic", {'I', 'J'}, true},
        {"no count", {'I', 'J', 'I', 'E'}, true},
        {"negative n", with(4, {0xFF, 0xFF, 0xFF, 0xFF}), true},
        {"n beyond the file", with(4, {0, 0, 0, 0x40}), true},
        {"negative m", with(8 + 48 + 4, {0xFF, 0xFF, 0xFF, 0xFF}), true},
        {"m beyond the file", with(8 + 48 + 4, {4, 0, 0, 0}), true},
        {"gradient colours cut", Bytes(good.begin(), good.end() - 1), true},
    };
    // A second model on the same document, given a one-point outline that every failed read must
    // leave in place.
    ShapeModel other(*doc);
    // The five outline arrays stay parallel, so each is given exactly one entry.
    other.m_outline = {{1, 1}};
    other.m_outlineRed = other.m_outlineGreen = other.m_outlineBlue = {0};
    other.m_outlineFixed = {0};
    for (const Case& c : cases) {
        messages().clear();
        writeBytes(dir.file("p.pts"), c.bytes);
        // n sits at offset 4 after the 4-byte magic; for the four-point file m sits at 8 + 48 + 4.
        EXPECT_FALSE(other.ReadPointSetFile(dir.file("p.pts"), true)) << c.what;
        EXPECT_EQ(other.m_outline, (std::vector<Point>{{1, 1}})) << c.what;
        EXPECT_EQ(messages(), std::vector<std::string>(c.message ? 1 : 0, kInvalid)) << c.what;
    }
    messages().clear();
    EXPECT_FALSE(other.ReadPointSetFile(dir.file("none.pts"), true));
    // A missing file fails without a message, unlike every damaged file.
    EXPECT_TRUE(messages().empty()) << "a missing file is silent";
    writeBytes(dir.file("p.pts"), good);
    EXPECT_TRUE(other.ReadPointSetFile(dir.file("p.pts"), true));
    EXPECT_EQ(other.m_outline.size(), 4u);
}

TEST_F(ShapeFilesTest, FailedWriteKeepsTheOldPointFile)
{
    model->OnResetShapeSet();
    const Bytes old = pointBytes(0);
    // A fifth point, pushed onto all five parallel arrays, makes the file longer than the 50-byte
    // limit set below.
    model->m_outline.push_back({5, 5});
    model->m_outlineRed.push_back(0);
    model->m_outlineGreen.push_back(0);
    model->m_outlineBlue.push_back(0);
    model->m_outlineFixed.push_back(0);

    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the test
    // process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 50;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool written = model->WritePointSetFile(0);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    // The old file is unchanged and no stray file remains, which means the write went to a
    // separate file that was discarded on failure.
    EXPECT_EQ(pointBytes(0), old);
    EXPECT_EQ(messages(), std::vector<std::string>{"ファイルを保存できませんでした。"});
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(work))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file is left";
}

TEST_F(ShapeFilesTest, PointSetCommandsUseTheFourArrayForm)
{
    model->OnResetShapeSet();
    // With no point selected nothing is fixed; with point 1 selected, the load below sees the
    // fixed flags 0, 1, 0, 0.
    model->OnFixPoint();  // no selection: nothing
    doc->m_nSelPoint = 1;
    model->OnFixPoint();

    // Save: the existing file is kept when the overwrite is declined and the
    // dialog asks again.
    const std::string first = dir.file("a.pts"), second = dir.file("b.pts");
    writeBytes(first, {1});
    host.fileAnswers = {first, second};
    // Declining the overwrite keeps a.pts and makes the dialog ask again, hence two dialogs and a
    // write only to b.pts.
    fakes.sink.answer = false;
    model->SavePointSet();
    EXPECT_EQ(host.dialogs, 2);
    EXPECT_EQ(readBytes(first), Bytes{1});
    const Bytes saved = readBytes(second);
    // 8 + 12 bytes for each of the four points is the four-array form.
    ASSERT_EQ(saved.size(), 8u + 12 * 4);
    EXPECT_EQ(Bytes(saved.end() - 4, saved.end()), (Bytes{0, 0xFF, 0, 0}));

    // Load the four-array form: fixed flags and no gradient points; then the
    // cut-out program's three-colour form: every point free.
    host.fileAnswers = {second};
    model->LoadPointSet();
    EXPECT_EQ(model->m_outlineFixed, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_TRUE(model->m_gradientPoints.empty());
    EXPECT_EQ(doc->m_nSelPoint, -1);
    // Dropping 4 bytes leaves 52 = 8 + 11 × 4, the three-colour form, which loads with every point
    // free; 51 bytes fits neither form and is refused.
    writeBytes(first, Bytes(saved.begin(), saved.end() - 4));
    host.fileAnswers = {first};
    model->LoadPointSet();
    EXPECT_EQ(model->m_outlineFixed, (std::vector<int>{0, 0, 0, 0}));
    writeBytes(first, Bytes(saved.begin(), saved.end() - 5));
    host.fileAnswers = {first};
    model->LoadPointSet();
    EXPECT_EQ(messages(), std::vector<std::string>{kInvalid});
    // The refused load keeps the four points already loaded.
    EXPECT_EQ(model->m_outline.size(), 4u);

    // The outline-only file of ID_OUTLINE_FILE_SAVE: overwrite declined runs
    // the point-set save, whose own prompt is declined too before its dialog is
    // cancelled.
    host.fileAnswers = {first, second};
    host.dialogs = 0;
    model->OnSaveOutlineFile();
    // Three dialogs: the outline save's dialog, then the point-set save it falls back to, whose
    // overwrite prompt is declined and whose dialog is then cancelled.
    EXPECT_EQ(host.dialogs, 3);
    EXPECT_EQ(readBytes(second), saved);
    fakes.sink.answer = true;
    host.fileAnswers = {first};
    model->OnSaveOutlineFile();
    EXPECT_EQ(readBytes(first).size(), 8u + 12 * 4);
}

TEST_F(ShapeFilesTest, WorkImageSavesTakeJpegOrBmpOnly)
{
    model->OnResetShapeSet();
    doc->m_pWorkImage = std::make_unique<CFwImage>(8, 6, 10, 20, 30);
    platform::LoadIK5Libraries();
    host.fileAnswers = {dir.file("cut.png"), dir.file("cut.bmp")};
    // A .png name is refused with the save-failed message and no file is created; the .bmp save
    // below adds no further message.
    model->OnSaveCutImage();
    EXPECT_EQ(messages(), std::vector<std::string>{"ファイルを保存できませんでした。"});
    EXPECT_FALSE(std::filesystem::exists(dir.file("cut.png")));
    model->OnSaveCutAwayImage();
    EXPECT_TRUE(std::filesystem::exists(dir.file("cut.bmp")));
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(doc->m_bBusy, 0);
    // After both saves the busy flag, the wait cursor depth and the frame's enabled state are all
    // back to normal.
    EXPECT_EQ(fakes.host.waitDepth, 0);
    EXPECT_TRUE(fakes.host.frameEnabled);
    platform::FreeIK5Libraries();
}

TEST_F(ShapeFilesTest, BackgroundColourFillsTheBaseShape)
{
    model->OnResetShapeSet();
    model->AddNewShape();
    host.colorAnswer = DocColor{1, 2, 3};
    // Clearing the modified flag first shows that the colour change itself marks the document as
    // modified.
    doc->SetModifiedFlag(false);  // as just saved
    model->OnBackgroundColor();
    EXPECT_TRUE(doc->IsModified()) << "the document file keeps the base shape's fill";
    EXPECT_EQ(doc->m_backColor, (DocColor{1, 2, 3}));
    // The profile packs red, green and blue as 1 + 2 × 256 + 3 × 65536 = 0x030201.
    EXPECT_EQ(profile.getInt("color", "back_color", 0), 0x030201);
    EXPECT_EQ(model->m_shapeBlue[0], 3);
    EXPECT_EQ(doc->m_nCurShape, 0);
    model->m_shapeVisible[0] = 0;
    host.SetListSel(0);
    host.SelectShapeFromList();
    model->OnBackgroundColor();
    // With the base shape hidden, choosing a background colour makes shape 1 current again instead
    // of leaving the base shape current.
    EXPECT_EQ(doc->m_nCurShape, 1) << "a hidden base shape gives the current shape back";
}

// A layout inside every bound whose shapes hold as many points as a file
// may: each shape costs its points, the open shows its progress shape by
// shape, and the shapes are the file's. Deleting such an outline (a new
// canvas) writes its file once.
TEST_F(ShapeFilesTest, ShapesOfManyPointsOpenWithProgressAndKeepTheirPoints)
{
    const auto geometry = [](std::size_t outline, std::size_t gradient) {
        ShapeGeometry g;
        for (std::size_t i = 0; i < outline; ++i) {
            const double t = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(outline);
            // Outline points lie on an ellipse centred at 400, 300 with radii 300 and 200, so they
            // stay inside the 800 by 600 canvas; every third point is fixed.
            g.outline.push_back({400 + static_cast<int>(300 * std::cos(t)), 300 + static_cast<int>(200 * std::sin(t))});
            g.outlineRed.push_back(static_cast<std::uint8_t>(i));
            g.outlineFixed.push_back(static_cast<int>(i % 3 == 0));
        }
        g.outlineGreen = g.outlineBlue = g.outlineRed;
        for (std::size_t i = 0; i < gradient; ++i) {
            // Gradient points fill the canvas row by row, 800 to a row, so 200000 points reach row
            // 249.
            g.gradientPoints.push_back({static_cast<int>(i % 800), static_cast<int>(i / 800)});
            g.gradientRed.push_back(static_cast<std::uint8_t>(i));
            g.gradientGreen.push_back(static_cast<std::uint8_t>(i >> 8));
            g.gradientBlue.push_back(7);
        }
        return g;
    };
    DocumentFileData data;
    data.width = 800, data.height = 600, data.pointFileCount = 3;
    // Each tuple gives outline count, gradient count, visible flag and gradient type; shape 1 is
    // heavy in gradient points and shape 3 in outline points.
    for (const auto& [outline, gradient, visible, type] :
         {std::tuple{4, 3, 1, 0}, std::tuple{4, 200000, 1, 1}, std::tuple{4, 3, 0, 0}, std::tuple{200000, 3, 1, 2}}) {
        ShapeRecord s;
        s.nameCp932 = "s";
        s.visible = visible;
        s.gradientType = type;
        s.geometry = geometry(static_cast<std::size_t>(outline), static_cast<std::size_t>(gradient));
        s.geometry.gradientType = type;
        data.shapes.push_back(std::move(s));
    }
    const std::string bytes = encodeDocumentFile(data);
    writeBytes(wbx(), Bytes(bytes.begin(), bytes.end()));

    RecordingRowHost& rows = fakes.host;
    std::vector<int> pumpedAt;
    // Records the progress position at each message pump so the per-shape steps can be checked.
    rows.onPump = [&pumpedAt](RecordingRowHost& h) { pumpedAt.push_back(h.pos); };
    model->OnResetShapeSet();
    ASSERT_TRUE(model->LoadDocumentFile(wbx()));
    rows.onPump = nullptr;
    // Each shape's weight is one and its points: 8, 200005, 8 (hidden) and
    // 200004, taken by the load, then once more for the visible shapes above
    // the base shape as the base shape's selection composes them.
    EXPECT_EQ(rows.low, 0);
    // Weights are 1 + outline + gradient: 8, 200005, 8 and 200004. Shapes 1 and 3 count twice,
    // giving 800034.
    EXPECT_EQ(rows.high, 8 + 2 * 200005 + 8 + 2 * 200004);
    ASSERT_GE(pumpedAt.size(), 6u);
    EXPECT_EQ(std::vector<int>(pumpedAt.end() - 6, pumpedAt.end()),
              (std::vector<int>{0, 8, 200013, 200021, 400025, 600030}));
    EXPECT_EQ(rows.pos, rows.high);
    EXPECT_FALSE(rows.visible);
    EXPECT_TRUE(rows.frameEnabled);
    EXPECT_EQ(rows.waitDepth, 0);
    EXPECT_TRUE(messages().empty());

    const auto fileOf = [](const ShapeGeometry& g) {
        const std::string b = encodeFullPointSet(g);
        return Bytes(b.begin(), b.end());
    };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(pointBytes(k), fileOf(data.shapes[static_cast<std::size_t>(k)].geometry)) << "shape " << k;
    // Rows run from the top shape down, so the second-to-last row is shape 1 and row 0 is shape 3.
    host.SetListSel(host.GetListItemCount() - 2);
    host.SelectShapeFromList();
    ASSERT_EQ(doc->m_nCurShape, 1);
    EXPECT_EQ(model->m_gradientPoints, data.shapes[1].geometry.gradientPoints);
    EXPECT_EQ(model->m_gradientRed, data.shapes[1].geometry.gradientRed);

    host.SetListSel(0);
    host.SelectShapeFromList();
    ASSERT_EQ(doc->m_nCurShape, 3);
    ASSERT_EQ(model->m_outline.size(), 200000u);
    doc->m_nSelPoint = 5;
    // Deleting the outline empties it and clears the selection, and the file written keeps the
    // three gradient points and type 2.
    model->DeleteCurrentOutline();
    EXPECT_TRUE(model->m_outline.empty());
    EXPECT_EQ(doc->m_nSelPoint, -1);
    ShapeGeometry emptied = geometry(0, 3);
    emptied.gradientType = 2;
    EXPECT_EQ(pointBytes(3), fileOf(emptied));
}

TEST(DocumentFile, SmallestSoundDocumentParses)
{
    // One nameless shape without points: 16 + 24 bytes, nothing to spare.
    const std::string bytes{1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 6, 0, 0, 0, 0, 1, 0, 0, 0,
                            0, 0, 0, 0, '\xff', '\xff', '\xff', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    DocumentFileData data;
    ASSERT_EQ(parseDocumentFile(bytes, data), ParseResult::Ok);
    ASSERT_EQ(data.shapes.size(), 1u);
    EXPECT_EQ(data.shapes[0].red, 255);
    // Encoding the parsed data gives back the same bytes, so no field is lost or defaulted
    // differently.
    EXPECT_EQ(encodeDocumentFile(data), bytes);
}
