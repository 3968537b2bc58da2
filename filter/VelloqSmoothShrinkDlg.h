// Velloq's smooth-shrink dialog: the shared one with the group "無視する色"
// (sample and check box) and the advice button hidden, so the colour left out
// of the averaging is always white.
#pragma once

#include "CSmoothShrinkDlg.h"

namespace velloq {

class CSmoothShrinkDlg : public ::CSmoothShrinkDlg {
    Q_OBJECT
public:
    explicit CSmoothShrinkDlg(QWidget* parent = nullptr);
};

} // namespace velloq
