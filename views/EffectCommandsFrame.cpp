/*
 * Keeps a registry of settings-dialog runners keyed by class name, reaches them and the main view
 * through FrameEffectUi, and turns each row of the installed effect program into a command of the
 * frame's table. registerEffectCommands installs the single g_frameUi before it fills the table.
 * The handlers and update handlers read g_pDoc only when they run, so they can be registered
 * before any document exists. Runners have to be registered before
 * requireRegisteredSettingsDialogs or runSettingsDialog looks them up.
 */
#include "EffectCommandsFrame.h"

#include "CDextrelDoc.h"
#include "CDextrelView.h"
#include "CommandTable.h"

#include <map>
#include <set>
#include <stdexcept>

namespace {

// A function-local static is built on first use, so a registerSettingsDialog call made during
// another file's static initialisation still finds the map constructed.
std::map<std::string, SettingsDialogRun>& dialogs()
{
    static std::map<std::string, SettingsDialogRun> registered;
    return registered;
}

// The one FrameEffectUi; it holds no state, and registerEffectCommands hands its address to
// setEffectUi.
FrameEffectUi g_frameUi;

} // namespace

void registerSettingsDialog(const std::string& className, SettingsDialogRun run)
{
    // operator[] replaces an earlier runner of the same name. An empty function keeps the name in
    // the map, but both lists below treat it as unregistered.
    dialogs()[className] = std::move(run);
}

std::vector<std::string> registeredSettingsDialogs()
{
    std::vector<std::string> names;
    for (const auto& [name, run] : dialogs())
        if (run)
            names.push_back(name);
    return names;
}

std::vector<std::string> unregisteredSettingsDialogs()
{
    // The set removes duplicates and sorts. For example, rows naming unregistered "B", "A", "B"
    // give {"A", "B"}.
    std::set<std::string> missing;
    for (const EffectCommand& row : effectProgram().commands()) {
        // A row without a settings dialog has a null className, and it needs nothing registered.
        if (!row.dialog.className)
            continue;
        const auto it = dialogs().find(row.dialog.className);
        if (it == dialogs().end() || !it->second)
            missing.insert(row.dialog.className);
    }
    return {missing.begin(), missing.end()};
}

void requireRegisteredSettingsDialogs()
{
    const std::vector<std::string> missing = unregisteredSettingsDialogs();
    if (missing.empty())
        return;
    std::string names;
    for (const std::string& name : missing)
        names += (names.empty() ? "" : ", ") + name;
    throw std::logic_error("effect rows name settings dialogs nobody registered: " + names);
}

bool FrameEffectUi::runSettingsDialog(const EffectDialogSpec& dialog, DialogValues& values)
{
    // A row without a dialog returns false without looking in the registry.
    if (!dialog.className)
        return false;
    const auto it = dialogs().find(dialog.className);
    if (it == dialogs().end() || !it->second)
        throw std::logic_error(std::string("settings dialog not registered: ") + dialog.className);
    return it->second(values);
}

void FrameEffectUi::showDisplayMode(int mode)
{
    if (!g_pView)
        return;
    // The picture keeps its size here, so only the image rectangle is repainted. refit below
    // recomputes the fit zoom first and then invalidates the whole view.
    g_pView->m_nDisplayMode = mode;
    g_pView->InvalidateRect(g_pView->GetImageRect(), true);
}

void FrameEffectUi::refit(int mode)
{
    if (!g_pView)
        return;
    g_pView->UpdateFitZoom();
    g_pView->m_nDisplayMode = mode;
    g_pView->Invalidate(true);
    g_pView->UpdateScrollSizes();
}

bool FrameEffectUi::fitMode()
{
    return g_pView && g_pView->m_bFit;
}

float FrameEffectUi::zoom()
{
    return g_pView ? g_pView->m_fZoom : 1.0f;
}

void FrameEffectUi::setActualSize()
{
    if (!g_pView)
        return;
    // The fit setting is not written to the profile here.
    g_pView->m_bFit = 0;
    g_pView->m_fZoom = 1.0f;
    g_pView->UpdateScrollSizes();
    g_pView->Invalidate(true);
}

void registerEffectCommands(platform::CommandTable& commands)
{
    setEffectUi(&g_frameUi);
    const EffectProgram& program = effectProgram();
    for (const EffectCommand& row : program.commands()) {
        // A command is added only when the table lacks it and the row has a name. The handler is
        // set either way, replacing any earlier one.
        if (!commands.action(row.id) && *row.name)
            commands.add(row.id, QString::fromStdString(program.nameOf(row)));
        commands.setHandler(row.id, [id = row.id] {
            if (g_pDoc)
                runEffectCommand(*g_pDoc, id);
        });
    }
    // One update rule serves both id lists: the command is disabled without a document, otherwise
    // the document decides.
    auto update = [](platform::CmdUI& ui) { ui.Enable(g_pDoc && g_pDoc->OnUpdateEffectCommand()); };
    for (int id : effectUpdateIds())
        commands.setUpdate(id, update);
    for (int id : program.ownUpdateIds())
        commands.setUpdate(id, update);
}
