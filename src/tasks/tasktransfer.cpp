#include "tasktransfer.h"

#include "categories.h"
#include "common/apperror.h"
#include "common/dates.h"
#include "common/textfiles.h"
#include "datephrases.h"
#include "icalendar.h"
#include "repeatrule.h"
#include "sqldates.h"
#include "sqlengine.h"
#include "taskoperations.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <cmath>

namespace {
constexpr int kMaxId = 32767;
constexpr int kMaxCategoryLength = 100;
constexpr int kMaxDescriptionLength = 255;

const QStringList& csvColumns()
{
    static const QStringList names{QStringLiteral("category"), QStringLiteral("description"),
                                   QStringLiteral("input_date"), QStringLiteral("completion_date"),
                                   QStringLiteral("priority")};
    return names;
}

// The column a CSV header names: the field names themselves and the names other task programs and
// spreadsheets use, any letter case. -1 for none.
qsizetype csvColumnOf(const QString& header)
{
    static const QList<QStringList> aliases{
        {QStringLiteral("project"), QStringLiteral("list")},
        {QStringLiteral("task"), QStringLiteral("title"), QStringLiteral("name"), QStringLiteral("subject"),
         QStringLiteral("summary")},
        {QStringLiteral("created"), QStringLiteral("entered"), QStringLiteral("date")},
        {QStringLiteral("done"), QStringLiteral("completed"), QStringLiteral("completion date")},
        {}};
    const QString name = header.trimmed().toCaseFolded();
    for (qsizetype column = 0; column < csvColumns().size(); ++column) {
        if (name == csvColumns().at(column) || aliases.at(column).contains(name)) {
            return column;
        }
    }
    return -1;
}

// A date read from an export: a time, none (both empty), or a day number outside the calendar,
// which the exports write as the number itself.
struct ExportDate
{
    QDateTime time;
    std::optional<double> day;
};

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

// A date of the table's export: the zero date (1899-12-30 00:00:00) stands for none; a later time
// on that day is a date.
std::optional<ExportDate> parseExportDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return ExportDate{};
    }
    std::optional<ExportDate> read = parseDateOrDay(trimmed);
    if (read && read->time.isValid() && read->time == ZeroDate()) {
        return ExportDate{};
    }
    return read;
}

// The text an export writes for a date: empty for none.
QString exportDateText(const QDateTime& time, const std::optional<double>& day)
{
    if (time.isValid()) {
        return DateTimeText(time);
    }
    return day ? DayNumberText(*day) : QString();
}

// The value a date column stores.
QVariant storedDate(const QDateTime& time, const std::optional<double>& day)
{
    if (time.isValid()) {
        return time;
    }
    return day ? QVariant(*day) : QVariant();
}

// Taskwarrior's dates: "20240131T120000Z" in UTC.
std::optional<QDateTime> parseTaskwarriorDate(const QString& text)
{
    if (text.isEmpty()) {
        return QDateTime();
    }
    // Read by hand: the format parser costs more than the rest of an import of 30,000 tasks.
    if (text.size() != 16 || text.at(8) != u'T' || text.at(15) != u'Z') {
        return std::nullopt;
    }
    int digits[14];
    for (int i = 0, d = 0; i < 15; ++i) {
        if (i == 8) {
            continue;
        }
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        digits[d++] = c - u'0';
    }
    auto number = [&](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            n = n * 10 + digits[i];
        }
        return n;
    };
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(8, 2), number(10, 2), number(12, 2));
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
}

// The checks every imported row passes; the reason, or empty when the row can be stored.
QString checkRow(TaskRecord& task)
{
    task.category = TaskOperations::NewTaskCategory(task.category);
    if (task.category.size() > kMaxCategoryLength) {
        return QStringLiteral("the category is longer than %1 characters").arg(kMaxCategoryLength);
    }
    if (task.description.trimmed().isEmpty()) {
        return QStringLiteral("the description is empty");
    }
    if (task.description.size() > kMaxDescriptionLength) {
        return QStringLiteral("the description is longer than %1 characters").arg(kMaxDescriptionLength);
    }
    return {};
}

void addRow(ImportPlan& plan, TaskRecord task, qint64 line)
{
    const QString reason = checkRow(task);
    if (reason.isEmpty()) {
        plan.tasks.append(task);
    } else {
        plan.problems.append({line, reason});
    }
}

