/*
 * Tests how TTovanaProject saves and restores a window's option controls and its position, using a
 * window whose first-show handler records the values it sees. Options live in tasks.ini as a
 * header such as [cbCloseToTray.Checked] followed by the value; the position lives in
 * tasks.Session.ini under [Form Position and Size] as left,top,width,height and a state. Each test
 * starts from a reset data folder and new scripted dialogs, writes the files it needs before
 * building the window, then shows, clicks, closes or destroys it and reads the files back. The
 * last tests call WidgetPropertyAccess directly, one row per widget class and property, checking
 * the text each write reads back as.
 */
#include "common/paths.h"
#include "common/textfiles.h"
#include "settings/mainwindowsettings.h"
#include "settings/sessionfile.h"
#include "settings/ui/ttovanaproject.h"
#include "settings/ui/widgetpropertyaccess.h"
#include "support/fakeclock.h"
#include "support/fulldisk.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A stand-in for the main window: the option controls by name, a first-show handler that records
// what it sees, and a close handler that hides to the tray unless an exit was requested.
class TestWindow : public QWidget
{
public:
    // The controls are built before the settings object; each check box takes its name as both
    // text and object name, and stored keys such as cbCloseToTray.Checked use that object name.
    TestWindow()
    {
        auto* layout = new QVBoxLayout(this);
        const auto box = [&](const char* name, bool checked) {
            auto* b = new QCheckBox(QString::fromLatin1(name), this);
            b->setObjectName(QString::fromLatin1(name));
            b->setChecked(checked);
            layout->addWidget(b);
            return b;
        };
        box("cbMinimizeToTray", false);
        cbCloseToTray = box("cbCloseToTray", true);
        cbMaximizePads = box("cbMaximizePads", false);
        box("cb_InsaneBackup_Tasks", false);
        box("cb_InsaneBackup_Draftpad", false);
        box("cb_priority_field_visible", false);
        memo = new QPlainTextEdit(QStringLiteral("id\ntitle"), this);
        memo->setObjectName("memoTableColumns");
        layout->addWidget(memo);
        // Both signals count, so a user click adds 2 to handlerRuns; the tests expect 0 after
        // stored values are applied, so applying them fires neither signal.
        connect(cbMaximizePads, &QCheckBox::clicked, this, [this] { ++handlerRuns; });
        connect(cbMaximizePads, &QCheckBox::toggled, this, [this] { ++handlerRuns; });

        // The name tasks sets the file names, tasks.ini for options and tasks.Session.ini for the
        // position, both in the data folder.
        settings = new TTovanaProject(this, QStringLiteral("tasks"));
        settings->setObjectName("ApplicationSettings");
        settings->setPropertiesList(MainWindowPropertiesList());
        settings->setSingleProjectMode(true);
        settings->setSaveFormSize(true);
        // 640x480 is the design size; a first start without a session file still ends up filling
        // the work area.
        resize(640, 480);
    }

    TTovanaProject* settings = nullptr;
    QCheckBox* cbCloseToTray = nullptr;
    QCheckBox* cbMaximizePads = nullptr;
    QPlainTextEdit* memo = nullptr;
    // Set before close() to make closeEvent save and accept instead of hiding to the tray.
    bool exitRequested = false;
    // Counts runs of the two cbMaximizePads handlers.
    int handlerRuns = 0;
    // Number of shows so far; only the first one fills the seen fields.
    int firstShows = 0;
    bool seenCloseToTray = false;
    bool seenMaximizePads = false;
    QString seenMemo;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The post-increment makes this true only on the first show, so a return from the tray
        // leaves the recorded values as they were.
        if (firstShows++ == 0) {
            seenCloseToTray = cbCloseToTray->isChecked();
            seenMaximizePads = cbMaximizePads->isChecked();
            seenMemo = memo->toPlainText();
        }
        QWidget::showEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // Hiding to the tray returns before SaveSettingsX, yet the position still reaches the
        // session file, as closeToTrayStoresPosition checks.
        if (cbCloseToTray->isChecked() && !exitRequested) {
            event->ignore();
            hide();
            return;
        }
        // Options are written before the event is accepted; on a full disk this write gives the
        // second of the two messages shown on close.
        settings->SaveSettingsX();
        event->accept();
    }
};

