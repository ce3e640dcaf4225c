#include "icalendar.h"

#include "icalerrors.h"
#include "repeatrule.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>
#include <cstring>
#include <libical/ical.h>
#include <memory>
#include <utility>
#include <vector>

namespace {
// Calendars nest three deep (VCALENDAR, VTODO, VALARM); freeing a component recurses.
constexpr int kMaxNesting = 16;
// The property a task's RRULE is handed to the library as, its bytes in hex.
constexpr const char* kRawRuleName = "X-RIZOZ-RAW-RRULE";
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
        // The start of the day: midnight, or when the clock skips it (a spring change at midnight, as in
        // Chile) the first time the day has.
        return ResolveWallClock(date, QTime(0, 0));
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

// The years of the dates the task table stores.
constexpr int kFirstStoredYear = 1900;
constexpr int kLastStoredYear = 9999;

bool isStored(const QDateTime& t)
{
    return t.date().year() >= kFirstStoredYear && t.date().year() <= kLastStoredYear;
}

// A duration in seconds, without the overflow of the library's int.
qint64 durationSeconds(const icaldurationtype& d)
{
    const qint64 seconds = qint64(d.weeks) * 7 * 86400 + qint64(d.days) * 86400 + qint64(d.hours) * 3600 +
                           qint64(d.minutes) * 60 + qint64(d.seconds);
    return d.is_neg ? -seconds : seconds;
}

CalendarTask readTodo(icalcomponent* todo, icalcomponent* calendar, QStringList& notes, int& fieldsLeftOut)
{
    CalendarTask task;
    QString label;
    // A date outside the years the task table stores is left out, and said.
    const auto stored = [&](const QDateTime& t, const char* what) {
        if (!t.isValid() || isStored(t)) {
            return t;
        }
        notes << QStringLiteral("%1: the %2 %3 lies outside the years %4 to %5; imported without it")
                     .arg(label, QLatin1String(what), t.date().toString(Qt::ISODate))
                     .arg(kFirstStoredYear)
                     .arg(kLastStoredYear);
        ++fieldsLeftOut;
        return QDateTime();
    };
    task.uid = oneLine(text(icalcomponent_get_uid(todo)));
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_SUMMARY_PROPERTY)) {
        // Line breaks stay: a description written with one here reads back the same.
        task.summary = plainText(text(icalproperty_get_summary(p)));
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
    const QString labelText = task.summary.isEmpty() ? QStringLiteral("a task without summary")
                                                     : QStringLiteral("\"%1\"").arg(task.summary.left(60));
    label = labelText;
    // Lines the library could not read are replaced by X-LIC-ERROR lines naming them.
    for (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_XLICERROR_PROPERTY)) {
        notes << QStringLiteral("%1: a line cannot be read and was left out (%2)")
                     .arg(label, oneLine(text(icalproperty_get_xlicerror(p))).left(200));
    }
    task.created = stored(dateProperty(todo, ICAL_CREATED_PROPERTY, calendar), "entry date");
    task.due = dateProperty(todo, ICAL_DUE_PROPERTY, calendar, &task.dueAllDay);
    if (task.due.isValid() && !isStored(task.due)) {
        task.due = stored(task.due, "due date");
        task.dueAllDay = false;
    } else if (!task.due.isValid()) {
        task.dueAllDay = false;
        if (icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY)) {
            notes << QStringLiteral("%1: the due date cannot be read; imported without it").arg(label);
        }
    }
    task.completed = stored(dateProperty(todo, ICAL_COMPLETED_PROPERTY, calendar), "completion date");
    icalproperty* status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY);
    icalproperty* percent = icalcomponent_get_first_property(todo, ICAL_PERCENTCOMPLETE_PROPERTY);
    const bool done = (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) ||
                      (percent && icalproperty_get_percentcomplete(percent) >= 100);
    if (!task.completed.isValid() && done) {
        // Some programs mark a task done without saying when: the last change is the best guess.
        task.completed = dateProperty(todo, ICAL_LASTMODIFIED_PROPERTY, calendar);
        if (!task.completed.isValid() || !isStored(task.completed)) {
            task.completed = dateProperty(todo, ICAL_DTSTAMP_PROPERTY, calendar);
        }
        if (task.completed.isValid() && !isStored(task.completed)) {
            task.completed = QDateTime();
        }
        if (!task.completed.isValid()) {
            task.completed = task.created.isValid() ? task.created : QDateTime::currentDateTime();
        }
    }
    for (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(p), kRawRuleName) != 0) {
            continue;
        }
        const QString rule =
            QString::fromUtf8(QByteArray::fromHex(QByteArray(text(icalproperty_get_x(p)).toLatin1()))).trimmed();
        if (!IsStorableRule(rule)) {
            notes << label + QStringLiteral(": the repeat rule is longer than %1 characters or holds line breaks; "
                                            "the task was imported without it")
                                 .arg(kMaxRuleLength);
            ++fieldsLeftOut;
        } else if (!rule.isEmpty()) {
            task.repeat = rule;
            if (!IsReadableRule(rule)) {
                notes << label + QStringLiteral(": the repeat rule \"%1\" is kept as a custom rule; completing the "
                                                "task adds no next occurrence")
                                     .arg(rule.left(80));
            }
        }
        break;
    }
    // The first alarm: a moment, or a time before or after the due date (or the start).
    for (icalcomponent* alarm = icalcomponent_get_first_component(todo, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(todo, ICAL_VALARM_COMPONENT)) {
        icalproperty* p = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!p) {
            continue;
        }
        const icaltriggertype trigger = icalproperty_get_trigger(p);
        const qsizetype notesBefore = notes.size();
        if (!icaltime_is_null_time(trigger.time)) {
            task.remind = stored(localTime(trigger.time, p, calendar), "reminder");
        } else {
            icalparameter* related = icalproperty_get_first_parameter(p, ICAL_RELATED_PARAMETER);
            const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
            QDateTime base = fromEnd ? task.due : dateProperty(todo, ICAL_DTSTART_PROPERTY, calendar);
            if (!base.isValid()) {
                base = task.due;
            }
            if (base.isValid()) {
                task.remind = stored(base.addSecs(durationSeconds(trigger.duration)), "reminder");
            }
        }
        if (task.remind.isValid()) {
            break;
        }
        if (notes.size() == notesBefore) {
            notes << QStringLiteral("%1: the reminder has no time to go by; imported without it").arg(label);
        }
        break;
    }
    return task;
}