// The table's own export: id, category, description, input, completion and deletion date, priority.
ImportPlan parseTsv(const QByteArray& bytes)
{
    ImportPlan plan;
    plan.keepIds = true;
    const QStringList lines = DecodeLines(bytes);
    QSet<int> ids;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qint64 lineNo = i + 1;
        if (lines.at(i).isEmpty()) {
            continue;
        }
        const QStringList f = lines.at(i).split(u'\t');
        if (f.size() != 7) {
            plan.problems.append({lineNo, QStringLiteral("%1 fields instead of 7").arg(f.size())});
            continue;
        }
        TaskRecord task;
        bool ok = false;
        task.id = f.at(0).trimmed().toInt(&ok);
        if (!ok || task.id < -32768 || task.id > kMaxId) {
            plan.problems.append(
                {lineNo, QStringLiteral("the id \"%1\" is not a number the table can hold").arg(f.at(0))});
            continue;
        }
        if (ids.contains(task.id)) {
            plan.problems.append({lineNo, QStringLiteral("the id %1 appears twice").arg(task.id)});
            continue;
        }
        task.category = UnescapeTsvField(f.at(1));
        task.description = UnescapeTsvField(f.at(2));
        const auto input = parseExportDate(f.at(3));
        const auto completion = parseExportDate(f.at(4));
        const auto deletion = parseExportDate(f.at(5));
        if (!input || !completion || !deletion) {
            plan.problems.append({lineNo, QStringLiteral("a date is not \"yyyy-MM-dd hh:mm:ss\"")});
            continue;
        }
        task.inputDate = input->time;
        task.inputDay = input->day;
        task.completionDate = completion->time;
        task.completionDay = completion->day;
        task.deletionDate = deletion->time;
        task.deletionDay = deletion->day;
        // -1 is read as the priority -1, so that a stored -1 never turns into "no priority". The
        // export also writes "no priority" (which only another program stores) as -1: such a task
        // comes back with priority -1 and can then be moved like any other.
        task.priority = f.at(6).trimmed().toInt(&ok);
        if (!ok) {
            plan.problems.append({lineNo, QStringLiteral("the priority \"%1\" is not a number").arg(f.at(6))});
            continue;
        }
        // The export keeps the table's own spelling: only the lengths are checked.
        if (task.category.size() > kMaxCategoryLength || task.description.size() > kMaxDescriptionLength) {
            plan.problems.append({lineNo, QStringLiteral("a text is longer than the table holds")});
            continue;
        }
        ids.insert(task.id);
        plan.tasks.append(task);
    }
    return plan;
}

// RFC 4180 records: fields separated by commas, quoted fields may hold commas, quotes ("") and line
// breaks. Each record comes with the line it starts on.
struct CsvRecord
{
    QStringList fields;
    qint64 line = 0;
};

QList<CsvRecord> splitCsv(const QString& text, QString& error)
{
    QList<CsvRecord> records;
    CsvRecord current{{}, 1};
    QString field;
    bool quoted = false;
    bool fieldWasQuoted = false;
    qint64 line = 1;
    const qsizetype n = text.size();
    auto endRecord = [&](qint64 nextLine) {
        current.fields.append(field);
        field.clear();
        fieldWasQuoted = false;
        if (!(current.fields.size() == 1 && current.fields.first().isEmpty())) {
            records.append(current);
        }
        current = CsvRecord{{}, nextLine};
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n') {
                    ++line;
                }
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty() && !fieldWasQuoted) {
            quoted = true;
            fieldWasQuoted = true;
        } else if (c == u',') {
            current.fields.append(field);
            field.clear();
            fieldWasQuoted = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                ++i;
            }
            ++line;
            endRecord(line);
        } else {
            field += c;
        }
    }
    if (quoted) {
        error = QStringLiteral("a quoted field that starts on line %1 never ends").arg(current.line);
    }
    if (!field.isEmpty() || !current.fields.isEmpty()) {
        endRecord(line);
    }
    return records;
}

ImportPlan parseCsv(const QByteArray& bytes, const QDateTime& now)
{
    ImportPlan plan;
    QString error;
    const QList<CsvRecord> records = splitCsv(DecodeText(bytes), error);
    if (!error.isEmpty()) {
        plan.problems.append({0, error});
        return plan;
    }
    if (records.isEmpty()) {
        plan.problems.append({1, QStringLiteral("the file has no header row")});
        return plan;
    }
    QList<int> columnOf(csvColumns().size(), -1);
    const QStringList& header = records.first().fields;
    for (qsizetype c = 0; c < header.size(); ++c) {
        const qsizetype known = csvColumnOf(header.at(c));
        if (known >= 0 && columnOf[known] < 0) {
            columnOf[known] = int(c);
        } else {
            plan.ignoredColumns.append(header.at(c));
        }
    }
    if (columnOf[1] < 0) {
        plan.problems.append(
            {records.first().line,
             QStringLiteral("the header row has no description column (%1)").arg(CsvHeaderNames().at(1))});
        return plan;
    }
    auto value = [&](const CsvRecord& r, int known) {
        const int c = columnOf[known];
        return c >= 0 && c < r.fields.size() ? r.fields.at(c) : QString();
    };
    for (qsizetype i = 1; i < records.size(); ++i) {
        const CsvRecord& r = records.at(i);
        if (r.fields.size() != header.size()) {
            plan.problems.append(
                {r.line, QStringLiteral("%1 fields where the header has %2").arg(r.fields.size()).arg(header.size())});
            continue;
        }
        TaskRecord task;
        task.category = value(r, 0);
        task.description = value(r, 1);
        const QString input = value(r, 2).trimmed();
        const QString completion = value(r, 3).trimmed();
        const std::optional<ExportDate> inputRead = input.isEmpty() ? ExportDate{now, {}} : parseDateOrDay(input);
        const std::optional<ExportDate> completionRead =
            completion.isEmpty() ? ExportDate{} : parseDateOrDay(completion);
        if (!inputRead || !completionRead) {
            plan.problems.append({r.line, QStringLiteral("a date is not \"yyyy-MM-dd hh:mm:ss\"")});
            continue;
        }
        task.inputDate = inputRead->time;
        task.inputDay = inputRead->day;
        task.completionDate = completionRead->time;
        task.completionDay = completionRead->day;
        const QString priority = value(r, 4).trimmed();
        if (!priority.isEmpty()) {
            bool ok = false;
            const int p = priority.toInt(&ok);
            if (!ok) {
                plan.problems.append({r.line, QStringLiteral("the priority \"%1\" is not a number").arg(priority)});
                continue;
            }
            task.priority = p;
        }
        addRow(plan, task, r.line);
    }
    return plan;
}

