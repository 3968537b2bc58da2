/*
 * Derives from the shared smooth-shrink dialog and only hides widgets once the base constructor
 * has built them; registerSizeDialog installs it under the shared class name.
 */
#include "VelloqSmoothShrinkDlg.h"

#include "VelloqSettingsDialogs.h"

#include "SketchDialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace velloq {

CSmoothShrinkDlg::CSmoothShrinkDlg(QWidget* parent) : ::CSmoothShrinkDlg(parent)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_groupIgnore, m_wndColorSample, m_pIgnoreColor, m_buttonAdvice})
        w->hide();
}

} // namespace velloq

void registerVelloqSmoothShrinkDialog()
{
    registerSizeDialog<velloq::CSmoothShrinkDlg>("CSmoothShrinkDlg");
}
