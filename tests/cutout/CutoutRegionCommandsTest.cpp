// Scalmark's work-image and region commands through its frame's command
// table: the photo and the work image of 40 x 30, a triangle outline, and the
// remainder pane, which shows the work image's display, repainted.
#include "FrameCommandFixture.h"
#include "RegionCommands.h"
#include "ResourceIds.h"
#include "WorkIds.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace pane_testing;
using effect_testing::Bytes;
using effect_testing::plane;

// The outline every test starts from; expected() builds its reference region from these same three
// points, so the command and the reference cut the same area.
const std::vector<platform::Point> kTriangle = {{4, 2}, {35, 8}, {14, 27}};

// Colour dialog whose answer is whatever `answer` holds at the time of the call; an empty answer
// acts as Cancel, which the line-colour test relies on to keep the old colour.
class ColourUi : public CutoutUi {
public:
    std::optional<DocColor> answer;
    std::optional<DocColor> askColor(DocColor) override { return answer; }
};

class ScalmarkRegionCommands : public FrameCommandFixture {
protected:
    ColourUi colours;
    // Values the faked effect dialog hands back; each test sets them just before executing a
    // command, since the hook reads them only when it is called.
    std::vector<int> answer;

    // Order matters: the base SetUp creates the document, the colour UI is attached, and then the
    // pictures and the outline are given before any command runs.
    void SetUp() override
    {
        FrameCommandFixture::SetUp();
        doc->SetUi(&colours);
        givePictures(40, 30);
        for (const platform::Point& p : kTriangle)
            addPoint(p.x, p.y);
        // Captures `this`, not a copy of `answer`, so a later change to `answer` reaches the next
        // command's dialog.
        effects.dialog = [this](const EffectDialogSpec&, DialogValues& v) {
            v.values = answer;
            return true;
        };
    }
    Bytes photo() const { return plane(doc->m_pImage->dispPixels); }
    Bytes result() const { return plane(doc->m_pWorkImage->dispPixels); }

    // The photo with the region method applied, as a fresh image.
    template <typename Method>
    Bytes expected(Method method)
    {
        // A detached 40 x 30 copy of the photo, 3 bytes per pixel, with its background filled from
        // the display, so the method reads the same picture the command started from.
        CFwImage image;
        image.SetDisp(40, 30, doc->m_pImage->dispPixels.data());
        image.bytesPerPixel = 3;
        image.CopyDispToBack();
        platform::Rect box;
        // BuildRegion fills `box` as well as returning the region; both go to the method just as
        // the command passes them.
        const platform::PolygonRegion region = RegionCommands::BuildRegion(kTriangle, 30, box);
        // The program's row host polls the document's busy flag.
        doc->m_bBusy = 1;
        // The busy flag is raised only around the call, since the row host reads a cleared flag as
        // a cancel (the abort case below relies on this). It is lowered again so the next command
        // is not refused.
        EXPECT_TRUE(method(image, &region, &box));
        doc->m_bBusy = 0;
        return plane(image.dispPixels);
    }
    // What the remainder pane shows after its invalid parts were repainted
    // equals a whole repaint.
    void expectRemainderRepainted()
    {
        // copy() detaches the partly repainted surface before repainted() redraws the whole pane
        // over it.
        const QImage partial = rendered(g_pDKPView).copy();
        EXPECT_EQ(partial, repainted(g_pDKPView));
    }
};

TEST_F(ScalmarkRegionCommands, RegionCommandsChangeTheRemainderInsideTheOutlineAndAddTheirRow)
{
    colours.answer = DocColor{0, 128, 255};
    const Bytes before = photo();
    const auto run = [&](int id, std::vector<int> values) {
        SCOPED_TRACE(id);
        // Repaint first so that only this command's invalidations are pending when
        // expectRemainderRepainted compares.
        repainted(g_pDKPView);
        answer = std::move(values);
        docUi.rows.clear();
        // Cleared each time so the expected 1 shows that this command, not an earlier one, set it.
        doc->m_nEditPending = 0;
        ASSERT_TRUE(table().update(id).enabled);
        ASSERT_TRUE(table().execute(id));
        EXPECT_EQ(photo(), before);
        EXPECT_EQ(doc->m_nEditPending, 1);
        EXPECT_EQ(doc->m_bBusy, 0);
        expectRemainderRepainted();
    };
    run(ID_REGION_MOSAIC_BRICK, {8, 6, 2, 40});
    // The dialog's values 8, 6, 2, 40 show up among the method's arguments, and 40 is stored under
    // "mosaic".
    EXPECT_EQ(result(), expected([](CFwImage& i, auto r, auto b) { return i.RegionBrickMosaic(r, b, 8, 6, 2, 40, 40, 2); }));
    EXPECT_EQ(profile.getInt("mosaic", "tile_noutan", -1), 40);
    EXPECT_EQ(docUi.rows, std::vector<std::string>{"レンガモザイク"});
    run(ID_REGION_FILL_COLOR, {});
    // The colour {0, 128, 255} becomes 0xFF8000: the third component goes to the high byte and the
    // first to the low byte. The same layout gives 0x070809 for {9, 8, 7} in the line-colour test.
    EXPECT_EQ(result(), expected([](CFwImage& i, auto r, auto b) { return i.RegionFillColor(r, b, 0xFF8000); }));
    EXPECT_EQ(profile.getInt("color", "nuritubushi", -1), 0xFF8000);
    run(ID_REGION_BLUR_VERTICAL, {4});
    EXPECT_EQ(result(), expected([](CFwImage& i, auto r, auto b) { return i.RegionBlurVertical(r, b, 4.0); }));
    EXPECT_EQ(profile.getInt("bokashi", "gauss_ar", -1), 4);
    EXPECT_EQ(docUi.rows, std::vector<std::string>{"垂直ぼかし"});

    // 中止: the remainder shows the photo again, and so does the pane.
    host.onPump = [](testing_support::RecordingRowHost&) {
        if (g_pDoc)
            g_pDoc->m_bBusy = 0;
    };
    repainted(g_pDKPView);
    docUi.rows.clear();
    ASSERT_TRUE(table().execute(ID_REGION_INVERT));
    EXPECT_EQ(result(), before);
    EXPECT_TRUE(docUi.rows.empty());
    expectRemainderRepainted();
}

