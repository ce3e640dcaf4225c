#include "icalendar.h"
#include "icalendar_p.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {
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
            m_problems << (m_badLines == 1
                               ? QCoreApplication::translate("ICalendar",
                                                             "A line held bytes that are no UTF-8 text (or a NUL); "
                                                             "they were read with � in their place.")
                               : QCoreApplication::translate("ICalendar",
                                                             "%n lines held bytes that are no UTF-8 text (or a NUL); "
                                                             "they were read with � in their place.",
                                                             nullptr, m_badLines));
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
        const QString where = QCoreApplication::translate("ICalendar", "Line %1").arg(number);
        if (colon < 0) {
            m_problems << QCoreApplication::translate("ICalendar", "%1: the %2 line has no value and was left out.")
                              .arg(where, QString::fromLatin1(name));
            return;
        }
        if (colon > kMaxHeadBytes || parameters > kMaxParameters) {
            m_problems << QCoreApplication::translate(
                              "ICalendar", "%1: the %2 line has more parameters than a calendar needs and was left "
                                           "out.")
                              .arg(where, QString::fromLatin1(name));
            return;
        }
        if (overlong) {
            if (!isTextProperty(name)) {
                m_problems << QCoreApplication::translate("ICalendar",
                                                          "%1: the %2 line is longer than %3 MB and was left out.")
                                  .arg(where, QString::fromLatin1(name))
                                  .arg(kMaxLineBytes / (1024 * 1024));
                return;
            }
            logical.truncate(safeCut(logical, std::min(logical.size(), kMaxLineBytes)));
            m_problems << QCoreApplication::translate(
                              "ICalendar", "%1: the %2 is longer than %3 MB; only its first %3 MB were read.")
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
                m_problems << QCoreApplication::translate("ICalendar",
                                                          "%1: only the first %2 dates of the RDATE list were read.")
                                  .arg(where)
                                  .arg(kMaxListValues);
                logical.truncate(colon + 1 + kept);
            }
        } else if (name == "TRIGGER" &&
                   !QByteArrayView(logical).first(colon).toByteArray().toUpper().contains("VALUE=DATE-TIME")) {
            if (!isSafeDuration(value.trimmed())) {
                m_problems << QCoreApplication::translate(
                                  "ICalendar", "%1: the reminder's time before or after the due date is out of range; "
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
        const QString zone =
            m_zone.isEmpty() ? QCoreApplication::translate("ICalendar", "a time zone") : u'"' + m_zone + u'"';
        for (const QByteArray& rule : std::as_const(m_rules)) {
            const qint64 changes = zoneRuleChanges(rule, m_startYear);
            if (changes < 0) {
                m_problems << QCoreApplication::translate(
                                  "ICalendar", "The time zone %1 changes its offset by the rule \"%2\", more often "
                                               "than this program follows; its times are read with a fixed offset.")
                                  .arg(zone, QString::fromUtf8(rule.left(80)));
            } else if (m_zoneChanges + changes > kZoneChangeBudget) {
                m_problems << QCoreApplication::translate(
                                  "ICalendar", "The time zones of the file change their offsets more often than this "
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

Prepared PrepareCalendarText(QByteArrayView content, QStringList& problems)
{
    return Preparer(problems).run(content);
}
