// Velloq's build of the painting dialog: a larger dialog with a larger
// preview, and a radius slider that keeps the user's brightness when it is let
// go, lowering it only when it no longer fits the new window.
#pragma once

#include "CPaintingDlg.h"

class VelloqPaintingDlg : public CPaintingDlg {
    Q_OBJECT
public:
    explicit VelloqPaintingDlg(QWidget* parent = nullptr);

protected:
    void OnRadiusReleased() override;
};
