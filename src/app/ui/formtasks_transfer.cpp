// Tasks coming from outside the window and going out of it: "Import tasks...", "Export tasks..." and
// changes committed by tasks-cli.
#include "common/apperror.h"
#include "common/clock.h"
#include "common/dialogservice.h"
#include "formtasks.h"
#include "maintenancepage.h"
#include "sync/syncscheduler.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskexport.h"
#include "tasks/taskrenumber.h"
#include "tasks/ui/importtasksdialog.h"
#include "tasks/ui/taskspage.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {
// Often enough that a change made on the command line shows within a second; the check is one
// cheap query on the open connection.
constexpr int kExternalChangeCheckMs = 500;

struct ExportChoice
{
    TransferFormat format;
    const char* filter;
};

// The formats of tasks-cli export, each with the filter of the save window.
const QList<ExportChoice>& exportChoices()
{
    static const QList<ExportChoice> choices = {
        {TransferFormat::Tsv, "Table export, no dates beyond entry and completion (*.tsv)"},
        {TransferFormat::Csv, "CSV with a header row (*.csv)"},
        {TransferFormat::Json, "JSON (*.json)"},
        {TransferFormat::ICalendar, "iCalendar tasks with due dates, reminders and repeats (*.ics)"},
    };
    return choices;
}

// The file the export writes: the name chosen, with the format's ending when it has none.
QString exportPath(const QString& chosen, TransferFormat format)
{
    const QString suffix = ExportFileSuffix(format);
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + u'.' + suffix : chosen;
}

// Writes the file and says where; a failure is shown and leaves what was there before.
bool exportTasksTo(TFormTasks* window, const QString& path, TransferFormat format)
{
    try {
        const TaskExport written = ExportTasksToFile(window->database(), format, path, appClock().now());
        window->showOperationMessage(
            QStringLiteral("Exported %1 tasks to %2").arg(written.count).arg(QDir::toNativeSeparators(path)));
        if (!written.leftOut.isEmpty()) {
            ShowInfo(QStringLiteral("The tasks were exported to %1. A calendar file cannot hold these dates; they were "
                                    "left out:\n")
                         .arg(QDir::toNativeSeparators(path)) +
                     written.leftOut.mid(0, 10).join(u'\n'));
        }
        return true;
    } catch (const AppError& error) {
        // The file was replaced in one step or not at all: an earlier export there is as it was.
        ShowError(QStringLiteral("The tasks were not exported.\n") + error.message());
        return false;
    }
}

} // namespace

void TFormTasks::setUpTaskTransfer()
{
    connect(m_maintenance->bImportTasks, &QPushButton::clicked, this, &TFormTasks::importTasks);
    auto* exportAction = new QAction(QStringLiteral("Export tasks..."), m_fileMenu);
    exportAction->setObjectName(QStringLiteral("miExportTasks"));
    // Beside "Import tasks...".
    const QList<QAction*> entries = m_fileMenu->actions();
    const qsizetype import = entries.indexOf(m_importAction);
    m_fileMenu->insertAction(import >= 0 && import + 1 < entries.size() ? entries.at(import + 1) : nullptr,
                             exportAction);
    connect(exportAction, &QAction::triggered, this, &TFormTasks::openExportWindow);
    m_timerExternalChanges = new QTimer(this);
    m_timerExternalChanges->setObjectName(QStringLiteral("timerExternalChanges"));
    m_timerExternalChanges->setInterval(kExternalChangeCheckMs);
    connect(m_timerExternalChanges, &QTimer::timeout, this, &TFormTasks::checkExternalTaskChanges);
    m_timerExternalChanges->start();
}

