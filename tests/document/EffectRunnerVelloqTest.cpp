// Velloq's build of the effect commands: its literals and its update ids.
#include "EffectRunnerTestSupport.h"

#include "ResourceIds.h"
#include "VelloqEffectCommands.h"

using namespace effect_testing;

TEST_F(EffectFixture, InvertAndGreyscaleCarryEachProgramsNames)
{
    doc->m_pImage = patternPicture(3, 2);
    run(ID_COLOR_INVERT);
    run(ID_COLOR_GRAYSCALE);
    expectRecorded({"反転", "グレースケール"});
    EXPECT_TRUE(effectProgram().ownUpdateIds().empty());

    installVelloqEffectCommands();
    run(ID_COLOR_INVERT);
    run(ID_COLOR_GRAYSCALE);
    expectRecorded({"反転", "グレースケール", "色の反転", "白黒にする"});
    // 49 of its own commands and the over-plane reset of its menu.
    EXPECT_EQ(effectProgram().ownUpdateIds().size(), 50u);

    // Velloq's menu reaches invert and greyscale under their own texts.
    int found = 0;
    for (const VelloqMenuItem& item : velloqEffectMenuItems())
        if ((item.id == ID_COLOR_INVERT && item.text == "色の反転")
            || (item.id == ID_COLOR_GRAYSCALE && item.text == "白黒にする"))
            ++found;
    EXPECT_EQ(found, 2);
}

TEST_F(EffectFixture, VelloqsFillDoesNothing)
{
    doc->m_pImage = patternPicture(3, 2);
    installVelloqEffectCommands();
    const std::vector<BYTE> before(doc->m_pImage->dispPixels.row(0), doc->m_pImage->dispPixels.row(0) + 9);
    EXPECT_TRUE(runEffectCommand(*doc, ID_COLOR_FILL));
    EXPECT_EQ(doc->m_nLastStep, -1);
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), doc->m_pImage->dispPixels.row(0)));
}