// One component of a calendar (or standing on its own, without a calendar).
void readComponent(icalcomponent* c, icalcomponent* calendar, CalendarRead& read)
{
    const icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind == ICAL_VTODO_COMPONENT) {
        icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
        if (status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED) {
            ++read.cancelled;
            return;
        }
        read.tasks.append(readTodo(c, calendar, read.problems, read.fieldsLeftOut));
    } else if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VJOURNAL_COMPONENT) {
        ++read.otherComponents;
    }
}

void readCalendar(icalcomponent* calendar, CalendarRead& read)
{
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        readComponent(c, calendar, read);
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

// ---- the text handed to the library
//
// The library's reader slows down with the square of a physical line's length, takes time in proportion
// to the parameters times the length of a line and to the values times the length of a list, and expands
// the rules of a time zone change by change from the zone's start. So the text is prepared first, in one
// pass: lines are unfolded, only the properties read here are kept, over-long and over-complex lines are
// cut or left out, bad bytes are replaced, the rules of a time zone are checked against a budget of
// changes, and every line is folded again into short physical lines.

// A content line longer than this is cut (a text) or left out (anything else).
constexpr qsizetype kMaxLineBytes = 1024 * 1024;
// A property's name and parameters.
constexpr qsizetype kMaxHeadBytes = 1024;
constexpr int kMaxParameters = 16;
// The values of an RDATE list kept from one line.
constexpr int kMaxListValues = 64;
// A number of a duration (weeks, days, hours, minutes, seconds) with more digits overflows the library.
constexpr int kMaxDurationDigits = 9;
// The changes of offset that the rules of all time zones of a file may make up to the year 9999.
constexpr qint64 kZoneChangeBudget = 200 * 1000;
constexpr int kLastZoneYear = 10000;

// The properties read from a calendar; every other line is left out before the library sees it.
bool isRead(QByteArrayView name)
{
    static const QSet<QByteArray> read{
        "UID",       "SUMMARY",      "DESCRIPTION",      "CATEGORIES",    "PRIORITY", "CREATED", "DUE",     "DTSTART",
        "COMPLETED", "STATUS",       "PERCENT-COMPLETE", "LAST-MODIFIED", "DTSTAMP",  "RRULE",   "TRIGGER", "ACTION",
        "TZID",      "TZOFFSETFROM", "TZOFFSETTO",       "TZNAME",        "RDATE",    "VERSION", "PRODID"};
    return read.contains(name.toByteArray());
}

bool isTextProperty(QByteArrayView name)
{
    return name == "SUMMARY" || name == "DESCRIPTION";
}

// The position of the ':' that ends a line's name and parameters (quoted parameter values may hold
// one), or -1.
qsizetype valueStart(QByteArrayView line, int* parameters)
{
    bool quoted = false;
    *parameters = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ';') {
            ++*parameters;
        } else if (!quoted && c == ':') {
            return i;
        }
    }
    return -1;
}

