#include "icalendar.h"

#include "repeatrule.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>

#include <cstring>
#include <libical/ical.h>
#include <memory>
#include <vector>

namespace {
// Calendars nest three deep (VCALENDAR, VTODO, VALARM); freeing a component recurses.
constexpr int kMaxNesting = 16;
constexpr int kMaxRepeatInterval = RepeatRule::kMaxInterval;
// The library writes the separators of a category list bare, so a category name's own "," and ";"
// go in as private-use characters that no category being written holds, and are escaped in the
// written CATEGORIES lines afterwards.
struct SeparatorStandIns
{
    QChar comma{0xE000};
    QChar semicolon{0xE001};
    // Every private-use character is in some category: the first two are then left out of them.
    bool removeFromCategories = false;
};

SeparatorStandIns separatorStandInsFor(const QList<CalendarTask>& tasks)
{
    constexpr char16_t first = 0xE000;
    constexpr char16_t last = 0xF8FF;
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
    for (char16_t c = first; c <= last && free.size() < 2; ++c) {
        if (!used[c - first]) {
            free.push_back(c);
        }
    }
    if (free.size() == 2) {
        standIns.comma = QChar(free[0]);
        standIns.semicolon = QChar(free[1]);
    } else {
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
    for (qsizetype start = 0; start < written.size();) {
        qsizetype end = written.indexOf('\n', start);
        end = end < 0 ? written.size() : end + 1;
        QByteArray line = written.sliced(start, end - start);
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

struct ComponentFree
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

// The library reports errors through a global state; a malformed file must never abort the process.
void quietLibrary()
{
    static const bool done = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    Q_UNUSED(done);
}

// The library keeps scratch buffers (a note for each value it could not read, among others) in a
// ring of thousands per thread and frees them only when the ring wraps. Everything read or written
// here is copied out before the call returns, so the ring is emptied then rather than kept.
struct ScratchBuffers
{
    ScratchBuffers() = default;
    ScratchBuffers(const ScratchBuffers&) = delete;
    ScratchBuffers& operator=(const ScratchBuffers&) = delete;
    ~ScratchBuffers() { icalmemory_free_ring(); }
};

// A value's text. QString::fromUtf8 would drop a zero-width no-break space (U+FEFF) at its start as
// a byte order mark; in a value it is text.
QString text(const char* s)
{
    if (!s) {
        return {};
    }
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(s, qsizetype(std::strlen(s))));
}

// A one-line text: line breaks, tabs and other control characters become spaces.
QString oneLine(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            c = u' ';
        }
    }
    return out.simplified();
}

// A multi-line text without control characters other than line breaks and tabs.
QString plainText(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == u'\n' || c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f)) {
            out += c;
        }
    }
    return out.trimmed();
}

// The zone a TZID names: a zone name (also Evolution's "/freeassociation.sourceforge.net/..." form
// and Windows names as Outlook writes them), else the file's own VTIMEZONE of that name.
struct Zone
{
    QTimeZone qt;
    icaltimezone* ical = nullptr;
};

Zone findZone(icalcomponent* calendar, const QString& tzid)
{
    Zone zone;
    QString name = tzid;
    static const QRegularExpression prefix(QStringLiteral("^/[^/]+\\.[^/]+/(?:Tzfile/)?"));
    name.remove(prefix);
    // Looked up in a set made once: asking Qt about each name reads the zone list every time.
    static const QSet<QByteArray> known = [] {
        const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
        return QSet<QByteArray>(ids.begin(), ids.end());
    }();
    if (known.contains(name.toUtf8())) {
        zone.qt = QTimeZone(name.toUtf8());
        return zone;
    }
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name.toUtf8());
    if (!iana.isEmpty()) {
        zone.qt = QTimeZone(iana);
        return zone;
    }
    if (calendar) {
        zone.ical = icalcomponent_get_timezone(calendar, tzid.toUtf8().constData());
    }
    return zone;
}

