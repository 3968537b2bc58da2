// CColorAdjustDlg: the three-slider colour adjustments: colour balance (mode
// 1), cyan-magenta-yellow (2), hue, saturation and brightness (3), average
// colour (4), gamma in tenths (5), and the one-row brightness (6) and
// vividness (7) forms of mode 3. After OK the caller reads values(), the
// positions of the three sliders.
#pragma once

#include "CPreviewFilterDlg.h"

#include "ColourValues.h"

#include <QString>

class QLabel;
class QPushButton;

class CColorAdjustDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CColorAdjustDlg(QWidget* parent = nullptr);

    QString m_strValue;  // the last echo as a plain number
    QPushButton *m_btnExtend3 = nullptr, *m_btnExtend2 = nullptr, *m_btnExtend1 = nullptr;
    QPushButton *m_btnDetail3 = nullptr, *m_btnDetail2 = nullptr, *m_btnDetail1 = nullptr;
    QLabel *m_staticRange3 = nullptr, *m_staticRange2 = nullptr, *m_staticRange1 = nullptr;
    QLabel *m_staticLabel1 = nullptr, *m_staticLabel3 = nullptr, *m_staticLabel2 = nullptr;
    QLineEdit *m_edit3 = nullptr, *m_edit2 = nullptr, *m_edit1 = nullptr;
    QSlider *m_slider3 = nullptr, *m_slider2 = nullptr, *m_slider1 = nullptr;
    QPushButton* m_btnReset = nullptr;  // 1072, hidden in this build
    int m_nValue1 = 0, m_nValue2 = 0, m_nValue3 = 0;

    ColourAdjustValues values() const { return {.value1 = m_nValue1, .value2 = m_nValue2, .value3 = m_nValue3}; }

    // "( 入力範囲 min～max )" into label.
    static void FormatInputRange(QLabel* label, int minimum, int maximum);

    // The preview of mode with the positions p1 to p3 on src; false where
    // the mode has no routine.
    static bool AdjustArea(int mode, int p1, int p2, int p3, const PreviewPixels& src, PreviewPixels& dst);

    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
    QString sliderEchoText(const QSlider* slider, int position) const override;

private:
    void OnReset();
    void OnDetail(int row);
    void OnExtend(int row);
    void refillRanges();

    // The rows' controls, first row first.
    QSlider* slider(int row) const;
    QLabel* rangeLabel(int row) const;
    QPushButton* detailButton(int row) const;
    QPushButton* extendButton(int row) const;
};