// The end of the first n values of a comma-separated list (a backslash escapes the next character).
qsizetype endOfValues(QByteArrayView value, int n)
{
    int seen = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            ++i;
        } else if (value[i] == ',' && ++seen == n) {
            return i;
        }
    }
    return value.size();
}

// A cut that splits neither a UTF-8 sequence nor a backslash escape.
qsizetype safeCut(QByteArrayView line, qsizetype at)
{
    while (at > 0 && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) {
        --at;
    }
    qsizetype backslashes = 0;
    while (at - backslashes > 0 && line[at - backslashes - 1] == '\\') {
        ++backslashes;
    }
    return backslashes % 2 ? at - 1 : at;
}

// A DURATION value the library reads without overflow: [+-]P, then numbers of at most
// kMaxDurationDigits digits, each followed by W, D, T, H, M or S.
bool isSafeDuration(QByteArrayView value)
{
    qsizetype i = 0;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        ++i;
    }
    if (i >= value.size() || (value[i] != 'P' && value[i] != 'p')) {
        return false;
    }
    int digits = 0;
    for (++i; i < value.size(); ++i) {
        const char c = value[i];
        if (c >= '0' && c <= '9') {
            if (++digits > kMaxDurationDigits) {
                return false;
            }
        } else {
            digits = 0;
        }
    }
    return true;
}

int leadingYear(QByteArrayView value)
{
    if (value.size() < 4) {
        return 0;
    }
    int year = 0;
    for (int i = 0; i < 4; ++i) {
        if (value[i] < '0' || value[i] > '9') {
            return 0;
        }
        year = year * 10 + (value[i] - '0');
    }
    return year;
}

// At most how many changes of offset a time zone's RRULE makes from the observance's first year up to
// the year 9999; -1 for a rule this program does not let the library expand (repeating more often
// than monthly, or by the hour, minute or second, the day of the year or the week number).
qint64 zoneRuleChanges(QByteArrayView rule, int startYear)
{
    QByteArray freq;
    qint64 count = -1;
    int untilYear = kLastZoneYear;
    int months = 0;
    int monthDays = 0;
    int days = 0;
    for (const QByteArray& part : rule.toByteArray().split(';')) {
        const qsizetype eq = part.indexOf('=');
        const QByteArray key = part.left(eq).trimmed().toUpper();
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1).trimmed().toUpper();
        const int values = int(value.count(',')) + 1;
        if (key == "FREQ") {
            freq = value;
        } else if (key == "COUNT") {
            bool ok = false;
            count = value.left(12).toLongLong(&ok);
            if (!ok || count < 0) {
                count = -1;
            }
        } else if (key == "UNTIL") {
            untilYear = std::min(leadingYear(value), kLastZoneYear);
        } else if (key == "BYMONTH") {
            months = values;
        } else if (key == "BYMONTHDAY") {
            monthDays = values;
        } else if (key == "BYDAY") {
            // A day with a position ("-1SU") is one day a month; a bare weekday is up to five.
            for (const QByteArray& day : value.split(',')) {
                days += day.size() > 2 ? 1 : 5;
            }
        } else if (key == "BYSECOND" || key == "BYMINUTE" || key == "BYHOUR" || key == "BYYEARDAY" ||
                   key == "BYWEEKNO") {
            return -1;
        }
    }
    if (freq != "YEARLY" && freq != "MONTHLY") {
        return -1;
    }
    const qint64 perMonth = monthDays > 0 ? monthDays : days > 0 ? days : 1;
    const qint64 monthsPerYear = freq == "MONTHLY" ? 12 : months > 0 ? months : monthDays > 0 || days > 0 ? 12 : 1;
    const qint64 perYear = perMonth * monthsPerYear;
    if (perYear > 31) {
        return -1;
    }
    qint64 changes = perYear * std::max(0, untilYear - std::max(0, startYear) + 1);
    if (count >= 0) {
        changes = std::min(changes, count);
    }
    return changes;
}

