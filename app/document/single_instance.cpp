#include "app/document/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// A path longer than this is no path.
constexpr qint64 kMaxMessage = 64 * 1024;

} // namespace

CSingleInstance::CSingleInstance(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() > kMaxMessage) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine()) return;
                const QString path = QString::fromUtf8(socket->readLine()).trimmed();
                socket->write("ok\n");
                socket->flush();
                if (!path.isEmpty()) emit openRequested(path);
            });
        }
    });
}

CSingleInstance::~CSingleInstance() = default;

QString CSingleInstance::DefaultName()
{
    const QByteArray env = qgetenv("WB_INSTANCE_NAME");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    // The runtime folder is the user's own (mode 0700; Qt makes one below
    // the temporary folder when the session has none), so no other account
    // reaches the socket even where the access option is not honoured.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return QStringLiteral("marrowgate-%1").arg(getuid());
    return QDir(runtime).filePath(QStringLiteral("marrowgate-workbench"));
}

bool CSingleInstance::SendToRunning(const QString& name, const QString& path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The running copy answers once it has the path.
    return socket.waitForReadyRead(timeoutMs) && socket.readLine().startsWith("ok");
}

bool CSingleInstance::Listen(const QString& name)
{
    // A copy that answers keeps its name, so files meant for it go on
    // reaching it.  This is asked first: listening for this user alone
    // makes the socket elsewhere and renames it over the name, which would
    // take a running copy's socket without a word.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(1000)) {
            probe.disconnectFromServer();
            return false;
        }
    }
    // Only a socket nobody serves (a copy that died) is taken over.
    QLocalServer::removeServer(name);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(name);
}
