// The effect commands on the main frame: the frame's command table gets one
// handler per row of the program's effect table and the shared update
// handler; the runner reaches the main view and the settings dialogs here.
#pragma once

#include "EffectRunner.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class CommandTable;
}

// A settings dialog as the dialogs register it: runs modally in values.mode,
// true after OK with its members in values.
using SettingsDialogRun = std::function<bool(DialogValues& values)>;
// Registers (or replaces) the dialog class's runner.
void registerSettingsDialog(const std::string& className, SettingsDialogRun run);
// The class names registered so far, in name order.
std::vector<std::string> registeredSettingsDialogs();
// The dialog class names that rows of the installed program's table name but
// nobody registered, in name order.
std::vector<std::string> unregisteredSettingsDialogs();
// Throws std::logic_error naming them when there are any: a program checks
// its table once its frame has registered every dialog, so that a misspelt
// or forgotten dialog stops the start instead of reading as a Cancel.
void requireRegisteredSettingsDialogs();

// The runner's windows: the main view through g_pView, the registered dialogs.
// A dialog class nobody registered throws std::logic_error; it never counts
// as cancelled.
class FrameEffectUi final : public EffectUi {
public:
    bool runSettingsDialog(const EffectDialogSpec& dialog, DialogValues& values) override;
    void showDisplayMode(int mode) override;
    void refit(int mode) override;
    bool fitMode() override;
    float zoom() override;
    void setActualSize() override;
};

// Installs the frame's EffectUi and adds the effect commands of the installed
// EffectProgram to the table.
void registerEffectCommands(platform::CommandTable& commands);
