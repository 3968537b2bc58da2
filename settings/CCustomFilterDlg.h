// CCustomFilterDlg: an 11 x 11 kernel of integer weights typed into a grid
// (index 11 * row + column, row 0 the top row of the window on the screen)
// and a divisor. The preview reads the texts as typed on every repaint while
// "プレビュー" is ticked, each weight taken to its low 16 bits; OK checks
// them first (divisor 1 to 3200, weights -255 to 255) and stays open on a
// text it refuses. After OK the caller reads the record (values()).
#pragma once

#include "CPreviewFilterDlg.h"
#include "KernelValues.h"

#include <array>

class CCustomFilterDlg : public CPreviewFilterDlg {
    Q_OBJECT
public:
    static constexpr int kCells = CustomFilterValues::kCells;

    explicit CCustomFilterDlg(QWidget* parent = nullptr);

    QProgressBar* m_progress = nullptr;  // 1186, never shown
    QLineEdit* m_editDivisor = nullptr;  // 1182
    int m_nDivisor = 1;
    std::array<int, kCells> m_nWeight{};  // the identity: only the centre (60) is 1
    std::array<QLineEdit*, kCells> m_editWeight{};
    CustomFilterValues values() const { return {.weights = m_nWeight, .divisor = m_nDivisor}; }
    QCheckBox* m_chkPreview = nullptr;  // 1192

    // The area convolved with weights (each to its low 16 bits) over the
    // divisor, inside a white band of 5 pixels; false for a divisor of 0.
    static bool PreviewCustom(const PreviewPixels& src, PreviewPixels& dst, const std::array<int, kCells>& weights,
                              int divisor, QProgressBar* progress = nullptr);
    // The value a text starts with, as the system's atoi reads it: spaces,
    // a sign and digits; 0 where no digit follows; beyond the int range the
    // nearest end.
    static int leadingInt(const QString& text);

    // The identity kernel and divisor 1 in the edits.
    void OnReset();
    void accept() override;

protected:
    void OnInitDialog() override;
    bool RunPreview(const PreviewPixels& src, PreviewPixels& dst) override;
};
