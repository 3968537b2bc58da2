#include "CPhotoFilterDlg.h"
#include "CommandTable.h"
#include "DialogRecord.h"
#include "EffectRunnerTestSupport.h"
#include "Ik5.h"
#include "KernelValues.h"
#include "ResourceIds.h"
#include "WorkIds.h"
#include "WorkImageEffects.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace effect_testing;

namespace {

// The main view's repaints counted instead of drawn.
class CountingWorkImageEffects : public WorkImageEffects {
public:
    using WorkImageEffects::WorkImageEffects;
    int repaints = 0;

protected:
    void InvalidateImageRect() override { ++repaints; }
    bool CaptureRangeShown() const override { return false; }
};

// A 12 x 10 current image whose pixels all differ and a work image of the
// same size whose display holds another picture.
class WorkImageTest : public EffectFixture {
protected:
    std::unique_ptr<CountingWorkImageEffects> commands;
    DialogValues answer;  // what the settings dialog hands back after OK

    void SetUp() override
    {
        EffectFixture::SetUp();
        platform::LoadIK5Libraries();
        doc->m_pImage = patternPicture(12, 10);
        doc->m_pWorkImage = history_testing::solidPicture(12, 10, 3);
        doc->m_nEditPending = 0;
        commands = std::make_unique<CountingWorkImageEffects>(*doc);
        effects.dialog = [this](const EffectDialogSpec&, DialogValues& values) {
            values.values = answer.values;
            return true;
        };
    }
    void TearDown() override
    {
        platform::FreeIK5Libraries();
        EffectFixture::TearDown();
    }
    Bytes current() const { return plane(doc->m_pImage->dispPixels); }
    Bytes result() const { return plane(doc->m_pWorkImage->dispPixels); }
    Bytes kept() const { return plane(doc->m_pWorkImage->backPixels); }

    // What a method gives on a fresh copy of the current image.
    template <typename Method>
    Bytes expected(Method method) const
    {
        std::unique_ptr<CFwImage> image(patternPicture(12, 10));
        image->CopyDispToBack();
        EXPECT_TRUE(method(*image));
        return plane(image->dispPixels);
    }
};

TEST_F(WorkImageTest, EachEffectRunsItsMethodWithTheDialogsValuesIntoTheWorkImage)
{
    struct Case {
        WorkEffect effect;
        std::vector<int> values;
        const char* dialog;
        int mode;
        std::function<bool(CFwImage&)> method;
        const char* row;  // null: only checked for being present
        int pending;
    };
    const CPhotoFilterDlg::Kernel k3 = CPhotoFilterDlg::FocusKernel(3);
    const Case cases[] = {
        {WorkEffect::FocusCorrection, recordValues(PhotoFilterValues{3, 10}), "CPhotoFilterDlg", 4,
         [&](CFwImage& i) { return i.UnsharpMask(k3.data(), 7, 473, 1.0f); }, "ピント修正 ( 効果：3 , 強度：100% )", 1},
        {WorkEffect::GaussianBlur, recordValues(BlurValues{4}), "CBlurDlg", 4, [](CFwImage& i) { return i.GaussianBlurCancelable(4.0); }, "",
         0},
        {WorkEffect::FineDetail, recordValues(PhotoFilterValues{7, 5}), "CPhotoFilterDlg", 6,
         [](CFwImage& i) { return i.GaussianUnsharpMask(7.0, 0.5f); }, "精細 ( 効果：3 , 強度：50% )", 1},
        {WorkEffect::SkinSmoothing, recordValues(PhotoFilterValues{2, 128}), "CPhotoFilterDlg", 7,
         [](CFwImage& i) { return i.AdaptiveMedian(2, 128.0); }, nullptr, 1},
        {WorkEffect::Illustration, recordValues(PhotoFilterValues{6, 128}), "CPhotoFilterDlg", 8,
         [](CFwImage& i) { return i.AdaptiveMedian(6, 128.0); }, nullptr, 1},
        {WorkEffect::Brightness, {0, 0, 30}, "CColorAdjustDlg", 6,
         [](CFwImage& i) { return i.ChangeHSBCancelable(0, 0, 30); }, "明るさ ( 効果：30 )", 1},
        {WorkEffect::Vividness, {0, -20, 0}, "CColorAdjustDlg", 7,
         [](CFwImage& i) { return i.ChangeHSBCancelable(0, -20, 0); }, "鮮やかさ ( 効果：-20 )", 1},
        {WorkEffect::NoiseRemoval, recordValues(PhotoFilterValues{1, 255}), "CPhotoFilterDlg", 9,
         [](CFwImage& i) { return i.RemoveImpulseNoise(1, 1.0); }, nullptr, 1},
    };
    const Bytes before = current();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog + std::to_string(c.mode));
        doc->m_nEditPending = 0;
        doc->m_bShowingBefore = 1;
        ui.rows.clear();
        answer.values = c.values;
        commands->RunEffect(c.effect);