TEST_F(ScalmarkRegionCommands, WorkImageFamilyConfirmsRevokesAndSavesOnTheFramesTable)
{
    const Bytes before = photo();
    // No preview has been made yet, so there is nothing to confirm.
    EXPECT_FALSE(table().update(ID_WORK_CONFIRM_PREVIEW).enabled);
    answer = {5, 4};
    ASSERT_TRUE(table().execute(ID_REGION_MOSAIC));
    const Bytes mosaic = result();
    ASSERT_NE(mosaic, before);
    // Confirming copies the mosaic result into the photo, and revoking restores the photo from
    // before.
    ASSERT_TRUE(table().execute(ID_WORK_CONFIRM_PREVIEW));
    EXPECT_EQ(photo(), mosaic);
    ASSERT_TRUE(table().execute(ID_WORK_REVOKE_CONFIRM));
    EXPECT_EQ(photo(), before);

    docUi.savePath = (dir.path() / "right.jpg").string();
    repainted(g_pDKPView);
    ASSERT_TRUE(table().execute(ID_WORK_SAVE_RIGHT_IMAGE));
    EXPECT_TRUE(std::filesystem::is_regular_file(docUi.savePath));
    docUi.savePath = (dir.path() / "left.jpg").string();
    ASSERT_TRUE(table().execute(ID_WORK_SAVE_LEFT_IMAGE));
    EXPECT_TRUE(std::filesystem::is_regular_file(docUi.savePath));

    // An effect of the family repaints the remainder pane.
    repainted(g_pDKPView);
    answer = {0, 0, 40};
    ASSERT_TRUE(table().update(ID_WORK_BRIGHTNESS).enabled);
    ASSERT_TRUE(table().execute(ID_WORK_BRIGHTNESS));
    EXPECT_NE(result(), before);
    expectRemainderRepainted();
    // Rows come newest first, so this list is the reverse of the order the commands ran.
    EXPECT_EQ(docUi.rows,
              (std::vector<std::string>{"明るさ ( 効果：40 )", "左の画像を保存 ( left.jpg )", "右の画像を保存 ( right.jpg )",
                                        "確定の取り消し", "編集を確定", "ノーマルモザイク"}));
}

TEST_F(ScalmarkRegionCommands, UpdateHandlersOfTheSharedCommands)
{
    // Every one of these is on with both pictures present and a three-point outline.
    for (int id : {ID_WORK_FOCUS_CORRECTION, ID_WORK_GAUSSIAN_BLUR, ID_WORK_FINE_DETAIL, ID_WORK_SKIN_SMOOTHING,
                   ID_WORK_ILLUSTRATION, ID_WORK_BRIGHTNESS, ID_WORK_VIVIDNESS, ID_WORK_NOISE_REMOVAL, ID_REGION_MOSAIC,
                   ID_REGION_INVERT, ID_REGION_BLUR})
        EXPECT_TRUE(table().update(id).enabled) << id;
    // With two points left, invert goes off while delete-all stays on; delete-all turns off only
    // once the outline is empty.
    doc->RemoveOutlinePoint(2);
    EXPECT_FALSE(table().update(ID_REGION_INVERT).enabled);
    EXPECT_TRUE(table().update(ID_POINTS_DELETE_ALL).enabled);
    doc->ClearCurrentOutline();
    EXPECT_FALSE(table().update(ID_POINTS_DELETE_ALL).enabled);
    EXPECT_TRUE(table().update(ID_POINT_ADD).enabled);
    EXPECT_TRUE(table().update(ID_LINE_COLOR).enabled);

    // ID_PHOTOMOSAIC_SAVE_CELL keeps the photo-mosaic cell save and is off
    // while the before-picture is shown.
    doc->m_bShowingBefore = 1;
    EXPECT_FALSE(table().update(ID_PHOTOMOSAIC_SAVE_CELL).enabled);
    doc->m_bShowingBefore = 0;
    EXPECT_TRUE(table().update(ID_PHOTOMOSAIC_SAVE_CELL).enabled);

    // Without a work image, the work-image effects and the save commands turn off.
    doc->m_pWorkImage.reset();
    EXPECT_FALSE(table().update(ID_WORK_BRIGHTNESS).enabled);
    EXPECT_FALSE(table().update(ID_WORK_SAVE_RIGHT_IMAGE).enabled);
}

TEST_F(ScalmarkRegionCommands, LineColourIsStoredAndCancelKeepsIt)
{
    colours.answer = DocColor{9, 8, 7};
    ASSERT_TRUE(table().execute(ID_LINE_COLOR));
    // {9, 8, 7} is stored as 0x070809, with the third component in the high byte.
    EXPECT_EQ(profile.getInt("color", "line_base", -1), 0x070809);
    EXPECT_EQ(doc->m_lineBaseColor, (DocColor{9, 8, 7}));
    colours.answer.reset();
    ASSERT_TRUE(table().execute(ID_LINE_COLOR));
    EXPECT_EQ(doc->m_lineBaseColor, (DocColor{9, 8, 7}));
}

} // namespace
