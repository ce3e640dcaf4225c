#include "app/ui/formtasks.h"
#include "cli/taskscli.h"
#include "common/appstate.h"
#include "common/textfiles.h"
#include "listview/ui/tdblistview.h"
#include "support/fakeclock.h"
#include "support/fulldisk.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/taskextras.h"
#include "tasks/ui/duefieldseditor.h"
#include "tasks/ui/importtasksdialog.h"
#include "tasks/ui/taskspage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

// Tasks reaching the window from outside: the import window and changes made by tasks-cli.
class TestTaskTransfer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TFormTasks> m_window;

    TasksPage* page() const { return m_window->findChild<TasksPage*>(); }

    QString writeCsv()
    {
        const QString path = m_env->root() + "/in.csv";
        WriteBytesToNewFile(path, "category,description,notes\nWork,Call the bank,x\nHome,,y\n,Buy bread,z\n");
        return path;
    }

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void init()
    {
        m_env->resetDataFolder();
        SetExitRequested(false);
        m_window = std::make_unique<TFormTasks>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void importShowsPreviewAndAdds()
    {
        ImportTasksDialog* dialog = m_window->importTasksFrom(writeCsv());
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->lbImportSummary->text(), "2 to add, 1 rows with errors; columns ignored: notes");
        QCOMPARE(dialog->tvImportPreview->rowCount(), 2);
        QCOMPARE(dialog->tvImportPreview->item(1, 0)->text(), ">>general");
        QVERIFY(dialog->edImportProblems->toPlainText().contains("line 3: the description is empty"));
        // The window says which header names work, for CSV only.
        QVERIFY(dialog->lbCsvHeaders->isVisible());
        QVERIFY(dialog->lbCsvHeaders->text().contains("Task, Title"));
        dialog->cbImportFormat->setCurrentIndex(dialog->cbImportFormat->findData(int(TransferFormat::Tsv)));
        QVERIFY(!dialog->lbCsvHeaders->isVisible());
        dialog->cbImportFormat->setCurrentIndex(dialog->cbImportFormat->findData(int(TransferFormat::Csv)));
        QTest::mouseClick(dialog->bImport, Qt::LeftButton);
        QCOMPARE(page()->filteredIds(), (QList<int>{1, 2}));
        QVERIFY(page()->cbNewCategory->findText("Work") >= 0);
    }

    // A file of many bad rows names the first few and counts the rest, as tasks-cli import does.
    void importNamesAFewProblemsAndCountsTheRest()
    {
        QByteArray csv = "category,description\nWork,Good one\n";
        for (int i = 0; i < 8; ++i) {
            csv += "Home,\n";
        }
        const QString path = m_env->root() + "/many.csv";
        WriteBytesToNewFile(path, csv);
        ImportTasksDialog* dialog = m_window->importTasksFrom(path);
        QVERIFY(dialog);
        const QStringList lines = dialog->edImportProblems->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.first(), "line 3: the description is empty");
        QCOMPARE(lines.last(), "3 more rows skipped (8 in all)");
        QTest::mouseClick(dialog->bCancelImport, Qt::LeftButton);

        // Notes about what was not kept as it stood are bounded the same way.
        ImportPlan plan;
        for (int i = 0; i < 7; ++i) {
            plan.notes << QStringLiteral("note %1").arg(i);
        }
        QCOMPARE(ImportReportLines(plan), (QStringList{"note 0", "note 1", "note 2", "note 3", "note 4",
                                                       "2 more notes about what was not kept as it stood (7 in all)"}));
        plan.notes.resize(5);
        QCOMPARE(ImportReportLines(plan).size(), 5);
    }

    QString writeCalendar(const QByteArray& firstSummary = "Pay rent")
    {
        const QString path = m_env->root() + "/tasks.ics";
        WriteBytesToNewFile(path, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                                  "BEGIN:VTODO\r\nUID:rent-1\r\nSUMMARY:" +
                                      firstSummary +
                                      "\r\nCATEGORIES:Home\r\nDUE:20240315T170000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,FR\r\n"
                                      "PRIORITY:1\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                                      "TRIGGER;RELATED=END:-PT30M\r\nEND:VALARM\r\nEND:VTODO\r\n"
                                      "BEGIN:VTODO\r\nUID:done-2\r\nSUMMARY:Filed taxes\r\nCATEGORIES:Home\r\n"
                                      "STATUS:COMPLETED\r\nCOMPLETED:20240301T100000Z\r\nEND:VTODO\r\n"
                                      "BEGIN:VTODO\r\nUID:read-3\r\nSUMMARY:Read a book\r\nPRIORITY:9\r\n"
                                      "END:VTODO\r\nEND:VCALENDAR\r\n");
        return path;
    }
    const QTableWidgetItem* previewItem(const ImportTasksDialog* dialog, int row, const QString& header) const
    {
        for (int c = 0; c < dialog->tvImportPreview->columnCount(); ++c) {
            if (dialog->tvImportPreview->horizontalHeaderItem(c)->text() == header) {
                return dialog->tvImportPreview->item(row, c);
            }
        }
        return nullptr;
    }
    QString previewCell(const ImportTasksDialog* dialog, int row, const QString& header) const
    {
        const QTableWidgetItem* item = previewItem(dialog, row, header);
        return item ? item->text() : "no cell " + header;
    }

    // A calendar file: the preview shows the dates, repeat and priority of each row and what it would do;
    // Import says what it did in the status bar and shows the tasks it brought, whatever the filter was;
    // the same file again has nothing to add, and a changed row is an update.
    void importShowsWhatItDoesAndWhatItDid()
    {
        // An earlier add filters the list by its category and leaves an undo step.
        page()->cbNewCategory->setEditText("Work");
        page()->edDescription->setText("Call the bank");
        page()->addEntry(false);
        QCOMPARE(page()->cbCategories->currentText(), "Work");

        ImportTasksDialog* dialog = m_window->importTasksFrom(writeCalendar());
        QVERIFY(dialog);
        QCOMPARE(dialog->lbImportSummary->text(), "3 to add");
        QCOMPARE(previewCell(dialog, 0, "Due"), "2024-03-15 17:00");
        QCOMPARE(previewCell(dialog, 0, "Remind"), "2024-03-15 16:30");
        // The rule in words, as the repeat box says it; the file's text in the tooltip.
        QCOMPARE(previewCell(dialog, 0, "Repeat"), "every Monday and Friday");
        const QTableWidgetItem* repeatCell = previewItem(dialog, 0, "Repeat");
        QVERIFY(repeatCell);
        QCOMPARE(repeatCell->toolTip(), "FREQ=WEEKLY;BYDAY=MO,FR");
        QCOMPARE(previewCell(dialog, 1, "Repeat"), "");
        QCOMPARE(previewCell(dialog, 0, "Priority"), "High");
        QCOMPARE(previewCell(dialog, 2, "Priority"), "Low");
        QCOMPARE(previewCell(dialog, 0, "Import"), "add");
        QTest::mouseClick(dialog->bImport, Qt::LeftButton);

        QCOMPARE(m_window->operationMessage(), "3 tasks imported, 0 updated, 0 skipped");
        QCOMPARE(page()->cbCategories->currentText(), kAllCategories);
        // The completed one is among them: the status filter lets it show.
        QCOMPARE(page()->cbTaskStatus->currentText(), TaskStatusText(TaskStatus::Both));
        for (int id : {2, 3, 4}) {
            QVERIFY2(page()->filteredIds().contains(id), qPrintable(QString::number(id)));
        }
        const int selected = page()->TasksDbListView1->selectedLine()->key();
        QVERIFY2(selected >= 2 && selected <= 4, qPrintable(QString::number(selected)));
        // Ctrl+Z names the import, not another program.
        page()->undo();
        QCOMPARE(m_window->operationMessage(), "Nothing to undo: the tasks were imported");

        dialog = m_window->importTasksFrom(writeCalendar());
        QVERIFY(dialog);
        QCOMPARE(dialog->lbImportSummary->text(), "0 to add, 3 unchanged");
        QCOMPARE(previewCell(dialog, 1, "Import"), "unchanged");
        QVERIFY(!dialog->bImport->isEnabled());
        QTest::mouseClick(dialog->bCancelImport, Qt::LeftButton);

        dialog = m_window->importTasksFrom(writeCalendar("Pay the rent"));
        QVERIFY(dialog);
        QCOMPARE(dialog->lbImportSummary->text(), "0 to add, 1 to update, 2 unchanged");
        QCOMPARE(previewCell(dialog, 0, "Import"), "update");
        QCOMPARE(previewCell(dialog, 0, "Changes"), "description");
        QCOMPARE(previewCell(dialog, 1, "Changes"), "");
        QTest::mouseClick(dialog->bImport, Qt::LeftButton);
        QCOMPARE(m_window->operationMessage(), "0 tasks imported, 1 updated, 0 skipped, 2 unchanged");
        QCOMPARE(page()->taskList().recordCount(), 4);
        QCOMPARE(m_window->database().db().scalar("select description from tasks where id = 2").toString(),
                 "Pay the rent");
        QCOMPARE(page()->TasksDbListView1->selectedLine()->key(), 2);
    }

    // Rows the import cannot take are counted as skipped in what it says it did.
    void importCountsSkippedRows()
    {
        ImportTasksDialog* dialog = m_window->importTasksFrom(writeCsv());
        QVERIFY(dialog);
        QTest::mouseClick(dialog->bImport, Qt::LeftButton);
        QCOMPARE(m_window->operationMessage(), "2 tasks imported, 0 updated, 1 skipped");
    }

    // File → Export: the save window, its filter choosing the format; then what was written and where.
    // Returns the path written (empty when the window did not open).
    QString exportThroughWindow(const QString& nameFilterEnd, const QString& chosenName)
    {
        m_window->findChild<QAction*>("miExportTasks")->trigger();
        auto* dialog = m_window->findChild<QFileDialog*>("ExportTasksDialog");
        if (!dialog || !dialog->isVisible() || QApplication::activeModalWidget() == nullptr) {
            return QString();
        }
        const QStringList filters = dialog->nameFilters().filter(nameFilterEnd);
        if (filters.size() != 1) {
            return QString();
        }
        dialog->selectNameFilter(filters.first());
        dialog->selectFile(chosenName);
        if (QFile::exists(chosenName)) {
            // The file window asks before it replaces a file, in a message box of its own that would wait:
            // the choice it then hands on is given directly.
            emit dialog->fileSelected(chosenName);
            dialog->close();
        } else {
            // OK as a click gives it (the file window's own accept is not public).
            static_cast<QDialog*>(dialog)->accept();
        }
        return chosenName;
    }
    QByteArray cliExport(const QString& format, const QString& path)
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        CliConsole console{o, e};
        if (RunTasksCli({"--data", m_env->dataFolder(), "export", "--format", format, path}, console) != 0) {
            return "tasks-cli failed: " + err.toUtf8();
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("not written");
    }

    // Each format of tasks-cli export is offered, and the window writes the same bytes as the command
    // line (an ending is added when the name has none); the status bar says where the file went.
    void exportWritesWhatTheCommandLineWrites_data()
    {
        QTest::addColumn<QString>("filterEnd");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("tsv") << "(*.tsv)"
                             << "tsv"
                             << "out.tsv";
        QTest::newRow("csv") << "(*.csv)"
                             << "csv"
                             << "out.csv";
        QTest::newRow("json") << "(*.json)"
                              << "json"
                              << "out.json";
        QTest::newRow("ics, no ending typed") << "(*.ics)"
                                              << "ics"
                                              << "out";
    }
    void exportWritesWhatTheCommandLineWrites()
    {
        QFETCH(QString, filterEnd);
        QFETCH(QString, format);
        QFETCH(QString, name);
        FakeClock clock(QDateTime(QDate(2024, 3, 13), QTime(10, 30)));
        page()->cbNewCategory->setEditText("Work");
        page()->edDescription->setText("Pay rent due:fri remind:9:00");
        page()->newDueFields->cbRepeat->setEditText("monthly");
        page()->addEntry(false);
        page()->edDescription->setText("Call the bank");
        page()->addEntry(false);
        QCOMPARE(page()->taskList().recordCount(), 2);

        const QString chosen = exportThroughWindow(filterEnd, m_env->root() + "/" + name);
        QVERIFY(!chosen.isEmpty());
        const QString written = name.contains('.') ? chosen : chosen + ".ics";
        QFile file(written);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
        const QByteArray bytes = file.readAll();
        QCOMPARE(m_window->operationMessage(),
                 QString("Exported 2 tasks to %1").arg(QDir::toNativeSeparators(written)));
        QCOMPARE(bytes, cliExport(format, m_env->root() + "/cli." + format));
        if (format == "ics") {
            QVERIFY2(bytes.contains("DUE") && bytes.contains("VALARM"), bytes.constData());
        }
        QVERIFY(m_dialogs.texts().isEmpty());
    }

    // A disk that is full: the export says it failed, and an earlier file of that name stays whole.
    void exportOnAFullDiskKeepsTheEarlierFile()
    {
        FullDisk disk(256);
        RIZOZ_REQUIRE_FULL_DISK(disk);
        page()->addTaskFrom("Work", "one");
        const QString path = disk.path() + "tasks.csv";
        WriteBytesToNewFile(path, "earlier export\n");
        disk.fill();
        const QStringList filled = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        m_dialogs.clear();
        QVERIFY(!exportThroughWindow("(*.csv)", path).isEmpty());
        QCOMPARE(m_dialogs.shown().size(), 1);
        QCOMPARE(m_dialogs.shown().first().kind, ScriptedDialogs::Kind::Error);
        QVERIFY2(m_dialogs.lastText().startsWith("The tasks were not exported.\n"), qPrintable(m_dialogs.lastText()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier export\n"));
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), filled);
        QVERIFY(!m_window->operationMessage().startsWith("Exported"));
        disk.release();
    }

    void cancelWritesNothing()
    {
        ImportTasksDialog* dialog = m_window->importTasksFrom(writeCsv());
        QVERIFY(dialog);
        QTest::mouseClick(dialog->bCancelImport, Qt::LeftButton);
        QVERIFY(page()->filteredIds().isEmpty());
        QCOMPARE(page()->taskList().recordCount(), 0);
    }

    void unreadableFileSaysSo()
    {
        QVERIFY(!m_window->importTasksFrom(m_env->root() + "/missing.csv"));
        QVERIFY(m_dialogs.texts().join('\n').contains("missing.csv"));
    }

    // A task added on the command line shows at the window's next look, which comes within a second.
    void commandLineChangeShows()
    {
        auto* timer = m_window->findChild<QTimer*>("timerExternalChanges");
        QVERIFY(timer && timer->isActive() && timer->interval() <= 1000);
        m_window->checkExternalTaskChanges();

        QString out, err;
        QTextStream o(&out), e(&err);
        CliConsole console{o, e};
        QCOMPARE(
            RunTasksCli({"--data", m_env->dataFolder(), "add", "--category", "Work", "from", "the", "shell"}, console),
            0);
        QVERIFY(page()->filteredIds().isEmpty());
        m_window->checkExternalTaskChanges();
        QCOMPARE(page()->filteredIds(), QList<int>{1});
        QVERIFY(page()->cbCategories->findText("Work") >= 0);
    }
};

QTEST_MAIN(TestTaskTransfer)
#include "tst_gui_tasktransfer.moc"