// A DATE or DATE-TIME value as a local time; invalid when it names no day of the years 1..9999.
QDateTime localTime(icaltimetype t, icalproperty* property, icalcomponent* calendar)
{
    if (icaltime_is_null_time(t) || t.year < 1 || t.year > 9999) {
        return {};
    }
    const QDate date(t.year, t.month, t.day);
    if (!date.isValid()) {
        return {};
    }
    if (t.is_date) {
        return QDateTime(date, QTime(0, 0));
    }
    const QTime time(t.hour, t.minute, t.second == 60 ? 59 : t.second);
    if (!time.isValid()) {
        return {};
    }
    if (icaltime_is_utc(t)) {
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    }
    icalparameter* tzid = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    if (tzid) {
        const Zone zone = findZone(calendar, text(icalparameter_get_tzid(tzid)));
        if (zone.qt.isValid()) {
            return QDateTime(date, time, zone.qt).toLocalTime();
        }
        if (zone.ical) {
            icaltimetype utc = t;
            utc.zone = nullptr;
            icaltimezone_convert_time(&utc, zone.ical, icaltimezone_get_utc_timezone());
            const QDate d(utc.year, utc.month, utc.day);
            const QTime h(utc.hour, utc.minute, utc.second == 60 ? 59 : utc.second);
            if (d.isValid() && h.isValid()) {
                return QDateTime(d, h, QTimeZone::utc()).toLocalTime();
            }
        }
    }
    // A floating time (or a zone nobody knows): the wall-clock time here.
    return QDateTime(date, time);
}

QDateTime dateProperty(icalcomponent* todo, icalproperty_kind kind, icalcomponent* calendar, bool* allDay = nullptr)
{
    icalproperty* p = icalcomponent_get_first_property(todo, kind);
    if (!p) {
        return {};
    }
    icalvalue* value = icalproperty_get_value(p);
    if (!value) {
        return {};
    }
    const icalvalue_kind valueKind = icalvalue_isa(value);
    if (valueKind != ICAL_DATETIME_VALUE && valueKind != ICAL_DATE_VALUE && valueKind != ICAL_DATETIMEDATE_VALUE) {
        return {};
    }
    const icaltimetype t = icalvalue_get_datetimedate(value);
    if (allDay) {
        *allDay = t.is_date;
    }
    return localTime(t, p, calendar);
}

// The days Monday to Friday, each once, nothing else.
bool isWorkWeek(const icalrecurrencetype& r)
{
    int mask = 0;
    int workWeek = 0;
    for (int day = ICAL_MONDAY_WEEKDAY; day <= ICAL_FRIDAY_WEEKDAY; ++day) {
        workWeek |= 1 << day;
    }
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (icalrecurrencetype_day_position(r.by_day[i]) != 0) {
            return false;
        }
        const int day = icalrecurrencetype_day_day_of_week(r.by_day[i]);
        if (day < ICAL_MONDAY_WEEKDAY || day > ICAL_FRIDAY_WEEKDAY) {
            return false;
        }
        mask |= 1 << day;
    }
    return mask == workWeek;
}

int listSize(const short* list, int capacity)
{
    int n = 0;
    while (n < capacity && list[n] != ICAL_RECURRENCE_ARRAY_MAX) {
        ++n;
    }
    return n;
}

