// The picture-save option dialogs and the open-mask dialog. Each control's
// object name is its resource id ("1066"), so tests and callers find it.
#pragma once

#include "Ik5Options.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSlider;

// "Jpeg形式で保存": quality slider 0..100 starting at 75, progressive box.
class CJpegOptionsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CJpegOptionsDlg(QWidget* parent = nullptr);
    ~CJpegOptionsDlg() override;
    void accept() override;

    int m_quality = 0;
    int m_progressive = 0;

private:
    QSlider* slider_;
    QLineEdit* edit_;
    QCheckBox* progressive_;
};

// "PNG形式で保存": interlace box, unchecked.
class CPngOptionsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPngOptionsDlg(QWidget* parent = nullptr);
    void accept() override;

    int m_interlace = 0;

private:
    QCheckBox* interlace_;
};

// Radio group whose selection is an index (-1: none selected).
class RadioIndexDialog : public QDialog {
    Q_OBJECT
protected:
    RadioIndexDialog(const QString& title, const QString& group, const QStringList& labels, QWidget* parent);
    int checkedIndex() const;
    void select(int index);
    QButtonGroup* buttons_;
};

// "TIFF形式で保存": no radio button selected when it opens.
class CTiffOptionsDlg : public RadioIndexDialog {
    Q_OBJECT
public:
    explicit CTiffOptionsDlg(QWidget* parent = nullptr);
    void accept() override;

    int m_compression = -1;
};

// "マスクを開く": 0 new mask, 1 keep the lighter, 2 keep the darker.
class COpenMaskDlg : public RadioIndexDialog {
    Q_OBJECT
public:
    explicit COpenMaskDlg(QWidget* parent = nullptr);
    void accept() override;

    int m_combineMode = -1;
};

// The save-option dialogs for the image class's saves, run modally.
class QtSaveOptionsUi : public platform::SaveOptionsUi {
public:
    explicit QtSaveOptionsUi(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<platform::JpegSaveChoice> askJpegOptions() override;
    std::optional<int> askPngOptions() override;
    std::optional<int> askTiffOptions() override;

private:
    QWidget* parent_;
};
