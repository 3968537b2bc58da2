// CShapePropertiesDlg: the modal dialog "図形のプロパティ" for one shape of the
// layout document: its name, shown flag, draw-points flag, fill colour,
// gradient form, gradient colours and bar flag, and the canvas's transparency.
//
// The dialog only shows and edits its public members; the caller fills them
// before DoModal and takes them back after IDOK (OnShapeProperties below does
// both for the shape of the selected list row). Of the controls only the
// transparency and the fill colour are shown; the hidden ones still take part
// in the exchange and in enabling, so their members pass through unchanged.
// Controls carry their resource id as object name.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include <cstdint>

class CMainFrame;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QSlider;
class ShapeModel;

class CShapePropertiesDlg : public QDialog {
    Q_OBJECT
public:
    using BYTE = std::uint8_t;
    enum { IDOK = 1, IDCANCEL = 2 };
    // The most bytes (UTF-8) a name may have when the dialog closes with OK.
    static constexpr int kNameLimit = 40;

    CShapePropertiesDlg();

    // Runs the dialog modally: IDOK or IDCANCEL.
    int DoModal();

    // Colours: the caller sets them all before DoModal.
    BYTE m_fillRed = 0, m_fillGreen = 0, m_fillBlue = 0;
    BYTE m_gradRed[3] = {}, m_gradGreen[3] = {}, m_gradBlue[3] = {};

    QLineEdit* m_editOpacity = nullptr;          // 1056
    QSlider* m_sliderOpacity = nullptr;          // 1066
    QFrame* m_wndGradColor3 = nullptr;           // 1052
    QFrame* m_wndGradColor2 = nullptr;           // 1051
    QFrame* m_wndGradColor1 = nullptr;           // 1050
    QFrame* m_wndGradientBar = nullptr;          // 1049
    QComboBox* m_comboGradientShape = nullptr;   // 1214
    QLineEdit* m_editName = nullptr;             // 1055
    QFrame* m_wndFillColor = nullptr;            // 1048

    QString m_strName;
    int m_bShowShape = 0;         // check box 1192
    int m_nGradientShape = -1;    // combo 1214: 0 plain fill, 1 to 3 the gradient forms
    int m_bShowGradientBar = 0;   // check box 1222
    int m_bDrawPoints = 0;        // check box 1264
    int m_nOpacity = 0;           // slider 1066: the canvas's opacity x 100

    // save false: members into the controls; true: controls into the members,
    // false (members untouched) when the name is too long.
    bool DoDataExchange(bool save);
    void OnInitDialog();
    void OnSelchangeGradientShape();
    void OnChangeFillColor();
    void OnChangeGradColor1() { changeGradColor(0); }
    void OnChangeGradColor2() { changeGradColor(1); }
    void OnChangeGradColor3() { changeGradColor(2); }
    void OnCustomDrawSlider();

    // What swatch `id` (1048 to 1052) shows, the size of its control; the
    // pixels left transparent are not painted.
    QImage swatchImage(int id) const;
    // The gradient bar preview of a w x h control: rows 1 to h - 3, from c0 at
    // the left through c1 at the middle to c2.
    static QImage gradientBarImage(int w, int h, QColor c0, QColor c1, QColor c2);

public slots:
    void accept() override;

private:
    void changeGradColor(int point);
    QColor gradColor(int point) const;

    QCheckBox* m_checkShow = nullptr;      // 1192
    QCheckBox* m_checkBar = nullptr;       // 1222
    QCheckBox* m_checkPoints = nullptr;    // 1264
    QPushButton* m_btnFill = nullptr;      // 1057
    QPushButton* m_btnGrad[3] = {};        // 1072, 1073, 1074
};

// The properties of the shape of the selected list row (list double-click and
// command ID_SHAPE_PROPERTIES): fills the dialog from the document, and on OK
// writes the members back, rebuilds the row and re-renders. Nothing while busy
// or without a selected row.
void OnShapeProperties(ShapeModel& model);
// Command ID_SHAPE_PROPERTIES and the double-click of list box 1199 on
// Plakett's frame.
void registerShapePropertiesCommand(CMainFrame& frame);
