/*
 * Turns the table's own TSV export and headed CSV files into an ImportPlan, and writes tasks out
 * as CSV. parseTsv reads one task per line, keeps the file's ids (keepIds) and rejects duplicate
 * ids, unreadable dates or priorities and overlong texts. parseCsv splits the text with splitCsv,
 * maps header names to its five known fields through csvColumnOf, and passes each built row
 * through addRow's checkRow. A bad row becomes a problem with its line and is skipped. A quoted
 * field that never ends, an empty file or a header without a description column stops the CSV read
 * with no tasks.
 */
#include "common/dates.h"
#include "common/textfiles.h"
#include "tasktransfer.h"
#include "tasktransferformats.h"

#include <QCoreApplication>
#include <QSet>

// The table's own TSV export and CSV files with a header row: reading and writing.
using namespace transfer;

namespace {
// The fields a CSV import knows, in the order columnOf and value() index them: 0 category, 1
// description, 2 input date, 3 completion date, 4 priority.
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
    // One list per entry of csvColumns, in the same order, all lower case because the header is
    // case-folded before comparing; priority has no aliases, so only "priority" names it.
    static const QList<QStringList> aliases{
        {QStringLiteral("project"), QStringLiteral("list")},
        {QStringLiteral("task"), QStringLiteral("title"), QStringLiteral("name"), QStringLiteral("subject"),
         QStringLiteral("summary")},
        {QStringLiteral("created"), QStringLiteral("entered"), QStringLiteral("date")},
        {QStringLiteral("done"), QStringLiteral("completed"), QStringLiteral("completion date")},
        {}};
    // For example the header " Title " becomes "title" and matches column 1, description.
    const QString name = header.trimmed().toCaseFolded();
    for (qsizetype column = 0; column < csvColumns().size(); ++column) {
        if (name == csvColumns().at(column) || aliases.at(column).contains(name)) {
            return column;
        }
    }
    return -1;
}

// A date of the table's export: the zero date (1899-12-30 00:00:00) stands for none; a later time
// on that day is a date.
std::optional<ExportDate> parseExportDate(const QString& text)
{
    // A blank field reads as no date; nullopt comes back only when parseDateOrDay cannot read the
    // text, which the caller reports as a bad date.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return ExportDate{};
    }
    std::optional<ExportDate> read = parseDateOrDay(trimmed);
    // Only the exact zero time reads as none; a later time on that day stays a date.
    if (read && read->time.isValid() && read->time == ZeroDate()) {
        return ExportDate{};
    }
    return read;
}

void addRow(ImportPlan& plan, TaskRecord task, qint64 line)
{
    // An empty reason means the row is kept; otherwise only the problem, with the record's
    // starting line, is recorded.
    const QString reason = checkRow(task);
    if (reason.isEmpty()) {
        plan.tasks.append(task);
    } else {
        plan.problems.append({line, reason});
    }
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
    // line counts every line break, including those inside quoted fields, so each record carries
    // the line it started on, not the one it ended on.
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
                // Inside quotes a doubled quote is one literal quote; a single one closes the
                // quoted part, and any text after it is appended to the same field unquoted.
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
        // A quote opens quoting only at the start of a field; fieldWasQuoted keeps a quote after a
        // closed empty quoted field ("") from opening it again, and ab"c keeps its quote as text.
        if (c == u'"' && field.isEmpty() && !fieldWasQuoted) {
            quoted = true;
            fieldWasQuoted = true;
        } else if (c == u',') {
            current.fields.append(field);
            field.clear();
            fieldWasQuoted = false;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF counts as one line break; a lone CR or LF also ends the record.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                ++i;
            }
            ++line;
            endRecord(line);
        } else {
            field += c;
        }
    }
    // The records read so far are still returned, but parseCsv drops them once error is set.
    if (quoted) {
        error = QCoreApplication::translate("TaskTransfer", "a quoted field that starts on line %1 never ends")
                    .arg(current.line);
    }
    // Ends a last record that has no final line break.
    if (!field.isEmpty() || !current.fields.isEmpty()) {
        endRecord(line);
    }
    return records;
}

