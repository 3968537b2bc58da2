// CDextrelView: the main view of each program. A scrolling view that paints
// the document's current image on a grey ground, fitted to the window or at a
// free zoom, showing the composed display or (in composite mode) one plane.
//
// Drawing goes through a screen surface: a QImage of the viewport's size.
// Invalidated parts are repainted into the surface by OnDraw and then blitted;
// drawing outside a repaint (rubber lines in XOR, handles) paints into the
// surface through surfaceDC() and calls flushSurface(), so what it drew stays
// until the next invalidation repaints that part. The programs' own views
// (Scalmark's panes, Velloq's view) override the virtual steps.
#pragma once

#include "DisplayModes.h"
#include "FrameTraits.h"
#include "Geometry.h"
#include "PolygonRegion.h"
#include "ViewDC.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>

class CCaptureRangeDlg;
class CProcessingDlg;
class CFwImage;
class CDextrelDoc;
class QPrinter;
class QTimer;

namespace platform {
class CommandTable;
struct CmdUI;
}

// A time of day as the capture clocks keep it.
struct CaptureClock {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class CDextrelView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CDextrelView(const ViewTraits& traits = ViewTraits(), QWidget* parent = nullptr);
    ~CDextrelView() override;

    // Run at start-up, after New and after every Open.
    virtual void OnInitialUpdate();
    // Paints the view: the ground, the picture by display mode, the overlays.
    virtual void OnDraw(ViewDC& dc);

    // m_fZoom = the fit zoom when fitting; otherwise unchanged.
    virtual void UpdateFitZoom();
    // Scroll extent: (0, 0) when fitting or without an image, else the
    // zoomed picture's size - 1.
    virtual void UpdateScrollSizes();
    // (0, 0, trunc(width * zoom), trunc(height * zoom)) within the client area.
    platform::Rect GetImageRect() const;
    // "view"/"sFit" = "TRUE" / "FALSE".
    void SaveFitSetting();

    // The zoom at which a picture fits a client area: the smaller of the two
    // quotients (the width's on a tie), as a float.
    static float fitZoom(int clientWidth, int clientHeight, int imageWidth, int imageHeight);

    // Display-mode and zoom commands, and their update handlers.
    void OnDisplayComposed();
    void OnDisplayOver();
    void OnDisplayMask();
    void OnDisplayBackground();
    void OnViewFit();
    void OnViewActualSize();
    void OnZoomIn();
    void OnZoomOut();
    // Adds the view's commands to the frame's table.
    virtual void registerCommands(platform::CommandTable& commands);

    // Printing: the same drawing onto printer pages, with the program's
    // printer settings (the printer and its page, kept for the run; print
    // setup and the print dialog change them).
    static QPrinter& printerSettings();
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // Paints the page the way the screen shows the view (ground, zoom, the
    // client area's size) onto the printer.
    void printPages(QPrinter& printer);
    // printPages onto a printer, or into the PDF file it names through the
    // replacing writer (print_to_file).
    void printTo(QPrinter& printer);
    // Where a page of the given size goes on a printable area: its shape
    // kept, as large as fits, from the area's top-left corner.
    static QRect printTarget(QSize page, QSize printable);

    // The capture-range window's messages (test shot, moved, set range,
    // closed) and the processing dialog's cancel.
    void OnTestCapture();
    void OnCaptureRangeMoved() {}
    void OnSetCaptureRange();
    void OnCaptureRangeClosed() { m_bRangeWindowShown = 0; }
    // The processing dialog's cancel: the busy flag cleared, the dialog hidden.
    void OnCancelProcessing();
    // The processing dialog around a cancellable operation: Show creates the
    // window on first use and shows it (the caller sets the busy flag); Hide
    // does what 中止 does. The arguments of Hide are ignored.
    void ShowProcessingDlg();
    void HideProcessingDlg(int wParam = 0, int lParam = 0);
    // The screen inside m_rcCapture becomes the current image (3 bytes per
    // pixel, display plane only); no redraw. An empty rectangle keeps the
    // current image.
    void CaptureScreen();
    // CaptureScreen, then the view refitted and repainted showing the composed display.
    virtual void CaptureRangePreview();
    // Both capture clocks := the current time of day (UTC).
    void ResetCaptureClock();

    // ---- Timed screen capture (views/CaptureCommands.cpp) --------------------
    // The range window made on first use, else shown; it counts as up.
    void ShowCaptureRangeWindow();
    // The timer (m_nCaptureInterval ms) started for a new run / stopped.
    void StartCaptureTimer();
    void StopCaptureTimer();
    // Pause and resume: the timer keeps ticking, ticks do nothing while
    // paused; a resumed run restarts its minutes from its next tick.
    void ToggleCapturePause();
    // m_tmRunStart := the current time of day.
    void MarkCaptureStart();
    // A tick of timer id: the stop conditions (count, free disk, minutes),
    // else one frame saved and listed, then the overrun check.
    void OnTimer(int id);
    // The update handlers' view side.
    void UpdateCaptureRangeUI(platform::CmdUI& ui) const;
    void UpdateCaptureStartUI(platform::CmdUI& ui) const;
    void UpdateCaptureStopUI(platform::CmdUI& ui) const;
    void UpdateCapturePauseUI(platform::CmdUI& ui) const;
    // The time of day (UTC) the capture clocks read; tests replace it.
    static std::function<CaptureClock()>& captureTimeOfDay();

