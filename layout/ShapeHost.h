// What Plakett's shape model asks of the frame, the view and the user: the
// shape list rows of list box 1199, the view's canvas size, scroll and
// invalidations, and the dialogs of the point commands. The program installs
// one over its main frame and view (FrameShapeHost); tests install a fake.
// Every member has a harmless default, so the model also runs without one.
#pragma once

#include "Geometry.h"

#include <optional>
#include <string>

struct DocColor;

class ShapeHost {
public:
    virtual ~ShapeHost();

    // ---- List box 1199: row 0 is the top shape, row r shows shape count - r - 1.
    virtual int GetListItemCount() const { return 0; }
    virtual void InsertListItem(const std::string& text, int row) { (void)text, (void)row; }
    virtual void DeleteListItem(int row) { (void)row; }
    virtual void ResetList() {}
    // Selects a row (-1: none) without running the selection handler.
    virtual void SetListSel(int row) { (void)row; }
    // The selected row, -1 for none.
    virtual int GetListSel() const { return -1; }
    // Runs the list's selection handler (the frame's OnSelchangeList), which
    // makes the selected row's shape current.
    virtual void SelectShapeFromList() {}

    // ---- The view -------------------------------------------------------------
    // The canvas size the view took at its first initial update.
    virtual int canvasWidth() const { return 0; }
    virtual int canvasHeight() const { return 0; }
    // The client rectangle and the scroll position (logical pixels).
    virtual platform::Rect clientRect() const { return {}; }
    virtual platform::Point scrollPosition() const { return {}; }
    virtual int handleHalf() const { return 5; }
    // The view's zoom (m_fZoom).
    virtual float zoom() const { return 1.0f; }
    virtual void setDisplayMode(int mode) { (void)mode; }
    virtual void setOutlineClosed(int closed) { (void)closed; }
    // The lengths of the gradient bar's segments 0-1 and 1-2.
    virtual void setGradientBarLengths(double len01, double len12) { (void)len01, (void)len12; }
    // The canvas changed size: the view recomputes its zoom and scroll sizes.
    virtual void canvasSizeChanged() {}
    virtual void InvalidateGradientBar() {}
    virtual void InvalidatePointHandles() {}
    virtual void InvalidatePointHandle(int index) { (void)index; }
    // Client rectangle of outline point index's handle.
    virtual platform::Rect GetPointHandleRect(int index) const { (void)index; return {}; }
    virtual void InvalidateRect(const platform::Rect& rect, bool erase) { (void)rect, (void)erase; }
    virtual void Invalidate(bool erase) { (void)erase; }
    // The view collects the area around the outline's edges before they are
    // removed (picture coordinates); repaintOutlineArea invalidates it.
    virtual void collectOutlineArea() {}
    virtual void repaintOutlineArea() {}
    // A pending wheel rotation or zoom is confirmed (list selection).
    virtual void confirmPendingWheelEdit() {}
    // Any pending wheel transform is confirmed, the rotation about the fixed
    // point included (before a shape is copied).
    virtual void confirmPendingEdit() {}

    // ---- Dialogs ----------------------------------------------------------------
    // A colour dialog (full open); nullopt when cancelled.
    virtual std::optional<DocColor> chooseColor(const DocColor& initial);
    // File dialogs: filter in the "desc|pattern|...||" form; nullopt when
    // cancelled. overwritePrompt: the dialog itself asks before replacing.
    virtual std::optional<std::string> askSaveFileName(const std::string& defaultExtension,
                                                       const std::string& initialName, const std::string& filter,
                                                       bool overwritePrompt);
    virtual std::optional<std::string> askOpenFileName(const std::string& defaultExtension,
                                                       const std::string& filter);
};

// The installed host (nullptr: the defaults). The caller keeps it alive.
void setShapeHost(ShapeHost* host);
ShapeHost& shapeHost();
