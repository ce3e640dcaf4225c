// The two plain-text copies of the task table: the backup snapshot of open tasks and the export
// of the whole table.

#include "common/clock.h"
#include "common/dates.h"
#include "common/durations.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "sqldates.h"
#include "taskdatabase.h"
#include "tasktransfer.h"

#include <QElapsedTimer>

namespace {
// Separates the fields of every line that both copies write.
const QChar kTab(u'\t');

// Dates as "yyyy-MM-dd hh:mm:ss"; a missing date is the zero date 1899-12-30 00:00:00.
QString dateField(const SqlStatement& statement, int column)
{
    return DayNumberText(statement.isNull(column) ? 0.0 : statement.doubleValue(column));
}

// A NULL priority is written as -1, the same text the snapshot lambda writes for a missing
// priority, so the two copies read alike.
QString priorityField(const SqlStatement& statement, int column)
{
    return statement.isNull(column) ? QStringLiteral("-1") : QString::number(statement.int64Value(column));
}
} // namespace

// Returns nothing when disabled, so a caller can tell a skipped snapshot from one of zero records;
// otherwise it reports the record count, the file path and the time spent reading and writing.
std::optional<BackupSnapshotResult> TaskDatabase::writeBackupSnapshot(bool enabled)
{
    if (!enabled) {
        return std::nullopt;
    }
    Stopwatch stopwatch;
    // The query runs here and the path is fixed here, but the text lines are only built when
    // SaveBackupSnapshot calls snapshot.lines().
    const BackupSnapshot snapshot = readBackupSnapshot();
    BackupSnapshotResult result;
    result.records = SaveBackupSnapshot(snapshot);
    result.path = snapshot.path;
    result.elapsedMs = stopwatch.elapsedMs();
    return result;
}

QString TaskDatabase::newBackupSnapshotPath() const
{
    // A time-stamped name inside the backup folder under m_dataFolder, so each snapshot is given a
    // name of its own.
    return TimeStampedName(PathJoin(m_dataFolder + QLatin1String(kBackupFolder), QStringLiteral("tasks.txt")));
}

QString TaskDatabase::BackupSnapshotHeader()
{
    return QStringLiteral("id\tcategory\tdescription\tinput_date\tpriority");
}

// Only open tasks are read, meaning neither deleted nor completed. Rows are stepped through now,
// while formatting into strings is deferred to a lambda that takes ownership of the collected rows
// and bytes.
BackupSnapshot TaskDatabase::readBackupSnapshot()
{
    // Kept as the database gives them (texts as UTF-8, dates as day numbers); the lines are made later.
    struct Row
    {
        qint64 id = 0;
        qsizetype categorySize = 0;
        qsizetype descriptionSize = 0;
        double inputDate = 0;
        std::optional<qint64> priority;
    };
    SqlStatement statement =
        db().prepare(QStringLiteral("select id, category, description, input_date, priority from tasks "
                                    "where deletion_date is null and completion_date is null"));
    const QDateTime taken = appClock().now();
    std::vector<Row> rows;
    QByteArray texts;
    while (statement.step()) {
        Row row;
        row.id = statement.int64Value(0);
        // Both texts are copied into texts before the next step, so the views are not used after
        // the statement moves on.
        const QByteArrayView category = statement.textBytes(1);
        const QByteArrayView description = statement.textBytes(2);
        texts += category;
        texts += description;
        row.categorySize = category.size();
        row.descriptionSize = description.size();
        // A NULL input date is kept as day number 0, the same value dateField uses for the export.
        row.inputDate = statement.isNull(3) ? 0.0 : statement.doubleValue(3);
        // A NULL priority leaves the optional empty, and it is later written as -1.
        if (!statement.isNull(4)) {
            row.priority = statement.int64Value(4);
        }
        rows.push_back(row);
    }
    BackupSnapshot snapshot;
    snapshot.taken = taken;
    snapshot.path = newBackupSnapshotPath();
    snapshot.lines = [rows = std::move(rows), texts = std::move(texts)] {
        QStringList lines;
        lines.reserve(qsizetype(rows.size()) + 1);
        lines << BackupSnapshotHeader();
        // at is the offset in texts of the current row's category. Example: sizes (3,5) then (2,4)
        // give category 0..3 and description 3..8, then category 8..10 and description 10..14.
        qsizetype at = 0;
        for (const Row& row : rows) {
            const QByteArrayView category = QByteArrayView(texts).sliced(at, row.categorySize);
            const QByteArrayView description = QByteArrayView(texts).sliced(at + row.categorySize, row.descriptionSize);
            at += row.categorySize + row.descriptionSize;
            // The five fields follow the header's order, with the texts decoded from UTF-8.
            lines.append(QString::number(row.id) % kTab % QString::fromUtf8(category) % kTab %
                         QString::fromUtf8(description) % kTab % DayNumberText(row.inputDate) % kTab %
                         (row.priority ? QString::number(*row.priority) : QStringLiteral("-1")));
        }
        return lines;
    };
    return snapshot;
}

int TaskDatabase::SaveBackupSnapshot(const BackupSnapshot& snapshot)
{
    // The lines are built at this point, and the header is the first of them.
    const QStringList lines = snapshot.lines();
    SaveLines(lines, snapshot.path);
    // The header is not counted: three open tasks write four lines and return 3.
    return int(lines.size() - 1);
}

// Reads every row, deleted and completed ones included, and writes no header line. Both
// exportEntireTable and the TSV case of ExportTasks use these lines.
QStringList TaskDatabase::exportLines()
{
    SqlStatement statement = db().prepare(QStringLiteral(
        "select id, category, description, input_date, completion_date, deletion_date, priority from tasks"));
    QStringList lines;
    while (statement.step()) {
        // A tab or line break in a text would split its row: such characters are written escaped.
        lines.append(QString::number(statement.int64Value(0)) % kTab % EscapeTsvField(statement.textValue(1)) % kTab %
                     EscapeTsvField(statement.textValue(2)) % kTab % dateField(statement, 3) % kTab %
                     dateField(statement, 4) % kTab % dateField(statement, 5) % kTab % priorityField(statement, 6));
    }
    return lines;
}

TableExportResult TaskDatabase::exportEntireTable()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    const QStringList lines = exportLines();
    TableExportResult result;
    // There is no header, so the record count equals the line count.
    result.records = static_cast<int>(lines.size());
    result.path = TimeStampedName(m_dataFolder + QStringLiteral("tasks.tsv"));
    SaveLines(lines, result.path);
    // The time covers both the query and the file write.
    result.elapsedMs = stopwatch.elapsed();
    return result;
}
