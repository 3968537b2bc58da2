// Velloq's spray dialog: the shared one, except that mode 0 (均等) opens
// with the caption "スプレー（均等）" and the radius at 10; the radius last used
// by the region spray ("spray" / "delta") is not offered.
#pragma once

#include "CSprayDlg.h"

class VelloqSprayDlg final : public CSprayDlg {
    Q_OBJECT
public:
    using CSprayDlg::CSprayDlg;

protected:
    void OnInitDialog() override;
};