struct Prepared
{
    QByteArray text;
    bool tooDeep = false;
    bool cutShort = false; // components left open were closed
};

class Preparer
{
public:
    explicit Preparer(QStringList& problems) : m_problems(problems) {}

    Prepared run(QByteArrayView content)
    {
        m_out.reserve(content.size() + content.size() / 16);
        QByteArray logical;
        int logicalLine = 0;
        bool overlong = false;
        int number = 0;
        for (qsizetype start = 0; start < content.size() && !m_prepared.tooDeep;) {
            qsizetype end = content.indexOf('\n', start);
            end = end < 0 ? content.size() : end;
            QByteArrayView physical = content.sliced(start, end - start);
            start = end + 1;
            ++number;
            if (physical.endsWith('\r')) {
                physical.chop(1);
            }
            if (!physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t') && logicalLine > 0) {
                // A continuation: kept only up to a little more than a line may hold.
                const qsizetype room = kMaxLineBytes + 1 - logical.size();
                if (physical.size() - 1 > room) {
                    overlong = true;
                }
                if (room > 0) {
                    logical += physical.sliced(1, std::min(room, physical.size() - 1));
                }
                continue;
            }
            if (logicalLine > 0) {
                line(logical, logicalLine, overlong);
            }
            logical = physical.size() <= kMaxLineBytes + 1 ? physical.toByteArray()
                                                           : physical.first(kMaxLineBytes + 1).toByteArray();
            overlong = physical.size() > kMaxLineBytes + 1;
            logicalLine = number;
        }
        if (logicalLine > 0 && !m_prepared.tooDeep) {
            line(logical, logicalLine, overlong);
        }
        if (m_prepared.tooDeep) {
            return std::move(m_prepared);
        }
        if (m_badLines > 0) {
            m_problems << QStringLiteral("%1 held bytes that are no UTF-8 text (or a NUL); they were read with "
                                         "\ufffd in their place.")
                              .arg(m_badLines == 1 ? QStringLiteral("A line")
                                                   : QStringLiteral("%1 lines").arg(m_badLines));
        }
        if (!m_nesting.open().isEmpty()) {
            m_prepared.cutShort = true;
            while (!m_nesting.open().isEmpty()) {
                closeInnermost();
            }
        }
        m_prepared.text = std::move(m_out);
        return std::move(m_prepared);
    }

private:
    void line(QByteArray& logical, int number, bool overlong)
    {
        if (!logical.trimmed().isEmpty()) {
            content(logical, number, overlong || logical.size() > kMaxLineBytes);
        }
    }

