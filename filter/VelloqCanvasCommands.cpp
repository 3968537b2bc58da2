/*
 * Velloq's commands that turn the picture by a fixed angle, place it on the layout canvas, or hand
 * over to the layout program, and the code that wires them into the frame's command table. Both
 * picture-changing commands go through runResizingStep, which builds one VelloqStep from a size
 * function and an image method. The same ready test serves as the step's precondition and as the
 * update handler that enables the command. Handlers act on g_pDoc only while a document is open.
 */
#include "VelloqCanvasCommands.h"

#include "CFilterDoc.h"
#include "CFwImage.h"
#include "CMainFrame.h"
#include "CommandScope.h"
#include "CommandTable.h"
#include "DocumentUi.h"
#include "DragComposite.h"
#include "MessageSink.h"
#include "Numeric.h"
#include "ProgramStarter.h"
#include "VelloqIds.h"
#include "VelloqSteps.h"

#include <QDir>

#include <functional>

namespace {

// The layout program, in the start folder beside Velloq.
constexpr const char* kLayoutProgram = "Plakett";

// The command needs a picture and composite mode off; with no picture or while compositing, both
// resizing commands are disabled and do nothing.
bool ready(const CDextrelDoc& doc)
{
    return doc.m_pImage && !doc.m_bComposite;
}

// Both commands change the picture's size: the view is refitted once the
// step is recorded.
bool runResizingStep(CDextrelDoc& doc, const char* name, std::function<std::pair<int, int>(const CFwImage&)> size,
                     std::function<bool(CFwImage&)> method)
{
    if (!ready(doc))
        return false;
    // Once the frame is enabled again, afterFrameEnabled refits the view to the picture's new
    // size.
    VelloqStep step;
    step.name = name;
    step.resultSize = std::move(size);
    step.method = std::move(method);
    step.afterFrameEnabled = [] { documentUi().pictureReplaced(); };
    return runVelloqStep(doc, step);
}

} // namespace

void OnRotateFixed(CDextrelDoc& doc)
{
    // 25 degrees, written as the quarter turn's share.
    const double angle = platform::kPi / 2.0 * 0.2777777777777778;
    // TurnedSize writes the size needed to hold the turned picture into size's two members, so
    // resultSize reports the grown size.
    const auto turned = [angle](const CFwImage& image) {
        std::pair<int, int> size{image.width, image.height};
        CFwImage::TurnedSize(image.width, image.height, angle, size.first, size.second);
        return size;
    };
    runResizingStep(doc, "回転", turned, [angle](CFwImage& image) {
        image.RotateNearest(angle);
        return true;
    });
}

void OnMoveToCanvas(CDextrelDoc& doc)
{
    const CFilterDoc* filterDoc = CFilterDoc::of(&doc);
    // Without a filter document there is no outline centre or canvas size, so no step is recorded.
    if (!filterDoc)
        return;
    // These values are copied now, so the lambdas capture them by value and keep them for when the
    // step runs.
    const platform::Point centre = filterDoc->m_ptOutlineCentre;
    const int canvasWidth = filterDoc->m_nCanvasWidth, canvasHeight = filterDoc->m_nCanvasHeight;
    const auto canvas = [=](const CFwImage&) { return std::pair{canvasWidth, canvasHeight}; };
    runResizingStep(doc, "移動とサイズ変更", canvas, [=](CFwImage& image) {
        // For example, centre (400, 300) and a 200 x 100 picture give an offset of (300, 250); an
        // odd width such as 201 halves down to 100.
        image.PlaceOnCanvas(centre.x - image.width / 2, centre.y - image.height / 2, canvasWidth, canvasHeight, 0, 0,
                            0);
        return true;
    });
}

void OnReturnToLayout(CMainFrame& frame)
{
    // The edits not saved are asked about before the other program starts.
    if (g_pDoc && !g_pDoc->SaveModified())
        return;
    const QString startDir = frame.m_strStartDir;
    QDir::setCurrent(startDir);
    if (!platform::startProgram(startDir, QString::fromLatin1(kLayoutProgram))) {
        platform::messageSink().message("レイアウト画面を表示できません。");
        return;
    }
    // The save question was already asked above, so the frame closes without asking again.
    frame.CloseWithoutQuestion();
}

void registerVelloqCanvasCommands(platform::CommandTable& commands, CMainFrame& frame)
{
    // Each handler is wrapped so that it is skipped while no document is open.
    const auto onDoc = [](void (*handler)(CDextrelDoc&)) {
        return [handler] {
            if (g_pDoc)
                handler(*g_pDoc);
        };
    };
    const auto enableWhen = [](bool (*test)(const CDextrelDoc&)) {
        // When g_pDoc is null the command is disabled and test is never called.
        return [test](platform::CmdUI& ui) { ui.Enable(g_pDoc && test(*g_pDoc)); };
    };
    commands.add(ID_CANVAS_ROTATE_FIXED, QStringLiteral("回転"));
    commands.setHandler(ID_CANVAS_ROTATE_FIXED, onDoc(OnRotateFixed));
    commands.setUpdate(ID_CANVAS_ROTATE_FIXED, enableWhen(ready));
    commands.add(ID_CANVAS_MOVE_AND_RESIZE, QStringLiteral("移動とサイズ変更"));
    commands.setHandler(ID_CANVAS_MOVE_AND_RESIZE, onDoc(OnMoveToCanvas));
    commands.setUpdate(ID_CANVAS_MOVE_AND_RESIZE, enableWhen(ready));
    commands.add(ID_RETURN_TO_LAYOUT, QStringLiteral("レイアウトに戻る"));
    commands.setHandler(ID_RETURN_TO_LAYOUT, [&frame] { OnReturnToLayout(frame); });
    // The compose commands share the mouse-drag composite's update handler.
    for (int id : {ID_COMPOSE_CUT_OUT_REGION, ID_COMPOSE_BACKGROUND})
        commands.setUpdate(id, enableWhen(OnUpdateCompositeCommands));
}
