// Plakett's frame shown with the Qt row host, whose busy flag is the
// document's: operations run under the busy-flag protocol, and the real
// processing dialog's "中止" cancels them.
#pragma once

#include "CMainFrame.h"
#include "CProcessingDlg.h"
#include "CommandScope.h"
#include "LayoutProgram.h"
#include "QtRowHost.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"

#include <QThread>

#include <cstdlib>
#include <functional>
#include <memory>

namespace views_testing {

class Processing : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    platform::MemoryProfile profile;
    testing_support::RecordingMessageSink sink;
    platform::QtRowHost host;
    std::unique_ptr<CDextrelDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    testing_support::TestEnvironment env{dir.path()};

    void SetUp() override
    {
        platform::setProfile(&profile);
        platform::setMessageSink(&sink);
        platform::setRowHost(&host);
        static const LayoutProgram program;
        program.install();
        doc = std::make_unique<CDextrelDoc>();
        host.setBusyAccess([] { return g_pDoc && g_pDoc->m_bBusy != 0; },
                           [](bool busy) {
                               if (g_pDoc)
                                   g_pDoc->m_bBusy = busy ? 1 : 0;
                           });
        frame = std::make_unique<CMainFrame>(program.frameTraits());
        ASSERT_TRUE(frame->Create());
        frame->resize(600, 400);
        frame->show();
        host.attach(frame.get(), frame->progressBar(), frame->operationNameStatic(), frame->idleTextStatic());
    }
    void TearDown() override
    {
        host.attach(nullptr, nullptr, nullptr, nullptr);
        frame.reset();
        doc.reset();
        setDocumentVariant(nullptr);
    }
    CDextrelView* view() const { return frame->GetActiveView(); }
    CProcessingDlg* dialog() const { return view()->m_pProcessingDlg; }

    // A cancellable operation as the commands run one: busy protocol, frame
    // disabled, rows polled until done or cancelled. The rows pause a moment
    // so that the row host's pump (at most once per 8 ms) gets its turns.
    bool runOperation(int rows, const std::function<void(int)>& atRow = {})
    {
        if (doc->m_bBusy)
            return false;
        CommandScope command;
        BusyScope busy(*doc);
        for (int r = 0; r < rows; ++r) {
            if (atRow)
                atRow(r);
            QThread::usleep(500);
            if (!platform::pollContinue())
                return false;
        }
        return true;
    }
};


} // namespace views_testing