// The repeat rule of an RRULE, or a reason it has none. A single BYDAY, BYMONTHDAY or BYMONTH
// only restates the due date's own day as calendar programs write it, and is accepted as that.
QString repeatRule(const icalrecurrencetype& r, QString& reason)
{
    const int interval = r.interval < 1 ? 1 : r.interval;
    if (interval > kMaxRepeatInterval) {
        reason = QStringLiteral("the repeat rule's interval %1 is more than %2; the task was imported without it")
                     .arg(interval)
                     .arg(kMaxRepeatInterval);
        return {};
    }
    const int days = listSize(r.by_day, ICAL_BY_DAY_SIZE);
    const bool extra = listSize(r.by_second, ICAL_BY_SECOND_SIZE) || listSize(r.by_minute, ICAL_BY_MINUTE_SIZE) ||
                       listSize(r.by_hour, ICAL_BY_HOUR_SIZE) || listSize(r.by_year_day, ICAL_BY_YEARDAY_SIZE) ||
                       listSize(r.by_week_no, ICAL_BY_WEEKNO_SIZE) || listSize(r.by_set_pos, ICAL_BY_SETPOS_SIZE) ||
                       listSize(r.by_month_day, ICAL_BY_MONTHDAY_SIZE) > 1 ||
                       listSize(r.by_month, ICAL_BY_MONTH_SIZE) > 1;
    QString rule;
    if (!extra) {
        switch (r.freq) {
        case ICAL_DAILY_RECURRENCE:
            if (days == 0) {
                rule = interval == 1 ? QStringLiteral("daily") : QStringLiteral("every %1 days").arg(interval);
            } else if (interval == 1 && isWorkWeek(r)) {
                rule = QStringLiteral("weekdays");
            }
            break;
        case ICAL_WEEKLY_RECURRENCE:
            if (interval == 1 && isWorkWeek(r)) {
                rule = QStringLiteral("weekdays");
            } else if (days <= 1) {
                rule = interval == 1 ? QStringLiteral("weekly") : QStringLiteral("every %1 weeks").arg(interval);
            }
            break;
        case ICAL_MONTHLY_RECURRENCE:
            if (days == 0) {
                rule = interval == 1 ? QStringLiteral("monthly") : QStringLiteral("every %1 months").arg(interval);
            }
            break;
        case ICAL_YEARLY_RECURRENCE:
            if (days == 0) {
                rule = interval == 1 ? QStringLiteral("yearly") : QStringLiteral("every %1 years").arg(interval);
            }
            break;
        default:
            break;
        }
    }
    if (rule.isEmpty()) {
        char* written = icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype*>(&r));
        reason = QStringLiteral("the repeat rule \"%1\" is none of daily, weekdays, weekly, monthly, yearly or every N "
                                "days, weeks, months or years; the task was imported without it")
                     .arg(text(written));
        icalmemory_free_buffer(written);
    } else if (r.count > 0 || !icaltime_is_null_time(r.until)) {
        reason = QStringLiteral("the repeat rule's end (a count or a last date) is not kept; the task repeats %1 "
                                "until it is changed")
                     .arg(rule);
    }
    return rule;
}

CalendarTask readTodo(icalcomponent* todo, icalcomponent* calendar, QStringList& notes)
{
    CalendarTask task;
    task.uid = oneLine(text(icalcomponent_get_uid(todo)));
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_SUMMARY_PROPERTY)) {
        task.summary = oneLine(text(icalproperty_get_summary(p)));
    }
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_DESCRIPTION_PROPERTY)) {
        task.notes = plainText(text(icalproperty_get_description(p)));
    }
    // The library gives each value of a CATEGORIES list its own property: this is the first.
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_CATEGORIES_PROPERTY)) {
        task.category = oneLine(text(icalproperty_get_categories(p)));
    }
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY)) {
        const int priority = icalproperty_get_priority(p);
        task.priority = priority >= 1 && priority <= 9 ? priority : 0;
    }
    const QString label = task.summary.isEmpty() ? QStringLiteral("a task without summary")
                                                 : QStringLiteral("\"%1\"").arg(task.summary.left(60));
    // Lines the library could not read are replaced by X-LIC-ERROR lines naming them.
    for (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_XLICERROR_PROPERTY)) {
        notes << QStringLiteral("%1: a line cannot be read and was left out (%2)")
                     .arg(label, oneLine(text(icalproperty_get_xlicerror(p))).left(200));
    }
    task.created = dateProperty(todo, ICAL_CREATED_PROPERTY, calendar);
    task.due = dateProperty(todo, ICAL_DUE_PROPERTY, calendar, &task.dueAllDay);
    if (!task.due.isValid()) {
        task.dueAllDay = false;
        if (icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY)) {
            notes << QStringLiteral("%1: the due date cannot be read; imported without it").arg(label);
        }
    }
    task.completed = dateProperty(todo, ICAL_COMPLETED_PROPERTY, calendar);
    icalproperty* status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY);
    icalproperty* percent = icalcomponent_get_first_property(todo, ICAL_PERCENTCOMPLETE_PROPERTY);
    const bool done = (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) ||
                      (percent && icalproperty_get_percentcomplete(percent) >= 100);
    if (!task.completed.isValid() && done) {
        // Some programs mark a task done without saying when: the last change is the best guess.
        task.completed = dateProperty(todo, ICAL_LASTMODIFIED_PROPERTY, calendar);
        if (!task.completed.isValid()) {
            task.completed = dateProperty(todo, ICAL_DTSTAMP_PROPERTY, calendar);
        }
        if (!task.completed.isValid()) {
            task.completed = task.created.isValid() ? task.created : QDateTime::currentDateTime();
        }
    }
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype r = icalproperty_get_rrule(p);
        if (r.freq != ICAL_NO_RECURRENCE) {
            QString reason;
            task.repeat = repeatRule(r, reason);
            if (!reason.isEmpty()) {
                notes << label + QStringLiteral(": ") + reason;
            }
        }
    }
    // The first alarm: a moment, or a time before or after the due date (or the start).
    for (icalcomponent* alarm = icalcomponent_get_first_component(todo, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(todo, ICAL_VALARM_COMPONENT)) {
        icalproperty* p = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!p) {
            continue;
        }
        const icaltriggertype trigger = icalproperty_get_trigger(p);
        if (!icaltime_is_null_time(trigger.time)) {
            task.remind = localTime(trigger.time, p, calendar);
        } else {
            icalparameter* related = icalproperty_get_first_parameter(p, ICAL_RELATED_PARAMETER);
            const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
            QDateTime base = fromEnd ? task.due : dateProperty(todo, ICAL_DTSTART_PROPERTY, calendar);
            if (!base.isValid()) {
                base = task.due;
            }
            const int seconds = icaldurationtype_as_int(trigger.duration);
            if (base.isValid()) {
                task.remind = base.addSecs(seconds);
            }
        }
        if (task.remind.isValid()) {
            break;
        }
        notes << QStringLiteral("%1: the reminder has no time to go by; imported without it").arg(label);
        break;
    }
    return task;
}

