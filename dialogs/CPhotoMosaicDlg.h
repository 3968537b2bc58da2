// CPhotoMosaicDlg (フォトモザイク設定): the photo mosaic's sizes, colour
// correction, tile choice and counts. The caller fills the members (and the
// frame names, oldest first), runs exec() and reads the members back after
// OK. Editing one size of a pair with 縦横比を保つ ticked writes the other
// from the picture's aspect; the total of tiles follows every size edit.
// OK refuses a size out of its range with the usual message and keeps the
// dialog open.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSlider;

class CPhotoMosaicDlg : public QDialog {
    Q_OBJECT
public:
    CPhotoMosaicDlg();

    int m_nSourceWidth = 0, m_nSourceHeight = 0;  // the background picture
    int m_nMosaicWidth = 0, m_nMosaicHeight = 0;  // 500 to 10000
    int m_bKeepMosaicAspect = 0;
    int m_nFrameWidth = 0, m_nFrameHeight = 0;    // the frame picture
    int m_nTileWidth = 0, m_nTileHeight = 0;      // 10 to 500
    int m_bKeepTileAspect = 0;
    int m_bCorrectFrames = 0, m_nFrameCorrection = 0;
    int m_bCorrectBackground = 0, m_nBackgroundCorrection = 0;
    int m_nSelectMethod = -1;  // 0 最適画像, 1 リスト順全範囲, 2 リスト順繰返し
    int m_nScatter = 0;        // 1 to 100
    int m_nRedWeight = 0, m_nGreenWeight = 0, m_nBlueWeight = 0;
    int m_nUsableFrames = 0;
    int m_nInitialRow = -1;    // the 初期画像 row selected
    QStringList m_frameNames;  // oldest first; the list shows them newest first

    int exec() override;
    void accept() override;

    // Edit-change handlers of the four size edits.
    void OnChangeMosaicWidth();
    void OnChangeMosaicHeight();
    void OnChangeTileWidth();
    void OnChangeTileHeight();
    // A click on one of the method buttons.
    void OnSelectMethod();
    void OnCorrectFrames();
    void OnCorrectBackground();

    // The C library's text-to-integer rules on at most the first 10
    // characters: leading blanks, a sign, digits up to the first other one.
    static int TextToInt(const QString& text);

private:
    void OnInitDialog();
    QLineEdit* addEdit(const char* id, bool readOnly);
    QSlider* addSlider(const char* id, QLineEdit* shows);
    // One size edit changed: `changed` within the pair (`other` its partner),
    // `source` / `sourceOther` the picture's sizes in the same roles.
    void onSizeChanged(bool& guard, QLineEdit* changed, QLineEdit* other, QLineEdit* source,
                       QLineEdit* sourceOther, QCheckBox* keep);
    void showTotal();
    void applyMethodRules(bool suppressMessage);

    QLineEdit *m_editSourceW, *m_editSourceH, *m_editMosaicW, *m_editMosaicH;
    QLineEdit *m_editFrameW, *m_editFrameH, *m_editTileW, *m_editTileH;
    QLineEdit *m_editFrameCorr, *m_editBackCorr, *m_editScatter, *m_editRed, *m_editGreen, *m_editBlue;
    QLineEdit *m_editUsable, *m_editTotal;
    QCheckBox *m_checkKeepMosaic, *m_checkKeepTile, *m_checkFrames, *m_checkBackground;
    QSlider *m_sliderFrameCorr, *m_sliderBackCorr, *m_sliderScatter, *m_sliderRed, *m_sliderGreen, *m_sliderBlue;
    QRadioButton* m_radio[3];
    QButtonGroup* m_methods;
    QListWidget* m_list;
    bool m_bMosaicGuard = false, m_bTileGuard = false;
    // The method rules' message stays away until the dialog is open.
    bool m_bSuppressMethodMessage = true;
};
