// CMainFrame: the main window of each program. It carries the program's tool
// bars, the bottom bar (progress bar 1186, operation name 1048, idle text
// 1063) and the list-box bar (list box 1199: history rows or shape rows), and
// the command table through which menus, tool bars and accelerators reach the
// handlers. What differs per program comes from its FrameTraits; a program
// whose frame differs in behaviour subclasses it in its own folder.
#pragma once

#include "CommandTable.h"
#include "FrameTraits.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class CDextrelView;
class FrameDocumentUi;
class ManualWindow;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(FrameTraits traits);
    ~CMainFrame() override;

    // Makes the bars, the view and the commands. False: the frame could not be
    // made (the program does not start).
    bool Create();

    // The view's initial update (start-up, New, Open).
    virtual void OnInitialUpdate();
    CDextrelView* GetActiveView() const { return m_pView; }

    // ---- Progress and operation name (through the installed row host) -----
    void BeginProgress();
    void SetProgressRange(int low, int high);
    void SetProgressPos(int pos);
    int GetProgressPos() const;
    void SetOperationName(const QString& text);
    void EndProgress();

    // ---- List box 1199 ------------------------------------------------------
    // index -1 appends; an index past the end inserts nothing.
    void InsertListItem(const QString& text, int index);
    void InsertListItemAtTop(const QString& text) { InsertListItem(text, 0); }
    void DeleteListItem(int index);
    void ResetList();
    QString GetListItemText(int index) const;
    int GetListItemCount() const;
    bool IsListItemSelected(int index) const;
    // Selects row index (-1: none) without running the selection handler.
    void SetListSel(int index);
    // "○" or "×", three spaces, the shape's name; row is not used.
    QString MakeShapeRowText(int row, int i, int visible) const;
    void SelectShapeRow(int i);
    // count - selected row - 1 (the row count when none is selected).
    int GetSelectedShapeIndex() const;
    void FitListToBar();
    void SelectShapeFromList() { OnSelchangeList(); }

    // ---- Frame list (the photo mosaic's frame entries) -----------------------
    // Only a frame whose list box holds frame entries gives them rows
    // (Scalmark's); by default they have none and no shape row is touched.
    virtual void AddFrameListRow(int /*frame*/) {}
    virtual void SelectFrameListRow(int /*frame*/) {}
    virtual void ClearFrameListRows() {}
    // The frame list's row count: by default the document's frame count.
    virtual int FrameListRowCount() const;

    // ---- Commands -------------------------------------------------------------
    platform::CommandTable& commands() { return commands_; }
    // A pop-up of the menu bar (or of parent) whose commands are updated
    // whenever it is about to show.
    QMenu* addMenu(const MenuSpec& desc, QMenu* parent = nullptr);
    void OnToggleRightBar();
    void OnToggleBottomBar();
    void OnToggleReBar();
    void OnFullScreen();
    void OnManual();
    void OnExplanation();
    void OnMakerPage();
    void OnMakerSite();
    void SetCompositeTool(int tool) { m_nCompositeTool = tool; }

    // Closes the window without the close question: the desktop session ends
    // and cannot wait for an answer (nothing is saved, nothing asked), or a
    // screen change has asked it already before it started the other program.
    void CloseWithoutQuestion();

    // Where dropped files go (the application's open).
    void setDropHandler(std::function<void(const QString&)> open) { open_ = std::move(open); }
    // Opens a page with the system's browser; tests replace it.
    static std::function<bool(const QString&)>& pageOpener();
    // Whether the program runs as root, where the desktop's browsers refuse to
    // start; tests replace it.
    static std::function<bool()>& runsAsRoot();
    // The window that shows the manual when the desktop cannot (none until then).
    ManualWindow* manualWindow() const;

    // ---- Bars -----------------------------------------------------------------
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* operationNameStatic() const { return m_operationName; }
    QLabel* idleTextStatic() const { return m_idleText; }
    QListWidget* listBox() const { return m_listBox; }
    QWidget* bottomBar() const { return m_wndBottomBar; }
    QDockWidget* rightBar() const { return m_wndRightBar; }
    QToolBar* reBar() const { return m_wndReBar; }
    QToolBar* toolBar(int resourceId) const;
    const FrameTraits& traits() const { return traits_; }

    int m_bFullScreen = 0;
    int m_nCompositeTool = 0;
    // The start folder, the programs' own (the application object sets it):
    // where the other programs, the manual and the explanation page lie.
    QString m_strStartDir;

protected:
    // Each step of the creation; false ends it.
    virtual bool OnCreate();
    // The client area: the main view.
    virtual bool OnCreateClient();
    virtual void registerCommands();
    // List notifications; the programs give them their meaning.
    virtual void OnSelchangeList() {}
    virtual void OnDblclkList() {}
    // A size message of the frame.
    virtual void OnSize();

    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Closing while an operation runs (frame disabled, busy flag set or a
    // document command open) is deferred until it has ended. Then the
    // document's SaveModified may keep the window open. A window that closes
    // closes the manual's window and the capture-range window with it.
    void closeEvent(QCloseEvent* event) override;

    CDextrelView* m_pView = nullptr;

private:
    QToolBar* createToolBar(const ToolBarSpec& desc);
    void createBottomBar();
    void createListBar();
    void applyProfileVisibility();
    void toggleBar(QWidget* bar, const char* key);
    void openStartFolderPage(int stringId, const char* failure);

    FrameTraits traits_;
    platform::CommandTable commands_;
    std::map<int, QToolBar*> toolBars_;
    QToolBar* m_wndReBar = nullptr;
    QWidget* m_wndBottomBar = nullptr;
    QDockWidget* m_wndRightBar = nullptr;
    QListWidget* m_listBox = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_operationName = nullptr;
    QLabel* m_idleText = nullptr;
    bool firstSize_ = true;
    bool selecting_ = false;
    std::function<void(const QString&)> open_;
    // The document's view of this frame and its view; installed while the
    // frame lives.
    std::unique_ptr<FrameDocumentUi> docUi_;
    void registerDocumentCommands();
    bool operationRunning() const;
    QTimer* pendingClose_ = nullptr;
    bool askBeforeClose_ = true;
    bool asking_ = false;
    QPointer<ManualWindow> manualWindow_;
};

// The main frame of the running program; set by its constructor.
extern CMainFrame* g_pMainFrame;
