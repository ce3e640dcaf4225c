/*
 * Checks the quick read of the pads list (ListedNotes::read) against the full load by PadStore:
 * each row either gets no answer or the same names, order and note files as a clean full load. A
 * second test checks that PadsListSections::read splits a list into the same sections as
 * DecodeLines followed by SplitSections. A third test checks that a list saved by the store itself
 * is taken by the quick read. Each case writes its bytes into a fresh data folder, whose paths
 * come from pathsIn.
 */
#include "common/textfiles.h"
#include "notes/padslistfile.h"
#include "notes/padstore.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

// The fast read of the pads list (for a search) must give the notes, their order and their files exactly
// as the full read gives them to the store, or no answer at all.
class TestPadsListFile : public QObject
{
    Q_OBJECT

private:
    // Made once in initTestCase; each case calls resetDataFolder so no files carry over between
    // rows.
    std::unique_ptr<TestEnv> m_env;

    // The names are appended straight to the folder string, so it must end with a separator for
    // them to land inside it.
    static PadStore::Paths pathsIn(const QString& data)
    {
        PadStore::Paths paths;
        paths.dataFolder = data;
        paths.padsFile = data + "ReradAzev.ini";
        paths.notesFolder = data + "ReradAzev/";
        paths.legacyFile = data + "Rizoz.ini";
        paths.backupFolder = data + "RecycledTasks";
        return paths;
    }