QRect workArea()
{
    // availableGeometry leaves out the areas the desktop reserves, such as panels, so the tests
    // compare against the space a window may use.
    return QGuiApplication::primaryScreen()->availableGeometry();
}
} // namespace

class TestGuiSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    // Runs before each test: the data folder is reset and created again, and a new ScriptedDialogs
    // records the messages the test checks.
    void init()
    {
        m_folder = m_env->resetDataFolder();
        QDir().mkpath(m_folder);
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup() { m_dialogs.reset(); }

    void storedValuesAreInPlaceBeforeFirstShowHandler()
    {
        // Each memo line is stored behind a >, so > alone gives an empty line and >[x] a line that
        // is not read as a section header; the memo comes back as id, an empty line and [x].
        SaveLines({"[memoTableColumns.Lines]", ">id", ">", ">[x]", "[cbCloseToTray.Checked]", "0",
                   "[cbMaximizePads.Checked]", "1"},
                  m_folder + "tasks.ini");
        TestWindow w;
        QSignalSpy ready(w.settings, &TTovanaProject::firstShowReady);
        w.show();
        QVERIFY(!w.seenCloseToTray);
        QVERIFY(w.seenMaximizePads);
        QCOMPARE(w.seenMemo, QString("id\n\n[x]"));
        // The stored values were applied without firing the check box handlers.
        QCOMPARE(w.handlerRuns, 0);
        // firstShowReady is emitted once, on the first show.
        QCOMPARE(ready.count(), 1);
        QCOMPARE(w.settings->ProjectFn(), m_folder + "tasks.ini");

        // Later shows (back from the tray) do not read the file again.
        SaveLines({"[cbCloseToTray.Checked]", "1"}, m_folder + "tasks.ini");
        w.hide();
        w.show();
        // The rewritten file would check the box; it stays unchecked, so the file was not read
        // again.
        QVERIFY(!w.cbCloseToTray->isChecked());
        QCOMPARE(ready.count(), 1);
        // Neither the rewrite nor the second show produced a message.
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void firstStartUsesDesignValuesAndFillsWorkArea()
    {
        // No settings file exists, so the check boxes keep the values the constructor gave them.
        TestWindow w;
        w.show();
        QVERIFY(w.seenCloseToTray);
        QVERIFY(!w.seenMaximizePads);
        // Showing alone writes no settings file.
        QVERIFY(!QFile::exists(m_folder + "tasks.ini"));
        QVERIFY(!w.isMaximized());
        // The work area's size, the frame at its corner (where the window system keeps it on the screen).
        QCOMPARE(w.size(), workArea().size());
        QCOMPARE(w.frameGeometry().topLeft(), workArea().topLeft());
    }

    void userChangesSurviveRealClose()
    {
        {
            TestWindow w;
            w.show();
            // A real click fires both clicked and toggled.
            w.cbMaximizePads->click();
            QCOMPARE(w.handlerRuns, 2);
            w.memo->setPlainText("a\n\nb");
            // Unchecking close-to-tray makes the close below a real close, which saves.
            w.cbCloseToTray->setChecked(false);
            w.close();
        }
        // The first window was destroyed at the end of its scope; this one reads what that close
        // wrote.
        QVERIFY(QFile::exists(m_folder + "tasks.ini"));
        TestWindow w;
        w.show();
        QVERIFY(w.seenMaximizePads);
        QVERIFY(!w.seenCloseToTray);
        QCOMPARE(w.seenMemo, QString("a\n\nb"));
        // Restoring the values again fires no handler.
        QCOMPARE(w.handlerRuns, 0);
    }

    void closeToTrayStoresPosition()
    {
        TestWindow w;
        w.show();
        const QRect area = workArea();
        // Half the work area, 20 and 30 in from its corner; for a 1920x1080 work area at 0,0 this
        // is 20,30,960,540.
        const QRect wanted(area.left() + 20, area.top() + 30, area.width() / 2, area.height() / 2);
        // The client area is kept (a window manager's frame is not known when the window comes back).
        w.setGeometry(wanted);
        // close() returns false because close-to-tray is still checked: the window is hidden, not
        // closed.
        QVERIFY(!w.close());
        QVERIFY(w.isHidden());
        // The session file holds the section header and one line, 20,30,960,540,Normal for the
        // example above.
        QCOMPARE(LoadLines(m_folder + "tasks.Session.ini"),
                 (QStringList{"[Form Position and Size]", QStringLiteral("%1,%2,%3,%4,Normal")
                                                              .arg(wanted.left())
                                                              .arg(wanted.top())
                                                              .arg(wanted.width())
                                                              .arg(wanted.height())}));

        TestWindow next;
        next.show();
        // A new window gets back exactly the client rectangle that was stored.
        QCOMPARE(next.geometry(), wanted);
        QVERIFY(!next.isMaximized());
    }

    // An option lives on after a crash or a kill: it is written when the user changes it, not
    // only at a clean close. Values applied from the file at the first show write nothing.
    void optionChangeIsWrittenAtOnce()
    {
        SaveLines({"[cbCloseToTray.Checked]", "0"}, m_folder + "tasks.ini");
        TestWindow w;
        QSignalSpy saved(w.settings, &TTovanaProject::projectSave);
        w.show();
        // Lets deferred work from the first show run, so a write caused by applying the file would
        // already be counted.
        QCoreApplication::processEvents();
        QCOMPARE(saved.count(), 0);
        w.cbMaximizePads->click();
        w.memo->setPlainText("x\ny");
        // The write comes after the click, not inside it; wait gives it up to five seconds.
        QVERIFY(saved.wait(5000));
        QCOMPARE(saved.count(), 1); // both changes in one write
        TestWindow next;            // no close in between: as after a kill
        next.show();
        QVERIFY(next.seenMaximizePads);
        QVERIFY(!next.seenCloseToTray);
        QCOMPARE(next.seenMemo, QString("x\ny"));
    }

    // Only values really read from the file count as stored: a missing, empty or unreadable file
    // must not pass for "every option off" (the window clears backups on that basis).
    void storedValuesOnlyFromAReadableFile_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("stored");
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("empty (left by a full disk)") << "empty" << false;
        QTest::newRow("unreadable") << "unreadable" << false;
        QTest::newRow("other entries only") << "other" << false;
        QTest::newRow("holds the entry") << "entry" << true;
    }
    void storedValuesOnlyFromAReadableFile()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, stored);
        const QString file = m_folder + "tasks.ini";
        // Opening for writing and closing at once leaves a file of zero length; the missing
        // fixture writes nothing, since init reset the folder.
        if (fixture == "empty") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (fixture == "unreadable") {
            QVERIFY(QDir().mkpath(file)); // a folder in the file's place cannot be read, not even by root
        } else if (fixture == "other") {
            // A readable file that lacks the queried key does not count it as stored.
            SaveLines({"[cbCloseToTray.Checked]", "0"}, file);
        } else if (fixture == "entry") {
            // The entry holds 0, an unchecked box, yet counts as stored: what matters is that the
            // key was read, not its value.
            SaveLines({"[cb_InsaneBackup_Tasks.Checked]", "0"}, file);
        }
        TestWindow w;
        w.show();
        QCOMPARE(w.settings->valueWasStored("cb_InsaneBackup_Tasks.Checked"), stored);
        // Only the folder in the file's place is reported as unreadable; a missing or empty file
        // is not.
        QCOMPARE(w.settings->settingsUnreadable(), fixture == "unreadable");
    }

    // On a full disk neither file is emptied or cut short; each failed save names its file and the
    // reason at once, and after space returns the next start reads the options as they were.
    void fullDiskKeepsSettingsAndSessionFiles()
    {
        FullDisk disk;
        RIZOZ_REQUIRE_FULL_DISK(disk);
        // Points the settings folder at the full disk, so the window's files are read from and
        // written to it.
        SetAppSettingsFolder(disk.path());
        const QStringList settings{"[cbCloseToTray.Checked]", "0", "[cb_InsaneBackup_Tasks.Checked]", "1"};
        const QStringList session{"[Form Position and Size]", "10,20,500,400,Normal"};
        // Both files are written before the disk is filled, so the first show reads them normally.
        SaveLines(settings, disk.path() + "tasks.ini");
        SaveLines(session, disk.path() + "tasks.Session.ini");
        {
            TestWindow w;
            w.show();
            disk.fill();
            // The click asks for a write, which now fails; QTRY_COMPARE waits because the write
            // and its message come later.
            w.cbMaximizePads->click();
            QTRY_COMPARE(m_dialogs->shown().size(), 1);
            QCOMPARE(m_dialogs->shown().first().kind, ScriptedDialogs::Kind::Error);
            // The message begins with the file's path and FAILED, followed by the system's reason
            // text.
            QVERIFY2(m_dialogs->lastText().startsWith("Saving to " + disk.path() + "tasks.ini FAILED\r\n"),
                     qPrintable(m_dialogs->lastText()));
            QVERIFY2(m_dialogs->lastText().contains("No space left on device"), qPrintable(m_dialogs->lastText()));
            // The failed save left the previous content in place.
            QCOMPARE(LoadLines(disk.path() + "tasks.ini"), settings);

            m_dialogs->clear();
            w.move(40, 50);
            // Makes closeEvent save instead of hiding, so both files are written and both writes
            // fail.
            w.exitRequested = true;
            w.close();
            // Two messages, the session file's first and the settings file's second.
            QCOMPARE(m_dialogs->texts().size(), 2);
            QVERIFY2(m_dialogs->texts().at(0).startsWith("Saving to " + disk.path() + "tasks.Session.ini FAILED\r\n"),
                     qPrintable(m_dialogs->texts().join('\n')));
            QVERIFY(m_dialogs->texts().at(1).startsWith("Saving to " + disk.path() + "tasks.ini FAILED\r\n"));
        }
        // With the window gone, both files still hold exactly what was written before the disk
        // filled.
        QCOMPARE(LoadLines(disk.path() + "tasks.ini"), settings);
        QCOMPARE(LoadLines(disk.path() + "tasks.Session.ini"), session);

        disk.release();
        // After release the next start reads the old options and the stored rectangle
        // 10,20,500,400.
        TestWindow next;
        next.show();
        QVERIFY(!next.seenCloseToTray);
        QVERIFY(next.settings->valueWasStored("cb_InsaneBackup_Tasks.Checked"));
        QCOMPARE(next.geometry(), QRect(10, 20, 500, 400));
    }

    void maximizedWindowRoundTrip()
    {
        {
            TestWindow w;
            w.show();
            w.showMaximized();
            // Maximizing may finish only after the window system answers, so the check retries for
            // up to five seconds.
            QTRY_VERIFY_WITH_TIMEOUT(w.isMaximized(), 5000);
            w.exitRequested = true;
            w.close();
        }
        const QRect area = workArea();
        // A maximized window is stored with an inset rectangle, width/16 in from each side and
        // height/8 from top and bottom, plus the state Max; a 1920x1080 work area at 0,0 gives
        // 120,135,1680,810,Max.
        const int dx = area.width() / 16;
        const int dy = area.height() / 8;
        QCOMPARE(SessionFile(m_folder + "tasks.Session.ini").readFormPosition(), QStringLiteral("%1,%2,%3,%4,Max")
                                                                                     .arg(area.left() + dx)
                                                                                     .arg(area.top() + dy)
                                                                                     .arg(area.width() - 2 * dx)
                                                                                     .arg(area.height() - 2 * dy));
        TestWindow w;
        w.show();
        // The state Max brings the next window back maximized.
        QVERIFY(w.isMaximized());
    }

    void storedPositionFallbacks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("maximized");
        // Each row writes one value to the position section; maximized says whether the window
        // then starts maximized or instead fills the work area.
        QTest::newRow("minimized at close") << "-32000,-32000,160,28,Normal" << true;
        QTest::newRow("garbage") << "\x01\x02 not a position" << true;
        QTest::newRow("empty section") << "" << false;
        // Larger than any screen: clamped, so no paint buffer of that size is ever made.
        QTest::newRow("largest int size") << "0,0,2147483647,2147483647,Normal" << false;
    }
    void storedPositionFallbacks()
    {
        QFETCH(QString, value);
        QFETCH(bool, maximized);
        SaveLines({"[Form Position and Size]", value}, m_folder + "tasks.Session.ini");
        TestWindow w;
        w.show();
        QCOMPARE(w.isMaximized(), maximized);
        // A window that is not maximized falls back to the work area's size at its corner.
        if (!maximized) {
            // The work area's size, the frame at its corner (where the window system keeps it on the screen).
            QCOMPARE(w.size(), workArea().size());
            QCOMPARE(w.frameGeometry().topLeft(), workArea().topLeft());
            w.grab(); // paints, as the screen would
        }
    }

    void oldPositionsFileIsUsedAndRemoved()
    {
        // A bare line with no section header in the positions file.
        SaveLines({"12,34,500,400,Normal"}, m_folder + "tasks.positions.ini");
        TestWindow w;
        // The file is read and deleted during construction, before any show.
        QVERIFY(!QFile::exists(m_folder + "tasks.positions.ini"));
        w.show();
        // The show applies the rectangle read from it.
        QCOMPARE(w.geometry(), QRect(12, 34, 500, 400));
    }

    void ownerMustBeAWindow()
    {
        QWidget window;
        auto* child = new QWidget(&window);
        SaveLines({"9,9,300,300,Normal"}, m_folder + "tasks.positions.ini");
        // The owner is a child widget, not a top-level window.
        TTovanaProject project(child, "tasks");
        QVERIFY(!project.Active());
        // The only message is the owner error, with this exact text.
        QCOMPARE(m_dialogs->texts(), QStringList{"project: self.Owner is not TForm"});
        // An inactive project leaves the positions file in place, and its save writes no settings
        // file.
        QVERIFY(QFile::exists(m_folder + "tasks.positions.ini"));
        project.SaveSettingsX();
        QVERIFY(!QFile::exists(m_folder + "tasks.ini"));
    }

    void garbageSettingsFileNeverBreaksStart()
    {
        // The length 40 is passed because the literal starts with a zero byte, which the
        // constructor without a length would take as the end.
        QByteArray junk("\x00\xFF\xFE[cbCloseToTray.Checked]\r\nyes\r\n[memoTableColumns.Lines\r\n\x80\x81", 40);
        QFile f(m_folder + "tasks.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(junk);
        f.close();
        TestWindow w;
        w.show();
        // Start reaches the first show once and raises no message.
        QVERIFY(w.firstShows == 1);
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    // Every kind of stored property on the widgets that carry it: the text stored is applied and
    // read back as the text the next save writes.
    void widgetProperties_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("check box") << "box"
                                   << "Checked"
                                   << "1"
                                   << "1";
        // The unparsable yes reads back as 0, unchecked.
        QTest::newRow("check box garbage") << "box"
                                           << "Checked"
                                           << "yes"
                                           << "0";
        QTest::newRow("line edit text") << "edit"
                                        << "Text"
                                        << "[hello]"
                                        << "[hello]";
        // Memo lines are stored as one text joined with \r\n; the empty middle line survives.
        QTest::newRow("memo lines") << "memo"
                                    << "Lines"
                                    << "a\r\n\r\nb"
                                    << "a\r\n\r\nb";
        QTest::newRow("memo text") << "memo"
                                   << "Text"
                                   << "x\r\ny"
                                   << "x\r\ny";
        QTest::newRow("combo index") << "combo"
                                     << "ItemIndex"
                                     << "2"
                                     << "2";
        // An empty, non-numeric or out-of-range index (the combo has three items, so 9 is out)
        // leaves no item selected, read back as -1.
        QTest::newRow("combo index empty") << "combo"
                                           << "ItemIndex"
                                           << ""
                                           << "-1";
        QTest::newRow("combo index garbage") << "combo"
                                             << "ItemIndex"
                                             << "two"
                                             << "-1";
        QTest::newRow("combo index out of range") << "combo"
                                                  << "ItemIndex"
                                                  << "9"
                                                  << "-1";
        QTest::newRow("combo items") << "combo"
                                     << "Items"
                                     << "x\r\ny"
                                     << "x\r\ny";
        QTest::newRow("list items") << "list"
                                    << "Items"
                                    << "p\r\nq"
                                    << "p\r\nq";
        QTest::newRow("list row") << "list"
                                  << "ItemIndex"
                                  << "1"
                                  << "1";
        // Spin values are written with five decimals; lots reads back as 0.
        QTest::newRow("spin value") << "spin"
                                    << "Value"
                                    << "42.00000"
                                    << "42.00000";
        QTest::newRow("spin value garbage") << "spin"
                                            << "Value"
                                            << "lots"
                                            << "0.00000";
        QTest::newRow("double spin value") << "dspin"
                                           << "Value"
                                           << "2.25000"
                                           << "2.25000";
        QTest::newRow("date") << "date"
                              << "Date"
                              << "2023-01-02 00:00:00.000"
                              << "2023-01-02 00:00:00.000";
        // An unparsable date reads back as today, which this row expects to be a fixed day.
        QTest::newRow("date garbage gives today") << "date"
                                                  << "Date"
                                                  << "soon"
                                                  << "2024-03-15 00:00:00.000";
        QTest::newRow("width") << "edit"
                               << "Width"
                               << "123"
                               << "123";
        // A non-numeric position reads back as 0.
        QTest::newRow("left garbage") << "edit"
                                      << "Left"
                                      << "far"
                                      << "0";
        QTest::newRow("list view items") << "tree"
                                         << "Items"
                                         << "<checked>1<caption>a<FF>b\r\n<checked>0<caption>c"
                                         << "<checked>1<caption>a<FF>b\r\n<checked>0<caption>c";
        // The old form is accepted and read back in the current tagged form.
        QTest::newRow("list view items old form") << "tree"
                                                  << "Items"
                                                  << "a#1#0"
                                                  << "<checked>1<caption>a";
        // Column widths are a comma list; 150 is applied, while x and 0 leave the other two
        // columns at their width of 100.
        QTest::newRow("columns") << "tree"
                                 << "Columns"
                                 << "150,x,0"
                                 << "150,100,100";
    }
    void widgetProperties()
    {
        QFETCH(QString, component);
        QFETCH(QString, property);
        QFETCH(QString, stored);
        QFETCH(QString, readBack);
        // Kept alive for the whole row, so the garbage-date row's today is the fixed day that row
        // expects.
        FakeClock clock;
        // The window is never shown; WidgetPropertyAccess finds each child by its object name.
        QWidget window;
        (new QCheckBox(&window))->setObjectName("box");
        (new QLineEdit(&window))->setObjectName("edit");
        (new QPlainTextEdit(&window))->setObjectName("memo");
        auto* combo = new QComboBox(&window);
        combo->setObjectName("combo");
        combo->addItems({"a", "b", "c"});
        auto* list = new QListWidget(&window);
        list->setObjectName("list");
        list->addItems({"a", "b"});
        (new QSpinBox(&window))->setObjectName("spin");
        (new QDoubleSpinBox(&window))->setObjectName("dspin");
        (new QDateEdit(&window))->setObjectName("date");
        auto* tree = new QTreeWidget(&window);
        tree->setObjectName("tree");
        tree->setColumnCount(3);
        // Every column starts 100 wide, the width the Columns row reads back for values it does
        // not apply.
        for (int c = 0; c < 3; ++c) {
            tree->header()->resizeSection(c, 100);
        }

        WidgetPropertyAccess access(&window);
        // PropertyKindOf turns the row's property name into the kind that both calls use.
        const PropertyKind kind = PropertyKindOf(property);
        // Write and read back must both report Ok, even for rows whose stored text is garbage.
        QCOMPARE(access.writeValue(component, kind, stored), PropertyAccess::Status::Ok);
        QString text;
        QCOMPARE(access.readValue(component, kind, text), PropertyAccess::Status::Ok);
        QCOMPARE(text, readBack);
    }

    void unsupportedWidgetProperties()
    {
        QWidget window;
        (new QLineEdit(&window))->setObjectName("edit");
        WidgetPropertyAccess access(&window);
        QString text;
        // Checked read from a line edit and Lines written to it are refused with UnsupportedClass;
        // Columns, a list view property, gets its own status.
        QCOMPARE(access.readValue("edit", PropertyKind::Checked, text), PropertyAccess::Status::UnsupportedClass);
        QCOMPARE(access.writeValue("edit", PropertyKind::Lines, "x"), PropertyAccess::Status::UnsupportedClass);
        QCOMPARE(access.readValue("edit", PropertyKind::Columns, text),
                 PropertyAccess::Status::UnsupportedListViewClass);
        // className reports the Qt class of the named child.
        QCOMPARE(access.className("edit"), QString("QLineEdit"));
        // An unknown name is reported as absent.
        QVERIFY(!access.hasComponent("ghost"));
    }

private:
    // Created once per test case; init asks it for a reset data folder before each test.
    std::unique_ptr<TestEnv> m_env;
    // Created again for each test in init and dropped in cleanup; records the messages the code
    // under test raises.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Path of the data folder; file names are appended to it directly, so it ends in a separator.
    QString m_folder;
};

// Generates main(), which creates the application object the widgets need and runs each private
// slot as a test.
QTEST_MAIN(TestGuiSettings)
#include "tst_gui_settings.moc"