// Calls take(object, line) for every task object of a Taskwarrior export and problem(line, reason)
// for text that is not one. The export is an array (its objects parsed one at a time, so a large
// export is never held as one parsed document); older versions write one object per line. Once an
// array turns out broken, the rest of it is read line by line, so the tasks after the break are
// still found. Every byte is looked at a bounded number of times, whatever the file holds.
template <typename Take, typename Problem>
void forEachTaskwarriorObject(const QByteArray& bytes, Take take, Problem problem)
{
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qint64 line = 1;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto skipBlanks = [&](bool commas) {
        for (; i < n && (isBlank(p[i]) || (commas && p[i] == ',')); ++i) {
            line += p[i] == '\n' ? 1 : 0;
        }
    };
    const auto parse = [](const char* data, qsizetype size, QJsonParseError& error) {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(data, size), &error);
        if (error.error == QJsonParseError::NoError && !doc.isObject()) {
            error.error = QJsonParseError::MissingObject;
        }
        return doc.object();
    };
    // Where line-by-line reading starts: the line after the given one.
    qsizetype lineStart = -1;
    const auto nextLine = [&](qsizetype from, qint64 fromLine) {
        const auto* lf = static_cast<const char*>(memchr(p + from, '\n', size_t(n - from)));
        lineStart = lf ? lf - p + 1 : n;
        line = fromLine + 1;
    };

    skipBlanks(false);
    if (i < n && p[i] == '[') {
        ++i;
        while (lineStart < 0) {
            skipBlanks(true);
            if (i >= n) {
                return; // the closing bracket is missing: every task before it was read
            }
            if (p[i] == ']') {
                ++i;
                skipBlanks(false);
                if (i < n) {
                    problem(line, QStringLiteral("not a task in JSON"));
                    nextLine(i, line);
                }
                break;
            }
            if (p[i] != '{') {
                problem(line, QStringLiteral("not a task in JSON"));
                nextLine(i, line);
                break;
            }
            // The end of the object: braces and brackets counted outside strings.
            const qsizetype start = i;
            const qint64 startLine = line;
            int depth = 0;
            bool inString = false;
            for (; i < n; ++i) {
                const char c = p[i];
                line += c == '\n' ? 1 : 0;
                if (inString) {
                    if (c == '\\' && i + 1 < n && p[i + 1] != '\n') {
                        ++i;
                    } else if (c == '"') {
                        inString = false;
                    }
                } else if (c == '"') {
                    inString = true;
                } else if (c == '{' || c == '[') {
                    ++depth;
                } else if ((c == '}' || c == ']') && --depth == 0) {
                    ++i;
                    break;
                }
            }
            QJsonParseError error;
            const QJsonObject object = parse(p + start, i - start, error);
            if (error.error != QJsonParseError::NoError) {
                problem(startLine, QStringLiteral("not a task in JSON: ") + error.errorString());
                nextLine(start, startLine);
                break;
            }
            take(object, startLine);
        }
        if (lineStart < 0) {
            return;
        }
        i = lineStart;
    }
    // One object per line.
    while (i < n) {
        const auto* lf = static_cast<const char*>(memchr(p + i, '\n', size_t(n - i)));
        const qsizetype end = lf ? lf - p : n;
        QByteArray text = QByteArray::fromRawData(p + i, end - i).trimmed();
        if (text.endsWith(',')) {
            text.chop(1);
        }
        if (!text.isEmpty() && text != "[" && text != "]") {
            QJsonParseError error;
            const QJsonObject object = parse(text.constData(), text.size(), error);
            if (error.error == QJsonParseError::NoError) {
                take(object, line);
            } else {
                problem(line, QStringLiteral("not a task in JSON: ") + error.errorString());
            }
        }
        i = end + 1;
        ++line;
    }
}

