#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <unistd.h>

namespace zumbly {

namespace {

const QByteArray kReopen = QByteArrayLiteral("reopen\n");

// Only a Zumbly of this same user may turn a launch away: in a shared
// temporary folder another user could have put a socket at our name.
bool peerIsThisUser(const QLocalSocket& socket)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0
        && cred.uid == ::getuid();
}

} // namespace

QString SingleInstance::defaultName()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QString::fromLocal8Bit(runtime) + QStringLiteral("/zumbly.sock");
    return QDir::tempPath() + QStringLiteral("/zumbly-%1.sock").arg(::getuid());
}

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim(Ask ask)
{
    // Two launches at the same moment must not both become the instance.
    QLockFile lock(name_ + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    lock.tryLock(5000);

    QLocalSocket socket;
    socket.connectToServer(name_);
    if (socket.waitForConnected(1000) && peerIsThisUser(socket)) {
        if (ask == Ask::Nothing)
            return false;
        socket.write(kReopen);
        socket.waitForBytesWritten(1000);
        // Wait for the first instance to close its side, so the request has
        // been read when this launch exits.
        socket.waitForDisconnected(1000);
        return false;
    }

    // Nobody answered: a socket file left by a crash is stale.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_))
        qWarning("zumbly: cannot listen on %s: %s", qPrintable(name_), qPrintable(server_->errorString()));
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(64);
            socket->disconnectFromServer();
            if (line == kReopen)
                emit reopenRequested();
        });
    }
}

} // namespace zumbly
