// The password file of the command-line sync: only a small regular file of text is read; a pipe, a
// device or a folder is refused at once instead of hanging or reading garbage. And the secret store:
// looked for on the bus at every read and write, so one started after the program is found.

#include "common/apperror.h"
#include "support/privatebus.h"
#include "sync/syncaccount.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

class TestPasswordFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& bytes, QFileDevice::Permissions permissions)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        file.close();
        QFile::setPermissions(path, permissions);
        return path;
    }

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("password");
        QTest::newRow("first line") << QByteArray("s3cret pass\nsecond line\n") << QStringLiteral("s3cret pass");
        QTest::newRow("CRLF") << QByteArray("pass\r\n") << QStringLiteral("pass");
        QTest::newRow("no line break") << QByteArray("pass") << QStringLiteral("pass");
        QTest::newRow("non-Latin") << QByteArray("пароль=[x]\"\n") << QStringLiteral("пароль=[x]\"");
        QTest::newRow("4 KB exactly") << QByteArray(4096, 'a') << QString(4096, u'a');
    }
    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, password);
        const QString path = write(QStringLiteral("ok"), bytes, QFile::ReadOwner | QFile::WriteOwner);
        QString warning = QStringLiteral("stale");
        QCOMPARE(ReadPasswordFile(path, &warning), password);
        QVERIFY(warning.isEmpty());
    }

    void warnsWhenOthersCanRead()
    {
        const QString path = write(QStringLiteral("shared"), "pass\n",
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QString warning;
        QCOMPARE(ReadPasswordFile(path, &warning), QStringLiteral("pass"));
        QVERIFY2(warning.contains(QStringLiteral("chmod 600")), qPrintable(warning));
    }

    // Each is refused with its cause, at once (a FIFO without a writer would block a plain open).
    void refuses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("fifo") << "fifo"
                              << "not a regular file";
        QTest::newRow("device") << "/dev/zero"
                                << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "not a regular file";
        QTest::newRow("over 4 KB") << "large"
                                   << "too large";
        QTest::newRow("NUL bytes") << "nul"
                                   << "NUL";
        QTest::newRow("empty") << "empty"
                               << "is empty";
        QTest::newRow("empty first line") << "blank"
                                          << "is empty";
        QTest::newRow("not UTF-8") << "latin1"
                                   << "not UTF-8";
        QTest::newRow("missing") << "missing"
                                 << "cannot be read";
    }
    void refuses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        const auto mine = QFile::ReadOwner | QFile::WriteOwner;
        QString path;
        if (kind == u"fifo") {
            path = m_dir.filePath(QStringLiteral("fifo"));
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == u"folder") {
            path = m_dir.path();
        } else if (kind == u"large") {
            path = write(kind, QByteArray(4097, 'a'), mine);
        } else if (kind == u"nul") {
            path = write(kind, QByteArray(16, '\0'), mine);
        } else if (kind == u"empty") {
            path = write(kind, {}, mine);
        } else if (kind == u"blank") {
            path = write(kind, "\npass\n", mine);
        } else if (kind == u"latin1") {
            path = write(kind, "caf\xe9\n", mine);
        } else if (kind == u"missing") {
            path = m_dir.filePath(QStringLiteral("nowhere"));
        } else {
            path = kind;
        }
        try {
            ReadPasswordFile(path);
            QFAIL("the file was read");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(cause), qPrintable(e.message()));
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
    }

    // No store on the bus: the answer says so at once, without tying QtKeychain to no store. A store that
    // starts later is seen at the next look, and one that ends is no longer counted on.
    void secretStoreLookedForEachTime()
    {
        if (!qEnvironmentVariableIsSet("RIZOZ_TEST_PRIVATE_BUS")) {
            QSKIP("dbus-run-session is not installed: no private session bus for a fake secret store");
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        if (SecretStoreRunning(bus)) {
            QSKIP("this machine's bus can start a secret store by itself");
        }
        QElapsedTimer asked;
        asked.start();
        const SecretResult none = ReadSyncPassword("https://example.org/dav/", "alice");
        QCOMPARE(none.problem, QString("no desktop secret store is running"));
        QCOMPARE(WriteSyncPassword("https://example.org/dav/", "alice", "pw"),
                 QString("no desktop secret store is running"));
        QVERIFY2(asked.elapsed() < 5000, "waited for a store that is not there");

        for (const QString& name : {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5")}) {
            QDBusConnection store = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-store");
            QVERIFY(store.registerService(name));
            QVERIFY2(SecretStoreRunning(bus), qPrintable(name));
            QVERIFY(store.unregisterService(name));
            QDBusConnection::disconnectFromBus("fake-store");
            QVERIFY(!SecretStoreRunning(bus));
        }
    }
};

int main(int argc, char** argv)
{
    // The secret store test needs a session bus of its own, never the desktop's.
    RunOnPrivateBus(argc, argv);
    QCoreApplication app(argc, argv);
    TestPasswordFile test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_passwordfile.moc"
