// CSmoothShrinkDlg: the smaller size of the smooth shrink and the colour it
// leaves out of its averaging. The overview chooses the part of the picture
// the preview static shows unprocessed at 1:1; while "指定色を無視する" is
// ticked, a press on the picture there and a release inside the static pick
// the colour under the pointer. OK waits until both typed sides are below
// the picture's. The opener sets m_nWidth and m_nHeight to the picture's
// size; after OK it hands back m_nWidth, m_nHeight and m_crIgnore (white
// unless a colour was picked, ticked or not) as values().
#pragma once

#include "CPreviewFilterDlg.h"
#include "KernelValues.h"

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QPushButton;
class SizeBoxes;

class CSmoothShrinkDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    explicit CSmoothShrinkDlg(QWidget* parent = nullptr);

    std::uint32_t m_crIgnore = 0xFFFFFF;  // COLORREF: red in the low byte
    QWidget* m_wndColorSample = nullptr;   // 1221
    int m_nHeight = 0;
    int m_nWidth = 0;
    SmoothShrinkValues values() const
    {
        return {.width = m_nWidth, .height = m_nHeight, .ignoreColour = static_cast<int>(m_crIgnore)};
    }
    SizeBoxes* m_sizes = nullptr;          // 1218, 1219 and 1192
    QCheckBox* m_pIgnoreColor = nullptr;   // 1222
    QGroupBox* m_groupIgnore = nullptr;    // "無視する色"
    QPushButton* m_buttonAdvice = nullptr; // 1057

    void OnAdvice();
    void accept() override;

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* ok_ = nullptr;
    bool pressedInPreview_ = false;
};
