#include "SingleInstance.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

namespace platform {

namespace {
const QByteArray kActivate("activate\n");
}

SingleInstance::SingleInstance(const QString& folder, const QString& name)
    : socketPath_(folder + QLatin1Char('/') + name + QStringLiteral(".sock")),
      lock_(folder + QLatin1Char('/') + name + QStringLiteral(".lock"))
{
    // Only a lock whose process has ended is stale, however old it is.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (server_) {
        server_->close();
        QLocalServer::removeServer(socketPath_);
    }
}

bool SingleInstance::acquire()
{
    if (!lock_.tryLock(0))
        return false;
    // A socket file left by a crashed run would make listen() fail.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    // Without the socket the program still runs; later starts then just end.
    server_->listen(socketPath_);
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->canReadLine() && socket->readLine() == kActivate) {
                socket->disconnectFromServer();
                emit activationRequested();
            }
        });
    }
}

bool SingleInstance::activateRunning(int maxWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(200)) {
            socket.write(kActivate);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return sent;
        }
        if (clock.elapsed() >= maxWaitMs)
            return false;
        QThread::msleep(50);
    }
}

} // namespace platform
