// Pieces of the sketch family the programs' own variants reuse.
#pragma once

#include "SettingsDialogs.h"

#include <utility>

// Runs a size dialog (resize, smooth shrink): it opens at the size its
// record holds (the picture's, as the command sets it), runs in values.mode
// and after OK hands back its record (values()).
template <class Dialog>
void registerSizeDialog(const char* className)
{
    registerSettingsDialog(className, [](DialogValues& values) {
        using Record = decltype(std::declval<const Dialog&>().values());
        Dialog dialog;
        dialog.m_nMode = values.mode;
        const Record start = readRecord(values, Record{});
        dialog.m_nWidth = start.width;
        dialog.m_nHeight = start.height;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        writeRecord(dialog.values(), values);
        return true;
    });
}
