#include "common/textfiles.h"
#include "search/notesearch.h"
#include "search/searchresults.h"
#include "search/textneedle.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(SearchPage)
Q_DECLARE_METATYPE(std::optional<SearchPage>)

class TestSearchResults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;

    QString writeNote(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_env->dataFolder() + QStringLiteral("notepad_") + name + QStringLiteral(".txt");
        QDir().mkpath(m_env->dataFolder());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write the fixture");
        }
        return path;
    }
    NoteSource fileNote(const QString& name, const QString& text)
    {
        return NoteSource{name, writeNote(name, EncodeLines(SplitTextLines(text))), std::nullopt};
    }

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void choosePage_data()
    {
        QTest::addColumn<SearchPage>("current");
        QTest::addColumn<bool>("tasks");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<bool>("notes");
        QTest::addColumn<std::optional<SearchPage>>("target");
        const std::optional<SearchPage> stay;
        QTest::newRow("tasks page keeps its hits over notes") << SearchPage::Tasks << true << true << true << stay;
        QTest::newRow("draft page keeps its hits") << SearchPage::DraftPad << true << true << true << stay;
        QTest::newRow("notes page keeps its hits") << SearchPage::Notes << true << false << true << stay;
        QTest::newRow("statistics: notes first")
            << SearchPage::Other << true << true << true << std::optional(SearchPage::Notes);
        QTest::newRow("tasks page without task hits: draft pad")
            << SearchPage::Tasks << false << true << false << std::optional(SearchPage::DraftPad);
        QTest::newRow("notes page without note hits: tasks")
            << SearchPage::Notes << true << false << false << std::optional(SearchPage::Tasks);
        QTest::newRow("nothing anywhere: nothing moves") << SearchPage::Other << false << false << false << stay;
    }
    void choosePage()
    {
        QFETCH(SearchPage, current);
        QFETCH(bool, tasks);
        QFETCH(bool, draft);
        QFETCH(bool, notes);
        QFETCH(std::optional<SearchPage>, target);
        QCOMPARE(ChooseSearchPage(current, tasks, draft, notes), target);
    }

    // The needle over file bytes in every encoding the program reads, and the byte search's edges.
    void needleInFileBytes_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("found");
        QTest::newRow("UTF-8 with mark, other case") << "milk"
                                                     << QByteArray("\xEF\xBB\xBF"
                                                                   "Buy MILK\r\n")
                                                     << true;
        QTest::newRow("at the very start") << "buy" << QByteArray("Buy milk") << true;
        QTest::newRow("at the very end") << "milk" << QByteArray("Buy mIlK") << true;
        QTest::newRow("absent") << "milk" << QByteArray("Buy mil k") << false;
        QTest::newRow("one letter") << "q" << QByteArray("abcQ") << true;
        QTest::newRow("needle longer than text") << "milkshake" << QByteArray("milk") << false;
        QTest::newRow("repeated prefix") << "aab" << QByteArray("aaaaab") << true;
        QTest::newRow("ASCII needle in text with umlauts") << "tee"
                                                           << QByteArray("gr\xC3\xBC"
                                                                         "ner TEE")
                                                           << true;
        QTest::newRow("Kelvin sign folds to k") << "milk" << QByteArray("mil\xE2\x84\xAA") << true;
        QTest::newRow("accented needle, UTF-8")
            << QString::fromUtf8("caf\xC3\xA9") << QByteArray("CAF\xC3\x89!") << true;
        QTest::newRow("accented needle, Windows-1252")
            << QString::fromUtf8("caf\xC3\xA9") << QByteArray("Caf\xC9 au lait") << true;
        QTest::newRow("accented needle, plain ASCII text")
            << QString::fromUtf8("caf\xC3\xA9") << QByteArray("cafe") << false;
        QTest::newRow("long s needle folds to ASCII") << QString::fromUtf8("\xC5\xBFun") << QByteArray("SUN") << true;
        QTest::newRow("UTF-16 LE with mark") << "milk" << QByteArray("\xFF\xFEM\0I\0L\0K\0", 10) << true;
        QTest::newRow("UTF-16 LE without the text") << "milk" << QByteArray("\xFF\xFEm\0i\0l\0", 8) << false;
    }
    void needleInFileBytes()
    {
        QFETCH(QString, needle);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, found);
        QCOMPARE(TextNeedle(needle.toLower()).foundInFileBytes(bytes), found);
    }

    // Milk finds milk, MILK and Milk; the notes get the trimmed text, the tasks and the draft pad the
    // text as typed; notes without a name or without a file are passed over; an open note is searched
    // in its editor.
    void searchThreePlaces()
    {
        m_env->resetDataFolder();
        QList<NoteSource> notes;
        notes << fileNote(QStringLiteral("shopping"), QStringLiteral("eggs\nMILK\n"));
        notes << fileNote(QStringLiteral("plain"), QStringLiteral("nothing here"));
        notes << NoteSource{QString(), writeNote(QStringLiteral("deleted"), "milk"), std::nullopt};
        notes << NoteSource{QStringLiteral("missing"), m_env->dataFolder() + QStringLiteral("nofile.txt"),
                            std::nullopt};
        notes << NoteSource{QStringLiteral("open"), writeNote(QStringLiteral("open"), "old text"),
                            QStringLiteral("typed: Milk")};
        notes << fileNote(QStringLiteral("unsaved"), QStringLiteral("milk in the file only"));
        notes.last().text = QStringLiteral("edited away");

        QString keyword;
        QList<int> progress;
        SearchPlaces places;
        places.notes = notes;
        places.draftPadText = QStringLiteral("buy milkshake");
        places.applyTaskKeyword = [&keyword](const QString& k) {
            keyword = k;
            return 3;
        };
        places.onNoteFound = [&progress](int count) { progress << count; };

        SearchResults results;
        QVERIFY(results.search(QStringLiteral("  Milk "), places));
        QCOMPARE(results.searchResultsPadsSl, QStringList({"shopping", "open"}));
        QCOMPARE(progress, QList<int>({1, 2}));
        QVERIFY(results.results3Found);
        QCOMPARE(results.padsLabelText(), QStringLiteral("<a href=>results in 2 pads"));
        QCOMPARE(keyword, QStringLiteral("  Milk "));
        QVERIFY(results.results1Found);
        QCOMPARE(results.tasksLabelText(), QStringLiteral("<a href=>results in 3 tasks"));
        QVERIFY(!results.results2Found); // "  Milk " with its spaces is not in "buy milkshake"
        QCOMPARE(results.panelHeight(), 93);

        places.draftPadText = QStringLiteral("buy  MILK  now");
        places.applyTaskKeyword = [](const QString&) { return 0; };
        QVERIFY(results.search(QStringLiteral("  Milk "), places));
        QVERIFY(results.results2Found);
        QVERIFY(!results.results1Found);
        QCOMPARE(results.tasksLabelText(), QStringLiteral("results in 0 tasks"));

        places.notes.clear();
        QVERIFY(results.search(QStringLiteral("milk"), places));
        QCOMPARE(results.padsLabelText(), QStringLiteral("results in 0 pads"));

        QVERIFY(!results.search(QStringLiteral("   "), places));
        QVERIFY(!results.showing);
        QCOMPARE(results.panelHeight(), 31);
    }

    // Next wraps from the last note to the first; previous stops at the first.
    void stepping()
    {
        SearchResults results;
        QVERIFY(!results.next());
        QCOMPARE(results.searchResultsIdx, -1);

        results.searchResultsPadsSl = QStringList({"a", "b", "c"});
        QVERIFY(results.hasNavigation());
        QVERIFY(!results.previous());
        QVERIFY(results.next());
        QCOMPARE(results.navText(), QStringLiteral("pad 1 of 3"));
        QVERIFY(!results.previous());
        QCOMPARE(results.searchResultsIdx, 0);
        QVERIFY(results.next());
        QVERIFY(results.next());
        QCOMPARE(results.currentName(), QStringLiteral("c"));
        QCOMPARE(results.navText(), QStringLiteral("pad 3 of 3"));
        QVERIFY(results.next());
        QCOMPARE(results.navText(), QStringLiteral("pad 1 of 3"));
        QVERIFY(results.next());
        QVERIFY(results.previous());
        QCOMPARE(results.currentName(), QStringLiteral("a"));

        results.renamePad(QStringLiteral("a"), QStringLiteral("Shopping"));
        QCOMPARE(results.currentName(), QStringLiteral("Shopping"));

        results.searchResultsPadsSl = QStringList({"only"});
        QVERIFY(!results.hasNavigation());
    }
};

QTEST_GUILESS_MAIN(TestSearchResults)
#include "tst_searchresults.moc"
