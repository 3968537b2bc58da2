#include "Program.h"

#include "CDextrelApp.h"
#include "CDextrelDoc.h"
#include "CMainFrame.h"
#include "DriveScript.h"
#include "QtRowHost.h"
#include "SessionEnd.h"

#include <QApplication>
#include <QStringList>

int runProgram(int argc, char** argv, const ProgramTraits& traits)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(traits.applicationName());
    QApplication::setOrganizationName(QStringLiteral("Quenvale"));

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
    if (app.InitInstance(arguments)) {
        platform::closeOnSessionEnd([&app] {
            if (app.mainWindow())
                app.mainWindow()->close();
        });
        startDriveScript(app);
        rc = QApplication::exec();
        app.CloseDocument();
        rc = app.ExitInstance() != 0 ? 1 : rc;
    } else if (!app.endedAsSecondInstance()) {
        rc = 1;
    }
    platform::setRowHost(nullptr);
    platform::setMessageSink(nullptr);
    return rc;
}
