// The set-up the settings-dialog tests share: a document holding a picture
// for the dialogs to preview, a profile for what they store, and the
// registered dialogs; and, for the commands run through those dialogs,
// the effect runner's fixture with the real dialogs in front of it.
#pragma once

#include "CDextrelDoc.h"
#include "DialogTestSupport.h"
#include "EffectRunnerTestSupport.h"
#include "Profile.h"
#include "SettingsDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dialog_testing {

// A document whose picture the test gives; it is deleted after the test.
class DocumentPictureTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        doc.m_pImage.reset();
    }
    void usePicture(std::unique_ptr<CFwImage> picture)
    {
        doc.m_pImage = std::move(picture);
    }

    CDextrelDoc doc;
};

// A 300 x 260 picture of noise from seed in the document (larger than the
// preview static, as in use), the profile installed, the dialogs registered.
class SettingsDialogTest : public DocumentPictureTest {
protected:
    explicit SettingsDialogTest(std::uint32_t seed = 77) : seed_(seed) {}

    void SetUp() override
    {
        platform::setProfile(&profile);
        registerSettingsDialogs();
        usePicture(noisy(300, 260, seed_));
    }
    void TearDown() override
    {
        CPreviewFilterDlg::colourChooser() = nullptr;
        DocumentPictureTest::TearDown();
    }

    platform::MemoryProfile profile;
    testing_support::TestEnvironment env;

private:
    std::uint32_t seed_;
};

// The commands with the real dialogs in front of them: act answers each
// dialog the command opens, rows are the steps recorded so far.
class DialogCommandsTest : public effect_testing::EffectFixture {
protected:
    explicit DialogCommandsTest(std::uint32_t seed = 77) : seed_(seed) {}

    void SetUp() override
    {
        EffectFixture::SetUp();
        registerSettingsDialogs();
        effects.dialog = [this](const EffectDialogSpec& desc, DialogValues& v) {
            return runDialog(desc.className, v, act);
        };
    }

    // Runs command id on a fresh picture of noise through the dialog driven
    // by drive and checks the recorded display against method on the same
    // picture.
    void expectCommand(int id, const char* name, const std::function<void(QDialog&)>& drive,
                       const std::function<void(CFwImage&)>& method)
    {
        SCOPED_TRACE(id);
        doc->m_pImage = noisy(40, 30, seed_);
        // The expected display first: its row steps reach the fake frame too,
        // which the command then enables again.
        const PreviewPixels want = fullSize(*doc->m_pImage, method);
        act = drive;
        run(id);
        rows.push_back(name);
        expectRecorded(rows);
        EXPECT_EQ(onScreen(*doc->m_pImage).bgr, want.bgr);
    }

    // Cancel runs nothing and records nothing.
    void expectCancelChangesNothing(int id)
    {
        const PreviewPixels before = onScreen(*doc->m_pImage);
        act = clickCancel;
        run(id);
        expectRecorded(rows);
        EXPECT_EQ(onScreen(*doc->m_pImage).bgr, before.bgr);
    }

    std::function<void(QDialog&)> act;
    std::vector<std::string> rows;

private:
    std::uint32_t seed_;
};

} // namespace dialog_testing
