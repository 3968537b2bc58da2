// CResizeDlg: the new size of the picture in pixels, optionally in the
// picture's proportion, and the interpolation (0 nearest neighbour, 1
// bilinear). Mode 0 resizes; mode 1 ("綺麗に縮小") only shrinks and has no
// interpolation choice. The opener sets m_nWidth and m_nHeight to the
// picture's size; after OK it hands them back as values().
#pragma once

#include "KernelValues.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class SizeBoxes;

class CResizeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CResizeDlg(QWidget* parent = nullptr);

    int exec() override;
    void accept() override;

    int m_nMode = 0;
    QLabel* m_labelInterpolation = nullptr;     // 1048
    QComboBox* m_comboInterpolation = nullptr;  // 1214
    int m_nHeight = 0;
    int m_nWidth = 0;
    int m_nInterpolation = -1;
    ResizeValues values() const { return {.width = m_nWidth, .height = m_nHeight, .interpolation = m_nInterpolation}; }
    SizeBoxes* m_sizes = nullptr;  // 1218, 1219 and 1192

    void OnAdvice();

private:
    void OnInitDialog();
    QPushButton* ok_ = nullptr;
};
