// Scalmark's main frame: the shared frame's bars around a client area split
// into three panes, in one of two layouts chosen for the next start by the
// profile "frame"/"split_type":
//   12  the main view in the left column; CCenterView over CDKPView at the right
//   13  three columns: the main view, CCenterView, CDKPView
// The first panes start at sizes taken from the desktop (PaneSplit); the last
// pane of each splitter takes the rest and every later change of the frame's
// size, until the user drags a splitter bar.
#pragma once

#include "CCutoutDoc.h"
#include "CMainFrame.h"

#include <QSize>
#include <QSplitter>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CPaneView;

// The starting sizes of the panes for a desktop of width x height: half =
// width / 2 and top = height / 2 - 52 (integer division). Layout 13: columns
// {half, half / 2, rest}; layout 12: columns {half, rest}, right column rows
// {top, rest}. "rest" is written as 0. Nothing for another layout.
struct PaneSplit {
    int type = 12;
    std::vector<int> columns;
    std::vector<int> rightRows;  // layout 12 only
    static std::optional<PaneSplit> forDesktop(int type, int width, int height);
};

// A static splitter whose panes before the last keep their wanted sizes; the
// last pane takes what remains. Dragging a bar makes the sizes it leaves the
// wanted ones.
class PaneSplitter final : public QSplitter {
    Q_OBJECT
public:
    PaneSplitter(Qt::Orientation orientation, std::vector<int> wanted, QWidget* parent = nullptr);
    // The sizes of the panes for a splitter of `length` pixels with handles
    // of `handle` pixels: the wanted sizes in order, cut to what is left, the
    // last pane the rest.
    static QList<int> sizesFor(const std::vector<int>& wanted, int panes, int length, int handle);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWanted();
    std::vector<int> wanted_;
};

class CutoutQtUi;

class CCutoutFrame final : public CMainFrame {
    Q_OBJECT
public:
    explicit CCutoutFrame(FrameTraits traits);
    ~CCutoutFrame() override;

    void OnInitialUpdate() override;

    // ID_SPLIT_TWO_COLUMNS / ID_SPLIT_THREE_COLUMNS: the layout of the next
    // start, and the message saying so.
    void OnSplitTwoColumns();
    void OnSplitThreeColumns();
    // ID_HELP_VIDEO: the explanation video; ID_START_OTHER_LAYOUTER: the other
    // layout program.
    void OnHelpVideo();
    void OnStartOtherLayouter();
    // F6 / Shift+F6: the focus to the next / previous pane, round the three.
    void OnNextPane();
    void OnPrevPane();

    // The desktop size the split starts from; tests replace it.
    static std::function<QSize()>& desktopSize();

    // ---- The frame list: list box 1199, one block of frame rows, frame i at
    // the block's top row + (newest frame - i); without other rows that is
    // row count - i - 1 -----------------------------------------------------------
    // "○" (mark not 0) or "×", three spaces, frame i's use count padded with
    // zeros to six digits, three spaces, its name; row is not used.
    QString MakeListEntryText(int row, int i, int mark) const;
    // Frame i's text with mark "○" inserted at the top.
    void InsertListEntry(int i);
    // Frame i's row rewritten with its mark, and selected.
    void RefreshListEntry(int i);
    // "x=<column> , y=<row from the bottom>" of the remainder pane's tracked
    // cell, in static 1063 of the bottom bar.
    void ShowMosaicCellPosition();
    void AddFrameListRow(int frame) override { InsertListEntry(frame); }
    void SelectFrameListRow(int frame) override;
    // Frame i's row; -1 when it has none.
    int FrameListRow(int i) const;
    void ClearFrameListRows() override { ResetList(); }
    // The frame rows only, not the photo's rows beside them.
    int FrameListRowCount() const override;

    QSplitter* m_wndSplitter = nullptr;
    QSplitter* m_wndSplitter2 = nullptr;  // layout 12 only

protected:
    bool OnCreateClient() override;
    void registerCommands() override;
    // A double-click toggles the selected frame's mark (usable or not).
    void OnDblclkList() override;

private:
    void buildMenus();
    void moveFocus(int step);
    // The first frame row from the top; -1 without frame rows.
    int frameListTop() const;
    // Frame i's text with mark inserted at row, which it is tagged with.
    void putFrameRow(int row, int i, int mark);

    std::unique_ptr<CutoutQtUi> ui_;
};

// What Scalmark's document asks of the windows: the Qt dialogs, the frame's
// list box and start folder, and the three panes.
class CutoutQtUi final : public CutoutUi {
public:
    std::optional<std::string> askCatchPhotoPath() override;
    std::optional<DocColor> askColor(DocColor initial) override;
    std::string startFolder() override;
    void insertListItemAtTop(const std::string& text) override;
    void clearOutlineClosed() override;
    void photoViewChanged() override;
    void workViewsChanged() override;
    void invalidateRemainder() override;
    void invalidateCut() override;
    void invalidateRecutBox(const platform::Rect& box) override;
    void invalidatePointHandle(int index) override;
    std::optional<std::string> askFileName(const FileAsk& ask) override;
    bool startProgram(const std::string& folder, const std::string& program) override;
    void minimiseFrame() override;
    void repaintPanes() override;
};
