// Tasks coming from outside the window and going out of it: "Import tasks...", "Export tasks..." and
// changes committed by tasks-cli.
#include "formtasks.h"
#include "maintenancepage.h"
#include "sync/syncscheduler.h"
#include "tasks/ui/tasktransferactions.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

void TFormTasks::setUpTaskTransfer()
{
    m_transfer = new TaskTransferActions(database(), *m_tasksPage, this);
    m_transfer->writeBackupSnapshot = [this] { writeTaskBackupSnapshot(); };
    m_transfer->showOperationMessage = [this](const QString& text) { showOperationMessage(text); };
    m_transfer->syncRunning = [this] { return m_sync && m_sync->running(); };
    connect(m_maintenance->bImportTasks, &QPushButton::clicked, this, &TFormTasks::importTasks);
    connect(m_maintenance->bRenumberTasks, &QPushButton::clicked, m_transfer, &TaskTransferActions::renumberTasks);
    auto* exportAction = new QAction(QStringLiteral("Export tasks..."), m_fileMenu);
    exportAction->setObjectName(QStringLiteral("miExportTasks"));
    // Beside "Import tasks...".
    const QList<QAction*> entries = m_fileMenu->actions();
    const qsizetype import = entries.indexOf(m_importAction);
    m_fileMenu->insertAction(import >= 0 && import + 1 < entries.size() ? entries.at(import + 1) : nullptr,
                             exportAction);
    connect(exportAction, &QAction::triggered, m_transfer, &TaskTransferActions::openExportWindow);
}

void TFormTasks::checkExternalTaskChanges()
{
    m_transfer->checkExternalChanges();
}

void TFormTasks::importTasks()
{
    m_transfer->importTasks();
}

ImportTasksDialog* TFormTasks::importTasksFrom(const QString& path)
{
    return m_transfer->importTasksFrom(path);
}
