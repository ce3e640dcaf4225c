#pragma once

#include "tasktransfer.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Writing the task table to a file in one of the export formats: the bytes of tasks-cli export and of the
// window's File → Export, so a file made either way is the same.

struct TaskExport
{
    QByteArray bytes;
    // The tasks written.
    int count = 0;
    // What a calendar file could not hold, one line each.
    QStringList leftOut;
};

// TSV (the maintenance page's format), CSV and JSON hold every row, deleted ones too; iCalendar the tasks
// that are not deleted, with their due dates, reminders and repeat rules (and a uid given to each task
// without one, so that importing the file again updates them). Taskwarrior is no export format: AppError.
TaskExport ExportTasks(TaskDatabase& db, TransferFormat format, const QDateTime& now);

// The bytes written to path, replacing it atomically (a failed write leaves the file as it was).
// Raises AppError when the table cannot be read or the file cannot be written.
TaskExport ExportTasksToFile(TaskDatabase& db, TransferFormat format, const QString& path, const QDateTime& now);

// The name of the format's files: "tsv", "csv", "json", "ics".
QString ExportFileSuffix(TransferFormat format);
