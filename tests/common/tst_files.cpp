/*
 * Tests the file helpers: the permissions of what is written into the data folder, copying,
 * moving, listing and deleting, path and version text, and the retrying text readers and writers.
 * initTestCase installs a RetryPolicy whose pause only records the requested wait in g_pauses, so
 * retries take no real time and a test can count them. init gives each test an empty data folder
 * and clears that record. Tests that expect an error at once check that g_pauses stays empty, and
 * the lock test expects exactly ten pauses. The helpers in the anonymous namespace use Qt or POSIX
 * calls directly, so setup and checks never rely on the code under test.
 */
#include "common/apperror.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Every wait the retry policy asks for, in milliseconds and in order; it is cleared before each
// test.
QList<int> g_pauses;
void recordPause(int ms)
{
    g_pauses.append(ms);
}

// Creates the parent folders and writes the bytes with Qt directly, so the helpers under test play
// no part in the setup.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The permission bits of path itself (a link is not followed).
int modeOf(const QString& path)
{
    struct stat st = {};
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits; a path that cannot
    // be examined gives -1, which matches no expected mode.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void setMode(const QString& path, int mode)
{
    // chmod follows a link, unlike modeOf, so this changes the target and not the link.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

// A missing or unreadable file gives an empty array, so a comparison with the expected bytes fails
// rather than throws.
QByteArray readRaw(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        // The pause hook replaces the real wait; every retry made later in this process goes
        // through recordPause.
        RetryPolicy policy;
        policy.pause = recordPause;
        setRetryPolicy(policy);
    }
    void init()
    {
        // The concatenations below rely on the returned folder path ending in a slash.
        m_dir = m_env->resetDataFolder();
        g_pauses.clear();
    }

    // Everything the shared writers create in the data folder is the user's alone; elsewhere (an
    // export, a desktop entry) the usual permissions stay.
    void dataFolderWritesArePrivate_data()
    {
        QTest::addColumn<QString>("writer");
        // "SaveLines over 0644" is a case, not a function: it saves over a file that already
        // exists with mode 0644, to check that replacing a file tightens its mode.
        for (const char* writer : {"SaveLines", "SaveLines over 0644", "WriteToNewFile_5x", "AppendToFile",
                                   "AppendBytes", "CreateEmptyFile", "CopyFileTo", "WriteBytesToNewFile"}) {
            QTest::newRow(writer) << writer;
        }
    }
    void dataFolderWritesArePrivate()
    {
        QFETCH(QString, writer);
        // Under umask 022, files made with default rules get 0644 and folders 0755, which is what
        // the outside folder must show; the previous mask is put back at the end.
        const mode_t mask = ::umask(022);
        // Each writer gets its own export folder, named from a hash of the writer, so no row finds
        // files left by an earlier row.
        const QString outside = m_env->root() + "/exports/" + QString::number(qHash(writer)) + "/";
        const QString source = m_env->root() + "/source.txt";
        writeRaw(source, "x");
        setMode(source, 0644);
        // Each writer runs twice: once deep in the data folder, where neither sub nor deeper
        // exists yet, and once outside it.
        for (const QString& folder : QStringList{m_dir + "sub/deeper/", outside}) {
            const QString path = folder + "file.txt";
            if (writer == "SaveLines over 0644") {
                writeRaw(path, "old");
                setMode(path, 0644);
                SaveLines({"a"}, path);
            } else if (writer == "SaveLines") {
                SaveLines({"a"}, path);
            } else if (writer == "WriteToNewFile_5x") {
                WriteToNewFile_5x(path, QStringLiteral("a"));
            } else if (writer == "AppendToFile") {
                AppendToFile(path, "a");
            } else if (writer == "AppendBytes") {
                AppendBytes(path, "a");
            } else if (writer == "CreateEmptyFile") {
                QVERIFY(CreateEmptyFile(path));
            } else if (writer == "CopyFileTo") {
                QVERIFY(CopyFileTo(source, path));
            } else {
                WriteBytesToNewFile(path, "a");
            }
            const bool inData = folder == m_dir + "sub/deeper/";
            // For example, the data-folder file must be 0600 with 0700 folders, and the export
            // file 0644 with 0755 folders.
            QCOMPARE(modeOf(path), inData ? 0600 : 0644);
            // In the replace case, writeRaw made the folders before the writer ran, so their modes
            // say nothing about the writer and are not checked.
            if (writer != "SaveLines over 0644") {
                QCOMPARE(modeOf(folder), inData ? 0700 : 0755);
                // The folder's parent is checked too: ExcludeTrailingSlash turns ".../sub/deeper/"
                // into ".../sub/deeper", so absolutePath gives ".../sub".
                QCOMPARE(modeOf(QFileInfo(ExcludeTrailingSlash(folder)).absolutePath()), inData ? 0700 : 0755);
            }
        }
        ::umask(mask);
    }

    // At start the existing data folder is tightened: only what belongs to this user, never through
    // a link, and the owner's own bits (an executable script, a read-only file) stay.
    void makeFolderPrivate()
    {
        const QString folder = m_env->root() + "/owned/";
        const QString outside = m_env->root() + "/elsewhere.txt";
        writeRaw(folder + "tasks.ini", "s");
        writeRaw(folder + "ReradAzev/notepad_a.txt", "n");
        writeRaw(folder + "tool.sh", "#!/bin/sh");
        writeRaw(folder + "kept.txt", "r");
        writeRaw(outside, "o");
        // The link points outside the folder, so its target must keep its 0644.
        QVERIFY(QFile::link(outside, folder + "link.txt"));
        setMode(folder, 0755);
        setMode(folder + "ReradAzev", 0775);
        setMode(folder + "tasks.ini", 0644);
        setMode(folder + "ReradAzev/notepad_a.txt", 0666);
        setMode(folder + "tool.sh", 0755);
        setMode(folder + "kept.txt", 0444);
        setMode(outside, 0644);
        // Only root can hand a file to another owner, so that case is built and checked only when
        // running as root.
        const bool root = ::geteuid() == 0;
        if (root) {
            // Another user's file in the folder is not ours to change.
            writeRaw(folder + "theirs.txt", "t");
            setMode(folder + "theirs.txt", 0644);
            QVERIFY(::chown(QFile::encodeName(folder + "theirs.txt").constData(), 54321, 54321) == 0);
        }
        // Six entries change: the folder, ReradAzev, tasks.ini, notepad_a.txt, tool.sh and
        // kept.txt. The link, its target and another user's file are not counted.
        QCOMPARE(MakeFolderPrivate(folder), 6);
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(folder + "ReradAzev"), 0700);
        QCOMPARE(modeOf(folder + "tasks.ini"), 0600);
        QCOMPARE(modeOf(folder + "ReradAzev/notepad_a.txt"), 0600);
        // The owner's bits stay and the group and other bits are cleared: 0755 becomes 0700, 0644
        // and 0666 become 0600, and 0444 becomes 0400.
        QCOMPARE(modeOf(folder + "tool.sh"), 0700);
        QCOMPARE(modeOf(folder + "kept.txt"), 0400);
        QCOMPARE(modeOf(outside), 0644);
        if (root) {
            QCOMPARE(modeOf(folder + "theirs.txt"), 0644);
        }
        QCOMPARE(MakeFolderPrivate(folder), 0); // nothing left to do
        // A link given as the folder is not followed, so nothing changes and the count is 0.
        QCOMPARE(MakeFolderPrivate(folder + "link.txt"), 0);
    }

    void sameFileTime_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << 0 << true;
        // A gap under 2 s counts as the same time, and so does a gap of one hour within that same
        // 2 s window (3600 or 3601 s). Gaps of 3598 s, 3602 s and a whole day do not.
        QTest::newRow("just under 2 s") << 1 << true;
        QTest::newRow("2 s") << 2 << false;
        QTest::newRow("an hour") << 3600 << true;
        QTest::newRow("an hour and a second") << 3601 << true;
        QTest::newRow("an hour less 2 s") << 3598 << false;
        QTest::newRow("an hour and 2 s") << 3602 << false;
        QTest::newRow("a day") << 86400 << false;
    }
    void sameFileTime()
    {
        QFETCH(int, seconds);
        QFETCH(bool, same);
        const QDateTime a(QDate(2024, 3, 31), QTime(1, 0));
        // Each row is checked both ways round, so the rule does not depend on argument order, and
        // an invalid time never matches.
        QCOMPARE(SameFileTime(a, a.addSecs(seconds)), same);
        QCOMPARE(SameFileTime(a.addSecs(seconds), a), same);
        QVERIFY(!SameFileTime(a, QDateTime()));
    }

    void uniqueFileName()
    {
        const QString path = m_dir + "notes/notepad_x.txt";
        // A free name comes back unchanged. Once it is taken, a five-digit counter goes before the
        // extension and counts up past names already in use.
        QCOMPARE(UniqueFileName(path), path);
        QVERIFY(CreateEmptyFile(path));
        QCOMPARE(UniqueFileName(path), m_dir + "notes/notepad_x_00001.txt");
        QVERIFY(CreateEmptyFile(m_dir + "notes/notepad_x_00001.txt"));
        QCOMPARE(UniqueFileName(path), m_dir + "notes/notepad_x_00002.txt");
        // The extension comes from the file name, not from a dotted folder.
        QVERIFY(CreateEmptyFile(m_dir + "a.d/name"));
        QCOMPARE(UniqueFileName(m_dir + "a.d/name"), m_dir + "a.d/name_00001");
    }

    void copyReplacesAtomicallyAndMoves()
    {
        writeRaw(m_dir + "src.txt", "new");
        writeRaw(m_dir + "out/dst.txt", "old");
        QVERIFY(CopyFileTo(m_dir + "src.txt", m_dir + "out/dst.txt"));
        QCOMPARE(readRaw(m_dir + "out/dst.txt"), QByteArray("new"));
        // After an existing file is replaced, only dst.txt is in the folder: the copy leaves no
        // temporary file beside it.
        QCOMPARE(ListFiles(m_dir + "out"), QStringList{"dst.txt"}); // no temporary left behind
        // A copy from a missing source returns false and leaves the existing target as it was.
        QVERIFY(!CopyFileTo(m_dir + "missing.txt", m_dir + "out/dst.txt"));
        QCOMPARE(readRaw(m_dir + "out/dst.txt"), QByteArray("new"));

        // MoveFileTo creates the missing folders moved and deep itself.
        QVERIFY(MoveFileTo(m_dir + "src.txt", m_dir + "moved/deep/src.txt"));
        QVERIFY(!FileExists(m_dir + "src.txt"));
        QCOMPARE(FileSize(m_dir + "moved/deep/src.txt"), 3);
        // A missing file has size 0 rather than causing an error.
        QCOMPARE(FileSize(m_dir + "missing.txt"), 0);
    }

    void listFiles()
    {
        for (const char* name : {"b.txt", "a.txt", "noext", "c.log"}) {
            QVERIFY(CreateEmptyFile(m_dir + "list/" + name));
        }
        // ForceFolders makes a folder named sub.txt; ListFiles must leave it out even though it
        // matches "*.txt".
        QVERIFY(ForceFolders(m_dir + "list/sub.txt"));
        // Names come back sorted, without their folder, and with or without an extension.
        QCOMPARE(ListFiles(m_dir + "list"), (QStringList{"a.txt", "b.txt", "c.log", "noext"}));
        QCOMPARE(ListFiles(m_dir + "list", "*.txt"), (QStringList{"a.txt", "b.txt"}));
    }

    void deleteFileChecked()
    {
        ScriptedDialogs dialogs;
        const QString path = m_dir + "ro.txt";
        writeRaw(path, "x");
        // The owner can only read the file; deleting it must still succeed without showing
        // anything.
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        QVERIFY(DeleteFileChecked(path, true));
        QVERIFY(!QFileInfo::exists(path));
        // Deleting a file that is already gone counts as success.
        QVERIFY(DeleteFileChecked(path, true)); // already gone
        QVERIFY(dialogs.shown().isEmpty());

        // A file nobody may delete, root included (a kernel file): verbose mode says why.
        const QString kernelFile = "/proc/version";
        if (!QFileInfo::exists(kernelFile)) {
            QSKIP("no /proc here");
        }
        // In quiet mode the failure only returns false; in verbose mode a dialog also names the
        // file.
        QVERIFY(!DeleteFileChecked(kernelFile, false));
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(!DeleteFileChecked(kernelFile, true));
        QCOMPARE(dialogs.lastText(), "Could not delete file: " + kernelFile);
        QVERIFY(QFileInfo::exists(kernelFile));
    }

    void deleteFolderTree()
    {
        const QString root = m_dir + "backup/";
        writeRaw(root + "a.txt", "1");
        writeRaw(root + ".hidden", "1");
        writeRaw(root + "sub/deeper/b.txt", "2");
        // deeper is now read-and-enter only, so removing b.txt from it needs write permission it
        // lacks at this point; the call must still clear the whole tree.
        QFile::setPermissions(root + "sub/deeper", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // A link into a folder that must survive: it is removed, not followed.
        writeRaw(m_dir + "keep/precious.txt", "3");
        QVERIFY(QFile::link(m_dir + "keep", root + "link"));
        QVERIFY(DeleteFolderTree(root));
        QVERIFY(!QFileInfo::exists(root));
        QCOMPARE(readRaw(m_dir + "keep/precious.txt"), QByteArray("3"));
        QVERIFY(DeleteFolderTree(root)); // missing counts as gone
    }

    void paths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("parent");
        // ParentFolder keeps the trailing slash: "/a/b/c.txt" gives "/a/b/", a folder given with
        // its slash gives the folder above, root stays root, and a bare name comes back unchanged.
        QTest::newRow("folder with slash") << "/a/b/"
                                           << "/a/";
        QTest::newRow("file") << "/a/b/c.txt"
                              << "/a/b/";
        QTest::newRow("top level") << "/usr"
                                   << "/";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("bare name") << "name"
                                   << "name";
    }
    void paths()
    {
        QFETCH(QString, path);
        QFETCH(QString, parent);
        QCOMPARE(ParentFolder(path), parent);
        // Quotes are removed only when both ends have one; a lone opening quote stays.
        QCOMPARE(Unquote("\"a b\""), QString("a b"));
        QCOMPARE(Unquote("\"a"), QString("\"a"));
        // Only the Desktop folder itself counts as on the desktop, not a folder below it.
        QVERIFY(IsOnDesktop("/home/u/Desktop/"));
        QVERIFY(!IsOnDesktop("/home/u/Desktop/app/"));
    }

    void versionText()
    {
        QCoreApplication::setApplicationVersion("1.2.3.45");
        QCOMPARE(FileVersionText(), QString("1.2.3 build:45"));
        QCOMPARE(FileVersionText(ExePath()), QString("1.2.3 build:45"));
        QCOMPARE(FileVersionText("/bin/sh"), QString("debug build:0"));
        QCoreApplication::setApplicationVersion("1.0");
        // A two-part version is padded to three parts with build 0, and an empty version gives
        // "debug build:0".
        QCOMPARE(FileVersionText(), QString("1.0.0 build:0"));
        QCoreApplication::setApplicationVersion("");
        QCOMPARE(FileVersionText(), QString("debug build:0"));
    }

    // --- retrying text files ---

    void saveLinesLastEmptyLine()
    {
        // A final empty line adds nothing: saving ["a","b",""] and ["a","b"] gives the same bytes.
        SaveLines({"a", "b", ""}, m_dir + "with.txt");
        SaveLines({"a", "b"}, m_dir + "without.txt");
        QCOMPARE(readRaw(m_dir + "with.txt"), readRaw(m_dir + "without.txt"));
    }

    void readMissingFileAtOnce()
    {
        // A missing file reads as no lines without any pause. LoadLinesRetry also reports success
        // and replaces the caller's stale list with an empty one.
        QCOMPARE(ReadFromFile_s_5x(m_dir + "missing.txt"), QStringList{});
        QStringList lines{"stale"};
        QVERIFY(LoadLinesRetry(lines, m_dir + "missing.txt"));
        QCOMPARE(lines, QStringList{});
        QVERIFY(g_pauses.isEmpty());
    }

    void unreadableFileFailsAtOnce()
    {
        // A folder where a file is expected cannot be read by anyone, root included; waiting does not
        // change that, so it is reported at once, with the file, the reason and what to do.
        const QString path = m_dir + "folder.txt";
        QVERIFY(ForceFolders(path));
        // Both throwing readers fail without pausing; the message gives the file, the system's
        // reason and a hint.
        QVERIFY_THROWS_EXCEPTION(AppError, ReadFromFile_s_5x(path));
        try {
            ReadFromFile_5x(path);
            QFAIL("no error");
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith("Could not read file: " + path + " (Is a directory)\n") &&
                         e.message().contains("Move it away"),
                     qPrintable(e.message()));
        }
        QStringList lines{"kept"};
        // LoadLinesRetry reports the same failure as false and leaves the caller's list as it was.
        QVERIFY(!LoadLinesRetry(lines, path));
        QCOMPARE(lines, QStringList{"kept"});
        QVERIFY(g_pauses.isEmpty());
    }

    void writeToNewFile()
    {
        const QString path = m_dir + "sub/new.txt";
        WriteToNewFile(path, "one\r\ntwo\nthree\r\n");
        // The file starts with a UTF-8 byte order mark, and every line break, a bare "\n"
        // included, is written as "\r\n".
        QCOMPARE(readRaw(path), QByteArray("\xEF\xBB\xBFone\r\ntwo\r\nthree\r\n"));
        WriteToNewFile_5x(path, "replaced");
        QCOMPARE(ReadFromFile_5x(path), QString("replaced"));

        // The parent is a file: the message names what failed and why, not a routine of ours.
        writeRaw(m_dir + "plain", "x");
        try {
            WriteToNewFile_5x(m_dir + "plain/f.txt", "x");
            QFAIL("no error");
        } catch (const AppError& e) {
            // The message names the folder that could not be made, "plain", and the system's
            // reason in brackets.
            QVERIFY2(e.message().startsWith("Could not create folder: " + m_dir + "plain (") &&
                         !e.message().contains("_5x"),
                     qPrintable(e.message()));
        }
        // SaveLinesRetry reports the same failure as false instead of throwing, and it took no
        // pause either.
        QVERIFY(!SaveLinesRetry({"x"}, m_dir + "plain/f.txt"));
        QVERIFY(g_pauses.isEmpty());
    }

    void appendRoutines()
    {
        const QString path = m_dir + "log/pending.log";
        AppendLine(path, "first");
        AppendToFile(path, QString::fromUtf8("zweite ü"));
        // AppendLine adds its text with a CRLF and AppendToFile adds text with no break; the byte
        // order mark appears once at the start, and "ü" is written as UTF-8.
        QCOMPARE(readRaw(path), QByteArray("\xEF\xBB\xBF"
                                           "first\r\nzweite \xC3\xBC"));
        // AppendBytes writes raw bytes, with no byte order mark and no line break.
        AppendBytes(m_dir + "raw.bin", "ab");
        AppendBytes(m_dir + "raw.bin", "c");
        QCOMPARE(readRaw(m_dir + "raw.bin"), QByteArray("abc"));
    }

    void appendWaitsForAnotherWriter()
    {
        const QString path = m_dir + "busy.log";
        AppendLine(path, "x");
        QFile holder(path);
        QVERIFY(holder.open(QIODevice::ReadWrite));
        // holder takes an exclusive flock on its own handle, so the appender's own lock attempts
        // fail while holder keeps it.
        QCOMPARE(flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
        try {
            AppendToFile_5x(path, "y");
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.message(),
                     "The file is in use by another program: " + path + "\nClose that program, then try again.");
        }
        // Each retry records one pause, ten in all, before the error is raised.
        QCOMPARE(g_pauses.size(), 10);
        AppendLine(path, "ignored"); // errors are swallowed
        flock(holder.handle(), LOCK_UN);
        AppendLine(path, "z");
        // "ignored" never reached the file, so only x and z are in it.
        QCOMPARE(LoadLines(path), (QStringList{"x", "z"}));
    }

private:
    std::unique_ptr<TestEnv> m_env;
    QString m_dir;
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
