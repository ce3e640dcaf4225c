#include "tasktransfer.h"

#include "common/dates.h"
#include "datephrases.h"
#include "sqldates.h"
#include "sqlengine.h"
#include "taskoperations.h"
#include "tasktransferformats.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

// The formats' names, the guess of a file's format, the readers' shared checks and the choice of
// reader; each format lives in its own file (tasktransfercsv.cpp, tasktransferjson.cpp,
// tasktransferical.cpp) and the writing of a plan to the table in tasktransferapply.cpp.
namespace transfer {
std::optional<ExportDate> parseDateOrDay(const QString& trimmed)
{
    const QDateTime t = ParseDateTime(trimmed);
    if (t.isValid()) {
        // A date text before the year 1 ("-2024-01-06") names a day outside the calendar: it is kept
        // as its number, as the exports write such days, so that it reads back the same.
        const double day = ToDayNumber(t);
        if (!IsCalendarDayNumber(day)) {
            return ExportDate{QDateTime(), day};
        }
        return ExportDate{t, std::nullopt};
    }
    bool ok = false;
    const double day = trimmed.toDouble(&ok);
    // A number inside the calendar is no date text of ours; NaN cannot be stored.
    if (ok && !std::isnan(day) && !IsCalendarDayNumber(day)) {
        return ExportDate{QDateTime(), day};
    }
    return std::nullopt;
}

// The text an export writes for a date: empty for none.
QString exportDateText(const QDateTime& time, const std::optional<double>& day)
{
    if (time.isValid()) {
        return DateTimeText(time);
    }
    return day ? DayNumberText(*day) : QString();
}

// The checks every imported row passes; the reason, or empty when the row can be stored.
QString checkRow(TaskRecord& task)
{
    task.category = TaskOperations::NewTaskCategory(task.category);
    if (task.category.size() > TaskDatabase::kMaxCategoryLength) {
        return QCoreApplication::translate("TaskTransfer", "the category is longer than %1 characters")
            .arg(TaskDatabase::kMaxCategoryLength);
    }
    if (task.description.trimmed().isEmpty()) {
        return QCoreApplication::translate("TaskTransfer", "the description is empty");
    }
    if (task.description.size() > TaskDatabase::kMaxDescriptionLength) {
        return QCoreApplication::translate("TaskTransfer", "the description is longer than %1 characters")
            .arg(TaskDatabase::kMaxDescriptionLength);
    }
    return {};
}

// A date of the side table: a local wall-clock day number within the years it stores.
std::optional<double> extrasDay(const QDateTime& t)
{
    if (!t.isValid() || t.date().year() < kFirstWhenYear || t.date().year() > kLastWhenYear) {
        return std::nullopt;
    }
    return ToDayNumber(t);
}

// "3 deleted tasks skipped (...)": count and noun in the right number.
QString countOf(int n, const char* one, const char* many)
{
    return QCoreApplication::translate("TaskTransfer", n == 1 ? one : many, nullptr, n);
}
} // namespace transfer

using namespace transfer;

std::optional<TransferFormat> TransferFormatFromName(const QString& name)
{
    const QString n = name.toLower();
    if (n == u"tsv") {
        return TransferFormat::Tsv;
    }
    if (n == u"csv") {
        return TransferFormat::Csv;
    }
    if (n == u"json") {
        return TransferFormat::Json;
    }
    if (n == u"taskwarrior") {
        return TransferFormat::Taskwarrior;
    }
    if (n == u"ics" || n == u"ical" || n == u"icalendar") {
        return TransferFormat::ICalendar;
    }
    return std::nullopt;
}

TransferFormat GuessImportFormat(const QString& path, const QByteArray& bytes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv") {
        return TransferFormat::Csv;
    }
    if (suffix == u"json") {
        return TransferFormat::Taskwarrior;
    }
    if (suffix == u"tsv" || suffix == u"txt") {
        return TransferFormat::Tsv;
    }
    if (suffix == u"ics" || suffix == u"ical" || suffix == u"ifb") {
        return TransferFormat::ICalendar;
    }
    const QByteArray head = bytes.left(64).trimmed();
    if (head.toUpper().startsWith("BEGIN:VCALENDAR") || head.startsWith("\xEF\xBB\xBF"
                                                                        "BEGIN:VCALENDAR")) {
        return TransferFormat::ICalendar;
    }
    if (head.startsWith('[') || head.startsWith('{')) {
        return TransferFormat::Taskwarrior;
    }
    return bytes.left(4096).contains('\t') ? TransferFormat::Tsv : TransferFormat::Csv;
}

QList<TaskRecord> ReadAllTasks(TaskDatabase& db)
{
    SqlStatement s = db.db().prepare(QStringLiteral("select id, category, description, input_date, completion_date, "
                                                    "deletion_date, priority from tasks order by id"));
    QList<TaskRecord> tasks;
    auto date = [&](int column, QDateTime& time, std::optional<double>& day) {
        if (s.isNull(column)) {
            return;
        }
        const double stored = s.doubleValue(column);
        if (IsCalendarDayNumber(stored)) {
            time = FromDayNumber(stored);
        } else {
            day = stored;
        }
    };
    while (s.step()) {
        TaskRecord t;
        t.id = int(s.int64Value(0));
        t.category = s.textValue(1);
        t.description = s.textValue(2);
        date(3, t.inputDate, t.inputDay);
        date(4, t.completionDate, t.completionDay);
        date(5, t.deletionDate, t.deletionDay);
        if (!s.isNull(6)) {
            t.priority = int(s.int64Value(6));
        }
        tasks.append(t);
    }
    return tasks;
}

ImportPlan ParseImport(TransferFormat format, const QByteArray& bytes, const QDateTime& now)
{
    switch (format) {
    case TransferFormat::Tsv:
        return parseTsv(bytes);
    case TransferFormat::Csv:
        return parseCsv(bytes, now);
    case TransferFormat::Taskwarrior:
        return parseTaskwarrior(bytes, now);
    case TransferFormat::ICalendar:
        return parseICalendar(bytes, now);
    case TransferFormat::Json:
        break;
    }
    ImportPlan plan;
    plan.problems.append(
        {0, QCoreApplication::translate("TaskTransfer",
                                        "JSON files are imported in Taskwarrior's format (--format taskwarrior)")});
    return plan;
}
