#include "common/textfiles.h"
#include "search/notesearch.h"
#include "search/notesearchjob.h"
#include "search/searchresults.h"
#include "search/textneedle.h"
#include "support/testenv.h"
#include "support/trickynotes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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

    // The byte search gives the decoding search's answer on every tricky file.
    void needleInFileBytes_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("found");
        for (const TrickyNote& c : TrickyNotes()) {
            QTest::newRow(c.name) << c.needle << c.bytes << c.found;
        }
    }
    void needleInFileBytes()
    {
        QFETCH(QString, needle);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, found);
        const TextNeedle prepared(needle);
        QCOMPARE(prepared.foundInDecodedFile(bytes), found);
        QCOMPARE(prepared.foundInFileBytes(bytes), found);
    }

    // Ignoring accents, a plain needle finds its letters with accents in every encoding a note file can
    // have; a needle with accents, or a letter that is no accented form (æ, ß), still counts.
    void ignoringAccents_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("found");
        const auto u = [](const char* utf8) { return QString::fromUtf8(utf8); };
        QTest::newRow("UTF-8, other case") << "cafe" << QByteArray("au CAF\xC3\x89!") << true;
        QTest::newRow("Windows-1252") << "cafe" << QByteArray("au caf\xE9!") << true;
        // The UTF-8 hit is no hit: a later byte makes the file Windows-1252, where it reads "CAFÃ‰".
        QTest::newRow("UTF-8 hit, invalid later") << "cafe" << QByteArray("au CAF\xC3\x89! \xFF") << false;
        QTest::newRow("combining accent after a mark") << "cafes"
                                                       << QByteArray("\xEF\xBB\xBF"
                                                                     "cafe\xCC\x81s")
                                                       << true;
        QTest::newRow("accent at the start") << "ecole"
                                             << QByteArray("\xC3\x89"
                                                           "cole")
                                             << true;
        QTest::newRow("several accents") << "zlutoucky"
                                         << QByteArray("\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88")
                                         << true;
        QTest::newRow("Kelvin sign and accent") << "kafe"
                                                << QByteArray("\xE2\x84\xAA"
                                                              "af\xC3\xA9")
                                                << true;
        QTest::newRow("invalid after a mark") << "resume"
                                              << QByteArray("\xEF\xBB\xBF"
                                                            "R\xC3\xA9sum\xC3\xA9\xFF")
                                              << true;
        QTest::newRow("UTF-16 LE") << "cafe"
                                   << QByteArray("\xFF\xFE"
                                                 "c\0a\0f\0\xE9\0",
                                                 10)
                                   << true;
        // Candidates passed over on their first two bytes: the next one still counts.
        QTest::newRow("accented capitals among other two-byte letters") << "zanzibar"
                                                                        << QByteArray("\xC5\x99 Za Z\xC3\xA1 \xC5\xBD"
                                                                                      "AN"
                                                                                      "\xC5\xBD"
                                                                                      "IBAR")
                                                                        << true;
        QTest::newRow("decomposed accent on the anchor") << "zanzibar"
                                                         << QByteArray("Z\xCC\x8C"
                                                                       "anzibar")
                                                         << true;
        QTest::newRow("right after a near miss") << "zanzibar" << QByteArray("Zz\xC3\xA1nzibar") << true;
        QTest::newRow("last letter at the end") << "quiz"
                                                << QByteArray("qu qui Qu\xC3\xAD"
                                                              "Z")
                                                << true;
        QTest::newRow("near misses only") << "zanzibar" << QByteArray("Zanzi zan\xC5\xBE zanzibaz \xC5\xBE") << false;
        QTest::newRow("other letter") << "cafe" << QByteArray("caf\xC3\xA6 caff") << false;
        QTest::newRow("not an accent") << "strasse"
                                       << QByteArray("Stra\xC3\x9F"
                                                     "e")
                                       << false;
        QTest::newRow("accented needle matches as written") << u("caf\xC3\xA9") << QByteArray("cafe") << false;
        QTest::newRow("Cyrillic needle matches as written")
            << u("\xD0\xB5\xD0\xB6") << QByteArray("\xD1\x91\xD0\xB6") << false;
    }
    void ignoringAccents()
    {
        QFETCH(QString, needle);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, found);
        const TextNeedle prepared(needle, true);
        QCOMPARE(prepared.foundInDecodedFile(bytes), found);
        QCOMPARE(prepared.foundInFileBytes(bytes), found);
        QCOMPARE(TextNeedle(needle, false).foundInFileBytes(bytes), false);
    }

    // The byte search passes over long stretches many bytes at a time: a match is found wherever it
    // starts and ends, as written or with an accent, and a near miss is not.
    void matchAtEveryOffsetOfALongText()
    {
        const TextNeedle needle(QStringLiteral("bazar"), true);
        for (const QByteArray& word : {QByteArray("Bazar"), QByteArray("B\xC3\xA1zar"), QByteArray("Bazaa")}) {
            const bool expected = word != "Bazaa";
            for (int before = 0; before < 140; ++before) {
                const QByteArray file = "\xEF\xBB\xBF" + QByteArray(before, 'x') + word + QByteArray(70, 'y');
                if (needle.foundInFileBytes(file) != expected || needle.foundInFileBytes(file.sliced(3)) != expected) {
                    QFAIL(qPrintable(QStringLiteral("%1 after %2 bytes").arg(QString::fromUtf8(word)).arg(before)));
                }
            }
        }
    }

    // Random files put together from the pieces that trouble a byte search, searched for needles made
    // of the same pieces: the byte search and the decoding search agree on every one, accents ignored
    // or not.
    void byteSearchAgreesWithDecoding()
    {
        const QList<QByteArray> pieces = {"e",
                                          "E",
                                          "\xCC\x81",
                                          "\xC3\xA8",
                                          "k",
                                          "K",
                                          "\xE2\x84\xAA",
                                          "s",
                                          "S",
                                          "\xC5\xBF",
                                          "i",
                                          "I",
                                          "\xC4\xB0",
                                          "\xC4\xB1",
                                          "\xC3\xA9",
                                          "\xC3\x89",
                                          "\xCF\x89",
                                          "\xCE\xA9",
                                          "\xE2\x84\xA6",
                                          "\xD0\xB6",
                                          "\xD0\x96",
                                          "\xE6\x97\xA5",
                                          "\xF0\x90\x90\x80",
                                          "\xF0\x90\x90\xA8",
                                          "\r\n",
                                          "\r",
                                          "\n",
                                          "\xEF\xBB\xBF",
                                          " ",
                                          "x",
                                          "\xFF",
                                          "\xC3",
                                          "\x84",
                                          "\xE9"};
        const QList<QByteArray> starts = {"", "\xEF\xBB\xBF"};
        QRandomGenerator random(20261213);
        const auto pick = [&](int n) {
            QByteArray bytes;
            for (int i = 0; i < n; ++i) {
                bytes += pieces.at(random.bounded(int(pieces.size())));
            }
            return bytes;
        };
        for (int round = 0; round < 3000; ++round) {
            const QByteArray file = starts.at(random.bounded(2)) + pick(random.bounded(1, 40));
            const QString needleText = QString::fromUtf8(pick(random.bounded(1, 4)));
            for (const bool ignoreAccents : {false, true}) {
                const TextNeedle needle(needleText, ignoreAccents);
                if (needle.foundInFileBytes(file) != needle.foundInDecodedFile(file)) {
                    QFAIL(qPrintable(QStringLiteral("needle %1 in %2, accents ignored: %3")
                                         .arg(needleText, QString::fromLatin1(file.toHex(' ')))
                                         .arg(ignoreAccents)));
                }
                // The lines that hold it, numbered, as the decoded text's lines give them.
                QStringList expected;
                const QStringList lines = SplitTextLines(DecodeText(file));
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    if (needle.foundIn(lines.at(i))) {
                        expected << QString::number(i + 1) + u':' + lines.at(i);
                    }
                }
                QStringList actual;
                needle.forEachLineHolding(file, [&](qsizetype number, const QString& line) {
                    actual << QString::number(number) + u':' + line;
                });
                if (actual != expected) {
                    QFAIL(qPrintable(QStringLiteral("lines of needle %1 in %2, accents ignored: %3")
                                         .arg(needleText, QString::fromLatin1(file.toHex(' ')))
                                         .arg(ignoreAccents)));
                }
            }
        }
    }

    // The numbers and texts of the lines that hold the needle, in every encoding and line ending a note
    // may have: the byte path and the decoding path give the lines written here.
    void lineNumbersInEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QStringList>("expected");
        const auto utf16 = [](QStringConverter::Encoding encoding, const QString& text) {
            QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
            return QByteArray(encode(text));
        };
        const QString text = QStringLiteral("one\r\nZanzibar caf\u00e9\rthree\n\r\nzanzibar");
        const QStringList inText = {QStringLiteral("2:Zanzibar caf\u00e9"), QStringLiteral("5:zanzibar")};
        QTest::newRow("CRLF, lone CR, LF") << text.toUtf8() << "zanzibar" << inText;
        QTest::newRow("UTF-8 with a mark") << "\xEF\xBB\xBF" + text.toUtf8() << "zanzibar" << inText;
        QTest::newRow("UTF-16LE") << utf16(QStringConverter::Utf16LE, text) << "zanzibar" << inText;
        QTest::newRow("UTF-16BE") << utf16(QStringConverter::Utf16BE, text) << "zanzibar" << inText;
        QTest::newRow("accent in UTF-8, CRLF")
            << QByteArray("cafe\r\nx\r\nCAF\xC3\x89 au lait\r\n") << "cafe"
            << QStringList{QStringLiteral("1:cafe"), QStringLiteral("3:CAF\u00c9 au lait")};
        QTest::newRow("Windows-1252, lone CR")
            << QByteArray("caf\xE9\rno\r\rCAF\xC9 au lait \x80") << "cafe"
            << QStringList{QStringLiteral("1:caf\u00e9"), QStringLiteral("4:CAF\u00c9 au lait \u20ac")};
        QTest::newRow("Windows-1252, match after the odd byte")
            << QByteArray("x\ny \xFF\r\nZanzibar") << "zanzibar" << QStringList{QStringLiteral("3:Zanzibar")};
        QTest::newRow("UTF-16LE, accent") << utf16(QStringConverter::Utf16LE, QStringLiteral("a\nCaf\u00e9\r\nb"))
                                          << "cafe" << QStringList{QStringLiteral("2:Caf\u00e9")};
    }
    void lineNumbersInEveryEncoding()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, needle);
        QFETCH(QStringList, expected);
        const TextNeedle search(needle, true);
        QStringList viaBytes;
        search.forEachLineHolding(
            file, [&](qsizetype number, const QString& line) { viaBytes << QString::number(number) + u':' + line; });
        QCOMPARE(viaBytes, expected);
        QStringList viaText;
        const QStringList lines = SplitTextLines(DecodeText(file));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (search.foundIn(lines.at(i))) {
                viaText << QString::number(i + 1) + u':' + lines.at(i);
            }
        }
        QCOMPARE(viaText, expected);
        QVERIFY(search.foundInFileBytes(file));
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

        // Lower case turns the dotted capital I into two characters; the search still finds the word as
        // it is written.
        places.notes = {fileNote(QStringLiteral("trip"), QString::fromUtf8("\xC4\xB0STANBUL in May"))};
        places.draftPadText = QString::fromUtf8("fly to \xC4\xB0stanbul");
        QVERIFY(results.search(QString::fromUtf8("\xC4\xB0stanbul"), places));
        QCOMPARE(results.searchResultsPadsSl, QStringList({"trip"}));
        QVERIFY(results.results2Found);

        QVERIFY(!results.search(QStringLiteral("   "), places));
        QVERIFY(!results.showing);
        QCOMPARE(results.panelHeight(), 31);
    }

    // Query words: the notes and the draft pad hold every text word and none of the negated ones; the
    // task list gets the box text (it reads the words itself); a query without a text word to find looks
    // at no note file (the giant one would be named as skipped if its file were opened).
    void searchQueryWords_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<bool>("filesLookedAt");
        QTest::addColumn<QString>("problems");
        QTest::newRow("plain text") << "milk" << QStringList{"shopping", "dairy"} << true << true << QString();
        QTest::newRow("negated word") << "milk -bread" << QStringList{"dairy"} << false << true << QString();
        QTest::newRow("phrase and word") << "milk \"EGGS\"" << QStringList{"shopping"} << false << true << QString();
        QTest::newRow("task word and text") << "bread cat:Home" << QStringList{"shopping"} << true << true << QString();
        QTest::newRow("notes only") << "note: milk" << QStringList{"shopping", "dairy"} << true << true << QString();
        QTest::newRow("tasks only") << "task: milk" << QStringList{} << false << false << QString();
        QTest::newRow("task words only") << "cat:Home status:done" << QStringList{} << false << false << QString();
        QTest::newRow("negated text only") << "-milk cat:Home" << QStringList{} << false << false << QString();
        QTest::newRow("word not read") << "due:fortnight milk" << QStringList{} << false << true
                                       << QStringLiteral("due:fortnight is not a date \u2014 searched as text");
    }
    void searchQueryWords()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, notes);
        QFETCH(bool, draft);
        QFETCH(bool, filesLookedAt);
        QFETCH(QString, problems);
        m_env->resetDataFolder();
        SearchPlaces places;
        places.notes << fileNote(QStringLiteral("shopping"), QStringLiteral("eggs\nmilk\nbread"));
        places.notes << fileNote(QStringLiteral("dairy"), QStringLiteral("Milk only"));
        const QString giant = m_env->dataFolder() + QStringLiteral("notepad_giant.txt");
        {
            QFile f(giant);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(64) * 1024 * 1024));
        }
        places.notes << NoteSource{QStringLiteral("giant"), giant, std::nullopt};
        places.draftPadText = QStringLiteral("buy milk and bread");
        QString keyword;
        places.applyTaskKeyword = [&keyword](const QString& k) {
            keyword = k;
            return 1;
        };

        SearchResults results;
        QVERIFY(results.search(query, places));
        QCOMPARE(results.searchResultsPadsSl, notes);
        QCOMPARE(results.results3Found, !notes.isEmpty());
        QCOMPARE(results.results2Found, draft);
        QCOMPARE(results.skippedPads.contains(QStringLiteral("giant")), filesLookedAt);
        QCOMPARE(keyword, query);
        QCOMPARE(results.problems.join(u'\n'), problems);
    }

    // Enough notes to share the work between threads: the names still come in pad list order, and the
    // last count reported is the number found.
    void manyNotesKeepTheirOrder()
    {
        m_env->resetDataFolder();
        QList<NoteSource> notes;
        QStringList expected;
        for (int i = 0; i < 500; ++i) {
            const QString name = QStringLiteral("n%1").arg(i);
            const bool hit = i % 7 == 3;
            notes << fileNote(name, hit ? QStringLiteral("x\nZebra ") + name : QStringLiteral("plain ") + name);
            if (hit) {
                expected << name;
            }
        }
        QList<int> progress;
        const QStringList found =
            FindNotesContaining(notes, TextNeedle(QStringLiteral("zebra")), [&](int count) { progress << count; });
        QCOMPARE(found, expected);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), int(expected.size()));
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));

        // Read by helpers while this thread goes on: the same names in the same order, reported once.
        NoteSearchJob job(notes, TextNeedle(QStringLiteral("zebra")));
        QSemaphore reports;
        job.start([&] { reports.release(); });
        job.wait();
        QVERIFY(job.finished());
        QCOMPARE(reports.available(), 1);
        QCOMPARE(job.names(), expected);
        QCOMPARE(job.foundSoFar(), int(expected.size()));

        // Dropped while it runs: the helpers stop, the report still comes once, and the job waits for it.
        auto dropped = std::make_unique<NoteSearchJob>(notes, TextNeedle(QStringLiteral("zebra")));
        dropped->start([&] { reports.release(); });
        dropped->cancel();
        QVERIFY(dropped->cancelled());
        dropped.reset();
        QCOMPARE(reports.available(), 2);
    }

    // The files are read from the folder of the first note, and by their whole paths elsewhere: names
    // outside ASCII, subfolders, another folder, paths longer than the quick path takes, and no file.
    void notesInAndOutsideTheFolder()
    {
        m_env->resetDataFolder();
        const QByteArray hit = EncodeLines({QStringLiteral("x"), QStringLiteral("Zebra")});
        const QString folder = m_env->dataFolder();
        const auto write = [&](const QString& path) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(hit) != hit.size()) {
                qFatal("cannot write the fixture");
            }
            return path;
        };
        QTemporaryDir other;
        QList<NoteSource> notes;
        notes << fileNote(QStringLiteral("first"), QStringLiteral("plain"));
        notes << NoteSource{QStringLiteral("accents"),
                            write(folder + QStringLiteral("notepad_r\u00e9union \u2713.txt")), std::nullopt};
        notes << NoteSource{QStringLiteral("below"), write(folder + QStringLiteral("sub/notepad_below.txt")),
                            std::nullopt};
        notes << NoteSource{QStringLiteral("elsewhere"), write(other.path() + QStringLiteral("/note.txt")),
                            std::nullopt};
        notes << NoteSource{QStringLiteral("deep"),
                            write(folder + QString(120, u'd') + u'/' + QString(120, u'e') + QStringLiteral("/n.txt")),
                            std::nullopt};
        notes << NoteSource{QStringLiteral("a folder"), folder + QStringLiteral("sub"), std::nullopt};
        notes << NoteSource{QStringLiteral("gone"), folder + QStringLiteral("notepad_gone.txt"), std::nullopt};
        const QStringList expected{"accents", "below", "elsewhere", "deep"};
        QCOMPARE(FindNotesContaining(notes, TextNeedle(QStringLiteral("zebra"))), expected);
        NoteSearchJob job(notes, TextNeedle(QStringLiteral("zebra")));
        job.start({});
        job.wait();
        QCOMPARE(job.names(), expected);
    }

    // A note file the size of a disk (sparse: it costs no space) is not read: skipped and named once in
    // the results, by every search. A link in a note's place is not followed, and a named pipe never
    // holds the search up.
    void giantLinkedAndPipedFilesAreNotRead()
    {
        m_env->resetDataFolder();
        const QString folder = m_env->dataFolder();
        QTemporaryDir other;
        const QString outside = other.filePath("secret.txt");
        {
            QFile f(outside);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("zebra outside");
        }
        QList<NoteSource> notes;
        notes << fileNote(QStringLiteral("small"), QStringLiteral("a zebra"));
        const QString giant = folder + QStringLiteral("notepad_giant.txt");
        {
            QFile f(giant);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(2) * 1024 * 1024 * 1024));
        }
        notes << NoteSource{QStringLiteral("giant"), giant, std::nullopt};
        const QString link = folder + QStringLiteral("notepad_link.txt");
        QVERIFY(QFile::link(outside, link));
        notes << NoteSource{QStringLiteral("link"), link, std::nullopt};
        const QString pipe = folder + QStringLiteral("notepad_pipe.txt");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        notes << NoteSource{QStringLiteral("pipe"), pipe, std::nullopt};

        QStringList skipped;
        QCOMPARE(FindNotesContaining(notes, TextNeedle(QStringLiteral("zebra")), {}, &skipped), QStringList{"small"});
        QCOMPARE(skipped, QStringList{"giant"});
        NoteSearchJob job(notes, TextNeedle(QStringLiteral("zebra")));
        job.start({});
        job.wait();
        QCOMPARE(job.names(), QStringList{"small"});
        QCOMPARE(job.skipped(), QStringList{"giant"});

        SearchResults results;
        SearchPlaces places;
        places.notes = notes;
        QVERIFY(results.search(QStringLiteral("zebra"), places));
        QCOMPARE(results.searchResultsPadsSl, QStringList{"small"});
        QVERIFY2(results.padsLabelText().endsWith(QStringLiteral("(not searched, too large: giant)")),
                 qPrintable(results.padsLabelText()));
        QByteArray buffer;
        QCOMPARE(ReadRegularFile(QFile::encodeName(giant).constData(), buffer), FileRead::TooLarge);
        QVERIFY(buffer.size() <= 16 * 1024 * 1024 + 1);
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

    // The counts are written in the locale's digits (German groups thousands with "."), untranslated too.
    void countsFollowTheLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        SearchResults results;
        results.searchResultsPadsSl = QStringList(1200, QStringLiteral("note"));
        results.taskCount = 2500;
        QVERIFY(results.next());
        const QString pads = results.padsLabelText();
        const QString tasks = results.tasksLabelText();
        const QString nav = results.navText();
        QLocale::setDefault(before);
        QCOMPARE(pads, QStringLiteral("results in 1.200 pads"));
        QCOMPARE(tasks, QStringLiteral("results in 2.500 tasks"));
        QCOMPARE(nav, QStringLiteral("pad 1 of 1.200"));
    }
};

QTEST_GUILESS_MAIN(TestSearchResults)
#include "tst_searchresults.moc"