void readCalendar(icalcomponent* calendar, CalendarRead& read)
{
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind == ICAL_VTODO_COMPONENT) {
            icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
            if (status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED) {
                ++read.cancelled;
                continue;
            }
            read.tasks.append(readTodo(c, calendar, read.problems));
        } else if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VJOURNAL_COMPONENT) {
            ++read.otherComponents;
        }
    }
}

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

CalendarRead ReadCalendar(const QByteArray& bytes)
{
    quietLibrary();
    const ScratchBuffers scratch;
    CalendarRead read;
    if (bytes.size() > kMaxCalendarFileSize) {
        read.problems << QStringLiteral("The file is larger than %1 MB; a calendar of tasks is far smaller. Nothing "
                                        "was read.")
                             .arg(kMaxCalendarFileSize / (1024 * 1024));
        return read;
    }
    QByteArray content = bytes;
    if (content.startsWith("\xEF\xBB\xBF")) {
        content.remove(0, 3);
    }
    // The parser stops at the first NUL; no text of a calendar holds one.
    content.replace('\0', ' ');
    if (!content.trimmed().startsWith("BEGIN:")) {
        read.problems << QStringLiteral("The file is no iCalendar file (it does not start with \"BEGIN:VCALENDAR\").");
        return read;
    }
    // Components left open (a file cut short) are closed, so that the tasks before the cut are
    // read; components nested deeper than any calendar needs are refused.
    // The lines are looked at in place: only a component's name is copied.
    QList<QByteArray> open;
    const auto startsWithWord = [](QByteArrayView line, QByteArrayView word) {
        return line.size() >= word.size() && qstrnicmp(line.data(), word.data(), word.size()) == 0;
    };
    for (qsizetype start = 0; start < content.size();) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0) {
            end = content.size();
        }
        const QByteArrayView line = QByteArrayView(content).sliced(start, end - start).trimmed();
        start = end + 1;
        if (startsWithWord(line, "BEGIN:")) {
            open.append(line.sliced(6).toByteArray().toUpper());
            if (open.size() > kMaxNesting) {
                read.problems << QStringLiteral("The file nests components more than %1 deep; it is no calendar "
                                                "this program can read. Nothing was read.")
                                     .arg(kMaxNesting);
                return read;
            }
        } else if (startsWithWord(line, "END:") && !open.isEmpty()) {
            open.removeLast();
        }
    }
    if (!open.isEmpty()) {
        read.problems << QStringLiteral("The file ends in the middle of a calendar (it may have been cut short); the "
                                        "last task read may be incomplete.");
        if (!content.endsWith('\n')) {
            content += "\r\n";
        }
        while (!open.isEmpty()) {
            content += "END:" + open.takeLast() + "\r\n";
        }
    }
    ComponentPtr root(icalparser_parse_string(content.constData()));
    icalerror_clear_errno();
    if (!root) {
        read.problems << QStringLiteral("The file is no iCalendar file that can be read.");
        return read;
    }
    switch (icalcomponent_isa(root.get())) {
    case ICAL_VCALENDAR_COMPONENT:
        readCalendar(root.get(), read);
        break;
    case ICAL_XROOT_COMPONENT:
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
            readCalendar(c, read);
        }
        break;
    case ICAL_VTODO_COMPONENT:
        read.tasks.append(readTodo(root.get(), nullptr, read.problems));
        break;
    default:
        read.problems << QStringLiteral("The file holds no calendar (no \"BEGIN:VCALENDAR\").");
        break;
    }
    return read;
}

