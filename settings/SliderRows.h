// A labelled slider row of the pattern family's dialogs: a static text, the
// slider and its read-only, right-aligned echo box, each with its control id.
#pragma once

#include "CPreviewFilterDlg.h"

#include <QRect>

class QLabel;

struct SliderRow {
    QLabel* label = nullptr;
    QSlider* slider = nullptr;
    QLineEdit* edit = nullptr;
    void setVisible(bool visible) const;
};

// The ids and places (dialog units) of one row; labelId may be null.
struct SliderRowSpec {
    const char* labelId;
    const char* text;
    QRect labelAt;
    const char* sliderId;
    QRect sliderAt;
    const char* editId;
    QRect editAt;
};

class SliderRowsDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    using CPreviewFilterDlg::CPreviewFilterDlg;

protected:
    SliderRow addSliderRow(const SliderRowSpec& desc);
    // The OK (id "1") or Cancel (id "2") button made by addOkCancel.
    QWidget* button(const char* id) const;
};
