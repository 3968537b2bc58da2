#include "CDextrelApp.h"

#include "ToolBarIcons.h"

#include "CAboutDlg.h"
#include "CCompositePanelDlg.h"
#include "CustomFileDialog.h"
#include "CDextrelDoc.h"
#include "DocumentTitle.h"
#include "IniProfile.h"
#include "MessageSink.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "PictureLibraries.h"
#include "ProgramStarter.h"
#include "QtRowHost.h"
#include "CMainFrame.h"
#include "CDextrelView.h"
#include "EffectCommandsFrame.h"
#include "CommandTable.h"
#include "ShellRegistration.h"
#include "SingleInstance.h"
#include "WorkFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <exception>
#include <functional>

namespace {
CDextrelApp* g_app = nullptr;
}

CDextrelApp* AfxGetApp()
{
    return g_app;
}

CDextrelApp::CDextrelApp(const ProgramTraits& traits) : traits_(traits)
{
    g_app = this;
}

CDextrelApp::~CDextrelApp()
{
    CloseDocument();
    if (profile_)
        platform::setProfile(nullptr);
    // The single-instance lock and socket go last, then the mark; the last
    // program out empties the work folder and removes it.
    const bool usedWorkFolder = instance_ != nullptr;
    instance_.reset();
    mark_.release();
    if (usedWorkFolder)
        platform::leaveWorkFolder(platform::workFolderPath());
    if (g_app == this)
        g_app = nullptr;
}

bool CDextrelApp::InitInstance(const QStringList& arguments)
{
    traits_.install();
    title_ = traits_.windowTitle();

    // Single instance, kept in the work folder: it must be a folder of ours.
    // The instance lock and the mark are taken under the folder's lock, so
    // that the last program ending meanwhile does not empty the folder under
    // this one.
    const std::string workFolder = platform::workFolderPath();
    bool acquired = false;
    {
        const platform::WorkFolderLock folderLock(workFolder);
        if (folderLock.status() != platform::WorkFolderStatus::Ready) {
            platform::messageSink().message(platform::workFolderRefusalText(folderLock.status(), workFolder));
            return false;
        }
        instance_ = std::make_unique<platform::SingleInstance>(QString::fromStdString(workFolder),
                                                               traits_.executableName());
        acquired = instance_->acquire();
        if (acquired)
            mark_.take(workFolder, traits_.executableName().toStdString());
    }
    if (!acquired) {
        instance_->activateRunning();
        instance_.reset();
        secondInstance_ = true;
        return false;
    }
    QObject::connect(instance_.get(), &platform::SingleInstance::activationRequested,
                     instance_.get(), [this] { activateMainWindow(); });

    // The other programs, the sample photo and the pages are taken from the
    // programs' own folder, never from wherever the program was started.
    m_strStartDir = platform::programFolder();

    profile_ = std::make_unique<platform::IniProfile>(
        platform::IniProfile::pathFor(traits_.string(IDS_COMPANY_NAME), traits_.applicationName()));
    platform::setProfile(profile_.get());
    recent_.load(*profile_);
    previewPages_ = profile_->getInt("Settings", "PreviewPages", 0);

    const DocTemplateFields fields = DocTemplateFields::parse(traits_.string(IDR_MAINFRAME));
    platform::registerDocumentType({fields.regFileTypeId, fields.regFileTypeName, fields.filterExt,
                                    traits_.executableName(),
                                    QCoreApplication::applicationFilePath(),
                                    programIconSvg(traits_.executableName())});

    // The command line: a plain start makes a new document, a file opens.
    // The frame is shown maximised first, so that the view's first initial
    // update sees the client area it will have.
    if (!createDocumentAndFrame())
        return false;
    frame_->m_strStartDir = m_strStartDir;
    frame_->setWindowTitle(title_);
    // Maximised also where no window manager maximises: the frame takes the
    // screen's free area first.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        frame_->setGeometry(screen->availableGeometry());
    frame_->showMaximized();
    frame_->commands().setHandler(ID_APP_ABOUT, [this] { OnAppAbout(); });
    registerFileCommands();
    registerRecentFileCommands();
    if (arguments.isEmpty()) {
        if (!OnFileNew())
            return false;
    } else if (!OpenDocumentFile(arguments.first())) {
        return false;
    }

    frame_->setDropHandler([this](const QString& path) { OpenDocumentFile(path); });

    loadPictureLibraries();
    picturesLoaded_ = true;
    // The first file was opened before the picture libraries were there.
    if (!arguments.isEmpty() && !traits_.documentVariant().hasDocumentFormat())
        traits_.documentVariant().openPictureArgument(*doc_, docPath_.toStdString());

    for (const QString& argument : arguments)
        OpenDocumentFile(argument);
    return true;
}