    void content(QByteArray& logical, int number, bool overlong)
    {
        qsizetype nameEnd = 0;
        while (nameEnd < logical.size() && logical[nameEnd] != ';' && logical[nameEnd] != ':') {
            ++nameEnd;
        }
        const QByteArray name = logical.left(std::min<qsizetype>(nameEnd, 64)).trimmed().toUpper();
        if (name == "BEGIN" || name == "END") {
            // Named from the bytes as they came, as every other reader of the text names them.
            component(name == "BEGIN", ComponentNesting::name(logical));
            return;
        }
        // A property outside every component belongs to nothing.
        if (!isRead(name) || m_nesting.open().isEmpty()) {
            return;
        }
        // The library is given the name as it was recognised here (spaces or a CR around it gone).
        logical = name + logical.mid(nameEnd);
        const QByteArrayView view(logical);
        if (view.contains('\0') || !view.isValidUtf8()) {
            ++m_badLines;
            QString decoded = QString::fromUtf8(logical);
            decoded.replace(QChar(0), QChar(QChar::ReplacementCharacter));
            logical = decoded.toUtf8();
        }
        int parameters = 0;
        const qsizetype colon = valueStart(logical, &parameters);
        const QString where = QStringLiteral("Line %1").arg(number);
        if (colon < 0) {
            m_problems << QStringLiteral("%1: the %2 line has no value and was left out.")
                              .arg(where, QString::fromLatin1(name));
            return;
        }
        if (colon > kMaxHeadBytes || parameters > kMaxParameters) {
            m_problems << QStringLiteral("%1: the %2 line has more parameters than a calendar needs and was left "
                                         "out.")
                              .arg(where, QString::fromLatin1(name));
            return;
        }
        if (overlong) {
            if (!isTextProperty(name)) {
                m_problems << QStringLiteral("%1: the %2 line is longer than %3 MB and was left out.")
                                  .arg(where, QString::fromLatin1(name))
                                  .arg(kMaxLineBytes / (1024 * 1024));
                return;
            }
            logical.truncate(safeCut(logical, std::min(logical.size(), kMaxLineBytes)));
            m_problems << QStringLiteral("%1: the %2 is longer than %3 MB; only its first %3 MB were read.")
                              .arg(where, QString::fromLatin1(name))
                              .arg(kMaxLineBytes / (1024 * 1024));
        }
        const QByteArrayView value = QByteArrayView(logical).sliced(colon + 1);
        if (name == "CATEGORIES") {
            // Only the first category is read; the library would make a property of each value.
            logical.truncate(colon + 1 + endOfValues(value, 1));
        } else if (name == "RDATE") {
            const qsizetype kept = endOfValues(value, kMaxListValues);
            if (kept < value.size()) {
                m_problems << QStringLiteral("%1: only the first %2 dates of the RDATE list were read.")
                                  .arg(where)
                                  .arg(kMaxListValues);
                logical.truncate(colon + 1 + kept);
            }
        } else if (name == "TRIGGER" &&
                   !QByteArrayView(logical).first(colon).toByteArray().toUpper().contains("VALUE=DATE-TIME")) {
            if (!isSafeDuration(value.trimmed())) {
                m_problems << QStringLiteral("%1: the reminder's time before or after the due date is out of range; "
                                             "it was left out.")
                                  .arg(where);
                return;
            }
        }
        if (m_observance) {
            if (m_nesting.open().size() == m_observanceDepth) {
                if (name == "RRULE") {
                    m_rules << QByteArrayView(logical).sliced(colon + 1).toByteArray();
                    return;
                }
                if (name == "DTSTART") {
                    m_startYear = leadingYear(QByteArrayView(logical).sliced(colon + 1).trimmed());
                }
            }
        } else if (name == "TZID" && m_nesting.open().last() == "VTIMEZONE") {
            m_zone = QString::fromUtf8(logical.mid(colon + 1).trimmed().left(80));
        } else if (name == "RRULE" && m_nesting.open().last() == "VTODO") {
            // A task's rule goes on as the bytes it was written with (hex: the library would read escapes
            // into an X- value), kept whether or not the library can read it.
            put(QByteArray(QByteArray(kRawRuleName) + ':' +
                           QByteArrayView(logical).sliced(colon + 1).toByteArray().toHex()));
            return;
        }
        put(logical);
    }

