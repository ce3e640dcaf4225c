/*
 * Reads a Taskwarrior JSON export into an import plan, and writes the table's tasks as a JSON
 * array. forEachTaskwarriorObject cuts the bytes into one text per object, reading them as an
 * array and, after a break, line by line. It passes each object to parseTaskwarrior's take lambda,
 * which serves both object kinds through the textOf and arrayOf overloads. take builds a
 * TaskRecord with its TaskExtras using parseTaskwarriorDate and taskwarriorRecurrence, then either
 * appends both in step or records a problem. Once every object is read, each recurring parent's
 * occurrences are reduced to one holder of the rule, and the counters become notes.
 */
#include "common/dates.h"
#include "datephrases.h"
#include "jsonflatobject.h"
#include "repeatrule.h"
#include "tasktransfer.h"
#include "tasktransferformats.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cstring>

// JSON: the table's own export and Taskwarrior's export (read).
using namespace transfer;

namespace {
// Taskwarrior's dates: "20240131T120000Z" in UTC.
std::optional<QDateTime> parseTaskwarriorDate(const QString& text)
{
    // Empty text means the date is absent and returns an invalid QDateTime; nullopt, by contrast,
    // means the text cannot be read.
    if (text.isEmpty()) {
        return QDateTime();
    }
    // Read by hand: the format parser costs more than the rest of an import of 30,000 tasks.
    if (text.size() != 16 || text.at(8) != u'T' || text.at(15) != u'Z') {
        return std::nullopt;
    }
    // Because the T is skipped, digits 0 to 7 hold the date and digits 8 to 13 the time.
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
    // For "20240131T120000Z", number(0, 4) gives 2024, number(4, 2) gives 1, number(6, 2) gives 31
    // and number(8, 2) gives 12.
    auto number = [&](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            n = n * 10 + digits[i];
        }
        return n;
    };
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(8, 2), number(10, 2), number(12, 2));
    // Digits that make no real day or time, such as month 13, 30 February or hour 24, count as
    // unreadable.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // The zone is built once. The result is the same moment in local time, which is what later
    // checks, such as the all-day test, look at.
    static const QTimeZone utc = QTimeZone::utc();
    return QDateTime(date, time, utc).toLocalTime();
}

QString textOf(const QJsonObject& object, QLatin1StringView key)
{
    return object.value(key).toString();
}

QString textOf(const FlatObject& object, QLatin1StringView key)
{
    return object.text(key);
}

QJsonArray arrayOf(const QJsonObject& object, QLatin1StringView key)
{
    return object.value(key).toArray();
}

