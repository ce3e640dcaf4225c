#include "vtodo.h"

#include "tasks/categories.h"
#include "tasks/icalendar.h"
#include "tasks/repeatrule.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QTimeZone>

namespace {
// Priorities are 16-bit; the sort order counts down from here so that the top of the list comes first.
constexpr qint64 kSortOrderBase = 32768;

QString jsonDate(const QDateTime& t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODate) : QString();
}

QDateTime dateOfJson(const QJsonValue& v)
{
    const QString s = v.toString();
    return s.isEmpty() ? QDateTime() : ToFieldTime(QDateTime::fromString(s, Qt::ISODate));
}

// The rule as RRULE text: as the server wrote it, byte for byte; the words of an older record as the rule
// they name.
QString canonicalRepeat(const QString& text)
{
    return RecurrenceOf(text);
}

// ---- content lines (RFC 5545 section 3.1)

struct ContentLine
{
    QByteArray raw;     // the physical lines as they came, line endings included
    QByteArray logical; // unfolded, without the line ending
    QByteArray name;    // upper case
    qsizetype offset = 0;
    QByteArray component; // for a BEGIN or END line, the component it names

    bool isBegin() const { return name == "BEGIN"; }
    bool isEnd() const { return name == "END"; }
    bool hasValue() const { return logical.contains(':'); }

    QByteArray value() const
    {
        bool quoted = false;
        for (qsizetype i = 0; i < logical.size(); ++i) {
            const char c = logical.at(i);
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ':' && !quoted) {
                return logical.mid(i + 1);
            }
        }
        return {};
    }
};

QList<ContentLine> splitLines(const QByteArray& text)
{
    QList<ContentLine> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        end = end < 0 ? text.size() : end + 1;
        const QByteArray physical = text.mid(pos, end - pos);
        pos = end;
        // One line ending (LF or CR LF) as the calendar reader takes it: a CR more is part of the line.
        QByteArray content = physical;
        if (content.endsWith('\n')) {
            content.chop(1);
        }
        if (content.endsWith('\r')) {
            content.chop(1);
        }
        if (!lines.isEmpty() && (physical.startsWith(' ') || physical.startsWith('\t'))) {
            lines.last().raw += physical;
            lines.last().logical += content.mid(1);
            continue;
        }
        ContentLine line;
        line.raw = physical;
        line.logical = content;
        line.offset = pos - physical.size();
        lines.append(line);
    }
    // Named once unfolded: a name may go on in the next physical line.
    for (ContentLine& line : lines) {
        qsizetype n = 0;
        while (n < line.logical.size() && line.logical.at(n) != ';' && line.logical.at(n) != ':') {
            ++n;
        }
        line.name = line.logical.left(std::min<qsizetype>(n, 64)).trimmed().toUpper();
        if (line.isBegin() || line.isEnd()) {
            line.component = ComponentNesting::name(line.logical);
        }
    }
    return lines;
}

// The components of a text as every reader here sees them (ComponentNesting), and the task in it:
// the first VTODO standing on its own or directly in a calendar standing on its own, which is where
// the calendar reader looks for tasks.
struct Structure
{
    QList<ContentLine> lines;
    // For each line, the component it is in: the index of the BEGIN line of the innermost component
    // open before it (-1 outside all).
    QList<int> parent;
    // For each END line, the components it closes, innermost first; none for a stray END.
    QHash<int, QList<int>> closes;
    // The components still open at the end of the text, innermost first.
    QList<int> openAtEnd;
    int task = -1;     // the BEGIN line of the task
    int taskEnd = -1;  // the line that closes it; -1 when the text ends first
    int todoCount = 0; // the VTODOs where tasks are looked for
    bool wellFormed = true;

