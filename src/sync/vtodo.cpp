#include "vtodo.h"

#include "tasks/categories.h"
#include "tasks/icalendar.h"
#include "tasks/repeatrule.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"
#include "vtodo_p.h"

#include <QCoreApplication>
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

} // namespace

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

bool isGeneral(const QString& category)
{
    return category.isEmpty() || category.compare(kGeneralCategory, Qt::CaseInsensitive) == 0;
}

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
        parsed.problem = read.cancelled > 0        ? QCoreApplication::translate("VTodo", "the task was cancelled")
                         : read.problems.isEmpty() ? QCoreApplication::translate("VTodo", "it holds no task")
                                                   : read.problems.join(u' ');
        return parsed;
    }
    if (s.taskEnd < 0) {
        parsed.problem = QCoreApplication::translate("VTodo", "the task is cut short");
        return parsed;
    }
    parsed.warnings = read.problems;
    if (parsed.todoCount > 1) {
        parsed.warnings << QCoreApplication::translate("VTodo", "it holds %1 tasks; only the first is synced")
                               .arg(parsed.todoCount);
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
        parsed.warnings << QCoreApplication::translate("VTodo", "the summary is longer than %1 characters; it was cut")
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