// An object that FlatObject accepted yields no annotations or tags through this overload, so take
// finds none for it.
QJsonArray arrayOf(const FlatObject&, QLatin1StringView)
{
    return {}; // it holds none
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
    // line is the 1-based line of p[i], kept in step by counting each newline passed; both
    // callbacks receive it.
    qint64 line = 1;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Between array elements, commas are skipped like blanks, so doubled or trailing commas need
    // no extra handling.
    const auto skipBlanks = [&](bool commas) {
        for (; i < n && (isBlank(p[i]) || (commas && p[i] == ',')); ++i) {
            line += p[i] == '\n' ? 1 : 0;
        }
    };
    // fromRawData reads the bytes in place. Well-formed JSON that is not an object, such as a bare
    // number, is reported as MissingObject.
    const auto parse = [](const char* data, qsizetype size, QJsonParseError& error) {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(data, size), &error);
        if (error.error == QJsonParseError::NoError && !doc.isObject()) {
            error.error = QJsonParseError::MissingObject;
        }
        return doc.object();
    };
    FlatObject flat;
    // Where line-by-line reading starts: the line after the given one.
    qsizetype lineStart = -1;
    // If no newline follows from, lineStart becomes n, so nothing is left for line-by-line
    // reading.
    const auto nextLine = [&](qsizetype from, qint64 fromLine) {
        const auto* lf = static_cast<const char*>(memchr(p + from, '\n', size_t(n - from)));
        lineStart = lf ? lf - p + 1 : n;
        line = fromLine + 1;
    };

    skipBlanks(false);
    // Only text whose first non-blank character is [ is read as an array; anything else goes
    // straight to line-by-line reading.
    if (i < n && p[i] == '[') {
        ++i;
        while (lineStart < 0) {
            skipBlanks(true);
            if (i >= n) {
                return; // the closing bracket is missing: every task before it was read
            }
            // Only blanks may follow the closing bracket. Anything else is reported, and reading
            // continues line by line from the next line.
            if (p[i] == ']') {
                ++i;
                skipBlanks(false);
                if (i < n) {
                    problem(line, QCoreApplication::translate("TaskTransfer", "not a task in JSON"));
                    nextLine(i, line);
                }
                break;
            }
            // An element that is not an object ends array reading at this point.
            if (p[i] != '{') {
                problem(line, QCoreApplication::translate("TaskTransfer", "not a task in JSON"));
                nextLine(i, line);
                break;
            }
            // The end of the object: braces and brackets counted outside strings.
            const qsizetype start = i;
            const qint64 startLine = line;
            // Braces and brackets share one depth and are not matched by kind. For {"tags":["a"]}
            // the depth goes 1, 2, 1, 0, and i stops just past the final brace. Text that never
            // gets back to 0 runs to the end of the bytes, and the parse below then fails.
            int depth = 0;
            bool inString = false;
            for (; i < n; ++i) {
                const char c = p[i];
                line += c == '\n' ? 1 : 0;
                if (inString) {
                    // An escape skips the next byte, but never a newline, so the next pass of the
                    // loop still counts that newline.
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
            // FlatObject's reader is tried first. Only when it refuses does the full JSON parser
            // run, giving either the object or the message for the problem.
            if (flat.read(p + start, i - start)) {
                take(flat, startLine);
                continue;
            }
            QJsonParseError error;
            const QJsonObject object = parse(p + start, i - start, error);
            if (error.error != QJsonParseError::NoError) {
                problem(startLine,
                        QCoreApplication::translate("TaskTransfer", "not a task in JSON: %1").arg(error.errorString()));
                // After a broken object, reading continues line by line from the line after the
                // one where the object began.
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
        if (!text.isEmpty() && text != "[" && text != "]" && flat.read(text.constData(), text.size())) {
            take(flat, line);
        } else if (!text.isEmpty() && text != "[" && text != "]") {
            QJsonParseError error;
            const QJsonObject object = parse(text.constData(), text.size(), error);
            if (error.error == QJsonParseError::NoError) {
                take(object, line);
            } else {
                problem(line,
                        QCoreApplication::translate("TaskTransfer", "not a task in JSON: %1").arg(error.errorString()));
            }
        }
        // A last line without a newline gives end == n, which ends the loop.
        i = end + 1;
        ++line;
    }
}

// Taskwarrior's recurrence periods in their common spellings ("weekly", "biweekly", "3d", "2wks",
// "quarterly", "P14D") as a repeat rule; nullopt for anything else.
std::optional<RepeatRule> taskwarriorRecurrence(const QString& text)
{
    // The text is trimmed and lowercased, so "Weekly " and "P14D" match the lowercase table and
    // patterns.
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
    // The ISO form is matched in lowercase, so its units are d, w, m and y.
    static const QRegularExpression period(QStringLiteral("^p(\\d{1,4})([dwmy])$"));
    QRegularExpressionMatch m = counted.match(r);
    if (!m.hasMatch()) {
        m = period.match(r);
    }
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // The count has one to four digits, so it is at most 9999 before a quarter triples it.
    int n = m.captured(1).toInt();
    // The unit is chosen by its first letter: "2wks" gives 2 and w, "6mo" gives 6 and m, and "1q"
    // becomes 3 months. In the ISO form m means months, and y, the only letter left, falls to the
    // year branch.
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
    // The text is always plural: "3d" is parsed as "every 3 days", and "1d" as "every 1 days".
    return RepeatRule::Parse(QStringLiteral("every %1 %2s").arg(n).arg(name));
}
} // namespace

namespace transfer {
ImportPlan parseTaskwarrior(const QByteArray& bytes, const QDateTime& now)
{
    ImportPlan plan;
    // After every object is read, these counters become notes.
    int deleted = 0;
    int templates = 0;
    int badDates = 0;
    int badRules = 0;
    int annotationsKeptApart = 0;
    int tagsKeptApart = 0;
    QSet<QString> uids;
    // Room for thousands of tasks at once, where growing the lists copied every task again and again: an exported
    // task takes a line of well over a hundred bytes (the room is only reserved, not filled).
    const qsizetype expected = std::min<qsizetype>(bytes.size() / 128, 1 << 16);
    plan.tasks.reserve(expected);
    plan.extras.reserve(expected);
    uids.reserve(expected);
    // Occurrences of a recurring task: only the pending one due last keeps the rule, so that
    // completing the others adds no further occurrences.
    QHash<QString, QList<qsizetype>> occurrences;
    // t is a FlatObject or a QJsonObject (textOf, arrayOf); keys are looked up as Latin-1 text, so no string is
    // made for each of the dozen look-ups of 30,000 tasks.
    const auto take = [&](const auto& t, qint64 line) {
        // Deleted tasks and recurring templates are counted and left before any other field is
        // read.
        const QString status = textOf(t, QLatin1StringView("status"));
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
        task.category = textOf(t, QLatin1StringView("project"));
        task.description = textOf(t, QLatin1StringView("description"));
        // The entry date must be present and readable. The end date may be absent, but not
        // unreadable.
        const auto entry = parseTaskwarriorDate(textOf(t, QLatin1StringView("entry")));
        const auto end = parseTaskwarriorDate(textOf(t, QLatin1StringView("end")));
        if (!entry || !entry->isValid() || !end) {
            plan.problems.append(
                {line, QCoreApplication::translate("TaskTransfer", "the entry or end date cannot be read")});
            return;
        }
        task.inputDate = *entry;
        if (status == u"completed") {
            // A completed task without an end date is completed at its entry date. For any other
            // status, the end date is ignored.
            task.completionDate = end->isValid() ? *end : *entry;
        }
        // The uuid is trimmed and shortened before the duplicate check, so duplicates are judged
        // on the text that is kept.
        extras.uid = textOf(t, QLatin1StringView("uuid")).trimmed().left(kMaxImportedUidLength);
        if (!extras.uid.isEmpty()) {
            if (uids.contains(extras.uid)) {
                plan.problems.append(
                    {line, QCoreApplication::translate("TaskTransfer", "the uuid %1 appears twice in the file")
                               .arg(extras.uid)});
                return;
            }
        }

        // Dates: the due date; "wait" (hidden until) and "scheduled" (start on) become the reminder.
        bool dateLost = false;
        // An unreadable date, or one extrasDay cannot store, is treated as absent and marks the
        // task as having lost a date. Empty text simply means no date.
        auto date = [&](const char* key) -> QDateTime {
            const QString text = textOf(t, QLatin1StringView(key));
            const auto read = parseTaskwarriorDate(text);
            if (!read || (read->isValid() && !extrasDay(*read))) {
                dateLost = true;
                return {};
            }
            return *read;
        };
        const QDateTime due = date("due");
        if (due.isValid()) {
            // The all-day test below looks at local time, so a due date at UTC midnight counts as
            // all-day only where the local offset is zero.
            extras.due = extrasDay(due);
            // A date given without a time is stored as local midnight.
            extras.dueAllDay = due.time() == QTime(0, 0);
        }
        const QDateTime wait = date("wait");
        const QDateTime scheduled = date("scheduled");
        // wait takes precedence over scheduled. Both are read first, so an unreadable scheduled
        // date counts as lost even when wait is used.
        const QDateTime remind = wait.isValid() ? wait : scheduled;
        if (remind.isValid()) {
            extras.remindAt = extrasDay(remind);
            // A moment already past is not shown again as a missed reminder.
            extras.remindDone = remind <= now || task.completionDate.isValid();
        }
        // A task counts once, however many of its dates were lost.
        badDates += dateLost ? 1 : 0;

        const QString recur = textOf(t, QLatin1StringView("recur"));
        if (!recur.isEmpty()) {
            // A recurrence that taskwarriorRecurrence cannot map leaves the task without a rule
            // and is counted.
            if (const std::optional<RepeatRule> rule = taskwarriorRecurrence(recur)) {
                extras.repeat = rule->text();
            } else {
                ++badRules;
            }
        }
        // The priority is compared in uppercase; any value other than H, M or L is dropped without
        // a note.
        const QString priority = textOf(t, QLatin1StringView("priority")).trimmed().toUpper();
        if (priority == u"H" || priority == u"M" || priority == u"L") {
            extras.priority = priority;
        }

        // Annotations go to the description as " / text" while each fits whole; all of them are kept
        // whole in the task's notes.
        QStringList notes;
        bool keptApart = false;
        // For the description "Call" with annotations "left message" and "again", the description
        // becomes "Call / left message / again" while it fits the limit. Once one annotation does
        // not fit, none after it are added, even shorter ones. Every annotation still gets its own
        // line in the notes.
        for (const QJsonValue& a : arrayOf(t, QLatin1StringView("annotations"))) {
            const QJsonObject annotation = a.toObject();
            const QString text = annotation.value(QLatin1StringView("description")).toString();
            const auto when = parseTaskwarriorDate(annotation.value(QLatin1StringView("entry")).toString());
            // A note line starts with the first 16 characters of DateTimeText for the annotation's
            // entry date, when that date is readable.
            notes << (when && when->isValid() ? DateTimeText(*when).left(16) + u' ' + text : text);
            const QString note = QStringLiteral(" / ") + text;
            if (!keptApart && task.description.size() + note.size() <= TaskDatabase::kMaxDescriptionLength) {
                task.description += note;
            } else {
                keptApart = true;
            }
        }
        annotationsKeptApart += keptApart ? 1 : 0;
        // Tags as "#tag" words at the end of the description, those that do not fit in the notes.
        QStringList tagsApart;
        // simplified and the underscores make one word of a tag, so "home office" becomes
        // #home_office. From the first tag that does not fit, that tag and all later ones go to a
        // single "Tags:" line in the notes.
        for (const QJsonValue& tag : arrayOf(t, QLatin1StringView("tags"))) {
            QString word = tag.toString().simplified();
            word.replace(u' ', u'_');
            if (word.isEmpty()) {
                continue;
            }
            const QString text = QStringLiteral(" #") + word;
            if (tagsApart.isEmpty() && task.description.size() + text.size() <= TaskDatabase::kMaxDescriptionLength) {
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

        // checkRow sees the description with the annotations and tags already added.
        const QString reason = checkRow(task);
        if (!reason.isEmpty()) {
            plan.problems.append({line, reason});
            return;
        }
        if (!extras.uid.isEmpty()) {
            uids.insert(extras.uid);
        }
        // Only occurrences that carry a rule are grouped by parent. The index stored is the place
        // the row takes in plan.tasks on the append below.
        const QString parent = textOf(t, QLatin1StringView("parent"));
        if (!parent.isEmpty() && !extras.repeat.isEmpty()) {
            occurrences[parent].append(plan.tasks.size());
        }
        plan.tasks.append(task);
        plan.extras.append(extras);
    };
    // Text that is not a task object becomes a problem at its line.
    forEachTaskwarriorObject(bytes, take, [&plan](qint64 line, const QString& reason) {
        plan.problems.append({line, reason});
    });

    // For each parent, the pending row with the latest due date keeps the rule. A row without a
    // due date counts as day 0, and on equal days the later row wins. With pending rows due on
    // days 10 and 12 and a completed one due on 14, the row due on 12 keeps the rule. If no row is
    // pending, every occurrence loses it.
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

    // Deleted tasks and templates are skipped rather than treated as problems, and each kind gets
    // its own sentence.
    plan.skipped = deleted + templates;
    if (deleted > 0) {
        plan.skippedKinds << countOf(
            deleted, QT_TRANSLATE_N_NOOP("TaskTransfer", "%n deleted task skipped (deleted in Taskwarrior)"),
            QT_TRANSLATE_N_NOOP("TaskTransfer", "%n deleted tasks skipped (deleted in Taskwarrior)"));
    }
    if (templates > 0) {
        plan.skippedKinds << countOf(
            templates,
            QT_TRANSLATE_N_NOOP("TaskTransfer", "%n recurring template skipped (the pattern Taskwarrior makes "
                                                "occurrences from; its pending occurrence carries the repeat rule)"),
            QT_TRANSLATE_N_NOOP("TaskTransfer", "%n recurring templates skipped (the patterns Taskwarrior makes "
                                                "occurrences from; their pending occurrences carry the repeat rule)"));
    }
    if (badDates > 0) {
        plan.notes << countOf(
                          badDates,
                          QT_TRANSLATE_N_NOOP("TaskTransfer",
                                              "%n task has a due, wait or scheduled date that cannot be read or lies "
                                              "outside the years %1 to %2; imported without it"),
                          QT_TRANSLATE_N_NOOP("TaskTransfer",
                                              "%n tasks have a due, wait or scheduled date that cannot be read or lies "
                                              "outside the years %1 to %2; imported without it"))
                          .arg(kFirstWhenYear)
                          .arg(kLastWhenYear);
    }
    if (badRules > 0) {
        plan.notes << countOf(
            badRules,
            QT_TRANSLATE_N_NOOP("TaskTransfer",
                                "%n task has a recurrence this program cannot repeat by; imported without it"),
            QT_TRANSLATE_N_NOOP("TaskTransfer",
                                "%n tasks have a recurrence this program cannot repeat by; imported without it"));
    }
    if (annotationsKeptApart > 0) {
        plan.notes << countOf(
            annotationsKeptApart,
            QT_TRANSLATE_N_NOOP("TaskTransfer", "%n task has annotations too long for the description; they are kept "
                                                "whole in the task's notes"),
            QT_TRANSLATE_N_NOOP("TaskTransfer", "%n tasks have annotations too long for the description; they are kept "
                                                "whole in the task's notes"));
    }
    if (tagsKeptApart > 0) {
        plan.notes << countOf(
            tagsKeptApart,
            QT_TRANSLATE_N_NOOP("TaskTransfer",
                                "%n task has tags too long for the description; they are kept in the task's notes"),
            QT_TRANSLATE_N_NOOP("TaskTransfer",
                                "%n tasks have tags too long for the description; they are kept in the task's notes"));
    }
    return plan;
}
} // namespace transfer

// Each task becomes one object with the same seven keys; an absent date or priority is written as
// JSON null rather than left out.
QByteArray TasksToJson(const QList<TaskRecord>& tasks)
{
    QJsonArray array;
    // exportDateText gives empty text for no date, and that becomes null; otherwise its text is
    // written as it comes.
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
