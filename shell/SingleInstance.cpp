#include "shell/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cstdio>

namespace svt {
namespace {
const QByteArray kActivate = "activate\n";
}

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {
    if (folder_.isEmpty())
        folder_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder_.isEmpty()) folder_ = QDir::tempPath();
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(folder_ + "/svtuner.lock");
}

SingleInstance::~SingleInstance() {
    server_.close();
}

bool SingleInstance::TryLock() {
    // A lock left by a copy that crashed is taken over (QLockFile checks
    // whether its process still lives).
    return lock_->tryLock(0);
}

bool SingleInstance::Listen(std::function<void()> activate) {
    activate_ = std::move(activate);
    // The lock is ours, so a socket file left behind is stale.
    QLocalServer::removeServer(SocketPath());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(SocketPath())) {
        std::fprintf(stderr, "svtuner: cannot open %s: %s\n", qPrintable(SocketPath()),
                     qPrintable(server_.errorString()));
        return false;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // Only the one request we know; anything else is ignored.
                if (peer->canReadLine() && peer->readLine(64) == kActivate && activate_)
                    activate_();
                peer->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::AskRunningCopyToActivate(int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kActivate);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.waitForDisconnected(timeoutMs);
    return sent;
}

}  // namespace svt
