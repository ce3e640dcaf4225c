#include "app/ui/formtasks.h"
#include "cli/taskscli.h"
#include "common/appstate.h"
#include "common/textfiles.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/ui/importtasksdialog.h"
#include "tasks/ui/taskspage.h"

#include <QComboBox>
#include <QLabel>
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
        QCOMPARE(dialog->lbImportSummary->text(), "2 tasks to import, 1 rows with errors; columns ignored: notes");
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
