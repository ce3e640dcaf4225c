#include "tasks/icalendar.h"
#include "tasks/repeatrule.h"
#include "vtodo.h"
#include "vtodo_p.h"

namespace {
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
