#include "icalendar.h"
#include "icalendar_p.h"
#include "icalerrors.h"
#include "repeatrule.h"

#include <libical/ical.h>
#include <vector>

namespace {
// The library writes the separators of a category list bare, so a category name's own "," and ";"
// go in as private-use characters that no category being written holds, and are escaped in the
// written CATEGORIES lines afterwards.
struct SeparatorStandIns
{
    // These defaults stay in use only when removeFromCategories is set; otherwise
    // separatorStandInsFor overwrites both with the first two unused private-use characters.
    QChar comma{0xE000};
    QChar semicolon{0xE001};
    // Every private-use character is in some category: the first two are then left out of them.
    bool removeFromCategories = false;
};

// Scans every task's category, marks which characters of the private-use block U+E000..U+F8FF
// occur, and picks the lowest two that don't. Example: categories that use only U+E000 give comma
// U+E001 and semicolon U+E002.
SeparatorStandIns separatorStandInsFor(const QList<CalendarTask>& tasks)
{
    constexpr char16_t first = 0xE000;
    constexpr char16_t last = 0xF8FF;
    // One flag per character of the block, 6400 in all, indexed by the code point minus first.
    std::vector<bool> used(last - first + 1, false);
    for (const CalendarTask& t : tasks) {
        for (const QChar c : t.category) {
            if (c.unicode() >= first && c.unicode() <= last) {
                used[c.unicode() - first] = true;
            }
        }
    }
    SeparatorStandIns standIns;
    std::vector<char16_t> free;
    // Stops as soon as two are found; if the whole block is taken, c runs past last and free holds
    // fewer than two.
    for (char16_t c = first; c <= last && free.size() < 2; ++c) {
        if (!used[c - first]) {
            free.push_back(c);
        }
    }
    if (free.size() == 2) {
        standIns.comma = QChar(free[0]);
        standIns.semicolon = QChar(free[1]);
    } else {
        // Fewer than two are free, so the defaults are kept and WriteCalendar strips them from
        // category names; no character of a name can then be mistaken for a separator.
        standIns.removeFromCategories = true;
    }
    return standIns;
}

// The stand-ins escaped as separators in the CATEGORIES lines (and their folded continuations) only:
// every other text keeps its characters. The library folds lines between characters, never inside one.
QByteArray escapeCategorySeparators(const QByteArray& written, const SeparatorStandIns& standIns)
{
    const QByteArray comma = QString(standIns.comma).toUtf8();
    const QByteArray semicolon = QString(standIns.semicolon).toUtf8();
    QByteArray out;
    out.reserve(written.size());
    bool inCategories = false;
    // Walks the text one physical line at a time, each slice keeping its newline, so the output
    // equals the input apart from the replacements.
    for (qsizetype start = 0; start < written.size();) {
        qsizetype end = written.indexOf('\n', start);
        end = end < 0 ? written.size() : end + 1;
        QByteArray line = written.sliced(start, end - start);
        // A line starting with a space or tab is a folded continuation and keeps the previous
        // line's state; any other line starts a new property and decides it.
        if (!line.startsWith(' ') && !line.startsWith('\t')) {
            inCategories = line.startsWith("CATEGORIES:") || line.startsWith("CATEGORIES;");
        }
        if (inCategories) {
            line.replace(comma, "\\,").replace(semicolon, "\\;");
        }
        out += line;
        start = end;
    }
    return out;
}

// Converts to UTC and copies the fields into a libical time tagged with the UTC zone; milliseconds
// are dropped.
icaltimetype utcTime(const QDateTime& t)
{
    const QDateTime u = t.toUTC();
    icaltimetype out = icaltime_null_time();
    out.year = u.date().year();
    out.month = u.date().month();
    out.day = u.date().day();
    out.hour = u.time().hour();
    out.minute = u.time().minute();
    out.second = u.time().second();
    out.zone = icaltimezone_get_utc_timezone();
    return out;
}

// A date-only value (is_date set, no zone), used for all-day due dates.
icaltimetype dateOnly(const QDate& d)
{
    icaltimetype out = icaltime_null_time();
    out.year = d.year();
    out.month = d.month();
    out.day = d.day();
    out.is_date = 1;
    return out;
}

} // namespace