QString RepeatRuleToRecurrence(const QString& rule)
{
    const std::optional<RepeatRule> r = RepeatRule::Parse(rule);
    if (!r || r->isNone()) {
        return {};
    }
    // The day a monthly rule keeps to in short months is not written: calendar programs repeat on
    // the due date's day and would skip months too short for a BYMONTHDAY.
    QString freq;
    switch (r->unit) {
    case RepeatRule::Unit::None:
        return {};
    case RepeatRule::Unit::Weekday:
        return QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR");
    case RepeatRule::Unit::Day:
        freq = QStringLiteral("DAILY");
        break;
    case RepeatRule::Unit::Week:
        freq = QStringLiteral("WEEKLY");
        break;
    case RepeatRule::Unit::Month:
        freq = QStringLiteral("MONTHLY");
        break;
    case RepeatRule::Unit::Year:
        freq = QStringLiteral("YEARLY");
        break;
    }
    return r->interval == 1 ? QStringLiteral("FREQ=") + freq
                            : QStringLiteral("FREQ=%1;INTERVAL=%2").arg(freq).arg(r->interval);
}

QByteArray WriteCalendar(const QList<CalendarTask>& tasks, const QDateTime& now, QStringList* leftOut)
{
    quietLibrary();
    // The library writes nothing but zeros for a year after kLastCalendarYear.
    const auto writable = [&](const CalendarTask& t, const QDateTime& d, bool allDay, const char* what) {
        if (!d.isValid()) {
            return false;
        }
        const int year = allDay ? d.date().year() : d.toUTC().date().year();
        if (year >= 1 && year <= kLastCalendarYear) {
            return true;
        }
        if (leftOut) {
            *leftOut << QStringLiteral("\"%1\": the %2 %3 was left out (iCalendar files are written with dates up "
                                       "to the year %4)")
                            .arg(t.summary.left(60), QLatin1String(what), d.date().toString(Qt::ISODate))
                            .arg(kLastCalendarYear);
        }
        return false;
    };
    const SeparatorStandIns standIns = separatorStandInsFor(tasks);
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
            if (standIns.removeFromCategories) {
                category.remove(standIns.comma).remove(standIns.semicolon);
            }
            category.replace(u',', standIns.comma).replace(u';', standIns.semicolon);
            icalcomponent_add_property(todo, icalproperty_new_categories(category.toUtf8().constData()));
        }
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
        if (t.completed.isValid()) {
            if (writable(t, t.completed, false, "completion date")) {
                icalcomponent_add_property(todo, icalproperty_new_completed(utcTime(t.completed)));
            }
            icalcomponent_add_property(todo, icalproperty_new_percentcomplete(100));
            icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_COMPLETED));
        } else {
            icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
        }
        const QString rule = RepeatRuleToRecurrence(t.repeat);
        if (!rule.isEmpty()) {
            const icalrecurrencetype r = icalrecurrencetype_from_string(rule.toUtf8().constData());
            icalcomponent_add_property(todo, icalproperty_new_rrule(r));
        }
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
    char* written = icalcomponent_as_ical_string_r(calendar.get());
    const QByteArray out(written);
    icalmemory_free_buffer(written);
    return escapeCategorySeparators(out, standIns);
}
