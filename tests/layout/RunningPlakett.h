// Plakett as it runs in a test: its application started on private folders,
// the cut-out program's three-point fish handed over, programs it starts
// pretended started; everything is closed again after the test.
#pragma once

#include "CDextrelApp.h"
#include "CMainFrame.h"
#include "Fakes.h"
#include "LayoutProgram.h"
#include "ProgramFolders.h"
#include "ProgramStarter.h"
#include "ShapeModel.h"

#include <gtest/gtest.h>

#include <memory>

class RunningPlakett : public ::testing::Test {
protected:
    testing_support::ProgramFolders folders;
    testing_support::InstalledFakes fakes;
    const LayoutProgram layout;
    std::unique_ptr<CDextrelApp> app;
    CMainFrame* frame = nullptr;
    ShapeModel* model = nullptr;

    void SetUp() override
    {
        platform::setProgramStartHook([](const QString&, const QString&) { return true; });
        folders.handOverFish();
        app = std::make_unique<CDextrelApp>(layout);
        ASSERT_TRUE(app->InitInstance({}));
        frame = app->mainWindow();
        model = ShapeModel::of(app->document());
        ASSERT_TRUE(frame && model);
    }
    void TearDown() override
    {
        app->CloseDocument();
        app->ExitInstance();
        app.reset();
        setDocumentVariant(nullptr);
        platform::setProgramStartHook(nullptr);
    }
    CDextrelDoc& doc() { return model->doc(); }
};