    // The library is handed a well-nested text: an END that closes components left open inside its
    // own is preceded by theirs, a stray END is dropped, and plain names only.
    void component(bool begin, const QByteArray& name)
    {
        const QList<QByteArray>& open = m_nesting.open();
        if (begin) {
            if (open.size() >= kMaxNesting) {
                m_prepared.tooDeep = true;
                return;
            }
            put(QByteArray("BEGIN:" + ComponentNesting::plainName(name)));
            if (!m_observance && (name == "STANDARD" || name == "DAYLIGHT") && open.contains("VTIMEZONE")) {
                m_observance = true;
                m_observanceDepth = int(open.size()) + 1;
                m_startYear = 0;
                m_rules.clear();
                m_outBeforeObservance = std::exchange(m_out, QByteArray());
            }
            if (name == "VTIMEZONE") {
                m_zone.clear();
            }
            m_nesting.begin(name);
            return;
        }
        for (int n = m_nesting.closes(name); n > 0; --n) {
            closeInnermost();
        }
    }

    void closeInnermost()
    {
        put(QByteArray("END:" + ComponentNesting::plainName(m_nesting.open().last())));
        m_nesting.closeInnermost();
        if (m_observance && m_nesting.open().size() < m_observanceDepth) {
            endObservance();
        }
    }

    // The observance's rules go out when they are within the budget, else they are left out: the
    // observance then holds from its start on (a fixed offset).
    void endObservance()
    {
        const QByteArray observance = std::exchange(m_out, std::move(m_outBeforeObservance));
        m_observance = false;
        const QString zone = m_zone.isEmpty() ? QStringLiteral("a time zone") : u'"' + m_zone + u'"';
        for (const QByteArray& rule : std::as_const(m_rules)) {
            const qint64 changes = zoneRuleChanges(rule, m_startYear);
            if (changes < 0) {
                m_problems << QStringLiteral("The time zone %1 changes its offset by the rule \"%2\", more often "
                                             "than this program follows; its times are read with a fixed offset.")
                                  .arg(zone, QString::fromUtf8(rule.left(80)));
            } else if (m_zoneChanges + changes > kZoneChangeBudget) {
                m_problems << QStringLiteral("The time zones of the file change their offsets more often than this "
                                             "program follows; the times of %1 are read with a fixed offset.")
                                  .arg(zone);
            } else {
                m_zoneChanges += changes;
                put(QByteArray("RRULE:" + rule));
            }
        }
        m_out += observance;
    }

    // A logical line folded into physical lines of at most 75 octets.
    void put(QByteArrayView logical)
    {
        qsizetype pos = 0;
        qsizetype limit = 75;
        while (logical.size() - pos > limit) {
            m_out += logical.sliced(pos, limit);
            m_out += "\r\n ";
            pos += limit;
            limit = 74;
        }
        m_out += logical.sliced(pos);
        m_out += "\r\n";
    }

    QStringList& m_problems;
    Prepared m_prepared;
    QByteArray m_out;
    ComponentNesting m_nesting;
    int m_badLines = 0;
    // The time zone observance being read: its lines wait until its end decides about its rules.
    bool m_observance = false;
    int m_observanceDepth = 0;
    int m_startYear = 0;
    QList<QByteArray> m_rules;
    QByteArray m_outBeforeObservance;
    QString m_zone;
    qint64 m_zoneChanges = 0;
};
} // namespace

QByteArray ComponentNesting::name(QByteArrayView line)
{
    // Longer than any component name a calendar uses, however it is spaced.
    constexpr qsizetype kMaxBoundaryLine = 1024;
    if (line.size() > kMaxBoundaryLine) {
        return QByteArrayLiteral("X-UNREADABLE");
    }
    const qsizetype colon = line.indexOf(':');
    return colon < 0 ? QByteArray() : line.sliced(colon + 1).trimmed().toByteArray().toUpper();
}

QByteArray ComponentNesting::plainName(const QByteArray& name)
{
    // The library takes a name that starts like one it knows for that one ("VTODOX" for a VTODO), so
    // only the components read here keep their names.
    static const QSet<QByteArray> known{"VCALENDAR", "VTODO",    "VALARM", "VTIMEZONE",
                                        "STANDARD",  "DAYLIGHT", "VEVENT", "VJOURNAL"};
    return known.contains(name) ? name : QByteArrayLiteral("X-OTHER");
}