    explicit Structure(const QByteArray& text) : lines(splitLines(text))
    {
        ComponentNesting nesting;
        QList<int> open;
        parent.reserve(lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            const ContentLine& line = lines.at(i);
            parent.append(open.isEmpty() ? -1 : open.last());
            if (line.isBegin()) {
                const bool taskPlace =
                    open.isEmpty() || (open.size() == 1 && lines.at(open.first()).component == "VCALENDAR");
                if (taskPlace && line.component == "VTODO" && ++todoCount == 1) {
                    task = i;
                }
                nesting.begin(line.component);
                open.append(i);
            } else if (line.isEnd()) {
                const int n = nesting.closes(line.component);
                wellFormed = wellFormed && n == 1;
                QList<int>& closed = closes[i];
                for (int k = 0; k < n; ++k) {
                    closed.append(open.takeLast());
                    nesting.closeInnermost();
                    if (closed.last() == task) {
                        taskEnd = i;
                    }
                }
            }
        }
        openAtEnd = QList<int>(open.rbegin(), open.rend());
        wellFormed = wellFormed && open.isEmpty();
    }

    const QByteArray& componentName(int begin) const { return lines.at(begin).component; }
};

// Folds a logical line at 75 octets without cutting a UTF-8 sequence (bytes that are no UTF-8 are cut
// anywhere).
QByteArray fold(const QByteArray& logical, const QByteArray& eol)
{
    QByteArray out;
    qsizetype pos = 0;
    qsizetype limit = 75;
    while (logical.size() - pos > limit) {
        qsizetype cut = pos + limit;
        while (cut > pos && (static_cast<unsigned char>(logical.at(cut)) & 0xC0) == 0x80) {
            --cut;
        }
        if (cut == pos) {
            cut = pos + limit; // no UTF-8 there to keep whole
        }
        out += logical.mid(pos, cut - pos) + eol + ' ';
        pos = cut;
        limit = 74;
    }
    return out + logical.mid(pos) + eol;
}

