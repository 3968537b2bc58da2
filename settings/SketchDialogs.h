// Pieces of the sketch family the programs' own variants reuse.
#pragma once

#include "SettingsDialogs.h"

// Runs a size dialog (resize, smooth shrink): it opens at the size in
// values[0] and values[1] (the picture's, as the command sets them), runs in
// values.mode and after OK hands back results(dialog).
template <class Dialog, class Results>
void registerSizeDialog(const char* className, Results results)
{
    registerSettingsDialog(className, [results](DialogValues& values) {
        Dialog dialog;
        dialog.m_nMode = values.mode;
        dialog.m_nWidth = values.at(0, 0);
        dialog.m_nHeight = values.at(1, 0);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        values.values = results(dialog);
        return true;
    });
}
