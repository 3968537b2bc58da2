#include "VelloqSmoothShrinkDlg.h"

#include "VelloqSettingsDialogs.h"

#include "SketchDialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include <vector>

namespace velloq {

CSmoothShrinkDlg::CSmoothShrinkDlg(QWidget* parent) : ::CSmoothShrinkDlg(parent)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_groupIgnore, m_wndColorSample, m_pIgnoreColor, m_buttonAdvice})
        w->hide();
}

} // namespace velloq

void registerVelloqSmoothShrinkDialog()
{
    registerSizeDialog<velloq::CSmoothShrinkDlg>("CSmoothShrinkDlg", [](const velloq::CSmoothShrinkDlg& d) {
        return std::vector<int>{d.m_nWidth, d.m_nHeight, static_cast<int>(d.m_crIgnore)};
    });
}
