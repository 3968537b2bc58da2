// The processing dialog, the busy-flag protocol and cancellation inside a
// running operation, on a real frame with the Qt row host (offscreen).
#include "ProcessingFixture.h"
#include "ResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdlib>

using namespace views_testing;

namespace {

using Texts = std::vector<std::string>;

} // namespace

TEST_F(Processing, ShowCreatesOnceHideHidesAndClearsTheFlag)
{
    EXPECT_FALSE(dialog()->IsCreated());
    doc->m_bBusy = 1;
    view()->HideProcessingDlg(0, 0);  // never created: the flag still goes
    EXPECT_EQ(doc->m_bBusy, 0);
    EXPECT_FALSE(dialog()->IsCreated());

    view()->ShowProcessingDlg();
    EXPECT_TRUE(dialog()->IsCreated());
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("処理中"));
    EXPECT_EQ(dialog()->parentWidget(), nullptr);
    ASSERT_NE(dialog()->windowHandle(), nullptr);
    EXPECT_EQ(dialog()->windowHandle()->transientParent(), frame->windowHandle());

    view()->HideProcessingDlg(0, 0);
    view()->HideProcessingDlg(0, 0);
    EXPECT_FALSE(dialog()->isVisible());
    view()->ShowProcessingDlg();
    EXPECT_TRUE(dialog()->isVisible());
    // The frame disabled does not disable the dialog.
    frame->setEnabled(false);
    EXPECT_TRUE(dialog()->stopButton()->isEnabled());
    frame->setEnabled(true);
}

TEST_F(Processing, StopInsideThePumpCancelsOnce)
{
    bool clicked = false;
    const bool result = runOperation(20000, [&](int row) {
        if (row == 0)
            QTimer::singleShot(0, dialog()->stopButton(), [&] {
                clicked = true;
                dialog()->stopButton()->click();
            });
    });
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(result);
    EXPECT_EQ(sink.messages, Texts{"処理を中止しました。"});
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(doc->m_bBusy, 0);
}

TEST_F(Processing, EscapeAndClosingActAsStopEnterDoesNothing)
{
    struct Case {
        const char* name;
        std::function<void(CProcessingDlg*)> act;
        bool stops;
    } cases[] = {
        {"Esc",
         [](CProcessingDlg* d) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(d, &key);
         },
         true},
        {"close", [](CProcessingDlg* d) { d->close(); }, true},
        {"Enter",
         [](CProcessingDlg* d) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(d, &key);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_bBusy = 1;
        view()->ShowProcessingDlg();
        c.act(dialog());
        EXPECT_EQ(doc->m_bBusy, c.stops ? 0 : 1);
        EXPECT_EQ(dialog()->isVisible(), !c.stops);
        view()->HideProcessingDlg(0, 0);
    }
}

TEST_F(Processing, AnOperationStartedWhileBusyDoesNothing)
{
    doc->m_bBusy = 1;
    int rowsRun = 0;
    EXPECT_FALSE(runOperation(3, [&](int) { ++rowsRun; }));
    EXPECT_EQ(rowsRun, 0);
    EXPECT_FALSE(dialog()->IsCreated());
    // The open-work-image command and its family are greyed.
    for (int id : {ID_FILE_OPEN_WORK_IMAGE, ID_FILE_OPEN_CATCH_PHOTO, ID_PHOTOMOSAIC_ADD_FOLDER, ID_PHOTOMOSAIC_CLEAR})
        EXPECT_FALSE(frame->commands().update(id).enabled) << id;
    doc->m_bBusy = 0;
    EXPECT_TRUE(frame->commands().update(ID_FILE_OPEN_WORK_IMAGE).enabled);
}

TEST_F(Processing, NoSecondCommandAndNoCloseInsideARunningOne)
{
    doc->m_pImage = makePicture(4, 3);
    doc->m_nCurStep = doc->m_nLastStep = 1;  // a step to undo to, not yet read
    bool closed = true, undoRan = true;
    runOperation(2, [&](int row) {
        if (row != 0)
            return;
        // As if picked from a menu or closed by the window manager while the
        // loop delivers events.
        undoRan = frame->commands().execute(ID_HISTORY_UNDO) && doc->m_nCurStep != 1;
        closed = frame->close();
    });
    EXPECT_FALSE(undoRan);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(frame->isVisible());
    // Once the operation has ended, the deferred close happens.
    for (int i = 0; i < 200 && frame->isVisible(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    EXPECT_FALSE(frame->isVisible());
}
