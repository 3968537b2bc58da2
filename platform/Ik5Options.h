// The option dialogs that picture saves ask before writing: the image core
// reaches them only through this interface, which the programs implement with
// their dialogs and tests with fakes. Each ask returns the dialog's members
// after OK, or nothing when the dialog was cancelled.
#pragma once

#include <optional>

namespace platform {

struct JpegSaveChoice {
    int quality = 0;     // slider position 0..100
    int progressive = 0; // check box state (1 = ticked)
};

class SaveOptionsUi {
public:
    virtual ~SaveOptionsUi();
    virtual std::optional<JpegSaveChoice> askJpegOptions() = 0;
    // The interlace check box state (1 = ticked).
    virtual std::optional<int> askPngOptions() = 0;
    // The compression radio index: -1 none selected, 0 none, 1 PackBits.
    virtual std::optional<int> askTiffOptions() = 0;
};

// The installed dialogs; without any, every dialog counts as cancelled.
SaveOptionsUi& saveOptionsUi();
// Installs dialogs (nullptr: none). The caller keeps ownership.
void setSaveOptionsUi(SaveOptionsUi* ui);

} // namespace platform
