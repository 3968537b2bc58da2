// A region command of the layout program on its real frame: the processing
// dialog shows while the region method runs, its "中止" clicked with the
// mouse stops it and leaves the work display showing the canvas, and a
// finished run puts its row at the top of the frame's list box.
#include "ProcessingFixture.h"

#include "EffectRunnerTestSupport.h"

#include "CommandTable.h"
#include "LayoutRegionCommands.h"
#include "ShapeModel.h"
#include "WorkIds.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace views_testing;
using effect_testing::plane;

namespace {

class RegionProcessing : public Processing {
protected:
    effect_testing::FakeEffectUi answers;
    platform::CommandTable table;

    void SetUp() override
    {
        Processing::SetUp();
        setEffectUi(&answers);
        registerLayoutRegionCommands(table);
        ShapeModel* model = ShapeModel::of(doc.get());
        ASSERT_NE(model, nullptr);
        doc->m_pImage = effect_testing::patternPicture(600, 400);
        doc->m_pWorkImage = history_testing::solidPicture(600, 400, 3);
        for (const platform::Point& p : {platform::Point{10, 10}, platform::Point{590, 30}, platform::Point{300, 390}})
            model->AppendOutlinePoint(p.x, p.y, 255, 255, 255, 0);
    }
    void TearDown() override
    {
        setEffectUi(nullptr);
        Processing::TearDown();
    }
};

TEST_F(RegionProcessing, StopClickedWhileTheBlurRunsLeavesTheCanvasAndNoRow)
{
    bool shownWhileRunning = false;
    // Clicked at the method's third message pump, when the blur has written
    // rows of the work display.
    QTimer ticker;
    int pumps = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++pumps < 3)
            return;
        ticker.stop();
        shownWhileRunning = dialog()->isVisible() && doc->m_bBusy == 1;
        QTest::mouseClick(dialog()->stopButton(), Qt::LeftButton);
    });
    answers.dialog = [&](const EffectDialogSpec&, DialogValues& values) {
        values.values = {30};
        ticker.start(0);
        return true;
    };
    ASSERT_TRUE(table.execute(ID_REGION_BLUR));
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"処理を中止しました。"});
    EXPECT_EQ(plane(doc->m_pWorkImage->dispPixels), plane(doc->m_pImage->dispPixels));
    EXPECT_EQ(frame->listBox()->count(), 0);
    EXPECT_EQ(doc->m_nEditPending, 0);
    EXPECT_EQ(doc->m_bBusy, 0);
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_TRUE(frame->isEnabled());
}

TEST_F(RegionProcessing, FinishedRunAddsItsRowAtTheTopOfTheList)
{
    frame->InsertListItem(QStringLiteral("前の行"), 0);
    ASSERT_TRUE(table.execute(ID_REGION_INVERT));
    ASSERT_EQ(frame->listBox()->count(), 2);
    EXPECT_EQ(frame->listBox()->item(0)->text(), QStringLiteral("反転"));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(doc->m_nEditPending, 1);
    EXPECT_EQ(doc->m_bBusy, 0);
    EXPECT_FALSE(dialog()->isVisible());
}

} // namespace
