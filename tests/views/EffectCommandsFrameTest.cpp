// The effect commands on Velloq's real frame: reachable by id, greyed by the
// shared update handler, recorded into the list box, and the view's side of
// the quarter turns and of the switch to actual size; every program's rows
// against the settings-dialog registry.
#include "CMainFrame.h"
#include "CommandTable.h"
#include "CutoutProgram.h"
#include "EffectCommandsFrame.h"
#include "EffectRunner.h"
#include "FilterProgram.h"
#include "LayoutProgram.h"
#include "ResourceIds.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "VelloqIds.h"
#include "ViewFixtures.h"

#include <QListWidget>

#include <cstdlib>
#include <stdexcept>

using namespace views_testing;

namespace {

using Texts = std::vector<std::string>;

// The same frame set-up as the composite tests but with the filter program installed; dir is
// declared before env so its path exists when env is built.
class EffectFrame : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    std::unique_ptr<CDextrelDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    testing_support::TestEnvironment env{dir.path()};

    void SetUp() override
    {
        platform::setProfile(&profile);
        static const FilterProgram program;
        program.install();
        doc = std::make_unique<CDextrelDoc>();
        frame = std::make_unique<CMainFrame>(program.frameTraits());
        ASSERT_TRUE(frame->Create());
        frame->resize(600, 400);
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        doc.reset();
        // The effect program, the effect UI and the document variant are set through free
        // functions, so each one is reset here to keep one test's choices out of the next.
        setEffectProgram(nullptr);
        setEffectUi(nullptr);
        setDocumentVariant(nullptr);
    }
    CDextrelView& view() { return *frame->GetActiveView(); }
};

} // namespace

TEST_F(EffectFrame, CommandsRunByIdWhileThereIsAPictureOutsideCompositeMode)
{
    platform::CommandTable& commands = frame->commands();
    // With no picture the effect commands are greyed, and execute() refuses them.
    EXPECT_FALSE(commands.update(ID_COLOR_INVERT).enabled);
    EXPECT_FALSE(commands.execute(ID_COLOR_INVERT));
    EXPECT_FALSE(commands.update(ID_GYOTAKU_TRANSPARENT).enabled);  // one of Velloq's own ids

    doc->m_pImage = makePicture(40, 20);
    EXPECT_TRUE(commands.update(ID_COLOR_INVERT).enabled);
    EXPECT_TRUE(commands.update(ID_GYOTAKU_TRANSPARENT).enabled);
    // A run records its name as the list's only row, selected, and leaves the frame enabled.
    EXPECT_TRUE(commands.execute(ID_COLOR_GRAYSCALE));
    ASSERT_EQ(frame->GetListItemCount(), 1);
    EXPECT_EQ(frame->GetListItemText(0).toStdString(), "白黒にする");
    EXPECT_TRUE(frame->IsListItemSelected(0));
    EXPECT_TRUE(frame->isEnabled());

    // Composite mode greys every command that goes through the shared update handler.
    doc->m_bComposite = 1;
    EXPECT_FALSE(commands.update(ID_COLOR_GRAYSCALE).enabled);
    EXPECT_TRUE(commands.update(ID_COLOR_CMY_ADJUST).enabled);  // no update handler: always enabled
}

TEST_F(EffectFrame, QuarterTurnRefitsAndActualSizeLeavesAReducedFit)
{
    doc->m_pImage = makePicture(1200, 300);
    // A 1200 by 300 picture fitted into the frame's viewport needs a zoom below 1.
    view().OnViewFit();
    const float wide = view().m_fZoom;
    EXPECT_LT(wide, 1.0f);
    ASSERT_TRUE(frame->commands().execute(ID_EDIT_ROTATE_90_CW));
    EXPECT_EQ(doc->m_pImage->width, 300);
    // After the turn the picture is 300 by 1200, so the fit zoom is recomputed for the swapped
    // size.
    EXPECT_EQ(view().m_fZoom,
              CDextrelView::fitZoom(view().viewport()->width(), view().viewport()->height(), 300, 1200));
    EXPECT_EQ(view().m_nDisplayMode, 4);

    // From a fitted view, the switch shows one message, turns fit off and sets the zoom to 1.
    doc->SwitchToActualSize();
    EXPECT_EQ(fakes.sink.messages, Texts{"等倍表示に切り替えます。"});
    EXPECT_EQ(view().m_bFit, 0);
    EXPECT_EQ(view().m_fZoom, 1.0f);
    EXPECT_EQ(view().GetTotalSize(), QSize(299, 1199));
    EXPECT_EQ(profile.getString("view", "sFit", "-"), "TRUE");  // not written by the switch

    // At actual size nothing happens.
    doc->SwitchToActualSize();
    EXPECT_EQ(fakes.sink.messages.size(), 1u);
}

TEST_F(EffectFrame, EveryProgramsRowsNameRegisteredDialogsAndAnUnregisteredOneFailsLoudly)
{
    // Each program's own frame registers the last of its dialogs.
    frame.reset();
    static const CutoutProgram scalmark;
    static const LayoutProgram plakett;
    static const FilterProgram velloq;
    // Each program is installed and its frame created in turn; after each one, no dialog named by
    // the current rows is missing from the registry.
    for (const ProgramTraits* program : std::initializer_list<const ProgramTraits*>{&scalmark, &plakett, &velloq}) {
        SCOPED_TRACE(program->applicationName().toStdString());
        program->install();
        const std::unique_ptr<CMainFrame> programFrame = program->createFrame();
        ASSERT_TRUE(programFrame);
        EXPECT_EQ(unregisteredSettingsDialogs(), std::vector<std::string>{});
        EXPECT_NO_THROW(requireRegisteredSettingsDialogs());
    }

    // A row that names a dialog nobody registered stops the start, and run
    // anyway it throws before anything changes instead of passing as Cancel.
    class Misspelt final : public EffectProgram {
    public:
        // Copies the default effect rows and renames only the vertical-blinds row's dialog, to a
        // name that no frame registers.
        Misspelt()
        {
            rows_ = EffectProgram().commands();
            for (EffectCommand& row : rows_)
                if (row.id == ID_BLINDS_VERTICAL)
                    row.dialog = {"CNoSuchDlg", 1};
        }
        const std::vector<EffectCommand>& commands() const override { return rows_; }

    private:
        std::vector<EffectCommand> rows_;
    };
    const Misspelt misspelt;
    // Installed as the effect program; TearDown sets it back to null.
    setEffectProgram(&misspelt);
    EXPECT_EQ(unregisteredSettingsDialogs(), std::vector<std::string>{"CNoSuchDlg"});
    EXPECT_THROW(requireRegisteredSettingsDialogs(), std::logic_error);

    frame = velloq.createFrame();
    ASSERT_TRUE(frame);
    doc->m_pImage = makePicture(40, 20);
    // Copies the first 20 rows (the picture's height) of the display plane, stride bytes each, to
    // compare before and after.
    const auto shown = [this] {
        const Plane& disp = doc->m_pImage->dispPixels;
        return std::vector<BYTE>(disp.data(), disp.data() + disp.stride() * 20);
    };
    const std::vector<BYTE> before = shown();
    // The unregistered dialog makes the run throw before the picture, the list box or the frame's
    // enabled state changes.
    EXPECT_THROW(runEffectCommand(*doc, ID_BLINDS_VERTICAL), std::logic_error);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(frame->GetListItemCount(), 0);
    EXPECT_TRUE(frame->isEnabled());
}
