#include "SettingsDialogs.h"

#include "CPreviewFilterDlg.h"

#include <QColorDialog>

namespace {

// The framework's colour dialog, opened full: values[0] is the COLORREF it
// starts from (red in the low byte) and, after OK, the one chosen.
bool runColourDialog(DialogValues& values)
{
    const long initial = values.at(0, 0xFFFFFF);
    long chosen = -1;
    if (CPreviewFilterDlg::colourChooser()) {
        chosen = CPreviewFilterDlg::colourChooser()(initial);
    } else {
        QColorDialog dialog(QColor(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                                   static_cast<int>((initial >> 16) & 0xFF)));
        if (dialog.exec() == QDialog::Accepted) {
            const QColor c = dialog.selectedColor();
            chosen = c.red() | (c.green() << 8) | (c.blue() << 16);
        }
    }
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