QString csvField(const QString& text)
{
    // Fields without comma, quote, CR or LF are written as they are; others are quoted with quotes
    // doubled, so a"b becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
} // namespace

namespace transfer {
// The table's own export: id, category, description, input, completion and deletion date, priority.
ImportPlan parseTsv(const QByteArray& bytes)
{
    ImportPlan plan;
    // The file's ids are kept, so ApplyImport refuses the whole import when any of them is already
    // taken instead of renumbering.
    plan.keepIds = true;
    const QStringList lines = DecodeLines(bytes);
    QSet<int> ids;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qint64 lineNo = i + 1;
        if (lines.at(i).isEmpty()) {
            continue;
        }
        const QStringList f = lines.at(i).split(u'\t');
        // Tabs, line breaks and backslashes inside texts are escaped by EscapeTsvField, so any
        // other field count means a broken line.
        if (f.size() != 7) {
            plan.problems.append(
                {lineNo, QCoreApplication::translate("TaskTransfer", "%1 fields instead of 7").arg(f.size())});
            continue;
        }
        TaskRecord task;
        bool ok = false;
        task.id = f.at(0).trimmed().toInt(&ok);
        if (!ok || task.id < TaskDatabase::kMinTaskId || task.id > TaskDatabase::kMaxTaskId) {
            plan.problems.append(
                {lineNo, QCoreApplication::translate("TaskTransfer", "the id \"%1\" is not a number the table can hold")
                             .arg(f.at(0))});
            continue;
        }
        // The first line with an id wins; the id is recorded only after every check passes, so a
        // rejected line never blocks a later line with the same id.
        if (ids.contains(task.id)) {
            plan.problems.append(
                {lineNo, QCoreApplication::translate("TaskTransfer", "the id %1 appears twice").arg(task.id)});
            continue;
        }
        task.category = UnescapeTsvField(f.at(1));
        task.description = UnescapeTsvField(f.at(2));
        const auto input = parseExportDate(f.at(3));
        const auto completion = parseExportDate(f.at(4));
        const auto deletion = parseExportDate(f.at(5));
        // Blank fields and the zero date already read as no date here; only unreadable text fails.
        if (!input || !completion || !deletion) {
            plan.problems.append(
                {lineNo, QCoreApplication::translate("TaskTransfer", "a date is not \"yyyy-MM-dd hh:mm:ss\"")});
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
            plan.problems.append(
                {lineNo,
                 QCoreApplication::translate("TaskTransfer", "the priority \"%1\" is not a number").arg(f.at(6))});
            continue;
        }
        // The export keeps the table's own spelling: only the lengths are checked.
        if (task.category.size() > TaskDatabase::kMaxCategoryLength ||
            task.description.size() > TaskDatabase::kMaxDescriptionLength) {
            plan.problems.append(
                {lineNo, QCoreApplication::translate("TaskTransfer", "a text is longer than the table holds")});
            continue;
        }
        ids.insert(task.id);
        plan.tasks.append(task);
    }
    return plan;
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
        plan.problems.append({1, QCoreApplication::translate("TaskTransfer", "the file has no header row")});
        return plan;
    }
    QList<int> columnOf(csvColumns().size(), -1);
    const QStringList& header = records.first().fields;
    for (qsizetype c = 0; c < header.size(); ++c) {
        const qsizetype known = csvColumnOf(header.at(c));
        // The first column naming a field wins; a later column naming it again and any unknown
        // header go to ignoredColumns.
        if (known >= 0 && columnOf[known] < 0) {
            columnOf[known] = int(c);
        } else {
            plan.ignoredColumns.append(header.at(c));
        }
    }
    // Description is the only required column; any other missing column reads as empty text for
    // each row.
    if (columnOf[1] < 0) {
        plan.problems.append({records.first().line, QCoreApplication::translate(
                                                        "TaskTransfer", "the header row has no description column (%1)")
                                                        .arg(CsvHeaderNames().at(1))});
        return plan;
    }
    // An absent column, or a field past the record's end, gives empty text.
    auto value = [&](const CsvRecord& r, int known) {
        const int c = columnOf[known];
        return c >= 0 && c < r.fields.size() ? r.fields.at(c) : QString();
    };
    for (qsizetype i = 1; i < records.size(); ++i) {
        const CsvRecord& r = records.at(i);
        // A record whose field count differs from the header's is reported, not padded.
        if (r.fields.size() != header.size()) {
            plan.problems.append(
                {r.line, QCoreApplication::translate("TaskTransfer", "%1 fields where the header has %2")
                             .arg(r.fields.size())
                             .arg(header.size())});
            continue;
        }
        TaskRecord task;
        task.category = value(r, 0);
        task.description = value(r, 1);
        const QString input = value(r, 2).trimmed();
        const QString completion = value(r, 3).trimmed();
        // A blank entry date means the task was entered now; a blank completion date means it is
        // not completed.
        const std::optional<ExportDate> inputRead = input.isEmpty() ? ExportDate{now, {}} : parseDateOrDay(input);
        const std::optional<ExportDate> completionRead =
            completion.isEmpty() ? ExportDate{} : parseDateOrDay(completion);
        if (!inputRead || !completionRead) {
            plan.problems.append(
                {r.line, QCoreApplication::translate("TaskTransfer", "a date is not \"yyyy-MM-dd hh:mm:ss\"")});
            continue;
        }
        task.inputDate = inputRead->time;
        task.inputDay = inputRead->day;
        task.completionDate = completionRead->time;
        task.completionDay = completionRead->day;
        const QString priority = value(r, 4).trimmed();
        // A blank priority leaves the task without one.
        if (!priority.isEmpty()) {
            bool ok = false;
            const int p = priority.toInt(&ok);
            if (!ok) {
                plan.problems.append(
                    {r.line,
                     QCoreApplication::translate("TaskTransfer", "the priority \"%1\" is not a number").arg(priority)});
                continue;
            }
            task.priority = p;
        }
        addRow(plan, task, r.line);
    }
    return plan;
}
} // namespace transfer

