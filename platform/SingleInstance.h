// One running instance per program.
//
// The first start holds a lock file and listens on a local socket, both named
// after the program's executable in a private folder (the work folder). A later
// start finds the lock taken, asks the running one over the socket to come to
// the front, and ends: it retries for a bounded time while the first one is
// still starting and has not opened its socket yet, and gives up quietly after
// that. A lock left by a process that no longer runs is taken over.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // folder: an absolute path of a folder of this user's; name: the executable's
    // name (each program has its own lock).
    SingleInstance(const QString& folder, const QString& name);
    ~SingleInstance() override;

    // True when this process is now the running instance.
    bool acquire();
    // Asks the running instance to activate itself; true when it was reached.
    // Tries for about maxWaitMs while the first one is still starting.
    bool activateRunning(int maxWaitMs = 3000);

signals:
    // Another start asked this instance to show itself.
    void activationRequested();

private:
    void onNewConnection();
    QString socketPath_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace platform
