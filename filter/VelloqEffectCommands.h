// Velloq's build of the shared effect commands: its own literals for invert
// and greyscale, the update handler also serving Velloq's own commands, and
// the place where Velloq's step-file writer plugs in.
#pragma once

#include "EffectRunner.h"

#include <string>
#include <vector>

class VelloqEffectProgram : public EffectProgram {
public:
    // The shared rows, with fill (ID_COLOR_FILL) bound to a handler that does
    // nothing, then 斜め組織 (ID_MOSAIC_WEAVE_DIAGONAL), the commands
    // ID_SAND_ILLUSTRATION to ID_VELLOQ_FILL_COLOR (VelloqDormantCommands.h)
    // and the photo edits (PhotoEditCommands.h).
    const std::vector<EffectCommand>& commands() const override;
    std::string nameOf(const EffectCommand& row) const override;
    // Velloq's gyotaku and photo-edit commands, and the over-plane reset of
    // its menu.
    std::vector<int> ownUpdateIds() const override;
    // Velloq's own step writer (velloqRecordStep): the same file written
    // without deleting an older one first; the progress bar stays for the
    // view's next repaint to hide, and is ended here when the step failed.
    bool recordStep(CDextrelDoc& doc, const std::string& name) const override;
};

// Installs Velloq's effect program (start-up).
void installVelloqEffectCommands();

// The document's effect commands on Velloq's main menu: the submenu path
// under 編集, the command id and the item text, in menu order (id 0 is a
// separator; ID_OVER_RESET, under 色補正, has an empty caption).
struct VelloqMenuItem {
    std::vector<std::string> path;
    int id = 0;
    std::string text;
};
const std::vector<VelloqMenuItem>& velloqEffectMenuItems();
