/*
 * Tests the line reader TStreamLinesX and the type detectors against small files that writeFile
 * puts in a temporary directory. Each reading test opens a reader on such a file with a chosen
 * buffer size and drains it until atEnd(). It drains either as string lists (GetStreamLines,
 * GetStreamLinesAll) or as TStreamLineBatch objects decoded one line at a time, and both routes
 * must give the same lines. Buffer sizes from 8 upward move every line end and multi-byte sequence
 * across chunk boundaries. Other tests cover how long a batch's memory lives, how big batches are,
 * and how refused or missing files behave.
 */
#include "common/apperror.h"
#include "data/streamlines.h"
#include "support/testenv.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

class TestStreamLines : public QObject
{
    Q_OBJECT

private:
    // Gives every call its own file name, f1.txt, f2.txt and so on, so no test overwrites
    // another's file. A failed open or a short write stops the whole run, because every later
    // comparison would read the wrong bytes.
    QString writeFile(const QByteArray& bytes)
    {
        // The counter is incremented before use, so the first file is f1.txt.
        const QString path = m_dir.filePath(QString("f%1.txt").arg(++m_files));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            qFatal("cannot write test file");
        }
        return path;
    }

    // Every remaining line, read through batches and decoded one line at a time.
    static QStringList linesOneByOne(TStreamLinesX& reader)
    {
        QStringList lines;
        while (!reader.atEnd()) {
            const TStreamLineBatch batch = reader.GetStreamLineBatch();
            for (qsizetype i = 0; i < batch.count(); ++i) {
                // line(i) decodes just that one line of the batch, unlike GetStreamLines, which
                // returns the whole batch already decoded.
                lines << batch.line(i);
            }
        }
        return lines;
    }

    // Removed with all written files when the test object is destroyed, as QTemporaryDir does.
    QTemporaryDir m_dir;
    int m_files = 0;

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // Each row gives the leading bytes of a file and the type both detectors must report for them.
    void detection_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("type");
        // Empty input falls back to ANSI rather than to an unreadable or binary type.
        QTest::newRow("empty") << QByteArray() << int(StreamFileAnsi);
        QTest::newRow("plain text") << QByteArray("abc\r\ndef\tg\n") << int(StreamFileAnsi);
        QTest::newRow("utf-16 le mark") << QByteArray("\xFF\xFE"
                                                      "a\0",
                                                      4)
                                        << int(StreamFileUtf16LE);
        QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF"
                                                  "abc")
                                    << int(StreamFileUtf8);
        // A UTF-8 mark with only two of its three bytes is not taken as a mark, so the text counts
        // as ANSI.
        QTest::newRow("utf-8 mark cut short") << QByteArray("\xEF\xBB") << int(StreamFileAnsi);
        // The byte-swapped mark has no type of its own and is classed binary.
        QTest::newRow("big-endian mark") << QByteArray("\xFE\xFF\0a", 4) << int(StreamFileBinary);
        // A leading "MZ" makes the file binary even though plain text follows; a lone "M" in the
        // next row does not.
        QTest::newRow("MZ") << QByteArray("MZ plain") << int(StreamFileBinary);
        QTest::newRow("single M") << QByteArray("M") << int(StreamFileAnsi);
        // Together with the next row, this fixes the limit: four 0x01 bytes in 10 make binary,
        // while three in 20 stay ANSI.
        QTest::newRow("four 01") << QByteArray("ab\x01\x01\x01\x01 cd") << int(StreamFileBinary);
        QTest::newRow("three 01") << QByteArray("abcdefgh\x01\x01\x01 ijklmnop") << int(StreamFileAnsi);
        // Zero bytes are not counted as control bytes, so five of them leave the text ANSI.
        QTest::newRow("byte 00 is no control") << QByteArray("ab\0\0\0\0\0cd", 9) << int(StreamFileAnsi);
        // Three high bytes out of four make binary; one out of seven in the next row does not.
        QTest::newRow("many high bytes") << QByteArray("a\xF5\xF6\xF7") << int(StreamFileBinary);
        QTest::newRow("few high bytes") << QByteArray("abcdef\xF5") << int(StreamFileAnsi);
        // Only the first 1000 bytes are looked at.
        QTest::newRow("controls after 1000") << QByteArray(1000, 'a') + QByteArray(10, '\x01') << int(StreamFileAnsi);
    }
    // The same expectation holds for detection from memory and from the written file, so the two
    // must agree.
    void detection()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, type);
        QCOMPARE(DetectStreamBytesType(head), type);
        QCOMPARE(DetectStreamFileType(writeFile(head)), type);
    }

    void sameLinesForEveryBufferSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QByteArray longLine(20000, 'x');
        // CR LF counts as one line end, and the final line end adds no trailing empty line.
        QTest::newRow("crlf") << QByteArray("one\r\ntwo\r\n\r\nfour\r\n") << QStringList{"one", "two", "", "four"};
        // A lone CR and a lone LF each end a line, and the unterminated "d" still comes out as the
        // last line.
        QTest::newRow("lf and cr") << QByteArray("a\nb\rc\n\nd") << QStringList{"a", "b", "c", "", "d"};
        // The ends LF, LF, CR LF and CR give exactly four empty lines.
        QTest::newRow("empty lines only") << QByteArray("\n\n\r\n\r") << QStringList{"", "", "", ""};
        QTest::newRow("crlf at every offset")
            << QByteArray("1\r\n22\r\n333\r\n4444\r\n55555\r\n666666\r\n7777777\r\n88888888\r\n")
            << QStringList{"1", "22", "333", "4444", "55555", "666666", "7777777", "88888888"};
        // An empty line after a CR LF whose halves fall into two chunks.
        QTest::newRow("empty line after crlf at every offset")
            << QByteArray("1\r\n\n22\r\n\n333\r\n\n4444\r\n\n55555\r\n\n666666\r\n\n7777777\r\n\nz")
            << QStringList{"1", "", "22", "", "333", "", "4444", "", "55555", "", "666666", "", "7777777", "", "z"};
        // Each LF right after another LF is an empty line; the last LF only ends the fifth line.
        QTest::newRow("lf after lf is an empty line")
            << QByteArray("abcdef\n\n\nghijkl\n\n") << QStringList{"abcdef", "", "", "ghijkl", ""};
        // The explicit length 8 keeps the zero byte in the data; the reader shows it as a space.
        QTest::newRow("byte 00 becomes space") << QByteArray("ab\0cd\nef", 8) << QStringList{"ab cd", "ef"};
        // 20000 bytes is longer than every buffer size tried except 65536, so the reader must join
        // one line from many chunks.
        QTest::newRow("20000-byte line") << (QByteArray("a\r\n") + longLine + "\r\nz")
                                         << QStringList{"a", QString(longLine), "z"};
        // ANSI text is not read as UTF-8: lone bytes E9 and 80 come back as the characters shown
        // in the expected strings.
        QTest::newRow("ansi high bytes") << QByteArray("caf\xE9\r\n\x80 5") << QStringList{u"café"_qs, u"€ 5"_qs};
        // The mark is dropped and the two-byte sequences decode to the same lines as the ANSI row.
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF"
                                                       "caf\xC3\xA9\r\n\xE2\x82\xAC 5\r\n")
                                         << QStringList{u"café"_qs, u"€ 5"_qs};
        // utf16() yields host-order code units, so these bytes follow the little-endian mark on a
        // little-endian host.
        const QString wide = u"Ünïcode line\r\nsecond\r\n\r\n€ last"_qs;
        QByteArray wideBytes("\xFF\xFE");
        // Each character is two bytes, so a string of n characters appends 2n bytes.
        wideBytes.append(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
        QTest::newRow("utf-16 le") << wideBytes << QStringList{u"Ünïcode line"_qs, "second", "", u"€ last"_qs};
        // The split CR LF case again, this time in two-byte units, so a half of a unit can also
        // fall on a chunk boundary.
        const QString wideEmpty = u"1\r\n\n22\r\n\n333\r\n\n4444\r\n\nz"_qs;
        QByteArray wideEmptyBytes("\xFF\xFE");
        wideEmptyBytes.append(reinterpret_cast<const char*>(wideEmpty.utf16()), wideEmpty.size() * 2);
        QTest::newRow("utf-16 le empty line after crlf")
            << wideEmptyBytes << QStringList{"1", "", "22", "", "333", "", "4444", "", "z"};
        // A 0000 character reads as a space instead of ending the text of its chunk.
        const QString withNul = QString("ab") + QChar(0) + QString("cd\r\nef\r\n");
        QByteArray nulBytes("\xFF\xFE");
        nulBytes.append(reinterpret_cast<const char*>(withNul.utf16()), withNul.size() * 2);
        QTest::newRow("utf-16 le with 0000") << nulBytes << QStringList{"ab cd", "ef"};
        // The explicit length 13 (4 + 9) keeps the zero byte. Read as binary, the tab splits "ab"
        // from "cd" and the CR LF yields an extra empty line, unlike text mode.
        QTest::newRow("binary") << QByteArray("MZ\0\x01"
                                              "ab\tcd\r\nef",
                                              13)
                                << QStringList{"MZ.", "ab", "cd", "", "ef"};
    }
    // For each buffer size, the file is read twice, once as string lists and once as batches, and
    // both must match the expected lines.
    void sameLinesForEveryBufferSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString path = writeFile(bytes);
        QList<int> sizes;
        // Every size from 8 to 80 makes some CR LF or two-byte unit straddle a chunk boundary;
        // 127, 4096 and 65536 add an odd size and large ones.
        for (int size = 8; size <= 80; ++size) {
            sizes << size;
        }
        sizes << 127 << 4096 << 65536;
        for (const int size : sizes) {
            // The argument is true here, so the binary row is read. With false,
            // refusedAndUnreadableFiles expects exit code 101 for a binary file.
            TStreamLinesX reader(path, true, size);
            QCOMPARE(reader.exitCode, 0);
            QStringList got;
            while (!reader.atEnd()) {
                got += reader.GetStreamLines();
            }
            // Shows which buffer size failed and its first ten lines; QCOMPARE alone would not
            // name the size.
            if (got != lines) {
                qWarning() << "buffer size" << size << got.mid(0, 10);
            }
            QCOMPARE(got, lines);

            // The same lines through batches decoded one line at a time.
            TStreamLinesX batchReader(path, true, size);
            QCOMPARE(linesOneByOne(batchReader), lines);
        }
    }

    // A line decoded on its own reads as it does in the whole text decoded at once, invalid
    // sequences and a mark inside the text included.
    void utf8LinesDecodeAsWholeText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("accented") << QByteArray("caf\xC3\xA9\r\n\xC3\x9C"
                                                "ber \xE2\x82\xAC\r\n\xF0\x9F\x98\x80 end");
        // Each multi-byte sequence is cut by a CR LF, an LF or a CR, so the reader must not carry
        // the half sequence into the next line.
        QTest::newRow("sequence cut by a line end") << QByteArray("caf\xC3\r\nb\xE2\x82\nc\xF0\x9F\x98\rd");
        QTest::newRow("stray and overlong bytes") << QByteArray("\x80\xBF a\r\n\xC0\xAF b\r\n\xFF\xFE");
        QTest::newRow("mark at a line start") << QByteArray("one\r\n\xEF\xBB\xBFtwo\r\n\xEF\xBB\xBF\r\n");
        QTest::newRow("cut sequence at the end") << QByteArray("last \xE2\x82");
        // The test prepends the file's own mark, so both marks in this body count as text.
        QTest::newRow("marks after the file's own") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                  "f\r\n\xEF\xBB\xBF\xEF\xBB\xBFg");
    }
    void utf8LinesDecodeAsWholeText()
    {
        QFETCH(QByteArray, body);
        // Only the file's own mark is dropped: a mark at the start of the body is text.
        QStringDecoder whole(QStringConverter::Utf8,
                             QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        // The alternation tries CR LF before CR, so "\r\n" splits once and not into an extra empty
        // line.
        QStringList expected = QString(whole(body)).split(QRegularExpression("\r\n|\r|\n"));
        // split always returns at least one item. A trailing line end leaves an empty last item,
        // which the reader never yields, so it is removed; for example "…\xEF\xBB\xBF\r\n" ends in
        // "".
        if (expected.last().isEmpty()) {
            expected.removeLast();
        }
        // The prepended mark is what makes detection choose UTF-8, as checked below.
        const QString path = writeFile("\xEF\xBB\xBF" + body);
        // Sizes 8 to 11 shift the chunk boundaries by single bytes across the multi-byte
        // sequences.
        for (const int size : {8, 9, 10, 11, 4096}) {
            TStreamLinesX reader(path, false, size);
            QCOMPARE(reader.fileType, int(StreamFileUtf8));
            QCOMPARE(linesOneByOne(reader), expected);
        }
    }

    // The reader reuses a batch's memory only once its caller has let go of it.
    void heldBatchKeepsItsLines()
    {
        // Fifty rows of 7 to 9 bytes each; with a 16-byte buffer, the first batch holds only the
        // first row or two.
        QByteArray bytes;
        for (int i = 0; i < 50; ++i) {
            bytes += "row " + QByteArray::number(i) + "\r\n";
        }
        TStreamLinesX reader(writeFile(bytes), false, 16);
        const TStreamLineBatch first = reader.GetStreamLineBatch();
        const QStringList firstLines = first.toStringList();
        QCOMPARE(firstLines.value(0), "row 0");
        QStringList rest;
        while (!reader.atEnd()) {
            rest += reader.GetStreamLineBatch().toStringList();
        }
        // The first batch was kept alive while later batches were read, and it must still decode
        // to the same lines.
        QCOMPARE(first.toStringList(), firstLines);
        QCOMPARE(firstLines.size() + rest.size(), 50);
        QCOMPARE(rest.last(), "row 49");
    }

    // No buffer size is given, so the reader uses its default.
    void longLineComesInOneBatch()
    {
        const QByteArray line(20000, 'q');
        const QString path = writeFile(line + "\r\nnext\r\n" + QByteArray(10, 'r'));
        TStreamLinesX reader(path, false);
        QCOMPARE(reader.fileType, int(StreamFileAnsi));
        // The first call must return the 20000-character line whole, never cut across calls.
        const QStringList first = reader.GetStreamLines();
        QCOMPARE(first.value(0), QString(line));
        // The parentheses keep the comma inside the braces from splitting the QCOMPARE arguments.
        // The last ten bytes have no line end and are still a line.
        QCOMPARE(first.mid(1) + reader.GetStreamLinesAll(), (QStringList{"next", "rrrrrrrrrr"}));
    }

    void batchesHoldWholeLinesOnce()
    {
        QByteArray bytes("\xEF\xBB\xBF");
        QStringList expected;
        for (int i = 0; i < 10000; ++i) {
            expected << QString("line %1").arg(i);
            bytes += expected.last().toUtf8() + "\r\n";
        }
        TStreamLinesX reader(writeFile(bytes), false);
        QCOMPARE(reader.fileType, int(StreamFileUtf8));
        QStringList got;
        int batches = 0;
        while (!reader.atEnd()) {
            const QStringList batch = reader.GetStreamLines();
            // Every batch except the last must be larger than 3500 characters. Since the joined
            // result must equal the expected lines, no line is split or repeated between batches.
            if (!reader.atEnd()) {
                QVERIFY(batch.join("\r\n").size() > 3500);
            }
            got += batch;
            ++batches;
        }
        QCOMPARE(got, expected);
        // More than ten batches shows that the file is not handed over all at once.
        QVERIFY(batches > 10);
    }

    void refusedAndUnreadableFiles()
    {
        // Binary with false is refused with exit code 101, and every getter then returns empty
        // instead of throwing.
        TStreamLinesX binary(writeFile(QByteArray("MZ\x90\0\x03", 5)), false);
        QCOMPARE(binary.exitCode, 101);
        QCOMPARE(binary.fileType, int(StreamFileBinary));
        QVERIFY(binary.GetStreamLines().isEmpty());
        QVERIFY(binary.GetStreamLinesAll().isEmpty());
        QVERIFY(binary.GetStreamLineBatch().isEmpty());

        // A missing file is read with true, yet is still marked unreadable with 102; its getters
        // throw AppError rather than return empty.
        TStreamLinesX missing(m_dir.filePath("no such file"), true);
        QCOMPARE(missing.fileType, int(StreamFileUnreadable));
        QCOMPARE(missing.exitCode, 102);
        QVERIFY_THROWS_EXCEPTION(AppError, missing.GetStreamLines());
        QVERIFY_THROWS_EXCEPTION(AppError, missing.GetStreamLineBatch());
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

// Runs the test with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestStreamLines)
#include "tst_streamlines.moc"
