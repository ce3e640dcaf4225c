/*
 * Runs SettingsProject end to end. A map-backed PropertyAccess plays the controls, ScriptedDialogs
 * records every message, and real files go into a data folder that init clears before each test.
 * Most tests write a settings file and build a project over the controls. They call
 * setPropertiesList, then openSingleProject or open, which applies the file's sections to the
 * controls and emits the load or default signal. SaveSettingsX reads the controls back and writes
 * their sections in list order. The last test also covers the server section kept in the same file
 * and its command-line override.
 */
#include "common/cmdline.h"
#include "common/textfiles.h"
#include "settings/mainwindowsettings.h"
#include "settings/propertyaccess.h"
#include "settings/settingsproject.h"
#include "settings/vendorserver.h"
#include "support/foreignentry.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Controls as a table: component -> kind -> stored text. Components in `unsupported` reject every
// property; those in `listLike` reject as non-list-views.
class FakeControls : public PropertyAccess
{
public:
    // Maps component to kind to stored text. A missing component or kind reads as an empty string
    // through QMap::value.
    QMap<QString, QMap<PropertyKind, QString>> values;
    // Names listed here exist for hasComponent, but each read and write fails with
    // UnsupportedClass.
    QStringList unsupported;
    // Names listed here exist, but reads and writes fail with UnsupportedListViewClass.
    QStringList notListViews;

    void add(const QString& name, PropertyKind kind, const QString& value) { values[name][kind] = value; }
    QString value(const QString& name, PropertyKind kind) const { return values.value(name).value(kind); }

    // Any other name makes SettingsProject report that the component is not found.
    bool hasComponent(const QString& name) const override
    {
        return values.contains(name) || unsupported.contains(name) || notListViews.contains(name);
    }
    // Every component gives "QLabel", the class named in the list-view message.
    QString className(const QString&) const override { return QStringLiteral("QLabel"); }
    Status readValue(const QString& component, PropertyKind kind, QString& text) override
    {
        if (Status s = status(component); s != Status::Ok) {
            return s;
        }
        // A kind never added reads as empty text, not as an error.
        text = value(component, kind);
        return Status::Ok;
    }
    Status writeValue(const QString& component, PropertyKind kind, const QString& text) override
    {
        if (Status s = status(component); s != Status::Ok) {
            return s;
        }
        // Writing can add a kind or a component that was not there before.
        values[component][kind] = text;
        return Status::Ok;
    }

private:
    Status status(const QString& component) const
    {
        // A name in both lists gets UnsupportedClass, which is checked first.
        return unsupported.contains(component)    ? Status::UnsupportedClass
               : notListViews.contains(component) ? Status::UnsupportedListViewClass
                                                  : Status::Ok;
    }
};

class TestSettingsProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    // Runs before every test function, so files, messages and control values never carry over. The
    // design values are the ones the MainWindowPropertiesList tests expect to stay put.
    void init()
    {
        m_folder = m_env->resetDataFolder();
        QDir().mkpath(m_folder);
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_controls = FakeControls();
        // The main window's controls at their design values.
        m_controls.add("memoTableColumns", PropertyKind::Lines, "id\r\ntitle");
        for (const char* box : {"cbMinimizeToTray", "cbMaximizePads", "cb_InsaneBackup_Tasks",
                                "cb_InsaneBackup_Draftpad", "cb_priority_field_visible"}) {
            m_controls.add(box, PropertyKind::Checked, "0");
        }
        m_controls.add("cbCloseToTray", PropertyKind::Checked, "1");
    }
    // Drops the recorder after each test; init builds a new one.
    void cleanup() { m_dialogs.reset(); }

    // With no file, every control keeps its design value. setProjectDefaultValues and projectLoad
    // each fire once, nothing is written, and no message appears.
    void missingFileKeepsDesignValuesAndCreatesNothing()
    {
        SettingsProject project(m_controls);
        project.setPropertiesList(MainWindowPropertiesList());
        QSignalSpy defaults(&project, &SettingsProject::setProjectDefaultValues);
        QSignalSpy loaded(&project, &SettingsProject::projectLoad);
        project.openSingleProject("tasks");

        // The path is the data folder plus SettingsFileName of the given name.
        QCOMPARE(project.ProjectFn(), m_folder + "tasks.ini");
        QCOMPARE(project.ProjectName(), QString("tasks"));
        QCOMPARE(m_controls.value("cbCloseToTray", PropertyKind::Checked), QString("1"));
        QCOMPARE(m_controls.value("memoTableColumns", PropertyKind::Lines), QString("id\r\ntitle"));
        QCOMPARE(defaults.count(), 1);
        QCOMPARE(loaded.count(), 1);
        QVERIFY(!QFile::exists(m_folder + "tasks.ini"));
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    void appliesSectionsPresentAndLeavesOthers()
    {
        // The memo's lines ">a", ">", ">[b]" unescape to "a\r\n\r\n[b]". The ">" keeps "[b]" a
        // value line and not a header.
        SaveLines({"[cbCloseToTray.Checked]", "0", "[memoTableColumns.Lines]", ">a", ">", ">[b]", "",
                   "[cb_InsaneBackup_Tasks.Checked]", "1"},
                  m_folder + "tasks.ini");
        SettingsProject project(m_controls);
        project.setPropertiesList(MainWindowPropertiesList());
        QSignalSpy defaults(&project, &SettingsProject::setProjectDefaultValues);
        project.openSingleProject("tasks");

        QCOMPARE(m_controls.value("cbCloseToTray", PropertyKind::Checked), QString("0"));
        QCOMPARE(m_controls.value("cb_InsaneBackup_Tasks", PropertyKind::Checked), QString("1"));
        QCOMPARE(m_controls.value("memoTableColumns", PropertyKind::Lines), QString("a\r\n\r\n[b]"));
        // No section: design value stays.
        QCOMPARE(m_controls.value("cbMinimizeToTray", PropertyKind::Checked), QString("0"));
        // The defaults signal fires only when the file is absent.
        QCOMPARE(defaults.count(), 0);
    }

    void headerWithoutValueAppliesEmptyText()
    {
        // The entry occurs in the file, so the control gets the (empty) value: "nothing selected".
        SaveLines({"[cbKind.ItemIndex]", "[cbCloseToTray.Checked]", "1"}, m_folder + "tasks.ini");
        m_controls.add("cbKind", PropertyKind::ItemIndex, "3");
        SettingsProject project(m_controls);
        project.setPropertiesList({"cbKind.ItemIndex"});
        project.openSingleProject("tasks");
        // The header is followed directly by another header, yet the control gets "" and not its
        // earlier "3".
        QCOMPARE(m_controls.value("cbKind", PropertyKind::ItemIndex), QString(""));
    }

    void headerCaseMustMatch()
    {
        // Headers match case-sensitively, so neither section applies and the control keeps its
        // "1".
        SaveLines({"[CBCLOSETOTRAY.CHECKED]", "0", "[cbclosetotray.Checked]", "0"}, m_folder + "tasks.ini");
        SettingsProject project(m_controls);
        project.setPropertiesList({"cbCloseToTray.Checked"});
        project.openSingleProject("tasks");
        QCOMPARE(m_controls.value("cbCloseToTray", PropertyKind::Checked), QString("1"));
    }

    // The file on disk is renamed to the exact name first, and then its section is applied.
    void fileNameCaseIsRepaired()
    {
        SaveLines({"[cbCloseToTray.Checked]", "0"}, m_folder + "Tasks.INI");
        SettingsProject project(m_controls);
        project.setPropertiesList({"cbCloseToTray.Checked"});
        project.openSingleProject("tasks");
        QVERIFY(QFile::exists(m_folder + "tasks.ini"));
        QVERIFY(!QFile::exists(m_folder + "Tasks.INI"));
        QCOMPARE(m_controls.value("cbCloseToTray", PropertyKind::Checked), QString("0"));
    }

    // Each faulty entry gives the same message on load and on save. An entry that does not split
    // into component and property is skipped without a message.
    void messages_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("onLoad");
        QTest::addColumn<QStringList>("onSave");
        QTest::newRow("missing component")
            << "ghost.Checked" << QStringList{"Component ghost not found"} << QStringList{"Component ghost not found"};
        QTest::newRow("unknown property") << "cbCloseToTray.Caption" << QStringList{"Unknown property: Caption"}
                                          << QStringList{"Unknown property: Caption"};
        QTest::newRow("unsupported class") << "label1.Checked" << QStringList{"Unknown class for object label1"}
                                           << QStringList{"Unknown class for object label1"};
        QTest::newRow("not a list view") << "label2.Columns"
                                         << QStringList{"Unknown LV class for object: label2, class: QLabel"}
                                         << QStringList{"Unknown LV class for object: label2, class: QLabel"};
        QTest::newRow("malformed entries skipped quietly") << "a.b.c" << QStringList{} << QStringList{};
    }
    void messages()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, onLoad);
        QFETCH(QStringList, onSave);
        m_controls.unsupported = {"label1"};
        m_controls.notListViews = {"label2"};
        SaveLines({"[" + entry + "]", "1"}, m_folder + "tasks.ini");
        SettingsProject project(m_controls);
        // The empty entry is also skipped without a message, and cbCloseToTray.Checked is the one
        // good entry.
        project.setPropertiesList({entry, "", "cbCloseToTray.Checked"});
        project.openSingleProject("tasks");
        QCOMPARE(m_dialogs->texts(), onLoad);

        // Clearing the load messages leaves only the save messages to compare.
        m_dialogs->clear();
        // Faulty entries alone do not make the save fail.
        QVERIFY(project.SaveSettingsX());
        QCOMPARE(m_dialogs->texts(), onSave);
        // Entries that could not be read are left out of the file; the good one is written.
        QCOMPARE(LoadLines(project.ProjectFn()), (QStringList{"[cbCloseToTray.Checked]", "1"}));
    }

    // Unlike the "unknown property" row of messages, no section names this entry here, so loading
    // reports nothing.
    void unknownPropertyNotInFileIsSilentOnLoad()
    {
        SettingsProject project(m_controls);
        project.setPropertiesList({"cbCloseToTray.Caption"});
        project.openSingleProject("tasks");
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    // A second openSingleProject only shows a message. The file changed between the calls, yet the
    // control keeps "1".
    void secondSingleOpenOnlyReports()
    {
        SettingsProject project(m_controls);
        project.setPropertiesList({"cbCloseToTray.Checked"});
        project.openSingleProject("tasks");
        SaveLines({"[cbCloseToTray.Checked]", "0"}, m_folder + "tasks.ini");
        project.openSingleProject("tasks");
        QCOMPARE(m_dialogs->texts(), QStringList{"The settings file is open already."});
        QCOMPARE(m_controls.value("cbCloseToTray", PropertyKind::Checked), QString("1"));
    }

    void saveWritesSectionsInListOrder()
    {
        m_controls.add("memoTableColumns", PropertyKind::Lines, "id\r\n\r\n[title]");
        m_controls.add("edEmpty", PropertyKind::Text, "");
        m_controls.add("seDays", PropertyKind::Value, " 2.50000 ");
        SettingsProject project(m_controls);
        project.setPropertiesList({"memoTableColumns.Lines", "edEmpty.Text", "cbCloseToTray.Checked", "seDays.Value"});
        project.openSingleProject("tasks");
        QSignalSpy before(&project, &SettingsProject::projectBeforeSave);
        QSignalSpy after(&project, &SettingsProject::projectSave);
        QVERIFY(project.SaveSettingsX());

        QFile file(m_folder + "tasks.ini");
        QVERIFY(file.open(QIODevice::ReadOnly));
        // After three leading bytes, every line ends in CRLF. Escaped kinds get ">" lines, and the
        // empty Text writes its header alone. The Value text " 2.50000 " is written trimmed.
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                            "[memoTableColumns.Lines]\r\n>id\r\n>\r\n>[title]\r\n"
                                            "[edEmpty.Text]\r\n"
                                            "[cbCloseToTray.Checked]\r\n1\r\n"
                                            "[seDays.Value]\r\n2.50000\r\n"));
        QCOMPARE(before.count(), 1);
        QCOMPARE(after.count(), 1);

        // Read back into controls with other values: every value returns, the empty text too.
        FakeControls other;
        other.add("memoTableColumns", PropertyKind::Lines, "x");
        other.add("edEmpty", PropertyKind::Text, "design");
        other.add("cbCloseToTray", PropertyKind::Checked, "0");
        other.add("seDays", PropertyKind::Value, "0");
        SettingsProject reader(other);
        // PropertiesList returns the list the first project was given, so the reader reads the
        // same sections.
        reader.setPropertiesList(project.PropertiesList());
        reader.openSingleProject("tasks");
        QCOMPARE(other.value("memoTableColumns", PropertyKind::Lines), QString("id\r\n\r\n[title]"));
        QCOMPARE(other.value("edEmpty", PropertyKind::Text), QString(""));
        QCOMPARE(other.value("cbCloseToTray", PropertyKind::Checked), QString("1"));
        QCOMPARE(other.value("seDays", PropertyKind::Value), QString("2.50000"));
    }

    // Without an open, there is no file to save to: SaveSettingsX returns false and creates
    // nothing.
    void saveBeforeOpenWritesNothing()
    {
        SettingsProject project(m_controls);
        project.setPropertiesList(MainWindowPropertiesList());
        QVERIFY(!project.SaveSettingsX());
        QVERIFY(!QFile::exists(m_folder + "tasks.ini"));
    }

    void failedSaveIsReported()
    {
        SettingsProject project(m_controls);
        project.setPropertiesList({"cbCloseToTray.Checked"});
        // Opening comes first, while the path is still free. The folder is made afterwards, so
        // only the save runs into it.
        project.open(m_folder + "sub/blocked.ini");
        // A folder where the file should be: every write attempt fails.
        QVERIFY(QDir().mkpath(m_folder + "sub/blocked.ini"));
        QVERIFY(!project.SaveSettingsX());
        // The file and the reason, in one message.
        QCOMPARE(m_dialogs->texts().size(), 1);
        QVERIFY2(m_dialogs->lastText().startsWith("Saving to " + m_folder + "sub/blocked.ini FAILED\r\n"),
                 qPrintable(m_dialogs->lastText()));
        QVERIFY(m_dialogs->lastText().contains("directory"));
    }

    // A folder named like the settings file cannot be read. Opening warns once, leaves the
    // controls alone and does not emit the defaults signal.
    void unreadableFileIsNeitherAppliedNorOverwritten()
    {
        QVERIFY(QDir().mkpath(m_folder + "tasks.ini"));
        SettingsProject project(m_controls);
        project.setPropertiesList({"cbCloseToTray.Checked"});
        QSignalSpy defaults(&project, &SettingsProject::setProjectDefaultValues);
        project.openSingleProject("tasks");
        QCOMPARE(m_controls.value("cbCloseToTray", PropertyKind::Checked), QString("1"));
        QCOMPARE(defaults.count(), 0);
        // The user hears of it once, at the start; the refused save says nothing more.
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().kind, ScriptedDialogs::Kind::Warning);
        QVERIFY(m_dialogs->lastText().startsWith("The settings file " + m_folder + "tasks.ini cannot be read."));
        // The save is refused, and no second message appears.
        QVERIFY(!project.SaveSettingsX());
        QCOMPARE(m_dialogs->shown().size(), 1);
    }

    // A link (to a settings file elsewhere) or a named pipe another program put in place of the settings
    // file is set aside unread and said once: the options keep their design values, nothing is waited
    // on, and the next save writes a regular file of the program's own, the file elsewhere unchanged.
    void foreignEntryInPlaceOfTheSettingsFile_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("link") << "link";
        QTest::newRow("named pipe") << "fifo";
    }
    void foreignEntryInPlaceOfTheSettingsFile()
    {
        QFETCH(QString, entry);
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath("theirs.ini");
        SaveLines({"[cbCloseToTray.Checked]", "0"}, outside);
        const QByteArray outsideBytes = ReadBytes(outside);
        const QString path = m_folder + "tasks.ini";
        // Puts a link or named pipe at the settings path that leads to the file outside.
        QVERIFY(PlaceForeignEntry(path, entry, outside));
        SettingsProject project(m_controls);
        project.setPropertiesList({"cbCloseToTray.Checked"});
        project.openSingleProject("tasks");
        QCOMPARE(m_controls.value("cbCloseToTray", PropertyKind::Checked), QString("1"));
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY2(m_dialogs->lastText().contains("it is kept as " + m_folder + "tasks.ini_"),
                 qPrintable(m_dialogs->lastText()));
        // The entry set aside is named from the settings path plus a varying part. QDir::System is
        // needed so entryList also lists pipes and links.
        const QStringList aside =
            QDir(m_folder).entryList({"tasks.ini_*.other-program"}, QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);

        // The new value shows that the save writes from the controls.
        m_controls.add("cbCloseToTray", PropertyKind::Checked, "0");
        QVERIFY(project.SaveSettingsX());
        // The saved path is a regular file, not a link. The outside file keeps its exact bytes.
        QVERIFY(!QFileInfo(path).isSymLink() && QFileInfo(path).isFile());
        QCOMPARE(LoadLines(path), (QStringList{"[cbCloseToTray.Checked]", "0"}));
        QCOMPARE(ReadBytes(outside), outsideBytes);
    }

    void openNamedFile()
    {
        SaveLines({"[cbCloseToTray.Checked]", "0"}, m_folder + "other.cfg");
        SettingsProject project(m_controls);
        // The extension is stored with a leading dot. An empty one restores ".ini", as the end of
        // this test checks.
        project.setProjectExtension("cfg");
        QCOMPARE(project.ProjectExtension(), QString(".cfg"));
        project.setPropertiesList({"cbCloseToTray.Checked"});
        // A bare name is resolved in the data folder with the extension appended.
        project.open("other");
        QCOMPARE(project.ProjectFn(), m_folder + "other.cfg");
        QCOMPARE(m_controls.value("cbCloseToTray", PropertyKind::Checked), QString("0"));
        project.setProjectExtension("");
        QCOMPARE(project.ProjectExtension(), QString(".ini"));
    }

    // The hand-written server address is read with the program's settings file and survives a
    // save, which otherwise writes only the controls' sections.
    void vendorServerSectionKept()
    {
        const QString path = m_folder + "tasks.ini";
        SaveLines({"[cbCloseToTray.Checked]", "0", "[VendorServer]", "https://updates.example.org/", "key=KEY1"}, path);
        SettingsProject project(m_controls);
        project.setPropertiesList(MainWindowPropertiesList());
        project.openSingleProject("tasks");
        // The address from the section loses its trailing slash, and the "key=" line gives the
        // key.
        QCOMPARE(VendorServerUrl(), QString("https://updates.example.org"));
        QCOMPARE(VendorServerKey(), QString("KEY1"));
        QVERIFY(project.SaveSettingsX());
        const QStringList saved = LoadLines(path);
        // The section comes back as written and stays last, after the controls' sections.
        QCOMPARE(saved.mid(saved.indexOf("[VendorServer]")),
                 (QStringList{"[VendorServer]", "https://updates.example.org/", "key=KEY1"}));
        // The switch wins, with only the key given beside it; an address that is no web address
        // counts as none.
        SetCommandLineParameters({"server=http://127.0.0.1:8080"});
        // The switch address is joined with the request path. With the switch given, the key comes
        // only from the "serverkey=" switch and not from the file.
        QCOMPARE(VendorServerAddress("/x?y=1"), QString("http://127.0.0.1:8080/x?y=1"));
        QCOMPARE(VendorServerKey(), QString());
        SetCommandLineParameters({"server=http://127.0.0.1:8080", "serverkey=KEY2=="});
        QCOMPARE(VendorServerKey(), QString("KEY2=="));
        // An address that is not http or https leaves no server configured.
        SetCommandLineParameters({"server=ftp://files.example.org"});
        QVERIFY(!VendorServerConfigured());
        // With no switches left, a configured text that is no web address gives an empty address.
        SetCommandLineParameters({});
        SetConfiguredVendorServer("not a url");
        QCOMPARE(VendorServerAddress("/x"), QString());
    }

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Reassigned in init before each test, so every test starts from the design values.
    FakeControls m_controls;
    // Filled by init from resetDataFolder; paths in the tests are built by appending names to it.
    QString m_folder;
};

QTEST_GUILESS_MAIN(TestSettingsProject)
#include "tst_settingsproject.moc"
