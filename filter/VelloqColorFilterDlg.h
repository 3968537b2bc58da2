// Velloq's build of the two-colour filter dialog: mode 1 is captioned
// "二色化" and the colours default to Velloq's own while their profile keys are
// absent. Everything else (controls, previews, colour buttons) is shared.
#pragma once

#include "CColorFilterDlg.h"

namespace velloq {

class CColorFilterDlg final : public ::CColorFilterDlg {
public:
    using ::CColorFilterDlg::CColorFilterDlg;

protected:
    void OnInitDialog() override;
};

} // namespace velloq
