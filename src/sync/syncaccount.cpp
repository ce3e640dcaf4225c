/*
 * Keeps the sync account and its last result as "setting."-prefixed rows of caldav_meta, making
 * sure the sync tables exist before each load or save. It also checks a server address, reads the
 * password file given for scripts, and reads or writes the account password in the desktop secret
 * store through QtKeychain under the key user@url. The blocking calls wait in a nested event loop
 * with a ten-second time-out. The Later calls give a self-deleting job and a timer to a context
 * object and answer once. Every secret call first looks on the D-Bus session bus for a store.
 */
#include "syncaccount.h"

#include "common/apperror.h"
#include "net/answerrules.h"
#include "syncengine.h"
#include "tasks/taskdatabase.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Service name of every keychain job; together with secretKey it names the stored entry, so an
// entry written under another name or key is not found.
const QString kService = QStringLiteral("Rizoz Manager sync");
// Time-out for every keychain job, in the blocking and the deferred path alike.
constexpr int kSecretTimeoutMs = 10000;
// Largest password file read, in bytes; the read buffer is one byte larger so that a file that
// grows is noticed.
constexpr qint64 kMaxPasswordFile = 4096;

QString secretKey(const QString& url, const QString& user)
{
    return user + u'@' + url;
}

// Why a finished job did not work, in plain words; "" when it worked.
QString jobProblem(const QKeychain::Job& job)
{
    // A missing entry gets its own message; any other error quotes the job's own error text.
    if (job.error() == QKeychain::EntryNotFound) {
        return QCoreApplication::translate("SyncAccount",
                                           "the desktop's secret store holds no password for this account");
    }
    if (job.error() != QKeychain::NoError) {
        return QCoreApplication::translate("SyncAccount", "no desktop secret store answers (%1)")
            .arg(job.errorString());
    }
    return {};
}

// (Functions, not constants: a text is translated when it is shown, after the translation is installed.)
QString noAnswer()
{
    return QCoreApplication::translate("SyncAccount", "the desktop's secret store did not answer");
}

QString noStore()
{
    return QCoreApplication::translate("SyncAccount", "no desktop secret store is running");
}

// Starts a job (which deletes itself) and calls done once: with its result, or after the time-out.
void startJob(QKeychain::Job* job, QObject* context, const std::function<void(QKeychain::Job*)>& done)
{
    // The flag is shared by both lambdas, which run after this function returns. Whichever of the
    // answer and the time-out comes first calls done; the other finds the flag set and does
    // nothing. Both are tied to context, so neither runs once context is destroyed.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, context, [answered, done](QKeychain::Job* finished) {
        if (!*answered) {
            *answered = true;
            done(finished);
        }
    });
    QTimer::singleShot(kSecretTimeoutMs, context, [answered, done] {
        if (!*answered) {
            *answered = true;
            done(nullptr);
        }
    });
    // The job deletes itself once finished, which is why callers create it on the heap and keep no
    // pointer to it.
    job->setAutoDelete(true);
    job->start();
}

// Runs a keychain job and waits for it; "" when it worked.
QString runJob(QKeychain::Job& job)
{
    // The nested loop ends on the job's finished signal or on the time-out, whichever comes first;
    // other events keep being handled meanwhile.
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer timeout;
    timeout.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // The job belongs to the caller, on its stack, so it must not delete itself.
    job.setAutoDelete(false);
    job.start();
    timeout.start(kSecretTimeoutMs);
    loop.exec();
    // After a time-out the job has not finished, so its error says nothing; the no-answer text is
    // returned instead.
    if (timedOut) {
        return noAnswer();
    }
    return jobProblem(job);
}

QString setting(TaskDatabase& database, const QString& key)
{
    // Each setting is stored under "setting." plus its name, e.g. "url" is read from
    // "setting.url".
    return database.db()
        .scalar(QStringLiteral("select value from caldav_meta where key = ?"),
                {QVariant(QStringLiteral("setting.") + key)})
        .toString();
}
} // namespace

SyncSettings LoadSyncSettings(TaskDatabase& database)
{
    // The sync tables are made first, so reading caldav_meta works in a database that was never
    // synced.
    SyncEngine::EnsureSyncTables(database);
    SyncSettings s;
    s.url = setting(database, QStringLiteral("url"));
    s.user = setting(database, QStringLiteral("user"));
    s.collection = setting(database, QStringLiteral("collection"));
    bool ok = false;
    const int minutes = setting(database, QStringLiteral("interval")).toInt(&ok);
    // An interval that does not parse as an integer, or is negative, keeps the default of five
    // minutes; 0 is taken as stored.
    if (ok && minutes >= 0) {
        s.intervalMinutes = minutes;
    }
    // SaveLastSync stores the time in UTC as ISO with milliseconds; it is shown in local time. The
    // result fields are read only with a valid time, so before the first sync they keep their
    // defaults.
    s.lastTime = QDateTime::fromString(setting(database, QStringLiteral("last_time")), Qt::ISODateWithMs);
    if (s.lastTime.isValid()) {
        s.lastTime = s.lastTime.toLocalTime();
        s.lastFailed = setting(database, QStringLiteral("last_failed")) == u"1";
        s.lastResult = setting(database, QStringLiteral("last_result"));
        s.lastCounts = setting(database, QStringLiteral("last_counts"));
    }
    return s;
}