// Taskwarrior's recurrence periods in their common spellings ("weekly", "biweekly", "3d", "2wks",
// "quarterly", "P14D") as a repeat rule; nullopt for anything else.
std::optional<RepeatRule> taskwarriorRecurrence(const QString& text)
{
    const QString r = text.trimmed().toLower();
    static const QHash<QString, QString> named{
        {QStringLiteral("daily"), QStringLiteral("daily")},
        {QStringLiteral("day"), QStringLiteral("daily")},
        {QStringLiteral("weekdays"), QStringLiteral("weekdays")},
        {QStringLiteral("weekly"), QStringLiteral("weekly")},
        {QStringLiteral("week"), QStringLiteral("weekly")},
        {QStringLiteral("biweekly"), QStringLiteral("every 2 weeks")},
        {QStringLiteral("fortnight"), QStringLiteral("every 2 weeks")},
        {QStringLiteral("monthly"), QStringLiteral("monthly")},
        {QStringLiteral("month"), QStringLiteral("monthly")},
        {QStringLiteral("bimonthly"), QStringLiteral("every 2 months")},
        {QStringLiteral("quarterly"), QStringLiteral("every 3 months")},
        {QStringLiteral("semiannual"), QStringLiteral("every 6 months")},
        {QStringLiteral("yearly"), QStringLiteral("yearly")},
        {QStringLiteral("annual"), QStringLiteral("yearly")},
        {QStringLiteral("year"), QStringLiteral("yearly")},
        {QStringLiteral("biannual"), QStringLiteral("every 2 years")},
        {QStringLiteral("biyearly"), QStringLiteral("every 2 years")},
    };
    if (const auto it = named.constFind(r); it != named.constEnd()) {
        return RepeatRule::Parse(*it);
    }
    // "3d", "2 weeks", "6mo"; or an ISO 8601 period as newer versions write them, "P14D", "P1M".
    static const QRegularExpression counted(
        QStringLiteral("^(\\d{1,4}) ?(d|days?|w|wks?|weeks?|mo|mos|months?|q|qtrs?|quarters?|y|yrs?|years?)$"));
    static const QRegularExpression period(QStringLiteral("^p(\\d{1,4})([dwmy])$"));
    QRegularExpressionMatch m = counted.match(r);
    if (!m.hasMatch()) {
        m = period.match(r);
    }
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    int n = m.captured(1).toInt();
    const QChar unit = m.captured(2).at(0);
    QString name;
    if (unit == u'd') {
        name = QStringLiteral("day");
    } else if (unit == u'w') {
        name = QStringLiteral("week");
    } else if (unit == u'm') {
        name = QStringLiteral("month");
    } else if (unit == u'q') {
        name = QStringLiteral("month");
        n *= 3;
    } else {
        name = QStringLiteral("year");
    }
    return RepeatRule::Parse(QStringLiteral("every %1 %2s").arg(n).arg(name));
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
QString countOf(int n, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

ImportPlan parseTaskwarrior(const QByteArray& bytes, const QDateTime& now)
{
    ImportPlan plan;
    int deleted = 0;
    int templates = 0;
    int badDates = 0;
    int badRules = 0;
    int annotationsKeptApart = 0;
    int tagsKeptApart = 0;
    QSet<QString> uids;
    // Occurrences of a recurring task: only the pending one due last keeps the rule, so that
    // completing the others adds no further occurrences.
    QHash<QString, QList<qsizetype>> occurrences;
    const auto take = [&](const QJsonObject& t, qint64 line) {
        const QString status = t.value(QStringLiteral("status")).toString();
        if (status == u"deleted") {
            ++deleted;
            return;
        }
        if (status == u"recurring") {
            ++templates;
            return;
        }
        TaskRecord task;
        TaskExtras extras;
        task.category = t.value(QStringLiteral("project")).toString();
        task.description = t.value(QStringLiteral("description")).toString();
        const auto entry = parseTaskwarriorDate(t.value(QStringLiteral("entry")).toString());
        const auto end = parseTaskwarriorDate(t.value(QStringLiteral("end")).toString());
        if (!entry || !entry->isValid() || !end) {
            plan.problems.append({line, QStringLiteral("the entry or end date cannot be read")});
            return;
        }
        task.inputDate = *entry;
        if (status == u"completed") {
            task.completionDate = end->isValid() ? *end : *entry;
        }
        extras.uid = t.value(QStringLiteral("uuid")).toString().trimmed().left(200);
        if (!extras.uid.isEmpty()) {
            if (uids.contains(extras.uid)) {
                plan.problems.append({line, QStringLiteral("the uuid %1 appears twice in the file").arg(extras.uid)});
                return;
            }
        }

        // Dates: the due date; "wait" (hidden until) and "scheduled" (start on) become the reminder.
        bool dateLost = false;
        auto date = [&](const char* key) -> QDateTime {
            const QString text = t.value(QLatin1String(key)).toString();
            const auto read = parseTaskwarriorDate(text);
            if (!read || (read->isValid() && !extrasDay(*read))) {
                dateLost = true;
                return {};
            }
            return *read;
        };
        const QDateTime due = date("due");
        if (due.isValid()) {
            extras.due = extrasDay(due);
            // A date given without a time is stored as local midnight.
            extras.dueAllDay = due.time() == QTime(0, 0);
        }
        const QDateTime wait = date("wait");
        const QDateTime scheduled = date("scheduled");
        const QDateTime remind = wait.isValid() ? wait : scheduled;
        if (remind.isValid()) {
            extras.remindAt = extrasDay(remind);
            // A moment already past is not shown again as a missed reminder.
            extras.remindDone = remind <= now || task.completionDate.isValid();
        }
        badDates += dateLost ? 1 : 0;

        const QString recur = t.value(QStringLiteral("recur")).toString();
        if (!recur.isEmpty()) {
            if (const std::optional<RepeatRule> rule = taskwarriorRecurrence(recur)) {
                extras.repeat = rule->text();
            } else {
                ++badRules;
            }
        }
        const QString priority = t.value(QStringLiteral("priority")).toString().trimmed().toUpper();
        if (priority == u"H" || priority == u"M" || priority == u"L") {
            extras.priority = priority;
        }

        // Annotations go to the description as " / text" while each fits whole; all of them are kept
        // whole in the task's notes.
        QStringList notes;
        bool keptApart = false;
        for (const QJsonValue& a : t.value(QStringLiteral("annotations")).toArray()) {
            const QJsonObject annotation = a.toObject();
            const QString text = annotation.value(QStringLiteral("description")).toString();
            const auto when = parseTaskwarriorDate(annotation.value(QStringLiteral("entry")).toString());
            notes << (when && when->isValid() ? DateTimeText(*when).left(16) + u' ' + text : text);
            const QString note = QStringLiteral(" / ") + text;
            if (!keptApart && task.description.size() + note.size() <= kMaxDescriptionLength) {
                task.description += note;
            } else {
                keptApart = true;
            }
        }
        annotationsKeptApart += keptApart ? 1 : 0;
        // Tags as "#tag" words at the end of the description, those that do not fit in the notes.
        QStringList tagsApart;
        for (const QJsonValue& tag : t.value(QStringLiteral("tags")).toArray()) {
            QString word = tag.toString().simplified();
            word.replace(u' ', u'_');
            if (word.isEmpty()) {
                continue;
            }
            const QString text = QStringLiteral(" #") + word;
            if (tagsApart.isEmpty() && task.description.size() + text.size() <= kMaxDescriptionLength) {
                task.description += text;
            } else {
                tagsApart << u'#' + word;
            }
        }
        if (!tagsApart.isEmpty()) {
            notes << QStringLiteral("Tags: ") + tagsApart.join(u' ');
            ++tagsKeptApart;
        }
        extras.annotations = notes.join(u'\n');

        const QString reason = checkRow(task);
        if (!reason.isEmpty()) {
            plan.problems.append({line, reason});
            return;
        }
        if (!extras.uid.isEmpty()) {
            uids.insert(extras.uid);
        }
        const QString parent = t.value(QStringLiteral("parent")).toString();
        if (!parent.isEmpty() && !extras.repeat.isEmpty()) {
            occurrences[parent].append(plan.tasks.size());
        }
        plan.tasks.append(task);
        plan.extras.append(extras);
    };
    forEachTaskwarriorObject(bytes, take, [&plan](qint64 line, const QString& reason) {
        plan.problems.append({line, reason});
    });

    for (const QList<qsizetype>& rows : std::as_const(occurrences)) {
        qsizetype keeper = -1;
        for (const qsizetype row : rows) {
            const bool pending = !plan.tasks.at(row).completionDate.isValid();
            if (pending &&
                (keeper < 0 || plan.extras.at(row).due.value_or(0) >= plan.extras.at(keeper).due.value_or(0))) {
                keeper = row;
            }
        }
        for (const qsizetype row : rows) {
            if (row != keeper) {
                plan.extras[row].repeat.clear();
            }
        }
    }

    plan.skipped = deleted + templates;
    if (deleted > 0) {
        plan.skippedKinds << countOf(deleted, QStringLiteral("deleted task skipped (deleted in Taskwarrior)"),
                                     QStringLiteral("deleted tasks skipped (deleted in Taskwarrior)"));
    }
    if (templates > 0) {
        plan.skippedKinds << countOf(
            templates,
            QStringLiteral("recurring template skipped (the pattern Taskwarrior makes "
                           "occurrences from; its pending occurrence carries the repeat rule)"),
            QStringLiteral("recurring templates skipped (the patterns Taskwarrior makes "
                           "occurrences from; their pending occurrences carry the repeat rule)"));
    }
    if (badDates > 0) {
        plan.notes << countOf(badDates, QStringLiteral("task has"), QStringLiteral("tasks have")) +
                          QStringLiteral(" a due, wait or scheduled date that cannot be read or lies outside the "
                                         "years %1 to %2; imported without it")
                              .arg(kFirstWhenYear)
                              .arg(kLastWhenYear);
    }
    if (badRules > 0) {
        plan.notes << countOf(badRules, QStringLiteral("task has"), QStringLiteral("tasks have")) +
                          QStringLiteral(" a recurrence this program cannot repeat by; imported without it");
    }
    if (annotationsKeptApart > 0) {
        plan.notes << countOf(annotationsKeptApart, QStringLiteral("task has"), QStringLiteral("tasks have")) +
                          QStringLiteral(" annotations too long for the description; they are kept whole in the "
                                         "task's notes");
    }
    if (tagsKeptApart > 0) {
        plan.notes << countOf(tagsKeptApart, QStringLiteral("task has"), QStringLiteral("tasks have")) +
                          QStringLiteral(" tags too long for the description; they are kept in the task's notes");
    }
    return plan;
}

// iCalendar VTODOs: SUMMARY is the description (a longer one is cut at a word and kept whole in
// the notes), CREATED the entry date (else now).
ImportPlan parseICalendar(const QByteArray& bytes, const QDateTime& now)
{
    ImportPlan plan;
    const CalendarRead read = ReadCalendar(bytes);
    plan.notes = read.problems;
    plan.partlyTaken = read.fieldsLeftOut;
    int cut = 0;
    QSet<QString> uids;
    for (qsizetype i = 0; i < read.tasks.size(); ++i) {
        const CalendarTask& c = read.tasks.at(i);
        TaskRecord task;
        TaskExtras extras;
        task.category = c.category;
        task.description = c.summary;
        QStringList notes;
        if (task.description.size() > kMaxDescriptionLength) {
            const qsizetype space = task.description.lastIndexOf(u' ', kMaxDescriptionLength);
            task.description = task.description.left(space > 0 ? space : kMaxDescriptionLength);
            notes << c.summary;
            ++cut;
        }
        if (!c.notes.isEmpty()) {
            notes << c.notes;
        }
        extras.annotations = notes.join(u'\n');
        task.inputDate = c.created.isValid() ? c.created : now;
        task.completionDate = c.completed;
        extras.uid = c.uid.left(200);
        const QString label = QStringLiteral("task %1 (%2)")
                                  .arg(i + 1)
                                  .arg(c.summary.isEmpty() ? QStringLiteral("no summary") : c.summary.left(40));
        if (!extras.uid.isEmpty() && uids.contains(extras.uid)) {
            plan.problems.append({0, label + QStringLiteral(": its UID appears twice in the file")});
            continue;
        }
        if (c.due.isValid()) {
            extras.due = extrasDay(c.due);
            extras.dueAllDay = c.dueAllDay;
        }
        if (c.remind.isValid()) {
            extras.remindAt = extrasDay(c.remind);
            extras.remindDone = c.remind <= now || c.completed.isValid();
        }
        for (const auto& [lost, field] : {std::pair(c.due.isValid() && !extras.due, "due date"),
                                          std::pair(c.remind.isValid() && !extras.remindAt, "reminder")}) {
            if (lost) {
                plan.notes << label + QStringLiteral(": its %1 is outside the years %2 to %3 and was left out")
                                          .arg(QLatin1String(field))
                                          .arg(kFirstWhenYear)
                                          .arg(kLastWhenYear);
                ++plan.partlyTaken;
            }
        }
        // The rule as the file has it, kept whether or not it can be stepped here.
        if (!c.repeat.isEmpty()) {
            TaskExtras rule;
            rule.repeat = c.repeat;
            if (TaskExtrasProblem(rule).isEmpty()) {
                extras.repeat = c.repeat;
            } else {
                plan.notes << label + QStringLiteral(": the repeat rule \"%1\" cannot be kept; the task was imported "
                                                     "without it")
                                          .arg(c.repeat.left(80));
                ++plan.partlyTaken;
            }
        }
        extras.priority = c.priority == 0   ? QString()
                          : c.priority <= 4 ? QStringLiteral("H")
                          : c.priority == 5 ? QStringLiteral("M")
                                            : QStringLiteral("L");
        const QString reason = checkRow(task);
        if (!reason.isEmpty()) {
            plan.problems.append({0, label + QStringLiteral(": ") + reason});
            continue;
        }
        if (!extras.uid.isEmpty()) {
            uids.insert(extras.uid);
        }
        plan.tasks.append(task);
        plan.extras.append(extras);
    }
    if (cut > 0) {
        plan.notes << countOf(cut, QStringLiteral("summary was"), QStringLiteral("summaries were")) +
                          QStringLiteral(" longer than %1 characters: cut at a word, kept whole in the task's notes")
                              .arg(kMaxDescriptionLength);
    }
    plan.skipped = read.cancelled + read.otherComponents;
    if (read.cancelled > 0) {
        plan.skippedKinds << countOf(read.cancelled, QStringLiteral("cancelled task skipped"),
                                     QStringLiteral("cancelled tasks skipped"));
    }
    if (read.otherComponents > 0) {
        plan.skippedKinds << countOf(read.otherComponents, QStringLiteral("event or journal entry skipped (no task)"),
                                     QStringLiteral("events and journal entries skipped (no tasks)"));
    }
    return plan;
}

QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
} // namespace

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

QString EscapeTsvField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString UnescapeTsvField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        switch (next.unicode()) {
        case u't':
            out += u'\t';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            out += c;
            out += next; // not one of ours: kept as it stands
        }
    }
    return out;
}

