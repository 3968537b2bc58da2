#include "Program.h"

#include "QtRowHost.h"

#include <QApplication>
#include <QMainWindow>

int runProgram(int argc, char** argv, const ProgramInfo& info)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(info.title);
    QApplication::setOrganizationName(QStringLiteral("Quenvale"));

    QMainWindow frame;
    frame.setWindowTitle(info.title);

    platform::QtRowHost host;
    host.attach(&frame, nullptr, nullptr, nullptr);
    platform::QtMessageSink sink([&frame] { return &frame; });
    platform::setRowHost(&host);
    platform::setMessageSink(&sink);

    frame.showMaximized();
    const int rc = app.exec();
    platform::setRowHost(nullptr);
    platform::setMessageSink(nullptr);
    return rc;
}
