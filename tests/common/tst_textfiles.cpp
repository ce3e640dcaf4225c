/*
 * Tests the text-file layer in five areas. It encodes line lists to bytes and decodes them back,
 * loads and saves line files, and checks how the writer handles symbolic and hard links. It also
 * checks that failed or disk-full writes leave the old file whole, and reads and writes [name]
 * sections in line lists. Every slot works inside the data folder of the TestEnv made in
 * initTestCase. writerAndLinks resets that folder at its start and again through a scope guard.
 * The two disk-full slots write on a FullDisk path that they fill before writing and release
 * afterwards.
 */
#include "common/apperror.h"
#include "common/paths.h"
#include "common/sections.h"
#include "common/textfiles.h"
#include "support/fulldisk.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestTextFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // In every row the output starts with the UTF-8 byte order mark and each line ends in CRLF. An
    // empty list gives the mark alone, and one trailing empty line is dropped while empty lines
    // before text are kept.
    void encodeLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QStringList{} << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("one") << QStringList{"a"}
                             << QByteArray("\xEF\xBB\xBF"
                                           "a\r\n");
        QTest::newRow("last empty dropped") << QStringList{"a", ""}
                                            << QByteArray("\xEF\xBB\xBF"
                                                          "a\r\n");
        QTest::newRow("inner empty kept") << QStringList{"", "b"}
                                          << QByteArray("\xEF\xBB\xBF"
                                                        "\r\nb\r\n");
        QTest::newRow("unicode") << QStringList{QString::fromUtf8("ü€")}
                                 << QByteArray("\xEF\xBB\xBF"
                                               "\xC3\xBC\xE2\x82\xAC\r\n");
    }
    void encodeLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        QCOMPARE(EncodeLines(lines), bytes);
    }

    // The rows cover five rules. A leading byte order mark picks UTF-8, UTF-16 LE or UTF-16 BE.
    // CRLF, LF and a bare CR all end lines. Without a mark, valid UTF-8 is read as UTF-8, and
    // other bytes go through a single-byte fallback in which 0xE9 is é and 0x80 is €.
    void decodeLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("utf8 bom crlf") << QByteArray("\xEF\xBB\xBF"
                                                     "a\r\nb\r\n")
                                       << QStringList{"a", "b"};
        QTest::newRow("lf and cr") << QByteArray("a\nb\rc") << QStringList{"a", "b", "c"};
        // The blank line between the two line ends is kept, while the empty rest after the last
        // one is not.
        QTest::newRow("blank line kept") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
        // The explicit length 8 is needed because the literal holds zero bytes, and QByteArray
        // would otherwise stop at the first one.
        QTest::newRow("utf16le") << QByteArray("\xFF\xFE"
                                               "a\0\r\0\n\0",
                                               8)
                                 << QStringList{"a"};
        QTest::newRow("ansi fallback") << QByteArray("caf\xE9 \x80") << QStringList{QString::fromUtf8("café €")};
        QTest::newRow("utf8 without bom") << QByteArray("\xC3\xBC") << QStringList{QString::fromUtf8("ü")};
        // A lone surrogate cannot be written back: it reads as U+FFFD; a pair stays one letter.
        QTest::newRow("utf16 lone surrogate") << QByteArray("\xFF\xFE"
                                                            "a\0\x00\xD8"
                                                            "b\0",
                                                            8)
                                              << QStringList{QStringLiteral("a\uFFFDb")};
        // Only the first mark is consumed; the second stays in the text as U+FEFF.
        QTest::newRow("second bom is text")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringList{QStringLiteral("\uFEFFx")};
        // The two big-endian units form a surrogate pair and must decode to the one character that
        // the UTF-8 literal spells.
        QTest::newRow("utf16be pair") << QByteArray("\xFE\xFF\xD8\x3D\xDE\x00", 6)
                                      << QStringList{QString::fromUtf8("\xF0\x9F\x98\x80")};
    }
    void decodeLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(DecodeLines(bytes), lines);
    }

    void saveAndLoadRoundTrip()
    {
        // SaveLines must create the missing sub/dir folders on its own.
        const QString path = m_env->dataFolder() + "sub/dir/file.txt";
        SaveLines({"one", "two"}, path);
        QCOMPARE(LoadLines(path), (QStringList{"one", "two"}));
        // Loading a missing file gives an empty list instead of throwing.
        QCOMPARE(LoadLines(m_env->dataFolder() + "missing.txt"), QStringList{});
    }

    // Replacing, the writer puts a regular file in a link's place and never writes what it points to; a
    // link in place of the folder refuses the write; a second hard link keeps the old bytes. Following
    // (the default), a link's target gets the bytes.
    void writerAndLinks_data()
    {
        QTest::addColumn<QString>("setup"); // "link", "folder link", "hard link"
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QByteArray>("outsideAfter");
        // outsideAfter is what the file in the other folder holds afterwards. "outside" means the
        // write left it alone, while "new" means the write reached it through the link.
        QTest::newRow("link replaced") << "link" << true << true << QByteArray("outside");
        QTest::newRow("link followed") << "link" << false << true << QByteArray("new");
        QTest::newRow("folder link refused") << "folder link" << true << false << QByteArray("outside");
        QTest::newRow("hard link keeps the old bytes") << "hard link" << true << true << QByteArray("outside");
        // The data folder may be the user's own link to where the data lies: its files are written there.
        QTest::newRow("data folder itself a link") << "data folder link" << true << true << QByteArray("new");
    }
    // Each row starts from a fresh data folder and a file f.txt holding "outside" in a separate
    // temporary folder. The setup then links the write path, or a folder on it, to that file or
    // folder.
    void writerAndLinks()
    {
        QFETCH(QString, setup);
        QFETCH(bool, replace);
        QFETCH(bool, written);
        QFETCH(QByteArray, outsideAfter);
        const QString folder = m_env->resetDataFolder() + "notes/";
        QTemporaryDir other;
        const QString outside = other.filePath("f.txt");
        WriteBytesToNewFile(outside, "outside");
        QString path = folder + "f.txt";
        // The guard resets the data folder even when a QVERIFY returns early, so links made for
        // one row do not leak into the next row or into later slots.
        auto restore = qScopeGuard([this] { m_env->resetDataFolder(); });
        if (setup == "data folder link") {
            // The whole data folder is reached through a link to the other folder, so the write
            // path is rebuilt from DecidedAppSettingsFolder after SetAppSettingsFolder points at
            // the link.
            const QString linked = m_env->root() + "/linked-data";
            QFile::remove(linked);
            QVERIFY(QFile::link(other.path(), linked));
            SetAppSettingsFolder(linked);
            path = DecidedAppSettingsFolder() + "f.txt";
        } else if (setup == "folder link") {
            // The notes folder itself becomes a link to the other folder, created at the folder
            // path without its trailing slash.
            QVERIFY(QFile::link(other.path(), ExcludeTrailingSlash(folder)));
        } else {
            QVERIFY(QDir().mkpath(folder));
            if (setup == "link") {
                QVERIFY(QFile::link(outside, path));
            } else {
                // A second hard link makes path and outside name the same file data. The expected
                // "outside" afterwards shows the writer replaces the name rather than rewriting
                // the shared data.
                QVERIFY(::link(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()) == 0);
            }
        }
        const AtLink atLink = replace ? AtLink::Replace : AtLink::Follow;
        if (written) {
            WriteBytesToNewFile(path, "new", atLink);
            QCOMPARE(ReadBytes(path), QByteArray("new"));
            // After Replace the path is a regular file; after Follow it is still the link, and
            // reading through it gives "new".
            QCOMPARE(QFileInfo(path).isSymLink(), !replace);
        } else {
            QVERIFY_THROWS_EXCEPTION(FileError, WriteBytesToNewFile(path, "new", atLink));
        }
        QCOMPARE(ReadBytes(outside), outsideAfter);
        // The other folder must hold f.txt and nothing else. QDir::Hidden also lists dot files, so
        // any hidden leftover from the write would fail this check.
        QCOMPARE(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.txt"});
        if (QFileInfo(path).isSymLink()) {
            // The reader of the program's own files never goes through a link.
            QVERIFY_THROWS_EXCEPTION(FileError, ReadRegularFileBytes(path, 100));
        }
    }

    void failedWriteKeepsOldFile()
    {
        const QString folder = m_env->dataFolder() + "readonly/";
        QDir().mkpath(folder);
        SaveLines({"old"}, folder + "f.txt");
        // Owner read and execute without write makes the folder unwritable, so no new file can be
        // created in it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Root, among others, can still write there. The test then skips instead of reporting a
        // false failure.
        if (QFileInfo(folder).isWritable()) {
            QSKIP("running with permissions that ignore read-only folders");
        }
        // The failed save must throw AppError and leave f.txt untouched.
        QVERIFY_THROWS_EXCEPTION(AppError, SaveLines({"new"}, folder + "f.txt"));
        // Write permission comes back before the check reads the old content again.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(LoadLines(folder + "f.txt"), QStringList{"old"});
    }

    // Small files used to be replaced by empty ones on a full disk: the write failed only at the final flush.
    void fullDiskKeepsOldFile_data()
    {
        // Sizes run from a few bytes to 64 KB, so both small and large rewrites are checked
        // against the same full disk.
        QTest::addColumn<int>("newSize");
        QTest::newRow("3 bytes") << 3;
        QTest::newRow("13 KB") << 13 * 1024;
        QTest::newRow("64 KB") << 64 * 1024;
    }
    void fullDiskKeepsOldFile()
    {
        QFETCH(int, newSize);
        FullDisk disk;
        RIZOZ_REQUIRE_FULL_DISK(disk);
        const QString path = disk.path() + "draftpad.txt";
        // The draft is saved, and its bytes are kept before the disk is filled, so the check after
        // the failed write has a known baseline.
        SaveLines({"kept line", QString::fromUtf8("é")}, path);
        const QByteArray before = ReadBytes(path);
        disk.fill();
        try {
            WriteBytesToNewFile(path, QByteArray(newSize, 'n'));
            QFAIL("a write on a full disk reported success");
        } catch (const AppError& e) {
            // The message must name the file and carry the system's reason text.
            QVERIFY2(e.message().contains(path) && e.message().contains("No space left"), qPrintable(e.message()));
        }
        QCOMPARE(ReadBytes(path), before);
        // The two entries are the draft and the filler file that fills the disk; a third entry
        // would be a leftover from the failed write.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left
        // Once space is released, a normal write to the same path must succeed again.
        disk.release();
        WriteBytesToNewFile(path, "after");
        QCOMPARE(ReadBytes(path), QByteArray("after"));
    }

    // A disk that fills in the middle of a write: the first write call takes what is left, the next
    // one fails. The message keeps the system's reason and says what to do; a lasting failure is not
    // tried again and again.
    void diskFillingMidWriteSaysWhy()
    {
        FullDisk disk;
        RIZOZ_REQUIRE_FULL_DISK(disk);
        const QString path = disk.path() + "draftpad.txt";
        disk.fill();
        QFile filler(disk.path() + "filler");
        // Shrinking the filler by 8 KB frees that much space, so a 40 KB write gets partway
        // through before the disk is full.
        QVERIFY(filler.resize(filler.size() - 8 * 1024));
        int pauses = 0;
        const RetryPolicy saved = retryPolicy();
        RetryPolicy counting = saved;
        // The pause lambda captures nothing, so it reaches the local counter through this static
        // pointer.
        static int* s_pauses = nullptr;
        s_pauses = &pauses;
        counting.pause = [](int) { ++*s_pauses; };
        // The counting policy stays installed for the whole loop, and the guard restores the saved
        // one even when a check fails.
        setRetryPolicy(counting);
        auto restore = qScopeGuard([&] { setRetryPolicy(saved); });
        // The first pass writes the bytes once; the second goes through the retrying writer. Both
        // must fail with the same kind of message.
        for (const bool retrying : {false, true}) {
            try {
                if (retrying) {
                    WriteToNewFile_5x(path, QString(40 * 1024, u'n'));
                } else {
                    WriteBytesToNewFile(path, QByteArray(40 * 1024, 'n'));
                }
                QFAIL("a write on a full disk reported success");
            } catch (const AppError& e) {
                // The message may not show an unknown error or the _5x helper's name, so the
                // failing call's own reason is what gets reported.
                QVERIFY2(e.message().contains(path) && e.message().contains("No space left on device") &&
                             e.message().contains("Free some space") && !e.message().contains("Unknown error") &&
                             !e.message().contains("_5x"),
                         qPrintable(e.message()));
            }
        }
        // Zero pauses means the retrying writer gave up without waiting between tries.
        QCOMPARE(pauses, 0);
        // The failed write must not leave the target file behind, not even partly written.
        QVERIFY(!QFileInfo::exists(path));
    }

    void readSection_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<QStringList>("expected");
        // A section runs from its "[name]" header to the next header. Blank and space-only lines
        // are skipped, so [a] yields "1" and "2".
        const QStringList file{"[a]", "1", "", "  ", "2", "[b]", "3", "[A]", "4"};
        QTest::newRow("first section, blanks skipped") << file << "a" << false << QStringList{"1", "2"};
        // The name may also be given with its brackets.
        QTest::newRow("bracketed name") << file << "[b]" << false << QStringList{"3"};
        // Matching case finds [A] only. Ignoring case, the first matching header, [a], wins.
        QTest::newRow("case-sensitive header") << file << "A" << false << QStringList{"4"};
        QTest::newRow("ignoring case finds first") << file << "A" << true << QStringList{"1", "2"};
        QTest::newRow("missing") << file << "c" << false << QStringList{};
        // A header directly followed by another yields an empty list, not the next section's
        // lines.
        QTest::newRow("empty section") << QStringList{"[a]", "[b]", "x"} << "a" << false << QStringList{};
    }
    void readSection()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, name);
        QFETCH(bool, ignoreCase);
        QFETCH(QStringList, expected);
        QCOMPARE(ReadSection(lines, name, ignoreCase), expected);
    }

    void writeSection()
    {
        // WriteSection replaces the whole body of [a], its blank line included, and keeps [b] as
        // it was. WriteSectionLine on the missing [c] appends the header and the line at the end.
        QStringList lines{"[a]", "1", "", "[b]", "2"};
        WriteSection(lines, "a", {"x", "y"});
        QCOMPARE(lines, (QStringList{"[a]", "x", "y", "[b]", "2"}));
        WriteSectionLine(lines, "c", "z");
        QCOMPARE(lines, (QStringList{"[a]", "x", "y", "[b]", "2", "[c]", "z"}));
        // The line is trimmed before parsing, and text that is not a whole number gives 0.
        QCOMPARE(ReadSectionInt({"[n]", " 42 "}, "n"), 42);
        QCOMPARE(ReadSectionInt({"[n]", "4x"}, "n"), 0);
    }

private:
    // Keeps the environment from initTestCase alive for every slot.
    std::unique_ptr<TestEnv> m_env;
};

// Builds a main that runs the private slots without a GUI application; the .moc include supplies
// the meta-object code.
QTEST_GUILESS_MAIN(TestTextFiles)
#include "tst_textfiles.moc"
