// CPreviewFilterDlg: the frame every effect settings dialog shares. An
// overview of the whole current picture (control "1064") with a red frame
// round the preview area, and the preview area itself ("1063") at 1:1 with
// the effect applied by the dialog's preview routine. Pressing in the overview
// and dragging moves the area (the pointer marks its lower-left corner); a
// slider recomputes when it is let go, radio buttons and check boxes at once.
// The dialog never changes the picture: it reads g_pDoc->m_pImage and draws
// into its own controls.
//
// A dialog derives from it, builds its controls in its constructor (placing
// the two statics with setUpStatics), sets its mode-dependent texts and values
// in OnInitDialog and gives its preview routine in RunPreview. The caller sets
// m_nMode, runs exec() and reads the dialog's public result members after OK.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QSize>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using BYTE = std::uint8_t;

class CFwImage;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

// The pixels of a preview area: rows top first (as the screen shows them),
// three bytes a pixel in blue, green, red order, no row padding.
struct PreviewPixels {
    int width = 0, height = 0;
    std::vector<BYTE> bgr;

    PreviewPixels() = default;
    PreviewPixels(int w, int h) : width(w), height(h), bgr(static_cast<std::size_t>(w) * h * 3) {}
    BYTE* row(int y) { return bgr.data() + static_cast<std::size_t>(y) * width * 3; }
    const BYTE* row(int y) const { return bgr.data() + static_cast<std::size_t>(y) * width * 3; }
};

class CPreviewFilterDlg : public QDialog {
    Q_OBJECT
public:
    // How the dialog previews.
    enum class Variant {
        Area,           // overview with the red frame, the area at 1:1
        WholeOverview,  // no area: the routine runs over the overview's thumbnail
        WholeOverviewOnly,  // as WholeOverview without drawing the thumbnail first
        None,           // neither overview nor preview
    };

    explicit CPreviewFilterDlg(QWidget* parent = nullptr);
    ~CPreviewFilterDlg() override;

    // OnInitDialog, then the modal loop.
    int exec() override;

    int m_nMode = 0;
    int m_nPreviewX = 0;  // left column of the area in picture pixels
    int m_nPreviewY = 0;  // lowest row of the area, counted from the bottom row

    // The two statics (null in the None variant).
    QWidget* overviewStatic() const { return overview_; }
    QWidget* previewStatic() const { return preview_; }
    // The overview scale: the smaller of the two quotients, as a float.
    float overviewScale() const;
    // The red frame in the overview's coordinates, clipped to the thumbnail.
    QRect redFrame() const;
    // The slow dialogs' box and the progress bar (null where there is none).
    QCheckBox* previewCheck() const { return check_; }
    QProgressBar* progressBar() const { return progress_; }
    // True while a drag in the overview is under way.
    bool dragging() const { return dragging_; }

    // Recomputes the preview soon, outside any paint, and repaints the
    // statics with the result. Calls in a row are computed once.
    void RedrawPreview();

    // Calls letGo whenever the mouse lets go of the slider: after dragging
    // the thumb and after a click in the groove (a page step). Keyboard and
    // wheel changes do not count.
    static void onLetGo(QSlider* slider, QObject* context, std::function<void()> letGo);

    // Test seam for the colour dialog: returns the chosen COLORREF or -1.
    static std::function<long(long initial)>& colourChooser();

protected:
    // Sets the preview area to the bottom-left corner; dialogs add their
    // mode-dependent set-up after calling it.
    virtual void OnInitDialog();
    // The preview routine for the current mode on src (the unprocessed area
    // or thumbnail); writes dst, of the same size. False: the area stays
    // unprocessed (a mode without a routine, an identity setting).
    virtual bool RunPreview(const PreviewPixels& src, PreviewPixels& dst);
    // The text a slider's edit box shows for a position.
    virtual QString sliderEchoText(const QSlider* slider, int position) const;

