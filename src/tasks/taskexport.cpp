/*
 * Turns the task table into the bytes of one export format and can write them to a file.
 * ExportTasks picks the source for each format: the TSV lines of TaskDatabase::exportLines, or the
 * TaskRecord list of ReadAllTasks for CSV, JSON and iCalendar, where only iCalendar first drops
 * deleted tasks. ExportTasksToFile runs ExportTasks first, so nothing is written when the export
 * throws.
 */
#include "taskexport.h"

#include "common/apperror.h"
#include "common/textfiles.h"

TaskExport ExportTasks(TaskDatabase& db, TransferFormat format, const QDateTime& now)
{
    TaskExport out;
    switch (format) {
    case TransferFormat::Tsv: {
        const QStringList lines = db.exportLines();
        out.count = int(lines.size());
        out.bytes = EncodeLines(lines);
        break;
    }
    case TransferFormat::ICalendar: {
        QList<TaskRecord> tasks = ReadAllTasks(db);
        // A task counts as deleted when either of its two deletion fields is set.
        tasks.removeIf([](const TaskRecord& t) { return t.deletionDate.isValid() || t.deletionDay.has_value(); });
        out.count = int(tasks.size());
        out.bytes = ExportICalendar(db, tasks, now, &out.leftOut);
        break;
    }
    case TransferFormat::Csv:
    case TransferFormat::Json: {
        const QList<TaskRecord> tasks = ReadAllTasks(db);
        out.count = int(tasks.size());
        out.bytes = format == TransferFormat::Csv ? TasksToCsv(tasks) : TasksToJson(tasks);
        break;
    }
    case TransferFormat::Taskwarrior:
        // Taskwarrior still has a file suffix below, but it is refused as an export.
        throw AppError(QStringLiteral("the export format must be tsv, csv, json or ics"));
    }
    return out;
}

TaskExport ExportTasksToFile(TaskDatabase& db, TransferFormat format, const QString& path, const QDateTime& now)
{
    TaskExport out = ExportTasks(db, format, now);
    WriteBytesToNewFile(path, out.bytes);
    return out;
}

QString ExportFileSuffix(TransferFormat format)
{
    switch (format) {
    case TransferFormat::Tsv:
        return QStringLiteral("tsv");
    case TransferFormat::Csv:
        return QStringLiteral("csv");
    case TransferFormat::Json:
    case TransferFormat::Taskwarrior:
        return QStringLiteral("json");
    case TransferFormat::ICalendar:
        return QStringLiteral("ics");
    }
    return QString();
}
