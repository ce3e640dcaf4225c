/*
 * Tests how a saved "x,y,w,h,state" string becomes the window's restored geometry, what string is
 * written back on close, and the session file that keeps that string under a "[Form Position and
 * Size]" section. Before each test, init asks the shared TestEnv for the data folder and creates
 * it, so every session-file test starts from a fresh path. Placement tests run PlanWindowPlacement
 * against one fixed 1600x900 work area and an 800x600 design rectangle. Session-file tests check
 * that other sections survive a rewrite, that a directory, link or named pipe at the path is never
 * read or written, and how an older positions file is folded in.
 */
#include "common/apperror.h"
#include "common/textfiles.h"
#include "settings/sessionfile.h"
#include "settings/windowposition.h"
#include "support/foreignentry.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The only screen's work area in most tests; it is also the list of screens passed to
// PlanWindowPlacement.
const QRect kWorkArea(0, 0, 1600, 900);
// Design rectangle: the rows below show its width or height taking the place of a saved size field
// that is bad.
const QRect kDesign(30, 40, 800, 600);
} // namespace

class TestWindowPosition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void init()
    {
        m_folder = m_env->resetDataFolder();
        QDir().mkpath(m_folder);
    }

    void insetRect()
    {
        // The expected values fit an inset of a sixteenth of the width and an eighth of the
        // height, rounded down, on each side: 1600/16 = 100, 900/8 = 112.5 gives 112, and 900 -
        // 2*112 = 676.
        QCOMPARE(MaximizedInsetRect(kWorkArea), QRect(100, 112, 1400, 676));
        // A work area that does not start at 0,0 (a panel on the left or at the top).
        QCOMPARE(MaximizedInsetRect(QRect(64, 30, 1000, 801)), QRect(64 + 62, 30 + 100, 1000 - 124, 801 - 200));
    }

    // Rules the rows pin down: an empty or blank value fills the work area. A bad position, a
    // minimized rectangle or a left edge below -100 gives a maximized window at the inset
    // rectangle. A bad size field falls back to that field of the design size. A window on no
    // screen moves to the work area's corner, and a size larger than the work area is cut down to
    // it.
    void placement_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximized");
        const QRect inset = MaximizedInsetRect(kWorkArea);
        QTest::newRow("absent: fill work area") << "" << kWorkArea << false;
        QTest::newRow("blank") << "   " << kWorkArea << false;
        QTest::newRow("normal") << "10,20,700,500,Normal" << QRect(10, 20, 700, 500) << false;
        QTest::newRow("blanks around fields") << " 10 , 20 , 700 , 500 , Normal " << QRect(10, 20, 700, 500) << false;
        QTest::newRow("max") << "100,112,1400,676,Max" << inset << true;
        // The state word must match exactly, so "max" in lower case restores a normal window.
        QTest::newRow("state compared exactly") << "10,20,700,500,max" << QRect(10, 20, 700, 500) << false;
        // -32000,-32000 is where a minimized window sits, so it counts as a bad position.
        QTest::newRow("minimized at close") << "-32000,-32000,160,28,Normal" << inset << true;
        QTest::newRow("left below -100") << "-101,0,700,500,Normal" << inset << true;
        // The limit is asymmetric: the top may reach -100, while the left edge already fails at
        // -101.
        QTest::newRow("top at -100 still allowed") << "0,-100,700,500,Normal" << QRect(0, -100, 700, 500) << false;
        QTest::newRow("left not a number") << "x,20,700,500,Normal" << inset << true;
        QTest::newRow("only one field") << "10" << inset << true;
        QTest::newRow("bad width keeps design width") << "10,20,abc,500,Normal" << QRect(10, 20, 800, 500) << false;
        QTest::newRow("zero height keeps design height") << "10,20,700,0" << QRect(10, 20, 700, 600) << false;
        QTest::newRow("negative width keeps design width") << "10,20,-5,500" << QRect(10, 20, 800, 500) << false;
        QTest::newRow("missing size fields") << "10,20" << QRect(10, 20, 800, 600) << false;
        // 5000 lies on no listed screen, so the window moves to the work area's top-left corner
        // and keeps its 700x500 size.
        QTest::newRow("on a screen that is gone") << "5000,200,700,500,Normal" << QRect(0, 0, 700, 500) << false;
        QTest::newRow("gone and too large") << "5000,200,2500,1500,Normal" << QRect(0, 0, 1600, 900) << false;
        // The rectangle spans 1500..2200 by 800..1300 and so overlaps the 1600x900 work area: it
        // is kept as saved.
        QTest::newRow("partly visible stays") << "1500,800,700,500,Normal" << QRect(1500, 800, 700, 500) << false;
        // Sizes no screen can hold are clamped before the window (and its paint buffers) gets them.
        QTest::newRow("largest int size") << "0,0,2147483647,2147483647,Normal" << kWorkArea << false;
        QTest::newRow("100000 square") << "0,0,100000,100000,Normal" << kWorkArea << false;
        QTest::newRow("largest int position")
            << "2147483647,2147483647,700,500,Normal" << QRect(0, 0, 700, 500) << false;
        // Only the width goes over the work area, so only the width is cut, to 1600, and the
        // position stays.
        QTest::newRow("too wide at a position") << "100,50,100000,500,Normal" << QRect(100, 50, 1600, 500) << false;
    }
    void placement()
    {
        QFETCH(QString, value);
        QFETCH(QRect, geometry);
        QFETCH(bool, maximized);
        // The last argument lists every screen's rectangle; visibility is judged against these,
        // while the third argument gives the area to fill or inset.
        const WindowPlacement p = PlanWindowPlacement(value, kDesign, kWorkArea, {kWorkArea});
        QCOMPARE(p.geometry, geometry);
        QCOMPARE(p.maximized, maximized);
    }

    void secondScreenPositionKept()
    {
        // A second screen to the right of the first: x = 2000 lies on it, so the position is kept
        // even though it is outside kWorkArea.
        const QRect second(1600, 0, 1920, 1080);
        const WindowPlacement p =
            PlanWindowPlacement("2000,100,700,500,Normal", kDesign, kWorkArea, {kWorkArea, second});
        QCOMPARE(p.geometry, QRect(2000, 100, 700, 500));
    }

    void valueToSave()
    {
        QCOMPARE(WindowPositionValue(QRect(10, 20, 700, 500), false, kWorkArea), QString("10,20,700,500,Normal"));
        // Maximized: the inset rectangle of the work area, whatever the window's own rectangle.
        QCOMPARE(WindowPositionValue(QRect(0, 0, 1600, 900), true, kWorkArea), QString("100,112,1400,676,Max"));
        // A minimized rectangle yields no value at all, while -100,-100 below is still written.
        QCOMPARE(WindowPositionValue(QRect(-32000, -32000, 160, 28), false, kWorkArea), std::nullopt);
        QCOMPARE(WindowPositionValue(QRect(-100, -100, 160, 28), false, kWorkArea), QString("-100,-100,160,28,Normal"));
    }

    // A left edge of -50 is within the -100 limit, so the normal rectangle comes back unchanged.
    // Saving it as maximized stores the inset rectangle, which reads back as maximized.
    void saveAndRestoreRoundTrip()
    {
        const QRect normal(-50, 7, 640, 480);
        const WindowPlacement back =
            PlanWindowPlacement(*WindowPositionValue(normal, false, kWorkArea), kDesign, kWorkArea, {kWorkArea});
        QCOMPARE(back, (WindowPlacement{normal, false}));
        const WindowPlacement max =
            PlanWindowPlacement(*WindowPositionValue(normal, true, kWorkArea), kDesign, kWorkArea, {kWorkArea});
        QVERIFY(max.maximized);
    }

    // A missing file reads as empty, and the first write creates the section header and value. A
    // rewrite replaces only the line under that section and keeps the other sections in place; the
    // blank line after "old" is not kept.
    void sessionFileKeepsOtherSections()
    {
        const QString path = m_folder + "tasks.Session.ini";
        SessionFile session(path);
        QCOMPARE(session.readFormPosition(), QString());
        QVERIFY(session.writeFormPosition("1,2,3,4,Normal"));
        QCOMPARE(LoadLines(path), (QStringList{"[Form Position and Size]", "1,2,3,4,Normal"}));

        SaveLines({"[Other]", "keep", "[Form Position and Size]", "old", "", "[Last]", "x"}, path);
        QCOMPARE(session.readFormPosition(), QString("old"));
        QVERIFY(session.writeFormPosition("5,6,7,8,Max"));
        QCOMPARE(LoadLines(path),
                 (QStringList{"[Other]", "keep", "[Form Position and Size]", "5,6,7,8,Max", "[Last]", "x"}));
        QCOMPARE(session.readFormPosition(), QString("5,6,7,8,Max"));
    }

    // A directory in place of the session file: reading gives an empty value and writing reports
    // failure.
    void unreadableSessionFileIsNotOverwritten()
    {
        const QString path = m_folder + "tasks.Session.ini";
        QVERIFY(QDir().mkpath(path));
        SessionFile session(path);
        QCOMPARE(session.readFormPosition(), QString());
        QVERIFY(!session.writeFormPosition("1,2,3,4,Normal"));
    }

    // A link (to a file elsewhere that holds a position) or a named pipe in place of the session file is
    // neither read, nor waited on, nor written through.
    void sessionFileIsNeverReadOrWrittenThroughALink_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("link") << "link";
        QTest::newRow("named pipe") << "fifo";
    }
    // PlaceForeignEntry puts either a symbolic link to a file outside the data folder or a named
    // pipe at the session path. Reading must give an empty value, and writing must fail with a
    // reason while the outside file's bytes stay as they were.
    void sessionFileIsNeverReadOrWrittenThroughALink()
    {
        QFETCH(QString, entry);
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath("theirs.ini");
        SaveLines({"[Form Position and Size]", "9,9,9,9,Normal"}, outside);
        const QByteArray outsideBytes = ReadBytes(outside);
        const QString path = m_folder + "tasks.Session.ini";
        QVERIFY(PlaceForeignEntry(path, entry, outside));
        SessionFile session(path);
        QCOMPARE(session.readFormPosition(), QString());
        QString reason;
        QVERIFY(!session.writeFormPosition("1,2,3,4,Normal", &reason));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(ReadBytes(outside), outsideBytes);
        // The entry itself is left in place: a link is still a link, and a pipe is not a link.
        QCOMPARE(QFileInfo(path).isSymLink(), entry == "link");
    }

    // Only the old file's first line, trimmed, is carried over. It becomes a new section ahead of
    // the existing one, "[Injected]" is dropped, and readFormPosition returns the first section's
    // value.
    void migrationFoldsOldFileIn()
    {
        const QString path = m_folder + "tasks.Session.ini";
        const QString old = m_folder + "tasks.positions.ini";
        SaveLines({"  10,20,700,500,Normal  ", "[Injected]"}, old);
        SaveLines({"[Form Position and Size]", "1,1,1,1,Normal"}, path);
        SessionFile session(path);
        session.migrateOldPositionsFile(old);
        QVERIFY(!QFile::exists(old));
        QCOMPARE(LoadLines(path), (QStringList{"[Form Position and Size]", "10,20,700,500,Normal",
                                               "[Form Position and Size]", "1,1,1,1,Normal"}));
        QCOMPARE(session.readFormPosition(), QString("10,20,700,500,Normal"));

        // Nothing to fold in: the session file stays as it is.
        session.migrateOldPositionsFile(old);
        // The old file is gone after the first call, so the second call leaves all four lines as
        // they were.
        QCOMPARE(LoadLines(path).size(), 4);
    }

    // With no session file yet, migration creates one holding the old value and removes the old
    // file.
    void migrationIntoNewSessionFile()
    {
        const QString old = m_folder + "tasks.positions.ini";
        SaveLines({"3,4,500,400,Max"}, old);
        SessionFile session(m_folder + "tasks.Session.ini");
        session.migrateOldPositionsFile(old);
        QCOMPARE(session.readFormPosition(), QString("3,4,500,400,Max"));
        QVERIFY(!QFile::exists(old));
    }

    // A directory at the session path makes migration throw AppError. The old file stays, so the
    // same call can run again on a later start.
    void migrationKeepsOldFileWhenSessionUnreadable()
    {
        const QString old = m_folder + "tasks.positions.ini";
        SaveLines({"3,4,500,400,Normal"}, old);
        const QString path = m_folder + "tasks.Session.ini";
        // An unreadable session file raises; the old file is kept for the next start.
        QVERIFY(QDir().mkpath(path));
        SessionFile session(path);
        QVERIFY_THROWS_EXCEPTION(AppError, session.migrateOldPositionsFile(old));
        QVERIFY(QFile::exists(old));
        // A second call is made to read the error's text, which names the path followed by a
        // bracketed detail.
        try {
            session.migrateOldPositionsFile(old);
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith("Could not read file: " + path + " ("), qPrintable(e.message()));
        }
    }

private:
    // Created once for the whole run in initTestCase.
    std::unique_ptr<TestEnv> m_env;
    // Data folder path from the last init; file names are appended directly, so the path ends in a
    // separator.
    QString m_folder;
};

QTEST_GUILESS_MAIN(TestWindowPosition)
#include "tst_windowposition.moc"