// The backslash itself is escaped, so unescaping is unambiguous: a literal backslash followed by t
// is written as three characters and reads back as the same two.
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
        // A backslash at the very end has nothing to escape and is kept as it is.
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
    // On reading this back, csvColumnOf knows category, description, input_date, completion_date
    // and priority; id and deletion_date are not among its names, so they land in ignoredColumns
    // and the tasks get new ids.
    QString text = QStringLiteral("id,category,description,input_date,completion_date,deletion_date,priority\r\n");
    for (const TaskRecord& t : tasks) {
        text += QString::number(t.id) + u',' + csvField(t.category) + u',' + csvField(t.description) + u',' +
                exportDateText(t.inputDate, t.inputDay) + u',' + exportDateText(t.completionDate, t.completionDay) +
                u',' + exportDateText(t.deletionDate, t.deletionDay) + u',' +
                (t.priority ? QString::number(*t.priority) : QString()) + QStringLiteral("\r\n");
    }
    // UTF-8 with CR LF record ends, as the header line shows.
    return text.toUtf8();
}

// Same order as csvColumns; parseCsv quotes entry 1 when the description column is missing.
QStringList CsvHeaderNames()
{
    return {
        QCoreApplication::translate("TaskTransfer", "category: Category, Project, List"),
        QCoreApplication::translate("TaskTransfer", "description: Description, Task, Title, Name, Subject, Summary"),
        QCoreApplication::translate("TaskTransfer", "entry date: input_date, Created, Entered, Date"),
        QCoreApplication::translate("TaskTransfer",
                                    "completion date: completion_date, Done, Completed, Completion date"),
        QCoreApplication::translate("TaskTransfer", "priority: Priority")};
}
