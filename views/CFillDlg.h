// The fill / new-canvas dialog (template 132 "塗りつぶし"): the document keeps
// its values (FillDialogValues) for the whole run; this dialog edits them. Only
// the colour swatch and its button are visible: the width and height edits
// exist hidden and keep the values the document holds.
#pragma once

#include "DocumentUi.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class CFillDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFillDlg(FillDialogValues& values, QWidget* parent = nullptr);

    // Opens the colour dialog (full-open) on a colour; nothing when cancelled.
    // Tests replace it.
    static std::function<std::optional<int>(int colorRef)>& colorChooser();

    // カラー設定 (1057).
    void OnColorButton();
    void accept() override;

    QLineEdit* widthEdit() const { return m_wndWidth; }
    QLineEdit* heightEdit() const { return m_wndHeight; }
    QLabel* swatch() const { return m_wndSwatch; }

private:
    void OnInitDialog();
    // Values into the controls (false) or back with validation (true).
    bool DoDataExchange(bool save);
    void paintSwatch(int colorRef);

    FillDialogValues& values_;
    QLineEdit* m_wndWidth = nullptr;   // 1055
    QLineEdit* m_wndHeight = nullptr;  // 1056
    QLabel* m_wndSwatch = nullptr;     // 1058
    QPushButton* m_wndColorButton = nullptr;  // 1057
};

// Runs the dialog modally (no parent) on the values; true after OK.
bool runFillDialog(FillDialogValues& values);
