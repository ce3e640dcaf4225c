// The sync's line in the status bar after a restart: the last sync is read back from the database, and
// what it did is shown in the language of the window that reads it, not in the one that synced.
#include "support/testenv.h"
#include "sync/syncaccount.h"
#include "sync/syncengine.h"
#include "sync/syncscheduler.h"
#include "tasks/taskdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QTranslator>

namespace {
// A translation of every text of the sync: the source in guillemets, so a text left untranslated shows.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        const QByteArray c(context);
        if (c != "SyncReport" && c != "SyncScheduler") {
            return {};
        }
        return QStringLiteral("\u00ab%1\u00bb").arg(QString::fromUtf8(source));
    }
    bool isEmpty() const override { return false; }
};
} // namespace

class TestSyncStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // A sync recorded without a translation (as tasks-cli does), shown by a translated window.
    void lastSyncInReadersLanguage_data()
    {
        QTest::addColumn<bool>("countsKept"); // false: stored by an earlier version, with the text only
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QStringList>("expected"); // parts of the line, in this order
        QTest::addColumn<QStringList>("absent");

        QTest::newRow("counts in the reader's language")
            << true << false
            << QStringList{"\u00abSynced at ", ": \u00ab3 received\u00bb, \u00ab1 sent\u00bb, \u00ab1 conflicting"}
            << QStringList{"Tasks synced", "3 received,"};
        QTest::newRow("a result stored without its counts")
            << false << false << QStringList{"\u00abSynced at ", ": 3 received, 1 sent, 1 conflicting"}
            << QStringList{"Tasks synced", "..", "\u00ab3"};
        QTest::newRow("a failure: its message as written")
            << true << true << QStringList{"\u00abSync failed at ", ": The server was away."}
            << QStringList{"received"};
    }
    void lastSyncInReadersLanguage()
    {
        QFETCH(bool, countsKept);
        QFETCH(bool, failed);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);

        const QString folder = m_env->resetDataFolder();
        QVERIFY(QDir().mkpath(folder));
        {
            SyncReport report;
            report.added = 2;
            report.removed = 1;
            report.sent = 1;
            report.conflictCopies = 1;
            if (failed) {
                report.failure = SyncFailure{SyncFailure::Network, QStringLiteral("The server was away.")};
            }
            TaskDatabase database(folder);
            database.createIfMissing();
            SaveLastSync(database, QDateTime::currentDateTime(), report);
        }

        MarkingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const auto removeTranslator = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
        TaskDatabase database(folder);
        SyncSettings settings = LoadSyncSettings(database);
        QVERIFY(settings.lastTime.isValid());
        if (!countsKept) {
            settings.lastCounts.clear();
        }
        SyncScheduler scheduler;
        scheduler.setSettings(settings);
        const QString line = scheduler.statusText();

        qsizetype from = 0;
        for (const QString& part : expected) {
            const qsizetype at = line.indexOf(part, from);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("\"%1\" not in \"%2\"").arg(part, line)));
            from = at + part.size();
        }
        for (const QString& part : absent) {
            QVERIFY2(!line.contains(part), qPrintable(QStringLiteral("\"%1\" in \"%2\"").arg(part, line)));
        }
    }

    // The stored counts come back as they were; a key that is not one is refused, never half read.
    void countsKeyRoundTrip()
    {
        SyncReport report;
        report.added = 1;
        report.updated = 2;
        report.removed = 3;
        report.sent = 4;
        report.deleted = 5;
        report.conflictCopies = 6;
        report.postponed = 7;
        report.notTaken = 8;
        report.takenInPart = 9;
        const std::optional<SyncReport> back = SyncReport::FromCountsKey(report.countsKey());
        QVERIFY(back);
        QCOMPARE(back->countsText(), report.countsText());
        QCOMPARE(back->countsKey(), report.countsKey());
        for (const QString& broken : {QString(), QStringLiteral("1 2 3"), QStringLiteral("1 2 3 4 5 6 7 8 x"),
                                      QStringLiteral("1 2 3 4 5 6 7 8 -1"), QStringLiteral("1 2 3 4 5 6 7 8 9 10")}) {
            QVERIFY2(!SyncReport::FromCountsKey(broken), qPrintable(broken));
        }
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestSyncStatus)
#include "tst_syncstatus.moc"
