/*
 * Turns the date and time phrases typed into due date and reminder boxes into a date with an
 * optional time, and turns a stored day number back into box text. ParseWhen lowercases and
 * normalises the text, then first tries the whole of it as a time. Otherwise it splits the text at
 * the first space, giving the date part to parseDate and the rest to parseTime. Every refusal
 * passes through one lambda, which clears the result and sets the message. ParsedWhen::dayNumber
 * and WhenText convert to and from the stored day number.
 */
#include "datephrases.h"

#include "common/dates.h"
#include "sqldates.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
// Weekday words from Monday (1) on, each with the shortest form accepted.
struct WeekdayWord
{
    const char* name;
    int shortest;
};
constexpr WeekdayWord kWeekdays[] = {{"monday", 3}, {"tuesday", 3},  {"wednesday", 3}, {"thursday", 3},
                                     {"friday", 3}, {"saturday", 3}, {"sunday", 3}};

// Accepts a prefix of a weekday name that is at least the minimum length: "fri" gives 5 and
// "thurs" gives 4, while "fr" and "fridays" give 0. The numbering is QDate's, Monday 1 to Sunday
// 7.
int weekdayOf(const QString& word)
{
    for (int i = 0; i < 7; ++i) {
        const QLatin1String name(kWeekdays[i].name);
        if (word.size() >= kWeekdays[i].shortest && word.size() <= name.size() && name.startsWith(word)) {
            return i + 1;
        }
    }
    return 0;
}

// "9:00", "09:30:15", "9am", "9:30pm", "12am"; nullopt when the text is no time.
std::optional<QTime> parseTime(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2})(?::(\\d{2}))?(?::(\\d{2}))?\\s*(am|pm|a\\.m\\.|p\\.m\\.)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    int hour = m.captured(1).toInt();
    const bool hasMinutes = !m.captured(2).isEmpty();
    const QString half = m.captured(4);
    if (!hasMinutes && half.isEmpty()) {
        return std::nullopt; // a bare number is no time
    }
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12) {
            return std::nullopt;
        }
        // On the twelve-hour clock "12am" gives 0, "12pm" gives 12 and "9pm" gives 21. Without am
        // or pm the hour is taken as typed, and QTime then refuses a time such as "25:00".
        hour = hour % 12 + (half.startsWith(u'p') ? 12 : 0);
    }
    const QTime time(hour, m.captured(2).toInt(), m.captured(3).toInt());
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time;
}

// The date part; an invalid date when the text is none.
QDate parseDate(const QString& word, const QDate& today, QString& error)
{
    if (word == u"today") {
        return today;
    }
    if (word == u"tomorrow") {
        return today.addDays(1);
    }
    if (word == u"yesterday") {
        return today.addDays(-1);
    }
    if (const int weekday = weekdayOf(word)) {
        // A weekday is never today itself: on a Wednesday (3), "fri" (5) is 2 days ahead, while
        // "wed" gives 0, which becomes 7.
        const int ahead = (weekday - today.dayOfWeek() + 7) % 7;
        return today.addDays(ahead == 0 ? 7 : ahead);
    }
    static const QRegularExpression offset(QStringLiteral("^([+-])(\\d{1,5})([dwmy])$"));
    if (const QRegularExpressionMatch m = offset.match(word); m.hasMatch()) {
        const int n = m.captured(2).toInt() * (m.captured(1) == u"-" ? -1 : 1);
        const QChar unit = m.captured(3).at(0);
        if (unit == u'd') {
            return today.addDays(n);
        }
        if (unit == u'w') {
            return today.addDays(7LL * n);
        }
        // Months and years go through AddMonths with the other unit set to zero, and only the date
        // of its result is kept.
        const QDateTime moved = AddMonths(QDateTime(today, QTime(12, 0)), unit == u'm' ? n : 0, unit == u'y' ? n : 0);
        return moved.date();
    }
    static const QRegularExpression iso(QStringLiteral("^(-?\\d{1,6})-(\\d{1,2})-(\\d{1,2})$"));
    if (const QRegularExpressionMatch m = iso.match(word); m.hasMatch()) {
        const int year = m.captured(1).toInt();
        // The year is checked before the QDate is built, so an out-of-range year gets the year
        // message rather than the calendar message.
        if (year < kFirstWhenYear || year > kLastWhenYear) {
            error = QCoreApplication::translate(
                        "DatePhrases", "The year %1 cannot be used: dates from %2 to %3 can be stored. Check the year.")
                        .arg(m.captured(1))
                        .arg(kFirstWhenYear)
                        .arg(kLastWhenYear);
            return {};
        }
        const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
        if (!date.isValid()) {
            error = QCoreApplication::translate("DatePhrases",
                                                "\"%1\" is not a day of the calendar. Check the month and the day.")
                        .arg(word);
        }
        // An impossible day such as "2027-02-30" returns an invalid date with the error set, so
        // ParseWhen refuses it with that message.
        return date;
    }
    return {};
}
} // namespace

