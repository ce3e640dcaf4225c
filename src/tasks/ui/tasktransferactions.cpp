#include "tasktransferactions.h"

#include "common/apperror.h"
#include "common/clock.h"
#include "common/dialogservice.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskexport.h"
#include "tasks/taskrenumber.h"
#include "tasks/ui/importtasksdialog.h"
#include "tasks/ui/taskspage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace {
// Often enough that a change made on the command line shows within a second; the check is one
// cheap query on the open connection.
constexpr int kExternalChangeCheckMs = 500;

struct ExportChoice
{
    TransferFormat format;
    // Translated where shown (QT_TRANSLATE_NOOP).
    const char* filter;
};

QString filterText(const ExportChoice& choice)
{
    return TaskTransferActions::tr(choice.filter);
}

// The formats of tasks-cli export, each with the filter of the save window.
const QList<ExportChoice>& exportChoices()
{
    static const QList<ExportChoice> choices = {
        {TransferFormat::Tsv,
         QT_TRANSLATE_NOOP("TaskTransferActions", "Table export, no dates beyond entry and completion (*.tsv)")},
        {TransferFormat::Csv, QT_TRANSLATE_NOOP("TaskTransferActions", "CSV with a header row (*.csv)")},
        {TransferFormat::Json, QT_TRANSLATE_NOOP("TaskTransferActions", "JSON (*.json)")},
        {TransferFormat::ICalendar,
         QT_TRANSLATE_NOOP("TaskTransferActions", "iCalendar tasks with due dates, reminders and repeats (*.ics)")},
    };
    return choices;
}

// The file the export writes: the name chosen, with the format's ending when it has none.
QString exportPath(const QString& chosen, TransferFormat format)
{
    const QString suffix = ExportFileSuffix(format);
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + u'.' + suffix : chosen;
}

} // namespace

TaskTransferActions::TaskTransferActions(TaskDatabase& db, TasksPage& page, QWidget* window)
    : QObject(window), m_db(db), m_page(page), m_window(window)
{
    m_timerExternalChanges = new QTimer(this);
    m_timerExternalChanges->setObjectName(QStringLiteral("timerExternalChanges"));
    m_timerExternalChanges->setInterval(kExternalChangeCheckMs);
    connect(m_timerExternalChanges, &QTimer::timeout, this, &TaskTransferActions::checkExternalChanges);
    m_timerExternalChanges->start();
}

bool TaskTransferActions::exportTo(const QString& path, TransferFormat format)
{
    try {
        const TaskExport written = ExportTasksToFile(m_db, format, path, appClock().now());
        if (showOperationMessage) {
            showOperationMessage(
                tr("Exported %n tasks to %1", nullptr, written.count).arg(QDir::toNativeSeparators(path)));
        }
        if (!written.leftOut.isEmpty()) {
            ShowInfo(tr("The tasks were exported to %1. A calendar file cannot hold these dates; they were left "
                        "out:\n%2")
                         .arg(QDir::toNativeSeparators(path), written.leftOut.mid(0, 10).join(u'\n')));
        }
        return true;
    } catch (const AppError& error) {
        // The file was replaced in one step or not at all: an earlier export there is as it was.
        ShowError(tr("The tasks were not exported.\n%1").arg(error.message()));
        return false;
    }
}