QByteArray escapeText(const QString& s)
{
    QByteArray out;
    for (const char c : s.toUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case ';':
            out += "\\;";
            break;
        case ',':
            out += "\\,";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescapeText(const QByteArray& value)
{
    QByteArray out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        char c = value.at(i);
        if (c == '\\' && i + 1 < value.size()) {
            c = value.at(++i);
            out += (c == 'n' || c == 'N') ? '\n' : c;
        } else {
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

// The values of a list property (CATEGORIES), split at the commas that are no part of a value.
QList<QByteArray> splitList(const QByteArray& value)
{
    QList<QByteArray> parts{QByteArray()};
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == '\\' && i + 1 < value.size()) {
            parts.last() += c;
            parts.last() += value.at(++i);
        } else if (c == ',') {
            parts.append(QByteArray());
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

QByteArray utcStamp(const QDateTime& t)
{
    return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

bool isGeneral(const QString& category)
{
    return category.isEmpty() || category.compare(kGeneralCategory, Qt::CaseInsensitive) == 0;
}

// The lines of the fields in the mask, unfolded; CATEGORIES and VALARM are made by the callers.
QList<QByteArray> ownedLines(const SyncFields& f, int mask)
{
    QList<QByteArray> lines;
    if (mask & SyncFields::Description) {
        lines << "SUMMARY:" + escapeText(f.description);
    }
    if ((mask & SyncFields::Created) && f.created.isValid()) {
        lines << "CREATED:" + utcStamp(f.created);
    }
    if (mask & SyncFields::Completed) {
        if (f.completed.isValid()) {
            lines << "COMPLETED:" + utcStamp(f.completed) << "STATUS:COMPLETED"
                  << "PERCENT-COMPLETE:100";
        } else {
            lines << "STATUS:NEEDS-ACTION";
        }
    }
    if ((mask & SyncFields::SortOrder) && f.sortOrder) {
        lines << "X-APPLE-SORT-ORDER:" + QByteArray::number(SortOrderOfPriority(*f.sortOrder));
    }
    if ((mask & SyncFields::Due) && f.due.isValid()) {
        lines << (f.dueAllDay ? QByteArray("DUE;VALUE=DATE:") + f.due.date().toString(u"yyyyMMdd").toLatin1()
                              : QByteArray("DUE:") + utcStamp(f.due));
    }
    if (mask & SyncFields::Repeat) {
        const QString rule = RecurrenceOf(f.repeat, f.due.date());
        if (!rule.isEmpty() && IsStorableRule(rule)) {
            lines << "RRULE:" + rule.toUtf8();
        }
    }
    return lines;
}

QList<QByteArray> alarmLines(const SyncFields& f)
{
    if (!f.remind.isValid()) {
        return {};
    }
    return {"BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:Reminder", "TRIGGER;VALUE=DATE-TIME:" + utcStamp(f.remind),
            "END:VALARM"};
}

// The property names a rewrite of the mask replaces.
bool replaces(const QByteArray& name, int mask)
{
    if (name == "LAST-MODIFIED" || name == "DTSTAMP") {
        return true;
    }
    if (mask & SyncFields::Description) {
        if (name == "SUMMARY") {
            return true;
        }
    }
    if ((mask & SyncFields::Created) && name == "CREATED") {
        return true;
    }
    if ((mask & SyncFields::Completed) && (name == "COMPLETED" || name == "STATUS")) {
        return true;
    }
    if ((mask & SyncFields::SortOrder) && name == "X-APPLE-SORT-ORDER") {
        return true;
    }
    if ((mask & SyncFields::Due) && name == "DUE") {
        return true;
    }
    if ((mask & SyncFields::Repeat) && name == "RRULE") {
        return true;
    }
    return false;
}
} // namespace

int SyncFields::differences(const SyncFields& o) const
{
    int mask = 0;
    if (description != o.description) {
        mask |= Description;
    }
    if (category != o.category) {
        mask |= Category;
    }
    if (created != o.created) {
        mask |= Created;
    }
    if (completed != o.completed) {
        mask |= Completed;
    }
    if (sortOrder && o.sortOrder && *sortOrder != *o.sortOrder) {
        mask |= SortOrder;
    }
    if (due != o.due || (due.isValid() && dueAllDay != o.dueAllDay)) {
        mask |= Due;
    }
    if (remind != o.remind) {
        mask |= Remind;
    }
    if (repeat != o.repeat) {
        mask |= Repeat;
    }
    return mask;
}

void SyncFields::take(const SyncFields& o, int mask)
{
    if (mask & Description) {
        description = o.description;
    }
    if (mask & Category) {
        category = o.category;
    }
    if (mask & Created) {
        created = o.created;
    }
    if (mask & Completed) {
        completed = o.completed;
    }
    if ((mask & SortOrder) && o.sortOrder) {
        sortOrder = o.sortOrder;
    }
    if (mask & Due) {
        due = o.due;
        dueAllDay = o.dueAllDay;
    }
    if (mask & Remind) {
        remind = o.remind;
    }
    if (mask & Repeat) {
        repeat = o.repeat;
    }
}

QJsonObject SyncFields::toJson() const
{
    QJsonObject o;
    o[QStringLiteral("description")] = description;
    o[QStringLiteral("category")] = category;
    o[QStringLiteral("created")] = jsonDate(created);
    o[QStringLiteral("completed")] = jsonDate(completed);
    if (sortOrder) {
        o[QStringLiteral("sort")] = *sortOrder;
    }
    o[QStringLiteral("due")] = jsonDate(due);
    o[QStringLiteral("allDay")] = dueAllDay;
    o[QStringLiteral("remind")] = jsonDate(remind);
    o[QStringLiteral("repeat")] = repeat;
    return o;
}

SyncFields SyncFields::fromJson(const QJsonObject& o)
{
    SyncFields f;
    f.description = o.value(QStringLiteral("description")).toString();
    f.category = o.value(QStringLiteral("category")).toString();
    f.created = dateOfJson(o.value(QStringLiteral("created")));
    f.completed = dateOfJson(o.value(QStringLiteral("completed")));
    if (o.contains(QStringLiteral("sort"))) {
        f.sortOrder = o.value(QStringLiteral("sort")).toInt();
    }
    f.due = dateOfJson(o.value(QStringLiteral("due")));
    f.dueAllDay = o.value(QStringLiteral("allDay")).toBool();
    f.remind = dateOfJson(o.value(QStringLiteral("remind")));
    f.repeat = canonicalRepeat(o.value(QStringLiteral("repeat")).toString());
    return f;
}

QDateTime ToFieldTime(const QDateTime& t)
{
    if (!t.isValid()) {
        return {};
    }
    const QDateTime local = t.toLocalTime();
    return local.addMSecs(-local.time().msec());
}

qint64 SortOrderOfPriority(int priority)
{
    return kSortOrderBase - priority;
}

std::optional<int> PriorityOfSortOrder(qint64 sortOrder)
{
    const qint64 priority = kSortOrderBase - sortOrder;
    if (priority < TaskDatabase::kMinPriority || priority > TaskDatabase::kMaxPriority) {
        return std::nullopt;
    }
    return static_cast<int>(priority);
}

TodoPlace FindTodo(const QByteArray& ics)
{
    const Structure s(ics);
    TodoPlace place;
    place.wellFormed = s.wellFormed;
    if (s.task >= 0) {
        place.begin = s.lines.at(s.task).offset;
        if (s.taskEnd < 0) {
            place.end = ics.size();
        } else {
            // Its own END belongs to it; an END of an outer component that closed it does not.
            const ContentLine& closing = s.lines.at(s.taskEnd);
            place.end =
                s.closes.value(s.taskEnd).last() == s.task ? closing.offset + closing.raw.size() : closing.offset;
        }
    }
    return place;
}

ParsedTodo ParseTodo(const QByteArray& ics)
{
    ParsedTodo parsed;
    const Structure s(ics);
    parsed.todoCount = s.todoCount;
    // The calendar reader gets the text without the VTODOs other than the task: a resource of thousands
    // of them is read as fast as one. Each is left out whole, as far as the line that closes it; that
    // line stays when it closes an outer component too.
    QByteArray first;
    first.reserve(ics.size());
    int leftOut = -1; // the VTODO being left out
    for (int i = 0; i < s.lines.size(); ++i) {
        const ContentLine& line = s.lines.at(i);
        if (leftOut >= 0) {
            const QList<int> closed = s.closes.value(i);
            if (!closed.contains(leftOut)) {
                continue;
            }
            const bool own = closed.last() == leftOut;
            leftOut = -1;
            if (own) {
                continue;
            }
        } else if (line.isBegin() && line.component == "VTODO" && i != s.task) {
            leftOut = i;
            continue;
        }
        first += line.raw;
    }
    const CalendarRead read = ReadCalendar(first);
    if (read.tasks.isEmpty() || s.task < 0) {
        parsed.problem = read.cancelled > 0        ? QStringLiteral("the task was cancelled")
                         : read.problems.isEmpty() ? QStringLiteral("it holds no task")
                                                   : read.problems.join(u' ');
        return parsed;
    }
    if (s.taskEnd < 0) {
        parsed.problem = QStringLiteral("the task is cut short");
        return parsed;
    }
    parsed.warnings = read.problems;
    if (parsed.todoCount > 1) {
        parsed.warnings << QStringLiteral("it holds %1 tasks; only the first is synced").arg(parsed.todoCount);
    }
    const CalendarTask& t = read.tasks.first();
    parsed.uid = t.uid;
    SyncFields& f = parsed.fields;
    // The summary is read here rather than by the calendar reader, which puts line breaks into one line.
    for (int i = s.task + 1; i < s.taskEnd; ++i) {
        const ContentLine& line = s.lines.at(i);
        if (s.parent.at(i) != s.task || line.isBegin() || line.isEnd() || !line.hasValue()) {
            continue;
        }
        if (line.name == "SUMMARY" && f.description.isEmpty()) {
            f.description = unescapeText(line.value()).remove(u'\r');
        } else if (line.name == "LAST-MODIFIED" || (line.name == "DTSTAMP" && !parsed.changed.isValid())) {
            const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(line.value().trimmed()),
                                                          QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
            if (stamp.isValid()) {
                parsed.changed = QDateTime(stamp.date(), stamp.time(), QTimeZone::utc());
            }
        } else if (line.name == "X-APPLE-SORT-ORDER") {
            bool ok = false;
            const qint64 order = line.value().trimmed().toLongLong(&ok);
            if (ok) {
                f.sortOrder = PriorityOfSortOrder(order);
            }
        }
    }
    // Plain text: line breaks and tabs stay, other control characters go.
    f.description.removeIf(
        [](QChar c) { return (c.unicode() < 0x20 && c != u'\n' && c != u'\t') || c.unicode() == 0x7f; });
    f.description = f.description.trimmed();
    if (f.description.size() > TaskDatabase::kMaxDescriptionLength) {
        parsed.warnings << QStringLiteral("the summary is longer than %1 characters; it was cut")
                               .arg(TaskDatabase::kMaxDescriptionLength);
        f.description.truncate(TaskDatabase::kMaxDescriptionLength);
        // Cut as it reads back: no half of a surrogate pair at the end, no space the next read trims.
        if (f.description.back().isHighSurrogate()) {
            f.description.chop(1);
        }
        f.description = f.description.trimmed();
    }
    f.category = CleanCategoryName(t.category.trimmed()).left(TaskDatabase::kMaxCategoryLength).trimmed();
    if (isGeneral(f.category)) {
        f.category = kGeneralCategory;
    }
    f.created = ToFieldTime(t.created);
    f.completed = ToFieldTime(t.completed);
    f.due = ToFieldTime(t.due);
    f.dueAllDay = t.due.isValid() && t.dueAllDay;
    f.remind = ToFieldTime(t.remind);
    f.repeat = canonicalRepeat(t.repeat);
    return parsed;
}

QByteArray NewTodo(const QString& uid, const SyncFields& f, const QDateTime& now)
{
    const QByteArray eol = "\r\n";
    QList<QByteArray> lines{"BEGIN:VCALENDAR",
                            "VERSION:2.0",
                            "PRODID:-//Tovana Software//Rizoz Manager//EN",
                            "BEGIN:VTODO",
                            "UID:" + escapeText(uid),
                            "DTSTAMP:" + utcStamp(now),
                            "LAST-MODIFIED:" + utcStamp(now)};
    lines << ownedLines(f, SyncFields::kAll);
    if (!isGeneral(f.category)) {
        lines << "CATEGORIES:" + escapeText(f.category);
    }
    lines << alarmLines(f) << "END:VTODO"
          << "END:VCALENDAR";
    QByteArray out;
    for (const QByteArray& line : lines) {
        out += fold(line, eol);
    }
    return out;
}

namespace {
// The DTSTART line moved as far as the due date moved (from `from` to `to`), in the form it was written
// (a date, a floating or zoned time, a UTC time) with its parameters; the line as it was when its value
// is none of those.
QByteArray movedStart(const ContentLine& line, const QDateTime& from, const QDateTime& to, bool allDay)
{
    const qsizetype colon = line.logical.indexOf(':');
    if (colon < 0) {
        return line.logical;
    }
    const QByteArray head = line.logical.left(colon + 1);
    const QString value = QString::fromLatin1(line.logical.mid(colon + 1).trimmed());
    const qint64 days = from.date().daysTo(to.date());
    if (value.size() == 8) {
        const QDate date = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
        return date.isValid() ? head + date.addDays(days).toString(QStringLiteral("yyyyMMdd")).toLatin1()
                              : line.logical;
    }
    const bool utc = value.endsWith(u'Z');
    const QDateTime start = QDateTime::fromString(utc ? value.chopped(1) : value, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!start.isValid()) {
        return line.logical;
    }
    // Wall-clock arithmetic: a start at 09:00 stays at 09:00 across a change of the clock.
    const QDateTime moved = allDay ? start.addDays(days) : start.addSecs(from.secsTo(to));
    return head + moved.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1() + (utc ? "Z" : "");
}
} // namespace

QByteArray UpdateTodo(const QByteArray& ics, const SyncFields& f, int mask, const QDateTime& now)
{
    const QByteArray eol = ics.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    const Structure s(ics);
    if (s.task < 0) {
        return ics;
    }
    // A task moved on to a later due date (a repeating one completed here) takes its start along, as the
    // programs on the other side move a repeating task on.
    QDateTime dueBefore;
    if ((mask & SyncFields::Due) && f.due.isValid()) {
        dueBefore = ParseTodo(ics).fields.due;
    }
    const bool moveStart = dueBefore.isValid() && dueBefore != f.due;
    QByteArray out;
    out.reserve(ics.size() + 512);
    bool categoriesDone = !(mask & SyncFields::Category);
    int dropping = -1; // an alarm of the task being replaced, left out with what it holds
    // The rewritten properties go last in the task, before whatever line closes it.
    const auto writeFields = [&] {
        QList<QByteArray> added{"DTSTAMP:" + utcStamp(now), "LAST-MODIFIED:" + utcStamp(now)};
        added << ownedLines(f, mask);
        if (!categoriesDone && !isGeneral(f.category)) {
            added << "CATEGORIES:" + escapeText(f.category);
        }
        if (mask & SyncFields::Remind) {
            added << alarmLines(f);
        }
        for (const QByteArray& a : added) {
            out += fold(a, eol);
        }
    };
    // Closes a component: with the line that names it, else with an END line of its own. Components the
    // server left open are closed where the text closes them, so the text written back is well nested.
    const auto close = [&](int component, const ContentLine* own) {
        if (dropping >= 0) {
            if (component == dropping) {
                dropping = -1;
            }
            return;
        }
        if (!out.isEmpty() && !out.endsWith('\n')) {
            out += eol; // the text ended without one
        }
        if (component == s.task) {
            writeFields();
        }
        out += own ? own->raw : fold("END:" + s.componentName(component), eol);
    };
    for (int i = 0; i < s.lines.size(); ++i) {
        const ContentLine& line = s.lines.at(i);
        if (line.isEnd()) {
            const QList<int> closed = s.closes.value(i); // a stray END is dropped
            for (int k = 0; k < closed.size(); ++k) {
                close(closed.at(k), k + 1 == closed.size() ? &line : nullptr);
            }
            continue;
        }
        if (dropping >= 0) {
            continue;
        }
        const bool inTask = s.parent.at(i) == s.task;
        if (line.isBegin()) {
            if (inTask && (mask & SyncFields::Remind) && line.component == "VALARM") {
                dropping = i;
                continue;
            }
        } else if (inTask) {
            if (line.name == "PERCENT-COMPLETE" && (mask & SyncFields::Completed)) {
                continue; // written anew for a completed task; an open one keeps no stale 100
            }
            if (replaces(line.name, mask)) {
                continue;
            }
            if (moveStart && line.name == "DTSTART") {
                out += fold(movedStart(line, dueBefore, f.due, f.dueAllDay), eol);
                continue;
            }
            if (line.name == "CATEGORIES" && !categoriesDone && line.hasValue()) {
                // The first list is the one read: its first value is ours, the others stay.
                categoriesDone = true;
                QList<QByteArray> values = splitList(line.value());
                if (!isGeneral(f.category)) {
                    values.first() = escapeText(f.category);
                } else if (!isGeneral(unescapeText(values.first()).trimmed())) {
                    values.removeFirst();
                }
                if (!values.isEmpty()) {
                    out += fold("CATEGORIES:" + values.join(','), eol);
                }
                continue;
            }
        }
        out += line.raw;
    }
    for (const int component : s.openAtEnd) {
        close(component, nullptr);
    }
    return out;
}
