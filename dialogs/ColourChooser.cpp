/*
 * Opens Qt's colour dialog preset from a COLORREF and returns the chosen colour as a COLORREF, or
 * -1 when cancelled. A non-empty standIn answers in the dialog's place.
 */
#include "ColourChooser.h"

#include "ColorRef.h"

#include <QColorDialog>

long chooseColorRef(long initial, const std::function<long(long)>& standIn)
{
    if (standIn)
        return standIn(initial);
    // Red, green and blue are taken from the value's low bits through the ColorRef helpers.
    const auto bits = static_cast<std::uint32_t>(initial);
    QColorDialog dialog(QColor(platform::redOf(bits), platform::greenOf(bits), platform::blueOf(bits)));
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    const QColor c = dialog.selectedColor();
    return static_cast<long>(platform::colorRef(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                                                static_cast<unsigned>(c.blue())));
}
