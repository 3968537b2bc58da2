#include "CDextrelApp.h"

#include "CAboutDlg.h"
#include "CDextrelDoc.h"
#include "IniProfile.h"
#include "MessageSink.h"
#include "PictureLibraries.h"
#include "QtRowHost.h"
#include "CMainFrame.h"
#include "ShellRegistration.h"
#include "SingleInstance.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <exception>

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
    // The lock and socket go last; then the work folder goes when no other
    // program has anything left in it.
    instance_.reset();
    platform::removeFolderIfEmpty(platform::workFolderPath());
    if (g_app == this)
        g_app = nullptr;
}

bool CDextrelApp::InitInstance(const QStringList& arguments)
{
    traits_.install();
    title_ = traits_.windowTitle();

    // Single instance, kept in the work folder: it must be a folder of ours.
    const std::string workFolder = platform::workFolderPath();
    const platform::WorkFolderStatus status = platform::prepareWorkFolder(workFolder);
    if (status != platform::WorkFolderStatus::Ready) {
        platform::messageSink().message(platform::workFolderRefusalText(status, workFolder));
        return false;
    }
    instance_ = std::make_unique<platform::SingleInstance>(QString::fromStdString(workFolder),
                                                           traits_.executableName());
    if (!instance_->acquire()) {
        instance_->activateRunning();
        instance_.reset();
        secondInstance_ = true;
        return false;
    }
    QObject::connect(instance_.get(), &platform::SingleInstance::activationRequested,
                     instance_.get(), [this] { activateMainWindow(); });

    m_strStartDir = QDir::currentPath();

    profile_ = std::make_unique<platform::IniProfile>(
        platform::IniProfile::pathFor(traits_.string(61460), traits_.applicationName()));
    platform::setProfile(profile_.get());
    recent_.load(*profile_);
    previewPages_ = profile_->getInt("Settings", "PreviewPages", 0);

    const DocTemplateFields fields = DocTemplateFields::parse(traits_.string(128));
    platform::registerDocumentType({fields.regFileTypeId, fields.regFileTypeName, fields.filterExt,
                                    traits_.executableName(),
                                    QCoreApplication::applicationFilePath()});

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
    frame_->commands().setHandler(57664, [this] { OnAppAbout(); });
    if (arguments.isEmpty()) {
        if (!OnFileNew())
            return false;
    } else if (!OpenDocumentFile(arguments.first())) {
        return false;
    }

    frame_->setDropHandler([this](const QString& path) { OpenDocumentFile(path); });

    loadPictureLibraries();

    for (const QString& argument : arguments)
        OpenDocumentFile(argument);
    return true;
}

bool CDextrelApp::createDocumentAndFrame()
{
    try {
        doc_ = std::make_unique<CDextrelDoc>();
    } catch (const std::exception&) {
        platform::messageSink().message(traits_.string(61700).toStdString());
        return false;
    }
    frame_ = traits_.createFrame();
    if (!frame_)
        return false;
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
    if (!doc_ || !doc_->OnNewDocument())
        return false;
    docPath_.clear();
    frame_->OnInitialUpdate();
    return true;
}

CDextrelDoc* CDextrelApp::OpenDocumentFile(const QString& path)
{
    if (!doc_)
        return nullptr;
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!docPath_.isEmpty() && full == docPath_) {
        activateMainWindow();
        return doc_.get();
    }
    if (!doc_->OnOpenDocument(full.toStdString())) {
        platform::messageSink().message(
            (QStringLiteral("ドキュメントを開けませんでした。\n") + full).toStdString());
        return nullptr;
    }
    docPath_ = full;
    recent_.add(full.toStdString());
    frame_->OnInitialUpdate();
    return doc_.get();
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