    // Places the statics: the overview at overviewAt with overviewSize, the
    // preview at previewAt with previewSize (ignored in the whole-overview
    // variants). Call once from the constructor.
    void setUpStatics(Variant variant, QRect overviewRect, QRect previewRect = QRect());
    // Moves the overview static (the whole-overview dialogs that give it the
    // picture's aspect ratio at a fixed point).
    void moveOverview(QRect rect);
    // No drag handlers (the dialogs whose area never moves).
    void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }
    // A slow dialog: check box "1192" "プレビュー"; the routine runs only
    // while it is ticked. ticked: its state after set-up.
    QCheckBox* addPreviewCheck(QRect rect, bool ticked);
    // A progress bar "1186" the routine may step (hidden unless shown).
    QProgressBar* addProgress(QRect rect);

    // No wait cursor during the computation.
    void setWaitCursor(bool shown) { waitCursor_ = shown; }
    // The controls EnableControls disables around the computation, in
    // order; empty: EnableControls is not used.
    void setEnableControls(std::vector<QWidget*> controls) { enableList_ = std::move(controls); }
    void EnableControls(bool enable);

    // A slider with its edit box: the edit follows the thumb, the preview is
    // recomputed when the slider is let go.
    QSlider* addSlider(const char* id, QRect rect, QLineEdit* echo);
    QLineEdit* addEdit(const char* id, QRect rect);
    // A radio button or check box that recomputes at once when clicked.
    void recomputeOnClick(QAbstractButton* button);
    // OK and Cancel at the given places.
    void addOkCancel(QRect ok, QRect cancel);

    // The colour button: opens the colour dialog with the profile's colour
    // ("color"/key, white by default); after OK writes it back, splits it into
    // the three bytes and recomputes. False when cancelled.
    bool chooseColour(const char* key, BYTE& red, BYTE& green, BYTE& blue);

    // The current picture (g_pDoc->m_pImage), or null.
    static CFwImage* currentImage();

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What a static shows: image at `at`, over the window colour.
    struct Shown {
        QPoint at;
        QImage image;
        QSize size;
    };
    void paintOverview(QWidget* target);
    void paintShown(QWidget* target);
    // The preview area or the whole-overview result. inPaint: computed
    // inside a paint, where nothing may repaint another widget at once (the
    // progress bar keeps its value but is not redrawn, the controls stay).
    Shown previewShown(QSize size, bool inPaint);
    Shown wholeOverviewShown(QSize size, bool inPaint);
    Shown shownFor(QWidget* target, bool inPaint);
    // Runs the routine on src under the wait cursor and EnableControls;
    // false when it left src as it is.
    bool compute(const PreviewPixels& src, PreviewPixels& dst, bool inPaint);
    bool previewAllowed() const;
    void moveArea(QPoint inOverview);
    void refresh();
    void endDrag();
    void keepOkCancelOnTheirRow();

    Variant variant_ = Variant::Area;
    QWidget* overview_ = nullptr;
    QWidget* preview_ = nullptr;
    QCheckBox* check_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::vector<QWidget*> enableList_;
    std::vector<std::pair<QSlider*, QLineEdit*>> echoes_;  // addSlider's pairs
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool okCancelRow_ = false;  // the template puts them on one row
    bool dragEnabled_ = true;
    bool waitCursor_ = true;
    bool dragging_ = false;
    QPointer<QWidget> focusBeforeDisable_;
    // The result the last refresh computed, shown by the next paint.
    Shown computed_;
    bool computedFresh_ = false;
    bool refreshQueued_ = false;
};

// Draws the black frame of a static (its outermost pixels) over the window
// colour; what the static shows is drawn over it.
void paintBlackFrame(QPainter& painter, const QWidget& target);

// Converts between a QImage (RGB32) and preview pixels.
PreviewPixels previewPixelsFrom(const QImage& image);
QImage imageFrom(const PreviewPixels& pixels);
