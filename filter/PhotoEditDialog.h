// CPhotoEditDialog: the one modal dialog of Velloq's photo edits. The mode (1
// to 46) picks the title, the slider rows with their labels, ranges and start
// positions, the fixed colours and the live preview.
//
// Three pictures side by side: the whole background plane scaled down (the
// overview "1048") with a red frame round the previewed area, that area of
// the background at 1:1 ("1063") and the same area after the effect at 1:1
// ("1064"). Pressing in the overview and dragging moves the area (the pointer
// marks its lower-left corner). Letting go of a slider, or clicking the check
// box, repaints all three.
//
// The preview works on the image itself: the command has made the background
// a copy of the display and zeroed the work plane; the preview's kernels read
// the background and write the display inside the previewed area only. The
// command puts the display back on Cancel.
#pragma once

#include <QDialog>
#include <QRect>

#include <vector>

class CFwImage;
namespace platform {
class DrawContext;
}
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QSlider;
struct PhotoEditValues;

class CPhotoEditDialog : public QDialog {
    Q_OBJECT
public:
    // image: the picture being edited, not owned; the commands pass no parent.
    CPhotoEditDialog(CFwImage* image, int mode, QWidget* parent = nullptr);
    ~CPhotoEditDialog() override;

    // OnInitDialog, then the modal loop.
    int exec() override;
    // Stores the six slider positions (the data exchange), then closes with OK.
    void accept() override;

    // The slider positions after OK (0 until then).
    int m_nMode = 0;
    CFwImage* m_pEditImage = nullptr;
    int m_nStrength = 0;   // top row "1066"
    int m_nEffect = 0;     // middle row "1067"
    int m_nPrecision = 0;  // bottom row "1068"
    int m_nRed = 0;        // "1073"
    int m_nGreen = 0;      // "1074"
    int m_nBlue = 0;       // "1075"
    // The light colour: fixed by the mode, or following the colour sliders
    // while they are shown. White until a mode sets it.
    int m_nLightRed = 255;
    int m_nLightGreen = 255;
    int m_nLightBlue = 255;
    // The attention colour, fixed by the mode.
    int m_nKeyRed = 0;
    int m_nKeyGreen = 0;
    int m_nKeyBlue = 0;
    int m_nPreviewX = 0;  // left column of the previewed area
    int m_nPreviewY = 0;  // lowest row of the area, counted from the bottom row
    double m_dOverviewScale = 0.0;
    double m_dMeanLuma = 0.0;    // mode 34: taken when the dialog opens
    double m_dMeanChroma = 0.0;
    bool m_bDragOverview = false;
    bool m_bDragMarker = false;
    QRect m_rcMarker;  // in the middle picture's coordinates

    // The members the commands read after OK, in the order of DialogValues:
    // strength, effect, precision, red, green, blue, the light colour and
    // the attention colour (red, green, blue each).
    std::vector<int> results() const;
    // The values the preview runs with: the sliders' live positions, the
    // colours and the means.
    PhotoEditValues liveValues() const;

    // The smaller of the two quotients overview size / image size.
    double GetOverviewScale() const;
    // The red frame's corners (left, top, right, bottom) in the overview.
    QRect previewFrame() const;
    // The area the preview works on: the lower-left pixel and the size of the
    // right picture.
    QRect previewArea() const;
    // Modes 5, 9 and 10: the preview runs only while the box is ticked.
    bool slowMode() const;

    // The three text lines of the slow modes, shown under the pictures.
    static const char* const kSlowModeLines[3];

protected:
    virtual void OnInitDialog();
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Row {
        QLabel* label;
        QSlider* slider;
        QLineEdit* echo;
    };
    class Picture;

    Row addRow(const char* labelId, const char* text, QRect labelRect, const char* sliderId, QRect sliderRect,
               const char* echoId, QRect echoRect);
    void showRow(const Row& row, bool shown);
    // The colour sliders store their positions in the light colour while
    // they are shown.
    void followColourSliders();
    void redrawRequest();
    void paintOverview(QPainter& painter);
    void paintBefore(QPainter& painter);
    void paintAfter(QPainter& painter);
    // The image's own rectangle drawing (DrawBackRect or DrawDispRect) of the
    // area from column x of stored row y, size as the picture control's.
    using DrawRect = void (CFwImage::*)(platform::DrawContext&, int, int, int, int);
    void drawArea(QPainter& painter, DrawRect draw, int x, int y, QSize size);
    void drawMarker(QPainter& painter) const;
    // Runs the mode's preview on the area; false for a mode without one.
    bool runPreview();

    Picture* overview_ = nullptr;
    Picture* before_ = nullptr;
    Picture* after_ = nullptr;
    Picture* keySwatch_ = nullptr;    // "1049"
    Picture* lightSwatch_ = nullptr;  // "1232"
    QCheckBox* check_ = nullptr;
    Row top_{}, middle_{}, bottom_{}, red_{}, green_{}, blue_{};
    QGroupBox* keyGroup_ = nullptr;
    QLabel* slowModeText_[3] = {};
    QLabel* rangeSmall_ = nullptr;
    QLabel* rangeLarge_ = nullptr;
    QSlider* range_ = nullptr;
    QPushButton* pickColour_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool captured_ = false;
};

// Registers the dialog as "CPhotoEditDialog" for the photo-edit commands: it
// runs on the current document's image in values.mode and hands back
// results() after OK.
void registerPhotoEditDialog();