QString RepeatRuleToRecurrence(const QString& rule, const QDate& due)
{
    return RecurrenceOf(rule, due);
}

namespace {
// The written calendar with each rule's stand-in line replaced by the rule, folded at 75 octets.
QByteArray withRules(const QByteArray& written, const QList<QByteArray>& rules)
{
    QByteArray out;
    out.reserve(written.size() + rules.size() * 64);
    // The placeholder line as libical writes it: the X-property name, ':' and the rule's index.
    const QByteArray standIn = QByteArray(kRawRuleName) + ':';
    qsizetype pos = 0;
    while (pos < written.size()) {
        // Splits on CRLF and keeps it in each slice; a final piece without one is taken as it is.
        qsizetype end = written.indexOf("\r\n", pos);
        end = end < 0 ? written.size() : end + 2;
        const QByteArrayView line = QByteArrayView(written).sliced(pos, end - pos);
        if (line.startsWith(standIn)) {
            bool ok = false;
            // The value is the index given in WriteCalendar; a placeholder whose index doesn't
            // parse or is out of range is not copied to the output.
            const qsizetype index = line.sliced(standIn.size()).trimmed().toLongLong(&ok);
            if (ok && index >= 0 && index < rules.size()) {
                const QByteArray logical = "RRULE:" + rules.at(index);
                qsizetype at = 0;
                // Folding: the first physical line holds 75 octets and each continuation 74,
                // because its leading space counts toward the limit.
                qsizetype limit = 75;
                while (logical.size() - at > limit) {
                    // Never inside a UTF-8 sequence.
                    qsizetype cut = limit;
                    // Backs the cut off UTF-8 continuation bytes (10xxxxxx) so that it lands on
                    // the first byte of a character. Example: a 100-byte ASCII RRULE line is
                    // written as 75 bytes, CRLF and a space, then the last 25 bytes.
                    while (cut > 1 && (uchar(logical.at(at + cut)) & 0xC0) == 0x80) {
                        --cut;
                    }
                    out += logical.mid(at, cut) + "\r\n ";
                    at += cut;
                    limit = 74;
                }
                out += logical.mid(at) + "\r\n";
            }
        } else {
            out += line;
        }
        pos = end;
    }
    return out;
}
} // namespace

