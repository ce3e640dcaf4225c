// The notes' and the search's messages in German, with the translation embedded in the program: the
// counts take the German plural forms and digits, a text built in logic code (shared with tasks-cli,
// which installs no translator) is found under its context, and the query words stay as typed.
#include "common/clock.h"
#include "notes/notesfolder.h"
#include "notes/ui/notesfolderwindows.h"
#include "search/querywords.h"
#include "search/searchresults.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {
FolderImportResult imported(int count)
{
    FolderImportResult result;
    for (int i = 0; i < count; ++i) {
        result.added.append(QStringLiteral("note %1").arg(i));
    }
    return result;
}

// Why the folder import skips a file that holds NUL bytes.
QString skipReason()
{
    QTemporaryDir folder;
    WriteTestFile(folder.path() + QStringLiteral("/binary.txt"), QByteArray("x\0y", 3));
    const FolderImportPlan plan = PlanFolderImport(folder.path(), {}, {});
    return plan.skipped.size() == 1 ? plan.skipped.constFirst().reason : QStringLiteral("(nothing skipped)");
}
} // namespace

class TestNotesSearchGerman : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    QTranslator m_german;
    QLocale m_locale;

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        if (!m_german.load(QStringLiteral(":/i18n/rizoz_de.qm"))) {
            QSKIP("built without translations (lrelease not found)");
        }
        QCoreApplication::installTranslator(&m_german);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(&m_german);
        QLocale::setDefault(m_locale);
    }

    void sentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("german");

        QTest::newRow("one note imported") << FolderImportText(imported(1)) << "1 Notiz importiert.";
        QTest::newRow("two notes imported") << FolderImportText(imported(2)) << "2 Notizen importiert.";
        QTest::newRow("thousands in German digits") << FolderImportText(imported(1200)) << "1.200 Notizen importiert.";
        QTest::newRow("notes found") << SearchResults::padsCountText(1) << "Treffer in 1 Notiz";
        QTest::newRow("more notes found") << SearchResults::padsCountText(3) << "Treffer in 3 Notizen";
        QTest::newRow("query word problem")
            << ReadQueryWords(QStringLiteral("due:fortnight milk"), appClock().now()).problems.join(u'\n')
            << "due:fortnight ist kein Datum — als Text gesucht";
        QTest::newRow("file skipped by the import") << skipReason() << "kein Text (enthält NUL-Bytes)";
    }
    void sentences()
    {
        QFETCH(QString, text);
        QFETCH(QString, german);
        QCOMPARE(text, german);
    }
};

QTEST_GUILESS_MAIN(TestNotesSearchGerman)
#include "tst_notessearch_german.moc"
