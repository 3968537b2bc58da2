#include "Program.h"

#include "CDextrelApp.h"
#include "CDextrelDoc.h"
#include "CMainFrame.h"
#include "DriveScript.h"
#include "MessageSink.h"
#include "Plane.h"
#include "QtRowHost.h"
#include "SessionEnd.h"
#include "ToolBarIcons.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>
#include <QStringList>

#include <cstdio>
#include <new>

namespace {

// Without a display Qt would abort while making the application object; say
// so plainly instead. A platform chosen explicitly (offscreen, say) is left to
// Qt.
bool displayAvailable(const char* program)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    std::fprintf(stderr,
                 "%s: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Start it from a graphical desktop session.\n",
                 program);
    return false;
}

// The event loop of a program: an event whose handler runs out of memory
// (a drag, a click on a list, a paint) ends with the out-of-memory message
// instead of ending the program, as a command of the command table does.
class ProgramApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            platform::messageSink().message(platform::kOutOfMemoryText);
            return false;
        }
    }
};

// The desktop's style with the programs' own button order: every button box
// (Qt's colour, print and message dialogs too) puts OK before キャンセル and
// はい before いいえ, as the effect dialogs lay theirs out by hand. A GNOME
// desktop's theme would put キャンセル first.
class ProgramStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void installProgramStyle()
{
    if (dynamic_cast<const ProgramStyle*>(QApplication::style()))
        return;
    // The proxy takes over the style in use (the desktop's, or the one named
    // by -style), which goes on drawing everything else.
    QApplication::setStyle(new ProgramStyle(QApplication::style()));
}

bool installQtJapaneseTranslations()
{
    // The programs speak Japanese whatever the desktop's language is: Qt's
    // own texts, and what follows the default locale (the file dialogs' file
    // types). Set before any dialog's worker threads start.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    static QTranslator translator;
    if (!translator.isEmpty())
        return true;
    if (!translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

int runProgram(int argc, char** argv, const ProgramTraits& traits)
{
    keepFreedHeapMemory();
    if (!displayAvailable(argc > 0 ? argv[0] : "program"))
        return 1;
    // Qt's own dialogs on every desktop, also inside the print and colour
    // dialogs: Japanese texts and the programs' own name checks hold there.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ProgramApplication qapp(argc, argv);
    QApplication::setApplicationName(traits.applicationName());
    QApplication::setOrganizationName(QStringLiteral("Quenvale"));
    QApplication::setWindowIcon(programIcon(traits.executableName()));
    installProgramStyle();
    installQtJapaneseTranslations();

    CDextrelApp app(traits);
    platform::QtRowHost host;
    platform::QtMessageSink sink([&app]() -> QWidget* { return app.mainWindow(); });
    platform::setRowHost(&host);
    platform::setMessageSink(&sink);
    host.setBusyAccess([] { return g_pDoc && g_pDoc->m_bBusy != 0; },
                       [](bool busy) {
                           if (g_pDoc)
                               g_pDoc->m_bBusy = busy ? 1 : 0;
                       });

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    int rc = 0;
    // A start-up that runs out of memory ends the program the ordinary way:
    // the document's clean-up empties the work folder and the lock goes.
    bool started = false;
    try {
        if (app.InitInstance(arguments)) {
            started = true;
            platform::closeOnSessionEnd([&app] {
                if (app.mainWindow())
                    app.mainWindow()->CloseWithoutQuestion();
            });
            startDriveScript(app);
            rc = QApplication::exec();
        } else if (!app.endedAsSecondInstance()) {
            rc = 1;
        }
    } catch (const std::bad_alloc&) {
        platform::messageSink().message(platform::kOutOfMemoryText);
        rc = 1;
    }
    app.CloseDocument();
    if (started && app.ExitInstance() != 0)
        rc = 1;
    platform::setRowHost(nullptr);
    platform::setMessageSink(nullptr);
    return rc;
}