void SaveLastSync(TaskDatabase& database, const QDateTime& time, const SyncReport& report)
{
    SyncEngine::EnsureSyncTables(database);
    // A sync that worked stores its summary and countsKey. A failed one stores the failure's
    // message and empty counts, with last_failed "1".
    const QList<std::pair<QString, QString>> values{
        {QStringLiteral("last_time"), time.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("last_failed"), report.ok() ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("last_result"), report.ok() ? report.summary() : report.failure->message},
        {QStringLiteral("last_counts"), report.ok() ? report.countsKey() : QString()}};
    // One transaction, so the four rows change together; insert or replace overwrites the previous
    // sync's values.
    SqlTransaction transaction(database.db());
    for (const auto& [key, value] : values) {
        database.db().execute(QStringLiteral("insert or replace into caldav_meta (key, value) values (?, ?)"),
                              {QVariant(QStringLiteral("setting.") + key), value});
    }
    transaction.commit();
}

void SaveSyncSettings(TaskDatabase& database, const SyncSettings& s)
{
    SyncEngine::EnsureSyncTables(database);
    // Only these four keys are written; the last-sync fields are left to SaveLastSync.
    SqlTransaction transaction(database.db());
    const QList<std::pair<QString, QString>> values{{QStringLiteral("url"), s.url},
                                                    {QStringLiteral("user"), s.user},
                                                    {QStringLiteral("collection"), s.collection},
                                                    {QStringLiteral("interval"), QString::number(s.intervalMinutes)}};
    for (const auto& [key, value] : values) {
        database.db().execute(QStringLiteral("insert or replace into caldav_meta (key, value) values (?, ?)"),
                              {QVariant(QStringLiteral("setting.") + key), value});
    }
    transaction.commit();
}

QString SyncUrlProblem(const QString& text)
{
    // The trimmed text is parsed strictly. An empty text, an unparsable one, or one without a host
    // is refused, e.g. "example.org/dav", which parses as a bare path.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (text.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty()) {
        return QCoreApplication::translate("SyncAccount",
                                           "\"%1\" is no server address; give one such as https://example.org/dav/")
            .arg(text);
    }
    if (!url.userInfo().isEmpty()) {
        // Kept in the address, they would be stored with the settings in clear.
        return QCoreApplication::translate(
                   "SyncAccount", "The address holds a user name or password; give it without them (as %1): the user "
                                  "name goes in the user field and the password in the password field (for tasks-cli: "
                                  "--user and --password-file).")
            .arg(url.adjusted(QUrl::RemoveUserInfo).toDisplayString().left(200));
    }
    // Whether scheme and host may be used is decided by IsSecureTransferUrl, and its own text is
    // returned.
    if (!IsSecureTransferUrl(url)) {
        return InsecureUrlText(url);
    }
    return {};
}

QString ReadPasswordFile(const QString& path, QString* warning)
{
    // Only tasks-cli reads a password file, and its messages stay English: these are not translated.
    auto refuse = [&](const QString& why) {
        return AppError(QStringLiteral("The password file %1 %2.").arg(path, why));
    };
    // Non-blocking, so that a FIFO or a device with no writer cannot hold the program; what it is
    // is checked on the opened file itself, so it cannot be swapped between the check and the read.
    const QByteArray name = QFile::encodeName(path);
    // O_NOCTTY keeps a terminal from becoming the controlling one; O_CLOEXEC keeps the descriptor
    // out of programs started later.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throw refuse(QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Closes the descriptor on every return and throw below.
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        throw refuse(QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Checked on the descriptor: a FIFO, device or folder opens without blocking and is refused
    // here.
    if (!S_ISREG(info.st_mode)) {
        throw refuse(QStringLiteral("is not a regular file (a pipe, a device or a folder is never read)"));
    }
    // This is an early refusal from the size; the read below checks again, since the file can
    // grow.
    if (info.st_size > kMaxPasswordFile) {
        throw refuse(QStringLiteral("is too large to hold a password (more than %1 bytes)").arg(kMaxPasswordFile));
    }
    // One byte more than the limit. A file that grew past the limit fills the buffer, e.g. 4097
    // bytes read against the 4096 limit, and is refused below.
    QByteArray bytes(kMaxPasswordFile + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        // A read broken by a signal is retried. The loop ends at end of file or with a full
        // buffer.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw refuse(QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    if (got > kMaxPasswordFile) {
        // It grew after the size was read.
        throw refuse(QStringLiteral("is too large to hold a password (more than %1 bytes)").arg(kMaxPasswordFile));
    }
    bytes.truncate(got);
    // Only the first line counts: "pw\nmore" gives "pw", and "pw\r\n" gives "pw" once the carriage
    // return is chopped.
    const qsizetype end = bytes.indexOf('\n');
    if (end >= 0) {
        bytes.truncate(end);
    }
    if (bytes.endsWith('\r')) {
        bytes.chop(1);
    }
    // Checked after the cut, so bytes on later lines do not matter.
    if (bytes.contains('\0')) {
        throw refuse(QStringLiteral("holds a NUL byte: it is no text password"));
    }
    // Stateless, so the bytes are decoded in one piece; any invalid UTF-8 sets hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString password = utf8.decode(bytes);
    if (utf8.hasError()) {
        throw refuse(QStringLiteral("is not UTF-8 text"));
    }
    // E.g. a file that starts with a line break, or holds only "\r".
    if (password.isEmpty()) {
        throw refuse(QStringLiteral("is empty"));
    }
    if (warning) {
        warning->clear();
        // Any permission bit for group or others warns: mode 640 or 604 does, 600 does not.
        if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            *warning = QStringLiteral("the password file %1 can be read by other users; make it private with "
                                      "chmod 600 %1")
                           .arg(path);
        }
    }
    return password;
}