    // Invalidation: repainted at the next paint.
    void Invalidate(bool erase = true);
    void InvalidateRect(const platform::Rect& rect, bool erase = true);
    // Drawing outside a repaint: a context on the surface (logical
    // coordinates), then flushSurface() with the device rectangle changed.
    ViewDC surfaceDC();
    void flushSurface(const QRect& deviceRect);
    QImage& surface() { return surface_; }
    // Paints what is invalid into the surface now (a paint does it too).
    void renderInvalid();

    // The scroll extent and position (logical pixels).
    void SetScrollSizes(int cx, int cy);
    QSize GetTotalSize() const { return total_; }
    QPoint GetScrollPosition() const;
    void ScrollToPosition(QPoint pos);
    platform::Rect GetClientRect() const;

    // What blocks the thread where the view waits (100 ms in OnSize, 1000 ms
    // around the capture messages); tests replace it.
    static std::function<void(int ms)>& sleeper();

    const ViewTraits& traits() const { return traits_; }

    // ---- State --------------------------------------------------------------
    double m_dTotalRotation = 0.0;
    double m_dGradLen12 = 0.0, m_dGradLen01 = 0.0;
    int m_bModeZoomV = 0, m_bModeZoomH = 0, m_bModeZoom = 0, m_bModePoints = 0, m_bModeGradient = 0,
        m_bModeRotate = 0, m_bModeDrag = 0, m_bModeSelect = 1, m_bModeRotateFixed = 0, m_bModeFix = 0,
        m_bModeDelete = 0;
    int m_bWheelSnapshotDue = 0;
    double m_dPendingScale = 1.0, m_dPendingAngle = 0.0;
    int m_nHandleHalf = 5;
    platform::PolygonRegion m_rgnEdgeClient;
    int m_nCanvasHeight = 0, m_nCanvasWidth = 0;
    int m_bAfterDblClk = 0, m_bOutlineClosed = 0;
    // Capture settings (the timed screen capture).
    int m_bRangeWindowShown = 0, m_bCaptureRunning = 0, m_bCaptureTimer = 0;
    QString m_strCapturePrefix;
    // The photo mosaic's frame folder last chosen (ID_PHOTOMOSAIC_ADD_FOLDER)
    // and the two steps of adding it: the picker, then its pictures into the
    // frame list.
    QString m_strMosaicFolder;
    void ChooseMosaicFolder();
    void AddMosaicFolderImages();
    int m_bStopByMinutes = 0, m_bStopByCount = 0, m_bStopByFreeDisk = 0;
    int m_nStopMinutes = 0, m_nStopCount = 0, m_nStopFreeGB = 0;
    int m_nCaptureInterval = 0;
    platform::Rect m_rcCapture;
    std::uint8_t m_bFit = 0;
    platform::Point m_ptLast, m_ptPress, m_ptRelease, m_ptDragStart, m_ptEdgeClient;
    int m_bCaptureRangeSet = 0;
    CaptureClock m_tmTickStart, m_tmLastTick, m_tmRunStart;
    QTimer* m_pCaptureTimer = nullptr;  // made by the first StartCaptureTimer
    // The capture state the document keeps in the system (the loop capture's
    // pause and stop requests, the settings dialog's folder confirmation);
    // held here, where the capture runs. Set once, kept over New and Open.
    int m_bLoopPaused = 0, m_bLoopStop = 0;
    int m_bCaptureFolderChosen = 0;
    int m_bFirstTick = 0;
    int m_nCaptureCount = 0, m_nCountAtStart = 0;
    CCaptureRangeDlg* m_pCaptureRangeDlg = nullptr;
    CProcessingDlg* m_pProcessingDlg = nullptr;
    float m_fZoom = 100.0f;
    int m_nDisplayMode = kDisplayComposed;

    // The editing modes of the view, all off; a pending wheel edit is dropped
    // first (the frame's size messages).
    void ClearEditModes();
    // Drops a pending wheel edit; the editing modes add their own.
    virtual void CancelEdit() {}

protected:
    // ---- Further panes ---------------------------------------------------------
    // A further scrolling pane over the same document (a program that splits
    // its window): the drawing, scrolling and commands of a view, but neither
    // the global view pointer nor the view's dialogs.
    struct PaneTag {};
    CDextrelView(PaneTag, const ViewTraits& traits, QWidget* parent);

    // The program's content steps of an initial update (loading, imports);
    // firstCall once per view.
    virtual void InitialUpdateContent(bool firstCall) { (void)firstCall; }
    // Drawing over the picture (outlines, handles) at the end of OnDraw.
    virtual void DrawOverlays(ViewDC& dc) { (void)dc; }
    // The view's size changed (after the surface was resized).
    virtual void OnSize();
    // The screen pixels inside rect (screen coordinates); black where the
    // platform gives none.
    virtual QImage grabScreen(const platform::Rect& rect);

    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    static CFwImage* currentImage();

private:
    void setDisplayMode(int mode);
    void updateDisplayMode(platform::CmdUI& ui, int mode) const;
    void afterZoomChange();
    void applyScrollRanges();

    ViewTraits traits_;
    QImage surface_;
    QRegion invalid_;
    QSize total_{0, 0};
    bool firstInitialUpdate_ = true;
};

// The main view of the running program; set by its constructor.
extern CDextrelView* g_pView;
