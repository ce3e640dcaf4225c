#include "singleinstance.h"

#include <QDir>
#include <QLocalSocket>

#include <unistd.h>

namespace {
const QByteArray kShowMessage("show\n");
constexpr int kConnectTimeoutMs = 1000;
} // namespace

SingleInstance::SingleInstance(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent), m_key(key), m_folder(folder)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith(kShowMessage.trimmed())) {
                    socket->write("ok\n");
                    socket->flush();
                    emit showRequested();
                }
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return runtime;
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/rizoz-%1").arg(getuid());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString SingleInstance::lockPath() const
{
    return m_folder + u'/' + m_key + QStringLiteral(".lock");
}

QString SingleInstance::socketPath() const
{
    return m_folder + u'/' + m_key + QStringLiteral(".socket");
}

bool SingleInstance::askRunningCopyToShow()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    socket.write(kShowMessage);
    socket.flush();
    // The answer only confirms the hand-over; a copy that is busy still got the request.
    socket.waitForReadyRead(kConnectTimeoutMs);
    return true;
}

SingleInstance::Outcome SingleInstance::acquire()
{
    if (askRunningCopyToShow()) {
        return Outcome::HandedOver;
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    // A lock left by a crashed copy is stale once its process is gone; QLockFile removes it.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return Outcome::OtherStillLoading;
    }
    return Outcome::Primary;
}

bool SingleInstance::listen()
{
    if (m_server.isListening()) {
        return true;
    }
    // Only the holder of the lock gets here, so a leftover socket file is from a dead copy.
    QLocalServer::removeServer(socketPath());
    return m_server.listen(socketPath());
}
