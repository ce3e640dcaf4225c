// tasks-cli notes import and export: what they print, their exit status and what they leave in the
// data folder.

#include "clirun.h"
#include "common/textfiles.h"
#include "notes/padstore.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The names of the notes of the current data folder with their files' bytes.
QMap<QString, QByteArray> notesNow()
{
    // QMap keeps its keys sorted, so the tests compare them against name lists given in sorted
    // order.
    PadStore store;
    store.LoadPads();
    QMap<QString, QByteArray> notes;
    for (const QString& name : store.tree()) {
        notes.insert(name, TestFileBytes(store.FindPadByName(name)->fn));
    }
    return notes;
}
} // namespace

class TestCliNotes : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void importSaysWhatItTook_data()
    {
        // section(u'=', 1) takes everything after the first '=', so a text may itself contain '='.
        QTest::addColumn<QStringList>("files"); // "name=text"; a text "<NUL>" is binary
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("notes"); // the notes afterwards
        // Status 0 when every file is taken, 3 when some are skipped (row two), 2 when none can be
        // taken (row three).
        QTest::newRow("all taken") << QStringList{"a.md=A", "sub/b.txt=B"} << false << 0 << "2 notes to import"
                                   << QStringList{"a", "sub/b"};
        QTest::newRow("one skipped") << QStringList{"a.md=A", "bin.txt=<NUL>"} << false << 3 << "1 note to import from"
                                     << QStringList{"a"};
        QTest::newRow("nothing can be taken")
            << QStringList{"bin.txt=<NUL>"} << false << 2 << "0 notes to import" << QStringList{};
        // The dry run prints the planned mapping "a.md -> a" but must leave no notes and no
        // ReradAzev.ini.
        QTest::newRow("dry run writes nothing")
            << QStringList{"a.md=A", "bin.txt=<NUL>"} << true << 3 << "a.md -> a" << QStringList{};
        // a.md and a.txt both map to the name "a", so the second becomes "a (2)" and is counted as
        // renamed.
        QTest::newRow("clash with itself")
            << QStringList{"a.md=A", "a.txt=B"} << false << 0 << "1 renamed" << QStringList{"a", "a (2)"};
    }
    void importSaysWhatItTook()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, dryRun);
        QFETCH(int, status);
        QFETCH(QString, said);
        QFETCH(QStringList, notes);
        const QString data = m_env->resetDataFolder();
        QTemporaryDir in;
        for (const QString& file : files) {
            const QString text = file.section(u'=', 1);
            // The explicit length 3 keeps the NUL byte; read up to the NUL, the array would hold
            // only "x".
            WriteTestFile(in.path() + u'/' + file.section(u'=', 0, 0),
                          text == "<NUL>" ? QByteArray("x\0y", 3) : text.toUtf8());
        }
        QStringList args{"notes", "import", in.path()};
        if (dryRun) {
            args.append("--dry-run");
        }
        const CliRun run = RunCli(data, args);
        QCOMPARE(run.status, status);
        QVERIFY2(run.out.contains(said), qPrintable(run.out));
        // "not text" must appear exactly when bin.txt was written, and not otherwise.
        QCOMPARE(run.err.contains("bin.txt: not text"), files.contains("bin.txt=<NUL>"));
        QCOMPARE(notesNow().keys(), notes);
        // ReradAzev.ini is expected exactly when some note was added, so a refused or dry run
        // leaves it absent.
        QCOMPARE(QFile::exists(data + "ReradAzev.ini"), !notes.isEmpty());
    }

    void importRefusesWhatCannotBeDone()
    {
        const QString data = m_env->resetDataFolder();
        CliRun run = RunCli(data, {"notes", "import", data + "missing"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("does not exist"), qPrintable(run.err));

        // The window runs on the data folder: its list would drop the notes at its close.
        QTemporaryDir in;
        WriteTestFile(in.path() + "/a.md", "A");
        QLockFile window(data + "TASKS.lock");
        // A timeout of 0 makes tryLock return at once instead of waiting for the lock.
        QVERIFY(window.tryLock(0));
        run = RunCli(data, {"notes", "import", in.path()});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("running"), qPrintable(run.err));
        QVERIFY(!QFile::exists(data + "ReradAzev.ini"));
        window.unlock();

        // An unknown subcommand gives status 1, which the test keeps apart from the status 2 of a
        // refused import.
        run = RunCli(data, {"notes", "sideways", in.path()});
        QCOMPARE(run.status, 1);
    }

    // Export then import into another data folder gives the same notes; a second export into the same
    // folder never writes over the first.
    void exportAndImportBack()
    {
        const QString data = m_env->resetDataFolder();
        {
            PadStore store;
            store.LoadPads();
            // The BOM and CRLF must survive, because the export is compared with the stored file
            // byte for byte.
            store.AddPadWithText("Shopping", "\xEF\xBB\xBFmilk\r\n");
            // The slash puts the export in a Work subfolder as Plan.md, while Shopping is exported
            // as .txt.
            store.AddPadWithText("Work/Plan", "# Plan\n");
            // The notes are saved before the scope closes, so both notesNow and the CLI find them.
            store.SavePads();
        }
        const QMap<QString, QByteArray> before = notesNow();
        QTemporaryDir out;
        CliRun run = RunCli(data, {"notes", "export", out.path()});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains("Exported 2 notes"), qPrintable(run.out));
        QCOMPARE(TestFileBytes(out.path() + "/Shopping.txt"), before.value("Shopping"));
        QCOMPARE(TestFileBytes(out.path() + "/Work/Plan.md"), before.value("Work/Plan"));
        run = RunCli(data, {"notes", "export", out.path()});
        QCOMPARE(run.status, 0);
        // Both second exports get " (2)" before their extension instead of replacing the first
        // files.
        QVERIFY2(run.out.contains("2 with a number added"), qPrintable(run.out));
        QVERIFY(QFile::exists(out.path() + "/Shopping (2).txt"));

        // Without removing the copies, the import would bring in four notes instead of two.
        QVERIFY(QFile::remove(out.path() + "/Shopping (2).txt"));
        QVERIFY(QFile::remove(out.path() + "/Work/Plan (2).md"));
        // notesNow now reads the fresh folder, so the comparison checks the imported notes against
        // the exported originals.
        const QString other = m_env->resetDataFolder();
        run = RunCli(other, {"notes", "import", out.path()});
        QCOMPARE(run.status, 0);
        QCOMPARE(notesNow(), before);
    }
};

QTEST_GUILESS_MAIN(TestCliNotes)
#include "tst_clinotes.moc"