bool CDextrelApp::createDocumentAndFrame()
{
    try {
        doc_ = traits_.createDocument();
    } catch (const std::exception&) {
        platform::messageSink().message(traits_.string(AFX_IDP_FAILED_TO_CREATE_DOC).toStdString());
        return false;
    }
    frame_ = traits_.createFrame();
    if (!frame_)
        return false;
    // Every settings dialog is registered once the frame is.
    requireRegisteredSettingsDialogs();
    // The long image methods step the frame's progress bar.
    if (auto* host = dynamic_cast<platform::QtRowHost*>(&platform::rowHost()))
        host->attach(frame_.get(), frame_->progressBar(), frame_->operationNameStatic(), frame_->idleTextStatic());
    return true;
}

int CDextrelApp::ExitInstance()
{
    freePictureLibraries();
    if (profile_) {
        recent_.save(*profile_);
        if (previewPages_ != 0)
            profile_->writeInt("Settings", "PreviewPages", previewPages_);
    }
    return 0;
}

void CDextrelApp::CloseDocument()
{
    frame_.reset();
    doc_.reset();
}

bool CDextrelApp::OnFileNew()
{
    // A changed document is asked about before it is replaced.
    if (!doc_ || !doc_->SaveModified() || !doc_->OnNewDocument())
        return false;
    docPath_.clear();
    setDocumentTitle("名称未設定");
    leaveCompositeMode();
    frame_->OnInitialUpdate();
    return true;
}

// New, Open and Save work by the keyboard in all three programs.
void CDextrelApp::registerFileCommands()
{
    platform::CommandTable& commands = frame_->commands();
    auto idle = [](platform::CmdUI& ui) { ui.Enable(!(g_pDoc && g_pDoc->m_bBusy)); };
    const struct {
        int id;
        QKeySequence keys;
        std::function<void()> handler;
    } entries[] = {
        {ID_FILE_NEW, QKeySequence(Qt::CTRL | Qt::Key_N), [this] { OnFileNew(); }},
        {ID_FILE_OPEN, QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OnFileOpen(); }},
        {ID_FILE_SAVE, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { OnFileSave(); }},
        {ID_FILE_SAVE_AS, QKeySequence(), [this] { OnFileSaveAs(); }},
        {ID_FILE_PRINT_SETUP, QKeySequence(), [this] { OnFilePrintSetup(); }},
    };
    for (const auto& e : entries) {
        QAction* action = commands.add(e.id);
        commands.setHandler(e.id, e.handler);
        commands.setUpdate(e.id, idle);
        if (!e.keys.isEmpty()) {
            commands.setShortcut(e.id, e.keys);
            frame_->addAction(action);
        }
    }
}

// The recent-file commands: entry i of the list opens its file. No loaded menu
// shows the list; the commands are there for whoever sends them.
void CDextrelApp::registerRecentFileCommands()
{
    platform::CommandTable& commands = frame_->commands();
    for (int id = kFirstRecentFile; id <= kLastRecentFile; ++id) {
        const std::size_t index = static_cast<std::size_t>(id - kFirstRecentFile);
        commands.add(id);
        commands.setHandler(id, [this, index] { OnOpenRecentFile(index); });
        commands.setUpdate(id, [this, index](platform::CmdUI& ui) {
            ui.Enable(index < recent_.files().size() && !(g_pDoc && g_pDoc->m_bBusy));
        });
    }
}

void CDextrelApp::OnOpenRecentFile(std::size_t index)
{
    if (index >= recent_.files().size())
        return;
    // An entry whose file no longer opens leaves the list; a question
    // answered with Cancel keeps it.
    if (openDocument(QString::fromStdString(recent_.files()[index])) == OpenResult::Failed)
        recent_.remove(index);
}