        EXPECT_EQ(effects.lastDialog, c.dialog);
        EXPECT_EQ(effects.lastMode, c.mode);
        EXPECT_EQ(result(), expected(c.method));
        EXPECT_EQ(current(), before);
        EXPECT_EQ(kept(), before);
        EXPECT_EQ(doc->m_nEditPending, c.pending);
        EXPECT_EQ(doc->m_bShowingBefore, 0);
        EXPECT_EQ(doc->m_bBusy, 0);
        if (c.effect == WorkEffect::GaussianBlur)
            EXPECT_TRUE(ui.rows.empty());
        else if (c.row)
            EXPECT_EQ(ui.rows, std::vector<std::string>{c.row});
        else
            EXPECT_EQ(ui.rows.size(), 1u);
    }
}

TEST_F(WorkImageTest, RowsShowTheDialogsNumberBoxTexts)
{
    const std::string noise = WorkImageEffects::RowText(WorkEffect::NoiseRemoval, {9, {2, 255}});
    EXPECT_EQ(noise, "ノイズ除去 ( 効果：2 , 強度：" + CPhotoFilterDlg::lowerText(9, 255).toStdString() + " )");
    EXPECT_EQ(WorkImageEffects::RowText(WorkEffect::Illustration, {8, {4, 51}}), "イラスト ( 効果：1 , 強度：20% )");
}

TEST_F(WorkImageTest, CancelledDialogOrProcessingLeavesStateAndShowsTheCurrentImage)
{
    const Bytes before = current();
    const Bytes other = result();
    doc->m_nEditPending = -1;
    effects.dialog = [](const EffectDialogSpec&, DialogValues&) { return false; };
    commands->RunEffect(WorkEffect::FocusCorrection);
    EXPECT_EQ(result(), other);
    EXPECT_EQ(ui.shown, 0);

    effects.dialog = [this](const EffectDialogSpec&, DialogValues& values) {
        values.values = {3, 10};
        return true;
    };
    fakes.host.onPump = [](testing_support::RecordingRowHost& h) { h.busyFlag = false; };
    commands->RunEffect(WorkEffect::FocusCorrection);
    EXPECT_EQ(result(), before);
    EXPECT_EQ(kept(), before);
    EXPECT_EQ(current(), before);
    EXPECT_EQ(doc->m_nEditPending, -1);
    EXPECT_EQ(doc->m_bBusy, 0);
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_TRUE(commands->OnUpdateRevokeConfirm());
}

TEST_F(WorkImageTest, SecondEffectStartsFromTheCurrentImageNotTheFirstResult)
{
    answer.values = {0, 0, 40};
    commands->RunEffect(WorkEffect::Brightness);
    answer.values = {3, 10};
    commands->RunEffect(WorkEffect::FocusCorrection);
    const CPhotoFilterDlg::Kernel k3 = CPhotoFilterDlg::FocusKernel(3);
    EXPECT_EQ(result(), expected([&](CFwImage& i) { return i.UnsharpMask(k3.data(), 7, 473, 1.0f); }));
}