bool SecretStoreRunning(const QDBusConnection& bus)
{
    // The names of the stores QtKeychain speaks to: the Secret Service (GNOME Keyring, KeePassXC, KWallet
    // 5.97 on) and KWallet's own.
    static const QStringList names = {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
                                      QStringLiteral("org.kde.kwalletd5"), QStringLiteral("org.kde.kwalletd")};
    // No connection to the bus, or no bus interface, means no store.
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    // Both running names and names the bus can start on demand count. A failed reply counts as no
    // names, e.g. when ListActivatableNames gets no answer within two seconds.
    const QDBusReply<QStringList> running = bus.interface()->registeredServiceNames();
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    const QDBusReply<QStringList> startable = bus.call(call, QDBus::Block, 2000);
    for (const QString& name : names) {
        if ((running.isValid() && running.value().contains(name)) ||
            (startable.isValid() && startable.value().contains(name))) {
            return true;
        }
    }
    return false;
}

namespace {
// QtKeychain settles once per process on the store it uses, at its first job: a job started while no
// store runs would tie it to none for good. So no job starts before a store is on the bus, and each
// read or write looks again (a store started after the program is used from then on).
bool storeRunning()
{
    return SecretStoreRunning(QDBusConnection::sessionBus());
}
} // namespace

SecretResult ReadSyncPassword(const QString& url, const QString& user)
{
    // Checked before the job is made, so QtKeychain is never asked while no store is there.
    if (!storeRunning()) {
        return {QString(), noStore()};
    }
    QKeychain::ReadPasswordJob job(kService);
    // With the fallback off, the password is looked for only in the secret store.
    job.setInsecureFallback(false);
    job.setKey(secretKey(url, user));
    SecretResult result;
    result.problem = runJob(job);
    // The password is taken only when the job worked; otherwise it stays empty beside the problem.
    if (result.problem.isEmpty()) {
        result.password = job.textData();
    }
    return result;
}

QString WriteSyncPassword(const QString& url, const QString& user, const QString& password)
{
    if (!storeRunning()) {
        return noStore();
    }
    QKeychain::WritePasswordJob job(kService);
    job.setInsecureFallback(false);
    job.setKey(secretKey(url, user));
    job.setTextData(password);
    return runJob(job);
}

void ReadSyncPasswordLater(const QString& url, const QString& user, QObject* context,
                           const std::function<void(const SecretResult&)>& done)
{
    if (!storeRunning()) {
        // Answered later all the same, as a job would be: callers set their state before the answer.
        QTimer::singleShot(0, context, [done] { done({QString(), noStore()}); });
        return;
    }
    // On the heap: the job outlives this call and deletes itself once finished.
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setInsecureFallback(false);
    job->setKey(secretKey(url, user));
    startJob(job, context, [done](QKeychain::Job* finished) {
        SecretResult result;
        // A null pointer means the time-out came first.
        result.problem = finished ? jobProblem(*finished) : noAnswer();
        if (finished && result.problem.isEmpty()) {
            // finished is the ReadPasswordJob created above, so the cast reaches its textData.
            result.password = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
        }
        done(result);
    });
}

void WriteSyncPasswordLater(const QString& url, const QString& user, const QString& password, QObject* context,
                            const std::function<void(const QString& problem)>& done)
{
    if (!storeRunning()) {
        // Deferred like a job's answer: on the context's thread, and not after the context is
        // gone.
        QTimer::singleShot(0, context, [done] { done(noStore()); });
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setInsecureFallback(false);
    job->setKey(secretKey(url, user));
    job->setTextData(password);
    startJob(job, context, [done](QKeychain::Job* finished) { done(finished ? jobProblem(*finished) : noAnswer()); });
}