void CDextrelApp::OnFilePrintSetup()
{
    QPageSetupDialog dialog(&CDextrelView::printerSettings(), frame_.get());
    dialog.exec();
}

QString CDextrelApp::documentFilter() const
{
    const DocTemplateFields fields = DocTemplateFields::parse(traits_.string(IDR_MAINFRAME));
    return fields.filterName + QStringLiteral("|*") + fields.filterExt + QStringLiteral("|すべてのファイル (*)|*||");
}

void CDextrelApp::OnFileOpen()
{
    if (const auto path = askFilePath(frame_.get(), true, QString(), QString(), documentFilter()))
        OpenDocumentFile(QString::fromStdString(*path));
}

bool CDextrelApp::OnFileSave()
{
    if (!traits_.documentVariant().hasDocumentFormat())
        return false;
    return docPath_.isEmpty() ? OnFileSaveAs() : DoSave(docPath_);
}

bool CDextrelApp::OnFileSaveAs()
{
    if (!traits_.documentVariant().hasDocumentFormat())
        return false;
    const DocTemplateFields fields = DocTemplateFields::parse(traits_.string(IDR_MAINFRAME));
    const auto chosen = askFilePath(frame_.get(), false, fields.filterExt, QString(), documentFilter());
    if (!chosen)
        return false;
    QString path = QString::fromStdString(*chosen);
    if (QFileInfo(path).suffix().isEmpty())
        path += fields.filterExt;
    return DoSave(path);
}

bool CDextrelApp::DoSave(const QString& path)
{
    if (!doc_ || !traits_.documentVariant().hasDocumentFormat())
        return false;
    const QString full = QFileInfo(path).absoluteFilePath();
    // The program's document file replaces the old one only when it is whole.
    if (!traits_.documentVariant().saveDocumentFile(*doc_, full.toStdString())) {
        platform::messageSink().message(platform::loadString(IDS_SAVE_FAILED));
        return false;
    }
    docPath_ = full;
    doc_->SetModifiedFlag(false);
    setDocumentTitle(QFileInfo(full).completeBaseName().toStdString());
    recent_.add(full.toStdString());
    return true;
}

CDextrelDoc* CDextrelApp::OpenDocumentFile(const QString& path)
{
    return openDocument(path) == OpenResult::Opened ? doc_.get() : nullptr;
}

CDextrelApp::OpenResult CDextrelApp::openDocument(const QString& path)
{
    if (!doc_)
        return OpenResult::Failed;
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!docPath_.isEmpty() && full == docPath_) {
        activateMainWindow();
        return OpenResult::Opened;
    }
    // A changed document is asked about before another file replaces it.
    if (!doc_->SaveModified())
        return OpenResult::Kept;
    if (!doc_->OnOpenDocument(full.toStdString())) {
        platform::messageSink().message(
            (QStringLiteral("ドキュメントを開けませんでした。\n") + full).toStdString());
        return OpenResult::Failed;
    }
    docPath_ = full;
    setDocumentTitle(QFileInfo(full).completeBaseName().toStdString());
    recent_.add(full.toStdString());
    leaveCompositeMode();
    frame_->OnInitialUpdate();
    if (picturesLoaded_ && !traits_.documentVariant().hasDocumentFormat())
        traits_.documentVariant().openPictureArgument(*doc_, full.toStdString());
    return OpenResult::Opened;
}

void CDextrelApp::leaveCompositeMode()
{
    // The mode, its panel and the frame's selection tool belong to the
    // picture they were started on: the panel's キャンセル ends them before
    // the document's picture is replaced.
    if (doc_ && doc_->m_bComposite && doc_->m_pCompositePanel)
        doc_->m_pCompositePanel->reject();
}

void CDextrelApp::activateMainWindow()
{
    if (!frame_)
        return;
    frame_->showMaximized();
    frame_->raise();
    frame_->activateWindow();
}

void CDextrelApp::OnAppAbout()
{
    CAboutDlg dlg(traits_.aboutTexts(), frame_.get());
    dlg.exec();
}