    // A failed open records the failure, but QVERIFY returns only from this helper, so the calling
    // test goes on.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A note's block as the program writes it.
    static QByteArray block(const QByteArray& name, const QByteArray& file, const QByteArray& eol = "\r\n")
    {
        // The filename value points into another folder. Both reads must map it into the current
        // notes folder, because the test compares against notesFolder + fileName. With eol "\n",
        // block("work", "b.txt") starts "[work]\nname=work\nfilename=/old/place/b.txt\n".
        return "[" + name + "]" + eol + "name=" + name + eol + "filename=/old/place/" + file + eol + "color=-16777211" +
               eol + "x=20" + eol + "y=20" + eol + "width=561" + eol + "height=300" + eol +
               "font=Courier New,10,,0,-16777208,1" + eol + "state=0" + eol + "visible=0" + eol;
    }

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // Each row holds the list's raw bytes and whether the quick read must give an answer at all.
    void fastReadAgreesWithFullRead_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("answers");
        // A count of 2 and the names shopping then work, in that order; several rows add blocks
        // after it.
        const QByteArray two = "[pads Count]\r\n2\r\n[pads list]\r\nshopping\r\nwork\r\n";
        QTest::newRow("as written") << two + block("shopping", "a.txt") + block("work", "b.txt") << true;
        // The blocks come in the opposite order to the list, so the order of the notes must come
        // from the list section alone.
        QTest::newRow("LF, CR and blank lines")
            << QByteArray("[pads Count]\n2\n\n[pads list]\rshopping\r\n  \nwork\n") + block("work", "b.txt", "\n") +
                   block("shopping", "a.txt", "\r")
            << true;
        QTest::newRow("=, ] and quotes in names")
            << QByteArray("[pads Count]\r\n2\r\n[pads list]\r\na=b]\r\n\"quoted\" name\r\n") + block("a=b]", "a.txt") +
                   block("\"quoted\" name", "b.txt")
            << true;
        // Multi-byte UTF-8 names must come back byte for byte.
        QTest::newRow("non-Latin names")
            << QByteArray(
                   "[pads list]\r\n\xD0\x97\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB8\r\n\xE6\x97\xA5\r\n") +
                   block("\xD0\x97\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB8", "a.txt") +
                   block("\xE6\x97\xA5", "b.txt")
            << true;
        // Both reads must trim the same blanks from listed names, keys and values.
        QTest::newRow("blanks around names and values")
            << QByteArray("[pads list]\r\n  shopping \t\r\n[shopping]\r\n name = shopping \r\n filename =  a.txt \r\n")
            << true;
        QTest::newRow("Windows path of the file")
            << QByteArray("[pads list]\r\nshopping\r\n[shopping]\r\nfilename=C:\\Users\\me\\a.txt\r\n") << true;
        QTest::newRow("unknown keys and lines without =")
            << QByteArray("[pads list]\r\nshopping\r\n[shopping]\r\nwhatever\r\nfuture=1\r\nfilename=a.txt\r\n")
            << true;
        // The byte E9 alone is not valid UTF-8; the full read decodes such a list another way, so
        // the quick read must decline.
        QTest::newRow("Windows-1252 name")
            << QByteArray("[pads list]\r\ncaf\xE9\r\n") + block("caf\xE9", "a.txt") << false;
        QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF" + two + block("shopping", "a.txt") + block("work", "b.txt")
                                    << true;
        QTest::newRow("UTF-8 mark, invalid bytes")
            << QByteArray("\xEF\xBB\xBF[pads list]\r\ncaf\xE9\r\n") + block("caf\xE9", "a.txt") << false;
        // The length is given explicitly because the bytes hold NULs, which would otherwise end
        // the array early.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE[\0p\0", 6) << false;
        // The full load keeps both notes with separate files, which the quick read cannot
        // reproduce.
        QTest::newRow("name listed twice")
            << QByteArray("[pads list]\r\nwork\r\nwork\r\n") + block("work", "a.txt") + block("work", "b.txt") << false;
        QTest::newRow("block twice") << two + block("shopping", "a.txt") + block("work", "b.txt") +
                                            block("work", "c.txt")
                                     << false;
        QTest::newRow("block missing") << two + block("shopping", "a.txt") << false;
        // The count says 3 but only two names are listed.
        QTest::newRow("count disagrees") << QByteArray("[pads Count]\r\n3\r\n[pads list]\r\nshopping\r\nwork\r\n") +
                                                block("shopping", "a.txt") + block("work", "b.txt")
                                         << false;
        QTest::newRow("file of another note") << two + block("shopping", "a.txt") + block("work", "a.txt") << false;
        // The store gives such a note a new file of its own.
        QTest::newRow("file name with a control character")
            << QByteArray("[pads list]\r\nshopping\r\n[shopping]\r\nfilename=a\tb.txt\r\n") << false;
        // A file name that leaves the notes folder makes the store pick a new file.
        QTest::newRow("file name ..") << QByteArray("[pads list]\r\nshopping\r\n[shopping]\r\nfilename=/x/..\r\n")
                                      << false;
        QTest::newRow("no file") << QByteArray("[pads list]\r\nshopping\r\n[shopping]\r\nname=shopping\r\n") << false;
        QTest::newRow("block of another name")
            << QByteArray("[pads list]\r\nshopping\r\n[shopping]\r\nname=work\r\nfilename=a.txt\r\n") << false;
        // The store skips a value it cannot parse and reports it, so the load is no longer clean.
        QTest::newRow("value the store skips")
            << QByteArray("[pads list]\r\nshopping\r\n[shopping]\r\nx=left\r\nfilename=a.txt\r\n") << false;
        // A leading plus, a minus, leading zeros and 2147483647 (the largest int) are all values
        // the store parses.
        QTest::newRow("signed and long numbers")
            << QByteArray("[pads list]\r\nshopping\r\n[shopping]\r\nx=+5\r\ny=-20\r\nwidth=000000561\r\n"
                          "height=2147483647\r\nfilename=a.txt\r\n")
            << true;
        // 2147483648 is one past the largest int.
        QTest::newRow("number past an int")
            << QByteArray("[pads list]\r\nshopping\r\n[shopping]\r\nwidth=2147483648\r\nfilename=a.txt\r\n") << false;
        QTest::newRow("sign without digits")
            << QByteArray("[pads list]\r\nshopping\r\n[shopping]\r\nstate=-\r\nfilename=a.txt\r\n") << false;
        QTest::newRow("colour the store skips")
            << QByteArray("[pads list]\r\nshopping\r\n[shopping]\r\nfont=Arial,10,,0,nocolour,1\r\nfilename=a.txt\r\n")
            << false;
        // The full load drops the "[" from such a name, so the names would differ.
        QTest::newRow("name with [ in front")
            << QByteArray("[pads list]\r\n  [odd\r\n[[odd]\r\nfilename=a.txt\r\n") << false;
        QTest::newRow("no-break spaces around a name")
            << QByteArray("[pads list]\r\n\xC2\xA0shopping\xC2\xA0\r\n[shopping]\r\nfilename=a.txt\r\n") << false;
        // The list header can also be read as this note's own block header.
        QTest::newRow("a note named like the list")
            << QByteArray("[pads list]\r\npads list\r\n[pads list]\r\nfilename=a.txt\r\n") << false;
        QTest::newRow("no list") << QByteArray("[shopping]\r\nfilename=a.txt\r\n") << false;
    }
    void fastReadAgreesWithFullRead()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, answers);
        // A fresh data folder for each row.
        const PadStore::Paths paths = pathsIn(m_env->resetDataFolder());
        QVERIFY(QDir().mkpath(paths.notesFolder));
        write(paths.padsFile, list);
        // Every file any row names exists, so a row is declined because of its name, not because
        // its file is missing.
        for (const char* file : {"a.txt", "b.txt", "c.txt", "a\tb.txt"}) {
            write(paths.notesFolder + file, "text");
        }
        const std::optional<ListedNotes> listed = ListedNotes::read(paths.padsFile);
        QCOMPARE(listed.has_value(), answers);
        // A row with no answer has nothing more to compare.
        if (!listed) {
            return;
        }
        PadStore store(paths);
        // readOnly is set before LoadPads. loadedCleanly must then hold, so every list the quick
        // read answers is one the full load takes without a complaint.
        store.readOnly = true;
        store.LoadPads();
        QVERIFY(store.loadedCleanly());
        QStringList names;
        // Each note the quick read gives must be found by name in the store, with the same file
        // inside the notes folder.
        for (const ListedNotes::Note& note : listed->notes()) {
            names.append(QString::fromUtf8(note.name));
            const TPadEntry* pad = store.FindPadByName(names.last());
            QVERIFY(pad);
            QCOMPARE(pad->fn, paths.notesFolder + QString::fromUtf8(note.fileName));
        }
        // The quick read's order must match the store's tree order.
        QCOMPARE(names, store.tree());
        // The full read's own list section names them in the same order.
        bool blank = true;
        const QList<PadsFileSection> sections = DecodePadsList(list, blank);
        QVERIFY(!blank);
        const auto listSection = std::find_if(sections.cbegin(), sections.cend(), [](const PadsFileSection& section) {
            return section.header == kPadsListHeader;
        });
        QVERIFY(listSection != sections.cend());
        QStringList fullNames;
        // Lines are trimmed here because the quick read's names come back trimmed (see the blanks
        // row).
        for (const QString& line : listSection->lines) {
            fullNames.append(line.trimmed());
        }
        QCOMPARE(names, fullNames);
    }

    // The store's read keeps each section's lines as the list's bytes and decodes them when asked: it gives
    // the sections the list's decoded lines give, whatever ends its lines, whatever blanks or marks they
    // hold, and for a list that is not UTF-8.
    void sectionsAreTheDecodedLines_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("as written") << block("a", "a.txt") + block("b", "b.txt");
        // A lone CR, LF and CR LF each end a line, and the last line has no break.
        QTest::newRow("LF, lone CR, no end") << QByteArray("[pads list]\na\rb\r\n[a]\rname=a\n\rfilename=a.txt");
        QTest::newRow("blank lines, spaces kept")
            << QByteArray("\r\n\r\n[a]  \r\n\r\n  x=1  \r\n \t \r\n\r\ny=2\r\n\r\n[b]\r\n\r\n[c]\r\nz=3\r\n\r\n");
        // These lines come before any header.
        QTest::newRow("lines before a header") << QByteArray("stray\r\nx=1\r\n[a]\r\ny=2\r\n");
        // Ideographic, no-break and em spaces, alone and around a word.
        QTest::newRow("blanks of other scripts") << QByteArray("[a]\r\n\xE3\x80\x80\r\n\xC2\xA0\r\n\xC2\xA0"
                                                               "caf\xC3\xA9\xC2\xA0\r\n\xE2\x80\x83\r\n");
        // A byte order mark at the start of the file and at the start of later lines.
        QTest::newRow("marks") << QByteArray("\xEF\xBB\xBF[a]\r\n\xEF\xBB\xBFname=a\r\n\xEF\xBB\xBF[b]\r\nx=1\r\n");
        QTest::newRow("Windows-1252") << QByteArray("[caf\xE9]\r\nname=caf\xE9\r\n\r\nx=1\r\n");
        // C3 starts a two-byte UTF-8 sequence, but the next byte is CR.
        QTest::newRow("UTF-8 cut short") << QByteArray("[a]\r\nname=caf\xC3\r\nx=1\r\n[b]\r\ny=2\r\n");
        const QString text = QStringLiteral("[pads list]\r\ncaf\u00e9\r\n\r\n[caf\u00e9]\r\nname=caf\u00e9\r\n");
        // The QString's raw UTF-16 code units follow the FF FE byte order mark.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") +
                                       QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        // Every line is blank, so the blank flag must come back true.
        QTest::newRow("only blanks") << QByteArray("\r\n  \r\n\xC2\xA0\n");
    }
    void sectionsAreTheDecodedLines()
    {
        QFETCH(QByteArray, list);
        const QStringList decoded = DecodeLines(list);
        const QList<PadsFileSection> expected = SplitSections(decoded);
        // Starts at false so that a true result on the all-blank row shows the read set the flag.
        bool blank = false;
        const PadsListSections sections = PadsListSections::read(list, blank);
        // The flag must be true exactly when every decoded line trims to nothing.
        QCOMPARE(blank, std::all_of(decoded.cbegin(), decoded.cend(),
                                    [](const QString& line) { return line.trimmed().isEmpty(); }));
        QCOMPARE(sections.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(sections.header(i), expected.at(i).header);
            QCOMPARE(sections.lines(i), expected.at(i).lines);
            // hasLines must agree with the lines without decoding them.
            QCOMPARE(sections.hasLines(i), !expected.at(i).lines.isEmpty());
        }
    }

    // What the program writes itself is read by the fast read.
    void fastReadTakesWhatTheStoreWrites()
    {
        const PadStore::Paths paths = pathsIn(m_env->resetDataFolder());
        QVERIFY(QDir().mkpath(paths.notesFolder));
        PadStore store(paths);
        // The second name holds a non-ASCII letter, an "=" and brackets, all of which the saved
        // list must carry.
        for (const QString& name : {QStringLiteral("first"), QStringLiteral("caf\u00e9 = [x]")}) {
            TPadEntry& pad = store.AddPad();
            // The note's file is written before the rename, so the rename has a file to move.
            write(pad.fn, "text");
            store.RenamePad(pad, name);
        }
        store.SavePads();
        const std::optional<ListedNotes> listed = ListedNotes::read(paths.padsFile);
        QVERIFY(listed);
        QCOMPARE(listed->notes().size(), size_t(2));
        // Notes come back in list order, so index 1 is the second note added.
        QCOMPARE(QString::fromUtf8(listed->notes()[1].name), QStringLiteral("caf\u00e9 = [x]"));
        // The stored file name, joined to the notes folder, must give the same path the store
        // holds.
        QCOMPARE(paths.notesFolder + QString::fromUtf8(listed->notes()[1].fileName),
                 store.FindPadByName(QStringLiteral("caf\u00e9 = [x]"))->fn);
    }
};

// Builds a main that runs these tests without a GUI application.
QTEST_GUILESS_MAIN(TestPadsListFile)
#include "tst_padslistfile.moc"