// Counts whole days from ZeroDate and adds the time as a fraction of a day: 9:00 adds 32400000 /
// 86400000 = 0.375, and no time adds nothing.
double ParsedWhen::dayNumber() const
{
    // From the date and the wall-clock time as typed: a time that the clock skips on the day of a
    // daylight-saving change has no QDateTime, but it is still the moment the reminder is due at.
    return static_cast<double>(ZeroDate().date().daysTo(date)) +
           time.value_or(QTime(0, 0)).msecsSinceStartOfDay() / 86400000.0;
}

ParsedWhen ParseWhen(const QString& text, const QDateTime& now)
{
    ParsedWhen result;
    const QString s = text.simplified().toLower();
    if (s.isEmpty()) {
        return result;
    }
    const QDate today = now.toLocalTime().date();
    // Clears the date and time so that isValid fails. An empty error means no phrase was
    // recognised: unknownWords is then set, and the generic message quotes at most 40 characters
    // of the text.
    const auto refuse = [&result, &text](const QString& error) {
        result.date = {};
        result.time.reset();
        result.unknownWords = error.isEmpty();
        result.error =
            error.isEmpty()
                ? QCoreApplication::translate("DatePhrases", "\"%1\" is not a date. Type a date such as 2027-01-15, "
                                                             "today, tomorrow, fri or +3d, and a time such as 9:00 "
                                                             "if you want one.")
                      .arg(text.simplified().left(40))
                : error;
        return result;
    };

    // "2027-01-15T09:00" as the ISO form writes it.
    QString normalized = s;
    static const QRegularExpression isoT(QStringLiteral("^(\\d{4}-\\d{1,2}-\\d{1,2})t(\\d)"));
    // The text is already lower-case at this point, so the separator is matched as "t".
    normalized.replace(isoT, QStringLiteral("\\1 \\2"));
    // "next fri" is the coming Friday, as "fri" is; "tomorrow at 18:00" is "tomorrow 18:00".
    static const QRegularExpression nextWeekday(QStringLiteral("^next ([a-z]+)"));
    if (const QRegularExpressionMatch m = nextWeekday.match(normalized); m.hasMatch() && weekdayOf(m.captured(1))) {
        // Removes the five characters "next " only when a weekday follows, so "next month" is left
        // whole and then refused.
        normalized.remove(0, 5);
    }
    static const QRegularExpression atTime(QStringLiteral("^(\\S+) at (\\S)"));
    normalized.replace(atTime, QStringLiteral("\\1 \\2"));

    QString error;
    // Because the whole text is tried as a time first, "9:30 pm", which contains a space, is read
    // as today at 21:30 before any split.
    if (const std::optional<QTime> time = parseTime(normalized)) {
        result.date = today;
        result.time = time;
    } else {
        const qsizetype space = normalized.indexOf(u' ');
        const QString datePart = space < 0 ? normalized : normalized.left(space);
        const QString timePart = space < 0 ? QString() : normalized.mid(space + 1);
        result.date = parseDate(datePart, today, error);
        if (!result.date.isValid()) {
            return refuse(error);
        }
        if (!timePart.isEmpty()) {
            result.time = parseTime(timePart);
            if (!result.time) {
                return refuse(QCoreApplication::translate("DatePhrases",
                                                          "\"%1\" is not a time of day. Type it as 9:00, 14:30 or 9am.")
                                  .arg(timePart.left(40)));
            }
        }
    }
    // This check also covers dates reached through offsets, such as "+9000y", which no earlier
    // check saw.
    if (result.date.year() < kFirstWhenYear || result.date.year() > kLastWhenYear) {
        return refuse(QCoreApplication::translate("DatePhrases",
                                                  "That date falls in the year %1: dates from %2 to %3 can be stored.")
                          .arg(result.date.year())
                          .arg(kFirstWhenYear)
                          .arg(kLastWhenYear));
    }
    return result;
}

QString WhenText(double dayNumber, bool allDay)
{
    const DayNumberParts parts = SplitDayNumber(dayNumber);
    if (!parts.date.isValid()) {
        // A value that SplitDayNumber cannot turn into a date is shown as the bare number.
        return QString::number(dayNumber);
    }
    const QString date = parts.date.toString(QStringLiteral("yyyy-MM-dd"));
    // An all-day value shows the date alone only when its time is midnight; any other time is
    // shown to the minute.
    if (allDay && parts.msecsOfDay == 0) {
        return date;
    }
    return date + u' ' + QTime::fromMSecsSinceStartOfDay(parts.msecsOfDay).toString(QStringLiteral("HH:mm"));
}
