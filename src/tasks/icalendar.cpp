#include "icalendar.h"

#include "icalendar_p.h"
#include "icalerrors.h"
#include "repeatrule.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>

#include <cstring>
#include <libical/ical.h>

namespace {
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
    // sentence: a QT_TRANSLATE_NOOP text that names the field.
    const auto stored = [&](const QDateTime& t, const char* sentence) {
        if (!t.isValid() || isStored(t)) {
            return t;
        }
        notes << QCoreApplication::translate("ICalendar", sentence)
                     .arg(label, t.date().toString(Qt::ISODate), QString::number(kFirstStoredYear),
                          QString::number(kLastStoredYear));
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
    const QString labelText = task.summary.isEmpty()
                                  ? QCoreApplication::translate("ICalendar", "a task without summary")
                                  : QStringLiteral("\"%1\"").arg(task.summary.left(60));
    label = labelText;
    // Lines the library could not read are replaced by X-LIC-ERROR lines naming them.
    for (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_XLICERROR_PROPERTY)) {
        notes << QCoreApplication::translate("ICalendar", "%1: a line cannot be read and was left out (%2)")
                     .arg(label, oneLine(text(icalproperty_get_xlicerror(p))).left(200));
    }
    task.created = stored(
        dateProperty(todo, ICAL_CREATED_PROPERTY, calendar),
        QT_TRANSLATE_NOOP("ICalendar", "%1: the entry date %2 lies outside the years %3 to %4; imported without it"));
    task.due = dateProperty(todo, ICAL_DUE_PROPERTY, calendar, &task.dueAllDay);
    if (task.due.isValid() && !isStored(task.due)) {
        task.due = stored(
            task.due,
            QT_TRANSLATE_NOOP("ICalendar", "%1: the due date %2 lies outside the years %3 to %4; imported without it"));
        task.dueAllDay = false;
    } else if (!task.due.isValid()) {
        task.dueAllDay = false;
        if (icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY)) {
            notes << QCoreApplication::translate("ICalendar", "%1: the due date cannot be read; imported without it")
                         .arg(label);
        }
    }
    task.completed =
        stored(dateProperty(todo, ICAL_COMPLETED_PROPERTY, calendar),
               QT_TRANSLATE_NOOP("ICalendar",
                                 "%1: the completion date %2 lies outside the years %3 to %4; imported without it"));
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
            notes << QCoreApplication::translate(
                         "ICalendar", "%1: the repeat rule is longer than %2 characters or holds line breaks; "
                                      "the task was imported without it")
                         .arg(label, QString::number(kMaxRuleLength));
            ++fieldsLeftOut;
        } else if (!rule.isEmpty()) {
            task.repeat = rule;
            if (!IsReadableRule(rule)) {
                notes << QCoreApplication::translate(
                             "ICalendar", "%1: the repeat rule \"%2\" is kept as a custom rule; completing the "
                                          "task adds no next occurrence")
                             .arg(label, rule.left(80));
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
            task.remind =
                stored(localTime(trigger.time, p, calendar),
                       QT_TRANSLATE_NOOP("ICalendar",
                                         "%1: the reminder %2 lies outside the years %3 to %4; imported without it"));
        } else {
            icalparameter* related = icalproperty_get_first_parameter(p, ICAL_RELATED_PARAMETER);
            const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
            QDateTime base = fromEnd ? task.due : dateProperty(todo, ICAL_DTSTART_PROPERTY, calendar);
            if (!base.isValid()) {
                base = task.due;
            }
            if (base.isValid()) {
                task.remind = stored(
                    base.addSecs(durationSeconds(trigger.duration)),
                    QT_TRANSLATE_NOOP("ICalendar",
                                      "%1: the reminder %2 lies outside the years %3 to %4; imported without it"));
            }
        }
        if (task.remind.isValid()) {
            break;
        }
        if (notes.size() == notesBefore) {
            notes << QCoreApplication::translate("ICalendar",
                                                 "%1: the reminder has no time to go by; imported without it")
                         .arg(label);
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

} // namespace

CalendarRead ReadCalendar(const QByteArray& bytes)
{
    QuietIcalErrors();
    const ScratchBuffers scratch;
    CalendarRead read;
    if (bytes.size() > kMaxCalendarFileSize) {
        read.problems << QCoreApplication::translate(
                             "ICalendar", "The file is larger than %1 MB; a calendar of tasks is far smaller. Nothing "
                                          "was read.")
                             .arg(kMaxCalendarFileSize / (1024 * 1024));
        return read;
    }
    QByteArrayView content(bytes);
    if (content.startsWith("\xEF\xBB\xBF")) {
        content = content.sliced(3);
    }
    if (!content.trimmed().startsWith("BEGIN:")) {
        read.problems << QCoreApplication::translate(
            "ICalendar", "The file is no iCalendar file (it does not start with \"BEGIN:VCALENDAR\").");
        return read;
    }
    // Components nested deeper than any calendar needs are refused; components left open (a file
    // cut short) are closed, so that the tasks before the cut are read.
    const Prepared prepared = PrepareCalendarText(content, read.problems);
    if (prepared.tooDeep) {
        read.problems = QStringList{
            QCoreApplication::translate("ICalendar", "The file nests components more than %1 deep; it is no calendar "
                                                     "this program can read. Nothing was read.")
                .arg(kMaxNesting)};
        return read;
    }
    if (prepared.cutShort) {
        read.problems << QCoreApplication::translate(
            "ICalendar", "The file ends in the middle of a calendar (it may have been cut short); the "
                         "last task read may be incomplete.");
    }
    ComponentPtr root(icalparser_parse_string(prepared.text.constData()));
    icalerror_clear_errno();
    if (!root) {
        read.problems << QCoreApplication::translate("ICalendar", "The file is no iCalendar file that can be read.");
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
        read.problems << QCoreApplication::translate("ICalendar",
                                                     "The file holds no calendar (no \"BEGIN:VCALENDAR\").");
        break;
    }
    return read;
}
