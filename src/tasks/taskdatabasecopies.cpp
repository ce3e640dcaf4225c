// The two plain-text copies of the task table: the backup snapshot of open tasks and the export
// of the whole table.

#include "common/dates.h"
#include "common/durations.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "sqldates.h"
#include "taskdatabase.h"

#include <QElapsedTimer>

namespace {
const QChar kTab(u'\t');

// Dates as "yyyy-MM-dd hh:mm:ss"; a missing date is the zero date 1899-12-30 00:00:00.
QString dateField(const SqlStatement& statement, int column)
{
    return DayNumberText(statement.isNull(column) ? 0.0 : statement.doubleValue(column));
}

QString priorityField(const SqlStatement& statement, int column)
{
    return statement.isNull(column) ? QStringLiteral("-1") : QString::number(statement.int64Value(column));
}
} // namespace

std::optional<BackupSnapshotResult> TaskDatabase::writeBackupSnapshot(bool enabled)
{
    if (!enabled) {
        return std::nullopt;
    }
    Stopwatch stopwatch;
    const BackupSnapshot snapshot = readBackupSnapshot();
    SaveBackupSnapshot(snapshot);
    BackupSnapshotResult result;
    result.path = snapshot.path;
    result.records = snapshot.records;
    result.elapsedMs = stopwatch.elapsedMs();
    return result;
}

BackupSnapshot TaskDatabase::readBackupSnapshot()
{
    SqlStatement statement =
        db().prepare(QStringLiteral("select id, category, description, input_date, priority from tasks "
                                    "where deletion_date is null and completion_date is null"));
    BackupSnapshot snapshot;
    snapshot.lines << QStringLiteral("id\tcategory\tdescription\tinput_date\tpriority");
    while (statement.step()) {
        snapshot.lines.append(QString::number(statement.int64Value(0)) % kTab % statement.textValue(1) % kTab %
                              statement.textValue(2) % kTab % dateField(statement, 3) % kTab %
                              priorityField(statement, 4));
    }
    snapshot.records = static_cast<int>(snapshot.lines.size() - 1);
    snapshot.path = TimeStampedName(PathJoin(m_dataFolder + QLatin1String(kBackupFolder), QStringLiteral("tasks.txt")));
    return snapshot;
}

void TaskDatabase::SaveBackupSnapshot(const BackupSnapshot& snapshot)
{
    SaveLines(snapshot.lines, snapshot.path);
}

TableExportResult TaskDatabase::exportEntireTable()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    SqlStatement statement = db().prepare(QStringLiteral(
        "select id, category, description, input_date, completion_date, deletion_date, priority from tasks"));
    QStringList lines;
    while (statement.step()) {
        lines.append(QString::number(statement.int64Value(0)) % kTab % statement.textValue(1) % kTab %
                     statement.textValue(2) % kTab % dateField(statement, 3) % kTab % dateField(statement, 4) % kTab %
                     dateField(statement, 5) % kTab % priorityField(statement, 6));
    }
    TableExportResult result;
    result.records = static_cast<int>(lines.size());
    result.path = TimeStampedName(m_dataFolder + QStringLiteral("tasks.tsv"));
    SaveLines(lines, result.path);
    result.elapsedMs = stopwatch.elapsed();
    return result;
}
