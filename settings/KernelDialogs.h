// Pieces the kernel dialogs share.
#pragma once

#include <span>

class QButtonGroup;
class QWidget;

// A radio button: its control id, its text and its place in dialog units.
struct RadioSpec {
    const char* id;
    const char* text;
    int x, y, width;
};

// The radio buttons on dialog in one exclusive group, button i with the id
// i, the group's checkedId; none is checked yet.
QButtonGroup* addRadioGroup(QWidget* dialog, std::span<const RadioSpec> radios);