void TFormTasks::openExportWindow()
{
    if (m_exportWindow) {
        m_exportWindow->raise();
        m_exportWindow->activateWindow();
        return;
    }
    auto* dialog = new QFileDialog(this, QStringLiteral("Export tasks"),
                                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->setObjectName(QStringLiteral("ExportTasksDialog"));
    m_exportWindow = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const ExportChoice& choice : exportChoices()) {
        filters << QString::fromLatin1(choice.filter);
    }
    dialog->setNameFilters(filters);
    // The calendar keeps everything a task has: the one chosen at the start.
    dialog->selectNameFilter(filters.last());
    dialog->selectFile(QStringLiteral("tasks.ics"));
    // The file name follows the filter chosen.
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        for (const ExportChoice& choice : exportChoices()) {
            if (filter == QLatin1String(choice.filter)) {
                dialog->setDefaultSuffix(ExportFileSuffix(choice.format));
            }
        }
    });
    dialog->setDefaultSuffix(QStringLiteral("ics"));
    connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](const QString& path) {
        TransferFormat format = TransferFormat::ICalendar;
        for (const ExportChoice& choice : exportChoices()) {
            if (dialog->selectedNameFilter() == QLatin1String(choice.filter)) {
                format = choice.format;
            }
        }
        exportTasksTo(this, exportPath(path, format), format);
    });
    // Not waited for: the window's loop goes on.
    dialog->open();
}

void TFormTasks::checkExternalTaskChanges()
{
    // Only an open connection is asked: a database that could not be opened is not retried here.
    if (!m_tasksPage || !database().isOpen()) {
        return;
    }
    // A sync's own writes are followed when it ends (with the undo history kept).
    if (m_sync && m_sync->running()) {
        return;
    }
    qint64 version = -1;
    try {
        version = database().db().scalar(QStringLiteral("pragma data_version")).toLongLong();
    } catch (...) {
        return; // the database cannot be read now; the task page says why when it is used
    }
    const bool changed = m_taskDataVersion >= 0 && version != m_taskDataVersion;
    m_taskDataVersion = version;
    if (changed) {
        try {
            database().readHighestId();
        } catch (...) {
            return;
        }
        m_tasksPage->reloadFromDatabase();
    }
}

void TFormTasks::importTasks()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import tasks"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Tasks (*.tsv *.txt *.csv *.json *.ics);;All files (*)"));
    if (!path.isEmpty()) {
        importTasksFrom(path);
    }
}

ImportTasksDialog* TFormTasks::importTasksFrom(const QString& path)
{
    auto* dialog = new ImportTasksDialog(database(), m_tasksPage->categories(), path, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!dialog->load()) {
        delete dialog;
        return nullptr;
    }
    connect(dialog, &ImportTasksDialog::imported, this, [this, dialog](const ImportResult& result) {
        database().readHighestId();
        m_tasksPage->reloadFromDatabase(QStringLiteral("the tasks were imported"));
        m_tasksPage->showImportedTasks(dialog->importedIds());
        writeTaskBackupSnapshot();
        showOperationMessage(ImportResultText(result, dialog->unchangedCount(), dialog->skippedCount()));
        if (!result.categoriesProblem.isEmpty()) {
            ShowError(QStringLiteral("Category was not added: ") + result.categoriesProblem);
        }
    });
    dialog->open();
    return dialog;
}

void TFormTasks::renumberTasks()
{
    const int highest = database().highestId();
    if (!AskOkCancel(QStringLiteral("Number the tasks 1, 2, 3, … again, in list order? The highest number now is "
                                    "%1.\n\nA copy of the database is made first. Undo history is cleared: "
                                    "its steps name the old numbers.")
                         .arg(highest))) {
        return;
    }
    try {
        const RenumberResult result = RenumberTasks(database());
        m_tasksPage->undoHistory().clear();
        m_tasksPage->reloadFromDatabase();
        writeTaskBackupSnapshot();
        ShowInfo(QStringLiteral("%1 tasks were numbered 1 to %2 (the highest number was %3).\nThe database as it "
                                "was is kept as %4.")
                     .arg(result.tasks)
                     .arg(result.highestIdAfter)
                     .arg(result.highestIdBefore)
                     .arg(result.backupPath));
    } catch (const AppError& error) {
        ShowError(error.message());
    }
}
