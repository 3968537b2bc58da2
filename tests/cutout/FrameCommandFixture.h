// Scalmark's frame shown, with the document's windows and the effect
// runner's windows as recording fakes: commands run through the frame's table.
#pragma once

#include "PaneTestFixture.h"

#include "../document/EffectRunnerTestSupport.h"

#include "CommandTable.h"
#include "EffectRunner.h"
#include "Ik5.h"

namespace pane_testing {

class FrameCommandFixture : public PaneFixture {
protected:
    history_testing::RecordingDocumentUi docUi;
    effect_testing::FakeEffectUi effects;

    void SetUp() override
    {
        PaneFixture::SetUp();
        platform::LoadIK5Libraries();
        ASSERT_TRUE(makeFrame());
        setDocumentUi(&docUi);
        setEffectUi(&effects);
    }
    void TearDown() override
    {
        setEffectUi(nullptr);
        setDocumentUi(nullptr);
        platform::FreeIK5Libraries();
        PaneFixture::TearDown();
    }
    platform::CommandTable& table() { return frame->commands(); }
};

} // namespace pane_testing