// 精細 sharpens the picture it is given. The over plane the work image keeps
// from an earlier 精細 (or a region fill's pattern) holds another picture and
// takes no part.
TEST_F(WorkImageTest, FineDetailSharpensTheCurrentImageNotAnOlderOverPlane)
{
    const auto freshResult = [this] {
        CFwImage fresh;
        fresh.width = doc->m_pImage->width;
        fresh.height = doc->m_pImage->height;
        fresh.bytesPerPixel = 3;
        fresh.bitCount = 24;
        fresh.backPixels = doc->m_pImage->dispPixels.clone();
        fresh.dispPixels = doc->m_pImage->dispPixels.clone();
        EXPECT_TRUE(fresh.GaussianUnsharpMask(3.0, 0.5f));
        return plane(fresh.dispPixels);
    };
    answer.values = {3, 5};
    commands->RunEffect(WorkEffect::FineDetail);
    commands->OnConfirmPreview();
    commands->RunEffect(WorkEffect::FineDetail);
    EXPECT_EQ(result(), freshResult()) << "after a confirmed 精細";

    const std::unique_ptr<CFwImage> grey(history_testing::solidPicture(12, 10, 200));
    doc->m_pWorkImage->overPixels = grey->dispPixels.clone();
    commands->RunEffect(WorkEffect::FineDetail);
    EXPECT_EQ(result(), freshResult()) << "after the over plane was used for something else";
}

TEST_F(WorkImageTest, ConfirmAndRevokeAlternateAndEachAddsItsRowAtTheTop)
{
    const Bytes before = current();
    answer.values = {0, 0, 40};
    commands->RunEffect(WorkEffect::Brightness);
    const Bytes brighter = result();
    ASSERT_NE(brighter, before);

    commands->OnConfirmPreview();
    EXPECT_EQ(current(), brighter);
    EXPECT_EQ(doc->m_nEditPending, -1);
    commands->OnRevokeConfirm();
    EXPECT_EQ(current(), before);
    EXPECT_EQ(doc->m_nEditPending, 1);
    commands->OnConfirmPreview();
    EXPECT_EQ(current(), brighter);
    EXPECT_EQ(doc->m_nEditPending, -1);
    EXPECT_EQ(commands->repaints, 3);
    EXPECT_EQ(ui.rows, (std::vector<std::string>{"編集を確定", "確定の取り消し", "編集を確定", "明るさ ( 効果：40 )"}));
}

TEST_F(WorkImageTest, BlurAfterConfirmKeepsItRevocableButRevokeThenChangesNothing)
{
    answer.values = {0, 0, 40};
    commands->RunEffect(WorkEffect::Brightness);
    commands->OnConfirmPreview();
    const Bytes confirmed = current();
    answer.values = {4};
    commands->RunEffect(WorkEffect::GaussianBlur);
    const Bytes blurred = result();
    EXPECT_EQ(doc->m_nEditPending, -1);
    ASSERT_TRUE(commands->OnUpdateRevokeConfirm());

    // The blur's intermediate pass must not come back as the "kept" image.
    commands->OnRevokeConfirm();
    EXPECT_EQ(current(), confirmed);
    EXPECT_EQ(doc->m_nEditPending, 1);
    commands->OnConfirmPreview();
    EXPECT_EQ(current(), blurred);
}

TEST_F(WorkImageTest, WorkImageOfAnotherSizeIsNeverCopiedIntoTheCurrentImage)
{
    doc->m_pWorkImage = history_testing::solidPicture(30, 4, 9);
    doc->m_nEditPending = 1;
    const Bytes before = current();
    commands->OnConfirmPreview();
    EXPECT_EQ(current(), before);
    EXPECT_EQ(doc->m_nEditPending, 1);
    EXPECT_TRUE(ui.rows.empty());
    commands->OnRevokeConfirm();
    EXPECT_EQ(current(), before);
    EXPECT_TRUE(ui.rows.empty());

    // An effect gives the work image the current image's size.
    answer.values = {0, 0, 40};
    commands->RunEffect(WorkEffect::Brightness);
    EXPECT_EQ(doc->m_pWorkImage->width, 12);
    EXPECT_EQ(doc->m_pWorkImage->height, 10);
    commands->OnConfirmPreview();
    EXPECT_EQ(current(), result());
}

