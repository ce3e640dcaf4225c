#include "singleinstance.h"

#include "common/apperror.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/textfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kConnectTimeoutMs = 1000;
// A request is one short line; anything longer is not from a copy of this program.
constexpr qsizetype kMaxRequestBytes = 64;
constexpr qint64 kMaxSocketNoteBytes = 4096;
} // namespace

SingleInstance::SingleInstance(const QString& key, const QString& dataFolder, const QString& folder, QObject* parent)
    : QObject(parent), m_key(key), m_dataFolder(ExcludeTrailingSlash(dataFolder)), m_folder(folder)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // The line may come in pieces: it is acted on once complete.
            auto received = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
                received->append(socket->readAll());
                const qsizetype end = received->indexOf('\n');
                if (end < 0) {
                    if (received->size() > kMaxRequestBytes) {
                        socket->abort();
                    }
                    return;
                }
                const CaptureRequest request = CaptureRequestFromWord(received->left(end));
                received->clear();
                socket->write("ok\n");
                socket->flush();
                if (request == CaptureRequest::Show) {
                    emit showRequested();
                } else {
                    emit captureRequested(request);
                }
            });
        }
    });
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::defaultFolder(QString* problem)
{
    return chooseFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(),
                        CacheFolder() + QStringLiteral("TovanaSoftware/run"), problem);
}

QString SingleInstance::chooseFolder(const QString& runtimeDir, const QString& tempDir, const QString& fallback,
                                     QString* problem)
{
    if (!runtimeDir.isEmpty() && QDir(runtimeDir).exists()) {
        return runtimeDir;
    }
    const QString folder = tempDir + QStringLiteral("/rizoz-%1").arg(getuid());
    QString why;
    if (ensurePrivateFolder(folder, &why)) {
        return folder;
    }
    const QString target = ExcludeTrailingSlash(fallback);
    ForcePrivateFolders(ParentFolder(target));
    QString fallbackWhy;
    if (!ensurePrivateFolder(target, &fallbackWhy)) {
        // Below the user's own home: a folder of ours that is too open is made private.
        QFileInfo info(target);
        if (info.isDir() && !info.isSymLink() && info.ownerId() == getuid() &&
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            fallbackWhy.clear();
        }
    }
    if (problem) {
        *problem = tr("The folder %1 is not used to keep one copy of the program running (%2). Using %3 instead. "
                      "Remove %1 to stop this message.")
                       .arg(folder, why, target);
        if (!fallbackWhy.isEmpty()) {
            *problem += QStringLiteral("\r\n") + tr("The folder %1 is not safe either (%2).").arg(target, fallbackWhy);
        }
    }
    return target;
}

bool SingleInstance::ensurePrivateFolder(const QString& folder, QString* why)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno != ENOENT || ::mkdir(path.constData(), 0700) != 0 || ::lstat(path.constData(), &info) != 0) {
            *why = tr("it cannot be created: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode)) {
        *why = tr("it is not a folder");
        return false;
    }
    if (info.st_uid != getuid()) {
        *why = tr("it belongs to another user");
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        // Others may already have put a lock or a socket of theirs in it.
        *why = tr("other users can use it: mode %1").arg(info.st_mode & 0777, 3, 8, QChar(u'0'));
        return false;
    }
    return true;
}

QString SingleInstance::lockPath() const
{
    return m_dataFolder + u'/' + m_key + QStringLiteral(".lock");
}

QString SingleInstance::socketNotePath() const
{
    return m_dataFolder + u'/' + m_key + QStringLiteral(".instance");
}

QString SingleInstance::socketPath() const
{
    // One socket per data folder: the same folder reached by another path (a link) gives the same name.
    const QString canonical = QFileInfo(m_dataFolder).canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash((canonical.isEmpty() ? m_dataFolder : canonical).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return m_folder + u'/' + m_key + u'-' + QString::fromLatin1(hash) + QStringLiteral(".socket");
}

bool SingleInstance::handOver(CaptureRequest request)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        // The first copy may have been started with another per-user folder (XDG_RUNTIME_DIR set in one
        // environment and not in the other): its socket is named beside the lock.
        QFile note(socketNotePath());
        if (!note.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QString noted = QString::fromUtf8(note.read(kMaxSocketNoteBytes)).trimmed();
        if (noted.isEmpty() || noted == socketPath() || !QFileInfo(noted).isAbsolute()) {
            return false;
        }
        socket.connectToServer(noted);
        if (!socket.waitForConnected(kConnectTimeoutMs)) {
            return false;
        }
    }
    socket.write(CaptureRequestWord(request) + '\n');
    socket.flush();
    // The answer only confirms the hand-over; a copy that is busy still got the request.
    socket.waitForReadyRead(kConnectTimeoutMs);
    return true;
}

SingleInstance::Outcome SingleInstance::acquire(CaptureRequest request)
{
    if (handOver(request)) {
        return Outcome::HandedOver;
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    // A lock left by a crashed copy is stale once its process is gone; QLockFile removes it.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        return Outcome::Primary;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        // A data folder that cannot take the lock (read-only): the per-user folder holds it instead,
        // named after the data folder, so copies on this folder still meet within this environment.
        QString name = QFileInfo(socketPath()).fileName();
        name.replace(QStringLiteral(".socket"), QStringLiteral(".lock"));
        m_lock = std::make_unique<QLockFile>(m_folder + u'/' + name);
        m_lock->setStaleLockTime(0);
        if (m_lock->tryLock(0)) {
            return Outcome::Primary;
        }
    }
    m_lock.reset();
    return Outcome::OtherStillLoading;
}

bool SingleInstance::listen()
{
    if (m_server.isListening()) {
        return true;
    }
    // Only the holder of the lock gets here, so a leftover socket file is from a dead copy.
    QLocalServer::removeServer(socketPath());
    if (!m_server.listen(socketPath())) {
        return false;
    }
    // Not essential: without the note, copies started with the same per-user folder still find it.
    try {
        WriteBytesToNewFile(socketNotePath(), socketPath().toUtf8());
    } catch (const AppError&) {
    }
    return true;
}

void SingleInstance::release()
{
    m_server.close();
    if (m_lock) {
        QFile::remove(socketNotePath());
        m_lock->unlock();
        m_lock.reset();
    }
}