void TaskTransferActions::openExportWindow()
{
    if (m_exportWindow) {
        m_exportWindow->raise();
        m_exportWindow->activateWindow();
        return;
    }
    auto* dialog = new QFileDialog(m_window, tr("Export tasks"),
                                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->setObjectName(QStringLiteral("ExportTasksDialog"));
    m_exportWindow = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const ExportChoice& choice : exportChoices()) {
        filters << filterText(choice);
    }
    dialog->setNameFilters(filters);
    // The calendar keeps everything a task has: the one chosen at the start.
    dialog->selectNameFilter(filters.last());
    dialog->selectFile(QStringLiteral("tasks.ics"));
    // The file name follows the filter chosen.
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        for (const ExportChoice& choice : exportChoices()) {
            if (filter == filterText(choice)) {
                dialog->setDefaultSuffix(ExportFileSuffix(choice.format));
            }
        }
    });
    dialog->setDefaultSuffix(QStringLiteral("ics"));
    connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](const QString& path) {
        TransferFormat format = TransferFormat::ICalendar;
        for (const ExportChoice& choice : exportChoices()) {
            if (dialog->selectedNameFilter() == filterText(choice)) {
                format = choice.format;
            }
        }
        exportTo(exportPath(path, format), format);
    });
    // Not waited for: the window's loop goes on.
    dialog->open();
}

void TaskTransferActions::checkExternalChanges()
{
    // Only an open connection is asked: a database that could not be opened is not retried here.
    if (!m_db.isOpen()) {
        return;
    }
    // A sync's own writes are followed when it ends (with the undo history kept).
    if (syncRunning && syncRunning()) {
        return;
    }
    qint64 version = -1;
    try {
        version = m_db.db().scalar(QStringLiteral("pragma data_version")).toLongLong();
    } catch (...) {
        return; // the database cannot be read now; the task page says why when it is used
    }
    const bool changed = m_taskDataVersion >= 0 && version != m_taskDataVersion;
    m_taskDataVersion = version;
    if (changed) {
        try {
            m_db.readHighestId();
        } catch (...) {
            return;
        }
        m_page.reloadFromDatabase();
    }
}

void TaskTransferActions::importTasks()
{
    const QString path = QFileDialog::getOpenFileName(
        m_window, tr("Import tasks"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        tr("Tasks (*.tsv *.txt *.csv *.json *.ics);;All files (*)"));
    if (!path.isEmpty()) {
        importTasksFrom(path);
    }
}

ImportTasksDialog* TaskTransferActions::importTasksFrom(const QString& path)
{
    auto* dialog = new ImportTasksDialog(m_db, m_page.categories(), path, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!dialog->load()) {
        delete dialog;
        return nullptr;
    }
    connect(dialog, &ImportTasksDialog::imported, this, [this, dialog](const ImportResult& result) {
        m_db.readHighestId();
        m_page.reloadFromDatabase(tr("the tasks were imported"));
        m_page.showImportedTasks(dialog->importedIds());
        if (writeBackupSnapshot) {
            writeBackupSnapshot();
        }
        if (showOperationMessage) {
            showOperationMessage(ImportResultText(result, dialog->unchangedCount(), dialog->skippedCount()));
        }
        if (!result.categoriesProblem.isEmpty()) {
            ShowError(tr("Category was not added: %1").arg(result.categoriesProblem));
        }
    });
    dialog->open();
    return dialog;
}

void TaskTransferActions::renumberTasks()
{
    const int highest = m_db.highestId();
    if (!AskOkCancel(tr("Number the tasks 1, 2, 3, … again, in list order? The highest number now is %1.\n\nA copy "
                        "of the database is made first. Undo history is cleared: its steps name the old numbers.")
                         .arg(highest))) {
        return;
    }
    try {
        const RenumberResult result = RenumberTasks(m_db);
        m_page.undoHistory().clear();
        m_page.reloadFromDatabase();
        if (writeBackupSnapshot) {
            writeBackupSnapshot();
        }
        ShowInfo(tr("%n tasks were numbered 1 to %1 (the highest number was %2).\nThe database as it was is kept "
                    "as %3.",
                    nullptr, result.tasks)
                     .arg(result.highestIdAfter)
                     .arg(result.highestIdBefore)
                     .arg(result.backupPath));
    } catch (const AppError& error) {
        ShowError(error.message());
    }
}

void TaskTransferActions::followCommittedChanges()
{
    try {
        m_taskDataVersion = m_db.db().scalar(QStringLiteral("pragma data_version")).toLongLong();
    } catch (...) {
        m_taskDataVersion = -1;
    }
}
