#include "SettingsDialogs.h"

#include "CPreviewFilterDlg.h"

#include "ColourChooser.h"

namespace {

// The framework's colour dialog, opened full: values[0] is the COLORREF it
// starts from (red in the low byte) and, after OK, the one chosen.
bool runColourDialog(DialogValues& values)
{
    const long chosen = chooseColorRef(values.at(0, 0xFFFFFF), CPreviewFilterDlg::colourChooser());
    if (chosen < 0)
        return false;
    values.values = {static_cast<int>(chosen)};
    return true;
}

} // namespace

void registerSettingsDialogs()
{
    registerSettingsDialog("CColorDialog", runColourDialog);
    registerToneDialogs();
    registerArtDialogs();
    registerSprayDialogs();
    registerColourFilterDialogs();
    registerMosaicDialogs();
    registerKernelDialogs();
    registerPatternDialogs();
    registerLightDialogs();
    registerTextureDialogs();
    registerSketchDialogs();
}
