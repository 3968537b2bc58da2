/*
 * Keeps the layout program's step history off the shared list box by installing a StepRowsLeftOut
 * for the span of each history operation. The constructor remembers the DocumentUi installed
 * before and installs itself; the destructor puts the remembered one back. Guards therefore nest,
 * and must end in reverse order of creation, which the scoped locals here guarantee.
 */
#include "LayoutSteps.h"

#include "CDextrelDoc.h"
#include "CFwImage.h"
#include "CaptureCommands.h"
#include "CommandTable.h"
#include "EffectRunner.h"
#include "ResourceIds.h"

#include <utility>

// windows_ is bound to the UI installed before this guard, and every forwarded call goes to it.
StepRowsLeftOut::StepRowsLeftOut() : windows_(documentUi())
{
    setDocumentUi(this);
}

StepRowsLeftOut::~StepRowsLeftOut()
{
    setDocumentUi(&windows_);
}

void registerLayoutHistoryCommands(platform::CommandTable& table)
{
    // Every effect command gets a guarded handler except those of the Planes kind, which are not
    // bound here.
    for (const EffectCommand& row : effectProgram().commands())
        if (row.kind != EffectKind::Planes)
            table.setHandler(row.id, [id = row.id] {
                StepRowsLeftOut rowsOut;
                if (g_pDoc)
                    runEffectCommand(*g_pDoc, id);
            });
    // Undo and redo share one handler shape, calling the document member through its pointer.
    for (const auto& [id, move] : {std::pair{ID_HISTORY_UNDO, &CDextrelDoc::OnEditUndo},
                                   std::pair{ID_HISTORY_REDO, &CDextrelDoc::OnEditRedo}})
        table.setHandler(id, [move = move] {
            StepRowsLeftOut rowsOut;
            if (g_pDoc)
                (g_pDoc->*move)();
        });
    // ダミー grabs the screen into the current picture.
    table.setHandler(ID_LOOP_CAPTURE_FRAME, [] {
        // The grab runs first; only a document that then has a displayed plane records it as a
        // step.
        capture::OnLoopCaptureFrame();
        if (g_pDoc)
            RecordCapturedPicture(*g_pDoc, "ダミー");
    });
}

void RecordCapturedPicture(CDextrelDoc& doc, const std::string& name)
{
    // Nothing is recorded without a picture or without its displayed plane.
    if (!doc.m_pImage || !doc.m_pImage->hasPlane(doc.m_pImage->dispPixels))
        return;
    StepRowsLeftOut rowsOut;
    // The redo steps go first, so the new step follows the current one directly.
    doc.DiscardRedoSteps();
    effectProgram().recordStep(doc, name);
    // The grab has the capture rectangle's size, not the picture's before.
    documentUi().pictureReplaced();
}

void DiscardAllSteps(CDextrelDoc& doc)
{
    StepRowsLeftOut rowsOut;
    // With the current step at -1, discarding the steps after it discards the whole history.
    doc.m_nCurStep = -1;
    doc.DiscardRedoSteps();
}