QByteArray WriteCalendar(const QList<CalendarTask>& tasks, const QDateTime& now, QStringList* leftOut)
{
    // Errors must not be fatal before any call into the library.
    QuietIcalErrors();
    // The library writes nothing but zeros for a year after kLastCalendarYear.
    const auto writable = [&](const CalendarTask& t, const QDateTime& d, bool allDay, const char* what) {
        // An unset date is skipped without a message.
        if (!d.isValid()) {
            return false;
        }
        // A timed value is written in UTC, so its UTC year is checked, while an all-day date is
        // written as it stands. Example: 23:30 on 31 December west of UTC falls in the next UTC
        // year.
        const int year = allDay ? d.date().year() : d.toUTC().date().year();
        if (year >= 1 && year <= kLastCalendarYear) {
            return true;
        }
        // Each date left out adds one line naming the task (its summary cut to 60 characters),
        // which date it was, and that date in ISO form.
        if (leftOut) {
            *leftOut << QStringLiteral("\"%1\": the %2 %3 was left out (iCalendar files are written with dates up "
                                       "to the year %4)")
                            .arg(t.summary.left(60), QLatin1String(what), d.date().toString(Qt::ISODate))
                            .arg(kLastCalendarYear);
        }
        return false;
    };
    const SeparatorStandIns standIns = separatorStandInsFor(tasks);
    // Rule texts in the order their placeholders are added; a placeholder's value is its index
    // here.
    QList<QByteArray> rules;
    ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Rizoz//Rizoz Manager//EN"));
    for (const CalendarTask& t : tasks) {
        icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
        if (!t.uid.isEmpty()) {
            icalcomponent_add_property(todo, icalproperty_new_uid(t.uid.toUtf8().constData()));
        }
        icalcomponent_add_property(todo, icalproperty_new_dtstamp(utcTime(now)));
        if (writable(t, t.created, false, "entry date")) {
            icalcomponent_add_property(todo, icalproperty_new_created(utcTime(t.created)));
        }
        icalcomponent_add_property(todo, icalproperty_new_summary(t.summary.toUtf8().constData()));
        if (!t.notes.isEmpty()) {
            icalcomponent_add_property(todo, icalproperty_new_description(t.notes.toUtf8().constData()));
        }
        if (!t.category.isEmpty()) {
            // One category: a comma in its name is part of it, not a second category.
            QString category = t.category;
            // Only when no two private-use characters were free: removing the defaults keeps them
            // from being escaped as separators later.
            if (standIns.removeFromCategories) {
                category.remove(standIns.comma).remove(standIns.semicolon);
            }
            category.replace(u',', standIns.comma).replace(u';', standIns.semicolon);
            icalcomponent_add_property(todo, icalproperty_new_categories(category.toUtf8().constData()));
        }
        // Only 1..9 are written; any other value leaves PRIORITY out.
        if (t.priority >= 1 && t.priority <= 9) {
            icalcomponent_add_property(todo, icalproperty_new_priority(t.priority));
        }
        if (writable(t, t.due, t.dueAllDay, "due date")) {
            icalproperty* due = icalproperty_new_due(t.dueAllDay ? dateOnly(t.due.date()) : utcTime(t.due));
            if (t.dueAllDay) {
                icalproperty_add_parameter(due, icalparameter_new_value(ICAL_VALUE_DATE));
            }
            icalcomponent_add_property(todo, due);
        }
        // A completed task always gets PERCENT-COMPLETE 100 and STATUS COMPLETED, even when its
        // completion date is out of range and left out.
        if (t.completed.isValid()) {
            if (writable(t, t.completed, false, "completion date")) {
                icalcomponent_add_property(todo, icalproperty_new_completed(utcTime(t.completed)));
            }
            icalcomponent_add_property(todo, icalproperty_new_percentcomplete(100));
            icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_COMPLETED));
        } else {
            icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
        }
        // With no valid due date, a monthly or yearly words rule without an anchor has no day to
        // keep to and gets only FREQ and INTERVAL.
        const QString rule = RepeatRuleToRecurrence(t.repeat, t.due.date());
        if (!rule.isEmpty() && IsStorableRule(rule)) {
            // A stand-in the library writes as it is, replaced by the rule's own text below.
            icalproperty* p = icalproperty_new_x(QByteArray::number(rules.size()).constData());
            icalproperty_set_x_name(p, kRawRuleName);
            icalcomponent_add_property(todo, p);
            rules << rule.toUtf8();
        }
        // The reminder becomes a VALARM with an absolute trigger (a UTC date-time with
        // VALUE=DATE-TIME and a null duration) that displays the summary.
        if (writable(t, t.remind, false, "reminder")) {
            icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icaltriggertype trigger{};
            trigger.time = utcTime(t.remind);
            trigger.duration = icaldurationtype_null_duration();
            icalproperty* p = icalproperty_new_trigger(trigger);
            icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATETIME));
            icalcomponent_add_property(alarm, p);
            icalcomponent_add_property(alarm, icalproperty_new_description(t.summary.toUtf8().constData()));
            icalcomponent_add_component(todo, alarm);
        }
        icalcomponent_add_component(calendar.get(), todo);
    }
    // The _r variant returns a buffer the caller owns; it is copied into out and then freed with
    // icalmemory_free_buffer.
    char* written = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray out(written);
    icalmemory_free_buffer(written);
    if (!rules.isEmpty()) {
        // Skipped when no rule was stored, since there are then no placeholder lines.
        out = withRules(out, rules);
    }
    return escapeCategorySeparators(out, standIns);
}