void ComponentNesting::begin(const QByteArray& name)
{
    m_open.append(name);
    ++m_openCount[name];
}

int ComponentNesting::closes(const QByteArray& name) const
{
    // The count says in constant time whether the name is open at all: stray ENDs cost no search.
    if (m_openCount.value(name) == 0) {
        return 0;
    }
    return int(m_open.size() - m_open.lastIndexOf(name));
}

void ComponentNesting::closeInnermost()
{
    const QByteArray name = m_open.takeLast();
    if (--m_openCount[name] == 0) {
        m_openCount.remove(name);
    }
}

CalendarRead ReadCalendar(const QByteArray& bytes)
{
    QuietIcalErrors();
    const ScratchBuffers scratch;
    CalendarRead read;
    if (bytes.size() > kMaxCalendarFileSize) {
        read.problems << QStringLiteral("The file is larger than %1 MB; a calendar of tasks is far smaller. Nothing "
                                        "was read.")
                             .arg(kMaxCalendarFileSize / (1024 * 1024));
        return read;
    }
    QByteArrayView content(bytes);
    if (content.startsWith("\xEF\xBB\xBF")) {
        content = content.sliced(3);
    }
    if (!content.trimmed().startsWith("BEGIN:")) {
        read.problems << QStringLiteral("The file is no iCalendar file (it does not start with \"BEGIN:VCALENDAR\").");
        return read;
    }
    // Components nested deeper than any calendar needs are refused; components left open (a file
    // cut short) are closed, so that the tasks before the cut are read.
    const Prepared prepared = Preparer(read.problems).run(content);
    if (prepared.tooDeep) {
        read.problems = QStringList{QStringLiteral("The file nests components more than %1 deep; it is no calendar "
                                                   "this program can read. Nothing was read.")
                                        .arg(kMaxNesting)};
        return read;
    }
    if (prepared.cutShort) {
        read.problems << QStringLiteral("The file ends in the middle of a calendar (it may have been cut short); the "
                                        "last task read may be incomplete.");
    }
    ComponentPtr root(icalparser_parse_string(prepared.text.constData()));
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
        // Several components one after the other: calendars, and tasks standing on their own.
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
            if (icalcomponent_isa(c) == ICAL_VCALENDAR_COMPONENT) {
                readCalendar(c, read);
            } else {
                readComponent(c, nullptr, read);
            }
        }
        break;
    case ICAL_VTODO_COMPONENT:
        readComponent(root.get(), nullptr, read);
        break;
    default:
        read.problems << QStringLiteral("The file holds no calendar (no \"BEGIN:VCALENDAR\").");
        break;
    }
    return read;
}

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
    const QByteArray standIn = QByteArray(kRawRuleName) + ':';
    qsizetype pos = 0;
    while (pos < written.size()) {
        qsizetype end = written.indexOf("\r\n", pos);
        end = end < 0 ? written.size() : end + 2;
        const QByteArrayView line = QByteArrayView(written).sliced(pos, end - pos);
        if (line.startsWith(standIn)) {
            bool ok = false;
            const qsizetype index = line.sliced(standIn.size()).trimmed().toLongLong(&ok);
            if (ok && index >= 0 && index < rules.size()) {
                const QByteArray logical = "RRULE:" + rules.at(index);
                qsizetype at = 0;
                qsizetype limit = 75;
                while (logical.size() - at > limit) {
                    // Never inside a UTF-8 sequence.
                    qsizetype cut = limit;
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
    QuietIcalErrors();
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
        const QString rule = RepeatRuleToRecurrence(t.repeat, t.due.date());
        if (!rule.isEmpty() && IsStorableRule(rule)) {
            // A stand-in the library writes as it is, replaced by the rule's own text below.
            icalproperty* p = icalproperty_new_x(QByteArray::number(rules.size()).constData());
            icalproperty_set_x_name(p, kRawRuleName);
            icalcomponent_add_property(todo, p);
            rules << rule.toUtf8();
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
    QByteArray out(written);
    icalmemory_free_buffer(written);
    if (!rules.isEmpty()) {
        out = withRules(out, rules);
    }
    return escapeCategorySeparators(out, standIns);
}
