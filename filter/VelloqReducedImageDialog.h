// Velloq's build of the dialog the reduced-image commands open (resource 199):
// it asks for the fraction the picture is reduced to, 2 to 30, shown as
// "<n>分の１", starting at 10 and stored nowhere. Its caption follows the mode.
#pragma once

#include <QDialog>

class QLineEdit;
class QSlider;

namespace velloq {

class CPointSensitivityDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPointSensitivityDlg(QWidget* parent = nullptr);

    int m_nMode = 0;
    // The slider position after OK; 0 until then.
    int m_nValue = 0;

    QLineEdit* m_wndValueEdit = nullptr; // control 1055
    QSlider* m_wndSlider = nullptr;      // control 1066

    int exec() override;
    void accept() override;

private:
    void OnInitDialog();
    // The edit follows the slider.
    void OnDivisorCustomDraw();
};

} // namespace velloq

// Registers it over the shared dialog of the same class name.
void registerVelloqReducedImageDialog();
