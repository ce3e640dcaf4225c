#pragma once

#include "tasks/tasktransfer.h"

#include <QObject>
#include <QPointer>

#include <functional>

class ImportTasksDialog;
class QFileDialog;
class QTimer;
class QWidget;
class TaskDatabase;
class TasksPage;

// Tasks coming into the task page from outside and going out of it: "Import tasks...", "Export tasks...",
// "Renumber tasks" and the changes other programs (tasks-cli) commit to the task table.
class TaskTransferActions : public QObject
{
    Q_OBJECT

public:
    // window: the parent of the windows this opens.
    TaskTransferActions(TaskDatabase& db, TasksPage& page, QWidget* window);

    // Writes the task backup snapshot (when that option is on) after the table changed.
    std::function<void()> writeBackupSnapshot;
    // What an import or export did, for the status bar.
    std::function<void(const QString& text)> showOperationMessage;
    // A sync is writing: its own commits are followed when it ends.
    std::function<bool()> syncRunning;

    // Asks for a file, then importTasksFrom.
    void importTasks();
    // Opens the import window for a file and returns it (shown, not waited for); nullptr when the file
    // cannot be read.
    ImportTasksDialog* importTasksFrom(const QString& path);
    // The save window (not waited for; a second call brings the open one forward).
    void openExportWindow();
    // Ids 1..N in list order after a copy of the database; the undo history goes.
    void renumberTasks();
    // Re-reads the task table when another program committed a change since the last look.
    void checkExternalChanges();
    // The commits so far are this program's own (a sync that ended): the watch starts from here.
    void followCommittedChanges();

private:
    // Writes the file and says where; a failure is shown and leaves what was there before.
    bool exportTo(const QString& path, TransferFormat format);

    TaskDatabase& m_db;
    TasksPage& m_page;
    QWidget* m_window;
    QTimer* m_timerExternalChanges = nullptr;
    qint64 m_taskDataVersion = -1;
    QPointer<QFileDialog> m_exportWindow;
};