TEST_F(WorkImageTest, UpdateHandlersFollowBusyWorkImageAndPendingState)
{
    struct Case {
        int busy;
        bool work;
        int pending;
        bool effect, confirm, revoke, saveRight, saveLeft;
    };
    const Case cases[] = {
        {0, true, 0, true, false, false, false, false},  {0, true, 1, true, true, false, true, true},
        {0, true, -1, true, false, true, true, true},    {1, true, 1, false, false, false, false, false},
        {0, false, 1, false, false, false, false, true},
    };
    std::unique_ptr<CFwImage> work = doc->m_pWorkImage.release();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.busy) + (c.work ? " work " : " none ") + std::to_string(c.pending));
        doc->m_bBusy = c.busy;
        if (c.work)
            doc->m_pWorkImage = std::move(work);
        doc->m_nEditPending = c.pending;
        EXPECT_EQ(commands->OnUpdatePreviewEffect(), c.effect);
        EXPECT_EQ(commands->OnUpdateConfirmPreview(), c.confirm);
        EXPECT_EQ(commands->OnUpdateRevokeConfirm(), c.revoke);
        EXPECT_EQ(commands->OnUpdateSaveRightImage(), c.saveRight);
        EXPECT_EQ(commands->OnUpdateSaveLeftImage(), c.saveLeft);
        if (c.work)
            work = doc->m_pWorkImage.release();
    }
    doc->m_pWorkImage = std::move(work);
    doc->m_bBusy = 0;
}

TEST_F(WorkImageTest, SavesWriteTheChosenPathAndReportFailure)
{
    ui.savePath = (dir.path() / "right.jpg").string();
    commands->OnSaveRightImage();
    EXPECT_TRUE(std::filesystem::is_regular_file(ui.savePath));
    EXPECT_EQ(ui.rows, std::vector<std::string>{"右の画像を保存 ( right.jpg )"});
    EXPECT_EQ(ui.invalidated, 0);

    ui.savePath = (dir.path() / "missing" / "left.jpg").string();
    commands->OnSaveLeftImage();
    EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"ファイルを保存できませんでした。"});
    EXPECT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(doc->m_bBusy, 0);
    EXPECT_TRUE(fakes.host.frameEnabled);

    ui.savePath.clear();
    commands->OnSaveLeftImage();
    EXPECT_EQ(ui.rows.size(), 1u);
}

} // namespace

namespace {

TEST_F(WorkImageTest, FrameTableRunsTheCommandsOnTheDocument)
{
    platform::CommandTable table;
    registerWorkImageCommands(table);
    ASSERT_EQ(g_pDoc, doc.get());
    EXPECT_FALSE(table.update(ID_WORK_CONFIRM_PREVIEW).enabled);
    EXPECT_FALSE(table.update(ID_PHOTOMOSAIC_SAVE_CELL).enabled);  // the before-picture is shown
    EXPECT_FALSE(table.execute(ID_WORK_SAVE_RIGHT_IMAGE));
    answer.values = {0, 0, 40};
    EXPECT_TRUE(table.execute(ID_WORK_BRIGHTNESS));
    EXPECT_TRUE(table.execute(ID_WORK_CONFIRM_PREVIEW));
    EXPECT_EQ(current(), result());
    EXPECT_TRUE(table.update(ID_WORK_REVOKE_CONFIRM).enabled);
    EXPECT_TRUE(table.update(ID_PHOTOMOSAIC_SAVE_CELL).enabled);  // the effect cleared the before-picture flag
}

} // namespace
