// The point-add sensitivity dialog (resource 199) and its command
// ID_POINT_ADD_SENSITIVITY.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QSlider;

// What the two programs' versions of the dialog differ in.
struct PointSensitivityLook {
    QString caption;
    int maximum = 20;          // the slider runs from 1 to this
    QString leftLabel;         // above the slider's left end (may be empty)
    QString rightLabel;        // above its right end (may be empty)
    QString topLabel;          // one label above the whole slider (may be empty)
    bool automaticTicks = true;

    static PointSensitivityLook layoutProgram();
    static PointSensitivityLook cutoutProgram();
};

class CPointSensitivityDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPointSensitivityDlg(const PointSensitivityLook& look = PointSensitivityLook::layoutProgram(),
                                  QWidget* parent = nullptr);

    // The slider position after OK; 0 until then.
    int m_nValue = 0;

    QLineEdit* m_wndValueEdit = nullptr; // control 1055
    QSlider* m_wndSlider = nullptr;      // control 1066

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs once, before the dialog first shows: the slider gets its range and
    // the profile's position.
    void OnInitDialog();
    // Each time the slider paints or moves: the edit shows the position
    // followed by "ピクセル" and the position is written to the profile, so
    // that the profile holds what was last shown even when the dialog is
    // cancelled.
    void OnCustomDrawSlider();

    int maximum_;
    bool initialised_ = false;
};

// Command ID_POINT_ADD_SENSITIVITY: runs the dialog modally (no parent window);
// after OK the document's sensitivity limitDistance takes the dialog's value,
// after cancel it stays as it was. True after OK.
bool OnPointSensitivity(int& limitDistance, const PointSensitivityLook& look = PointSensitivityLook::layoutProgram());
