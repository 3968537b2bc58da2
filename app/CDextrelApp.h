// CDextrelApp: the application object of each program. InitInstance performs
// the start-up, ExitInstance the exit work; one object per process, reached
// through AfxGetApp().
#pragma once

#include "Profile.h"
#include "ProgramTraits.h"
#include "ResourceIds.h"
#include "WorkFolder.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>

class CDextrelDoc;
class CMainFrame;

namespace platform {
class IniProfile;
class SingleInstance;
} // namespace platform

class CDextrelApp {
public:
    explicit CDextrelApp(const ProgramTraits& traits);
    ~CDextrelApp();
    CDextrelApp(const CDextrelApp&) = delete;
    CDextrelApp& operator=(const CDextrelApp&) = delete;

    // The start-up. arguments: the command line after the program's name. False
    // ends the program before its event loop (another instance runs, the work
    // folder is refused, or the command line could not be processed).
    bool InitInstance(const QStringList& arguments);
    // Frees the picture libraries and saves the recent-file list.
    int ExitInstance();
    // Closes the document and its frame (the document's clean-up runs).
    void CloseDocument();

    // Opens a file as the document: an already open file is only activated,
    // another replaces the document and repeats the view's initial update;
    // a program without a document format then opens it as its picture.
    // nullptr after a failure, which has been reported.
    CDextrelDoc* OpenDocumentFile(const QString& path);
    // New: OnNewDocument, then the view's initial update.
    bool OnFileNew();
    // Open (ID_FILE_OPEN): the file dialog with the program's document filter.
    void OnFileOpen();
    // Save (ID_FILE_SAVE): to the open document's file, or as Save As when
    // there is none. Save As (ID_FILE_SAVE_AS): the file dialog first. The file
    // is written to a temporary name and renamed into place; false after a
    // reported failure. A program without a document format writes nothing and
    // returns false.
    bool OnFileSave();
    bool OnFileSaveAs();
    // Writes the document file to path; false after a reported failure.
    bool DoSave(const QString& path);
    // The about box, modal.
    void OnAppAbout();
    // Print setup (ID_FILE_PRINT_SETUP): the page setup of the program's
    // printer settings.
    void OnFilePrintSetup();
    // The recent-file commands ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE16: the
    // entry at index opens as the document; an entry that fails to open is
    // removed from the list.
    void OnOpenRecentFile(std::size_t index);
    static constexpr int kFirstRecentFile = ID_FILE_MRU_FILE1;
    static constexpr int kLastRecentFile = ID_FILE_MRU_FILE16;

    const ProgramTraits& traits() const { return traits_; }
    const QString& title() const { return title_; }
    CDextrelDoc* document() const { return doc_.get(); }
    CMainFrame* mainWindow() const { return frame_.get(); }
    const platform::RecentFileList& recentFiles() const { return recent_; }
    // True when InitInstance ended because the program already runs.
    bool endedAsSecondInstance() const { return secondInstance_; }
    // The path of the open document file; empty after New.
    const QString& documentPath() const { return docPath_; }

    // The start folder: the programs' folder, where the running executable
    // lies (the other programs, the sample photo and the manual are there).
    QString m_strStartDir;

private:
    enum class OpenResult { Opened, Kept, Failed };

    bool createDocumentAndFrame();
    void registerFileCommands();
    void registerRecentFileCommands();
    // OpenDocumentFile's work; Kept when the user cancelled the question
    // about the changed document.
    OpenResult openDocument(const QString& path);
    QString documentFilter() const;
    // Ends composite mode as its panel's キャンセル does, before New or Open
    // replace the picture.
    void leaveCompositeMode();
    void activateMainWindow();

    const ProgramTraits& traits_;
    QString title_;
    std::unique_ptr<platform::SingleInstance> instance_;
    // Held while this program runs; see WorkFolder.h.
    platform::ProgramMark mark_;
    std::unique_ptr<platform::IniProfile> profile_;
    platform::RecentFileList recent_{4};
    int previewPages_ = 0;
    std::unique_ptr<CDextrelDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
    QString docPath_;
    bool secondInstance_ = false;
    bool picturesLoaded_ = false;
};

// The running application object; null outside a run.
CDextrelApp* AfxGetApp();
