// A Velloq document on a picture, with Velloq's program, a memory profile,
// recording document windows and the runner's windows EffectWindows installed
// as the running program has them; all undone when the test ends.
//
// EffectWindows is FrameEffectUi for the real dialogs, or a fake the test
// answers itself.
#pragma once

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "EffectRunner.h"
#include "Fakes.h"
#include "FilterProgram.h"
#include "HistoryDocTestSupport.h"
#include "Profile.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"

#include <gtest/gtest.h>

#include <memory>

template <class EffectWindows>
class VelloqDocFixture : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::InstalledFakes fakes;
    platform::MemoryProfile profile;
    history_testing::RecordingDocumentUi ui;
    EffectWindows effects;
    std::unique_ptr<CDextrelDoc> doc;
    testing_support::TestEnvironment env{dir.path()};

    // The picture the document opens on.
    virtual std::unique_ptr<CFwImage> firstPicture() const { return views_testing::makePicture(12, 9); }

    void SetUp() override
    {
        platform::setProfile(&profile);
        static const FilterProgram program;
        program.install();
        setDocumentUi(&ui);
        setEffectUi(&effects);
        doc = std::make_unique<CDextrelDoc>();
        doc->m_pImage = firstPicture();
    }
    // What env leaves alone: the document first, then the registries it
    // does not restore.
    void TearDown() override
    {
        doc.reset();
        setEffectUi(nullptr);
        setDocumentUi(nullptr);
        setEffectProgram(nullptr);
        setDocumentVariant(nullptr);
        imageTraits() = ImageTraits{};
    }
};
