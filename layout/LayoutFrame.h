// Plakett's main frame and the shape host over it: the shape list rows live
// in the frame's list box 1199 (hidden, but its rows and selection are the
// state the shape commands act on), and a selection there makes the row's
// shape current.
#pragma once

#include "CMainFrame.h"
#include "ShapeHost.h"

class CLayoutFrame : public CMainFrame {
    Q_OBJECT
public:
    using CMainFrame::CMainFrame;

    // The view's initial update, then the shape set's reset (whenever no
    // document file was just loaded) and the fish import.
    // The first one waits until the maximised window has its final size, so
    // that the canvas, the reset and the import share one client rectangle.
    void OnInitialUpdate() override;

protected:
    void OnSelchangeList() override;
    // The main view is Plakett's editing view.
    bool OnCreateClient() override;

private:
    // Registers the screen-change commands ID_GO_TO_EDIT_SCREEN and
    // ID_GO_TO_CUTOUT_SCREEN with their menu, and the document's commands.
    void registerScreenCommands();
    bool screenCommandsRegistered_ = false;
    bool firstInitialUpdate_ = true;
};

// The shape model's host in the running program: the frame's list box, the
// main view and the Qt dialogs.
class FrameShapeHost final : public ShapeHost {
public:
    int GetListItemCount() const override;
    void InsertListItem(const std::string& text, int row) override;
    void DeleteListItem(int row) override;
    void ResetList() override;
    void SetListSel(int row) override;
    int GetListSel() const override;
    void SelectShapeFromList() override;

    int canvasWidth() const override;
    int canvasHeight() const override;
    platform::Rect clientRect() const override;
    platform::Point scrollPosition() const override;
    int handleHalf() const override;
    float zoom() const override;
    void setDisplayMode(int mode) override;
    void setOutlineClosed(int closed) override;
    void setGradientBarLengths(double len01, double len12) override;
    void canvasSizeChanged() override;
    void InvalidateRect(const platform::Rect& rect, bool erase) override;
    void Invalidate(bool erase) override;
    void InvalidateGradientBar() override;
    void InvalidatePointHandles() override;
    void InvalidatePointHandle(int index) override;
    platform::Rect GetPointHandleRect(int index) const override;
    void collectOutlineArea() override;
    void repaintOutlineArea() override;
    // Only a pending rotation about the centre or a pending zoom is
    // confirmed; a rotation about the fixed point stays pending.
    void confirmPendingWheelEdit() override;
    void confirmPendingEdit() override;

    std::optional<DocColor> chooseColor(const DocColor& initial) override;
    std::optional<std::string> askSaveFileName(const std::string& defaultExtension, const std::string& initialName,
                                               const std::string& filter, bool overwritePrompt) override;
    std::optional<std::string> askOpenFileName(const std::string& defaultExtension,
                                               const std::string& filter) override;
};