QByteArray TasksToCsv(const QList<TaskRecord>& tasks)
{
    QString text = QStringLiteral("id,category,description,input_date,completion_date,deletion_date,priority\r\n");
    for (const TaskRecord& t : tasks) {
        text += QString::number(t.id) + u',' + csvField(t.category) + u',' + csvField(t.description) + u',' +
                exportDateText(t.inputDate, t.inputDay) + u',' + exportDateText(t.completionDate, t.completionDay) +
                u',' + exportDateText(t.deletionDate, t.deletionDay) + u',' +
                (t.priority ? QString::number(*t.priority) : QString()) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QByteArray TasksToJson(const QList<TaskRecord>& tasks)
{
    QJsonArray array;
    auto date = [](const QDateTime& t, const std::optional<double>& day) {
        const QString text = exportDateText(t, day);
        return text.isEmpty() ? QJsonValue() : QJsonValue(text);
    };
    for (const TaskRecord& t : tasks) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), t.id);
        o.insert(QStringLiteral("category"), t.category);
        o.insert(QStringLiteral("description"), t.description);
        o.insert(QStringLiteral("input_date"), date(t.inputDate, t.inputDay));
        o.insert(QStringLiteral("completion_date"), date(t.completionDate, t.completionDay));
        o.insert(QStringLiteral("deletion_date"), date(t.deletionDate, t.deletionDay));
        o.insert(QStringLiteral("priority"), t.priority ? QJsonValue(*t.priority) : QJsonValue());
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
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

ImportPreview PreviewImport(TaskDatabase& db, const ImportPlan& plan)
{
    ImportPreview preview;
    preview.actions.fill(ImportAction::Add, plan.tasks.size());
    sqlite3* handle = db.db().handle();
    // A table's own export keeps its ids and never updates; only rows with a uid can match a task.
    const bool matches = !plan.keepIds && HasTaskExtrasTable(handle);
    SqlStatement read = db.db().prepare(
        QStringLiteral("select category, description, input_date, completion_date from tasks where id = ?"));
    const auto dateText = [&read](int column) {
        if (read.isNull(column)) {
            return QString();
        }
        const double stored = read.doubleValue(column);
        return IsCalendarDayNumber(stored) ? exportDateText(FromDayNumber(stored), std::nullopt)
                                           : exportDateText(QDateTime(), stored);
    };
    for (qsizetype i = 0; matches && i < plan.tasks.size() && i < plan.extras.size(); ++i) {
        const TaskExtras& planned = plan.extras.at(i);
        if (planned.uid.isEmpty()) {
            continue;
        }
        const std::optional<int> id = FindTaskByUid(handle, planned.uid);
        if (!id) {
            continue;
        }
        const TaskRecord& t = plan.tasks.at(i);
        read.reset();
        read.bind(1, *id);
        bool same = read.step() && read.textValue(0) == t.category && read.textValue(1) == t.description &&
                    dateText(2) == exportDateText(t.inputDate, t.inputDay) &&
                    dateText(3) == exportDateText(t.completionDate, t.completionDay);
        if (same) {
            // As the import writes them: a reminder already shown stays shown when the time is the same.
            const TaskExtras stored = LoadTaskExtras(handle, *id);
            TaskExtras written = planned;
            // Rules are stored as recurrence text anchored at the due day.
            if (RepeatRule::Parse(written.repeat)) {
                written.repeat =
                    RecurrenceOf(written.repeat, written.due ? SplitDayNumber(*written.due).date : QDate());
            }
            if (stored.remindAt == written.remindAt) {
                written.remindDone = written.remindDone || stored.remindDone;
            }
            same = written == stored;
        }
        preview.actions[i] = same ? ImportAction::Unchanged : ImportAction::Update;
    }
    for (const ImportAction action : preview.actions) {
        ++(action == ImportAction::Add      ? preview.toAdd
           : action == ImportAction::Update ? preview.toUpdate
                                            : preview.unchanged);
    }
    return preview;
}

ImportPlan WithoutUnchanged(const ImportPlan& plan, const ImportPreview& preview)
{
    ImportPlan kept = plan;
    kept.tasks.clear();
    kept.extras.clear();
    for (qsizetype i = 0; i < plan.tasks.size(); ++i) {
        if (i < preview.actions.size() && preview.actions.at(i) == ImportAction::Unchanged) {
            continue;
        }
        kept.tasks.append(plan.tasks.at(i));
        if (i < plan.extras.size()) {
            kept.extras.append(plan.extras.at(i));
        }
    }
    return kept;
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
    plan.problems.append({0, QStringLiteral("JSON files are imported in Taskwarrior's format (--format taskwarrior)")});
    return plan;
}

ImportResult ApplyImport(TaskDatabase& db, CategoryList& categories, const ImportPlan& plan)
{
    ImportResult result;
    if (plan.tasks.isEmpty()) {
        return result;
    }
    try {
        // The ids are taken inside the write transaction: another writer (tasks-cli, the window) waits.
        SqlTransaction transaction(db.db());
        db.readHighestId();
        if (plan.keepIds) {
            SqlStatement taken = db.db().prepare(QStringLiteral("select 1 from tasks where id = ?"));
            for (const TaskRecord& t : plan.tasks) {
                taken.reset();
                taken.bind(1, t.id);
                if (taken.step()) {
                    throw AppError(
                        QStringLiteral("Nothing was imported: the task table already holds a task with id %1. "
                                       "Import the export into an empty task table, or use CSV to add the tasks "
                                       "with new ids.")
                            .arg(t.id));
                }
            }
        }
        // Rows whose uid names a task (imported earlier) update it.
        sqlite3* handle = db.db().handle();
        QList<std::optional<int>> existing(plan.tasks.size());
        if (!plan.keepIds) {
            for (qsizetype i = 0; i < plan.extras.size() && i < plan.tasks.size(); ++i) {
                if (!plan.extras.at(i).uid.isEmpty()) {
                    existing[i] = FindTaskByUid(handle, plan.extras.at(i).uid);
                    result.updated += existing[i] ? 1 : 0;
                }
            }
        }
        const qsizetype adding = plan.tasks.size() - result.updated;
        if (!plan.keepIds && qint64(db.highestId()) + adding > kMaxId) {
            throw AppError(
                QStringLiteral("Nothing was imported: the task table holds ids up to %1; the table's highest id "
                               "is %2 and the %3 tasks would need ids up to %4.")
                    .arg(kMaxId)
                    .arg(db.highestId())
                    .arg(adding)
                    .arg(qint64(db.highestId()) + adding));
        }
        SqlStatement insert = db.db().prepare(QStringLiteral(
            "insert into tasks (id, category, description, input_date, completion_date, deletion_date, priority) "
            "values (?, ?, ?, ?, ?, ?, ?)"));
        // An update keeps the task's place in the list (its priority) and its deletion date, the time it was
        // entered here, and a completion made here since: a file read again never reopens a task.
        SqlStatement update = db.db().prepare(
            QStringLiteral("update tasks set category = ?, description = ?, input_date = coalesce(input_date, ?), "
                           "completion_date = coalesce(completion_date, ?) where id = ?"));
        int nextId = db.highestId();
        for (qsizetype i = 0; i < plan.tasks.size(); ++i) {
            TaskRecord t = plan.tasks.at(i);
            if (existing.at(i)) {
                t.id = *existing.at(i);
                update.reset();
                update.bindAll({t.category, t.description, storedDate(t.inputDate, t.inputDay),
                                storedDate(t.completionDate, t.completionDay), t.id});
                update.execute();
            } else {
                if (!plan.keepIds) {
                    t.id = ++nextId;
                    if (!t.priority) {
                        t.priority = t.id;
                    }
                }
                insert.reset();
                insert.bindAll({t.id, t.category, t.description, storedDate(t.inputDate, t.inputDay),
                                storedDate(t.completionDate, t.completionDay),
                                storedDate(t.deletionDate, t.deletionDay),
                                t.priority ? QVariant(*t.priority) : QVariant()});
                insert.execute();
            }
            if (i < plan.extras.size()) {
                TaskExtras extras = plan.extras.at(i);
                if (existing.at(i)) {
                    // A reminder already shown stays shown when the import brings the same time.
                    const TaskExtras before = LoadTaskExtras(handle, t.id);
                    if (before.remindAt == extras.remindAt) {
                        extras.remindDone = extras.remindDone || before.remindDone;
                    }
                }
                if (existing.at(i) || !extras.IsEmpty()) {
                    SaveTaskExtras(handle, t.id, extras);
                }
            }
        }
        transaction.commit();
    } catch (const SqlError& e) {
        // The transaction was rolled back: the table is as it was.
        throw AppError(e.message().contains(db.path())
                           ? QStringLiteral("Nothing was imported.\n") + e.message()
                           : QStringLiteral("Nothing was imported: %1 (%2)").arg(e.message(), db.path()));
    } catch (const AppError& e) {
        // Side-table fields the table refuses; the checks of the ids above say this themselves.
        if (e.message().startsWith(QStringLiteral("Nothing was imported"))) {
            throw;
        }
        throw AppError(QStringLiteral("Nothing was imported: ") + e.message());
    }
    db.readHighestId();
    result.added = int(plan.tasks.size()) - result.updated;
    QStringList seen;
    for (const TaskRecord& t : plan.tasks) {
        if (!categories.find(t.category) && !seen.contains(t.category, Qt::CaseInsensitive)) {
            seen.append(t.category);
            result.newCategories.append(t.category);
            categories.findOrAdd(t.category);
        }
    }
    if (!result.newCategories.isEmpty()) {
        try {
            categories.save();
        } catch (const AppError& e) {
            result.categoriesProblem = e.message();
        }
    }
    return result;
}

QStringList CsvHeaderNames()
{
    return {QStringLiteral("category: Category, Project, List"),
            QStringLiteral("description: Description, Task, Title, Name, Subject, Summary"),
            QStringLiteral("entry date: input_date, Created, Entered, Date"),
            QStringLiteral("completion date: completion_date, Done, Completed, Completion date"),
            QStringLiteral("priority: Priority")};
}

QByteArray ExportICalendar(TaskDatabase& db, const QList<TaskRecord>& tasks, const QDateTime& now, QStringList* leftOut)
{
    sqlite3* handle = db.db().handle();
    std::unordered_map<int, TaskExtras> extras = LoadAllTaskExtras(handle);
    // Every task leaves with a uid, kept here, so that importing the file again updates it.
    QList<int> missing;
    for (const TaskRecord& t : tasks) {
        if (extras[t.id].uid.isEmpty()) {
            missing << t.id;
        }
    }
    if (!missing.isEmpty()) {
        try {
            SqlTransaction transaction(db.db());
            for (const int id : missing) {
                TaskExtras& e = extras[id];
                e.uid = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@rizoz");
                SaveTaskExtras(handle, id, e);
            }
            transaction.commit();
        } catch (const AppError&) {
            // A database that cannot be written (read only): the file is written all the same; its
            // tasks are then added again, not updated, by a later import.
        }
    }
    QList<CalendarTask> calendar;
    calendar.reserve(tasks.size());
    for (const TaskRecord& t : tasks) {
        const TaskExtras& e = extras[t.id];
        CalendarTask c;
        c.uid = e.uid;
        c.summary = t.description;
        c.notes = e.annotations;
        c.category = t.category;
        c.created = t.inputDate;
        c.completed = t.completionDate;
        if (e.due) {
            c.due = FromDayNumber(*e.due);
            c.dueAllDay = e.dueAllDay;
        }
        if (e.remindAt) {
            c.remind = FromDayNumber(*e.remindAt);
        }
        c.repeat = e.repeat;
        c.priority = e.priority == u"H" ? 1 : e.priority == u"M" ? 5 : e.priority == u"L" ? 9 : 0;
        calendar << c;
    }
    return WriteCalendar(calendar, now, leftOut);
}
