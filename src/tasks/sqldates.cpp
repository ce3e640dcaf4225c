/*
 * Converts between Qt dates and the day numbers the task database stores, and gives SQLite the
 * date functions its statements call. SplitDayNumber does the core work: it turns a day number
 * into a date counted from zeroDay plus the milliseconds of that day. DayNumberText and the
 * day/month/year SQL functions both go through it, while SqlDateLiteral goes the other way for
 * dates written into SQL text. RegisterSqlDateFunctions has to run on a connection before
 * statements that call now(), day(), month() or year() are prepared on it.
 */
#include "sqldates.h"

#include "common/clock.h"
#include "common/dates.h"

#include <cmath>
#include <sqlite3.h>

namespace {
// Milliseconds in one day (24 × 60 × 60 × 1000), the scale of the fraction part.
constexpr qint64 kMsPerDay = 86400000;

QDate zeroDay()
{
    // Day number 0; day 1 is 1899-12-31 and day 2 is 1900-01-01.
    return QDate(1899, 12, 30);
}

// The date a SQL argument stands for: a day number, or a date text written by hand.
QDate argumentDate(sqlite3_value* value, bool& ok)
{
    ok = true;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        // A numeric argument is read as a day number, so 2.5 gives 1900-01-01. A value outside the
        // calendar gives an invalid date and ends as SQL NULL.
        const QDate date = SplitDayNumber(sqlite3_value_double(value)).date;
        if (date.isValid()) {
            return date;
        }
        break;
    }
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        // Text is parsed in full, but only its date part is used.
        const QDateTime t = ParseDateTime(QString::fromUtf8(text, sqlite3_value_bytes(value)));
        if (t.isValid()) {
            return t.date();
        }
        break;
    }
    default:
        break;
    }
    // NULL, blobs and unreadable numbers or text all reach here, and the SQL function returns NULL
    // for them.
    ok = false;
    return {};
}

// Part is a QDate member function, so one body serves day(), month() and year().
template <int (QDate::*Part)() const> void datePartFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    bool ok = false;
    const QDate date = argumentDate(argv[0], ok);
    if (!ok) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int(context, (date.*Part)());
}

// Reads the application clock on each call, which is why it is registered without
// SQLITE_DETERMINISTIC.
void nowFunction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_double(context, ToDayNumber(appClock().now()));
}
} // namespace

// Keeps the time of day as the fraction, so the literal names the exact moment and not just its
// day.
QString SqlDateLiteral(const QDateTime& t)
{
    // 17 significant digits give back the same double.
    return QString::number(ToDayNumber(t), 'g', 17);
}

QString SqlDateLiteral(const QDate& d)
{
    // Whole days only, so the literal equals the stored value of that date's midnight; 1899-12-29
    // gives "-1".
    return QString::number(zeroDay().daysTo(d));
}

DayNumberParts SplitDayNumber(double days)
{
    if (!IsCalendarDayNumber(days)) {
        return {};
    }
    double whole = std::floor(days);
    // Rounding can reach a full day: 0.9999999999 rounds to 86400000 ms, which is carried into the
    // next date as 0 ms.
    qint64 ms = std::llround((days - whole) * kMsPerDay);
    if (ms >= kMsPerDay) {
        whole += 1;
        ms -= kMsPerDay;
    }
    // Example: 2.5 gives date 1900-01-01 with 43200000 ms.
    return {zeroDay().addDays(static_cast<qint64>(whole)), static_cast<int>(ms)};
}

QString DayNumberText(double days)
{
    if (!IsCalendarDayNumber(days)) {
        // Written as stored, so a copy of the table keeps the value.
        return QString::number(days, 'g', 17);
    }
    const DayNumberParts parts = SplitDayNumber(days);
    int year = 0;
    int month = 0;
    int day = 0;
    parts.date.getDate(&year, &month, &day);
    // Milliseconds are dropped, not rounded, so 12:00:00.999 is written as 12:00:00.
    const int seconds = parts.msecsOfDay / 1000;

    // Exactly 19 characters for "yyyy-MM-dd hh:mm:ss". put writes each field's digits from right
    // to left with leading zeros, then moves out past the field.
    QString text(19, Qt::Uninitialized);
    QChar* out = text.data();
    auto put = [&out](int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = QChar(u'0' + value % 10);
            value /= 10;
        }
        out += width;
    };
    auto sep = [&out](char16_t c) { *out++ = QChar(c); };
    put(year, 4);
    sep(u'-');
    put(month, 2);
    sep(u'-');
    put(day, 2);
    sep(u' ');
    put(seconds / 3600, 2);
    sep(u':');
    put(seconds / 60 % 60, 2);
    sep(u':');
    put(seconds % 60, 2);
    return text;
}

void RegisterSqlDateFunctions(sqlite3* db)
{
    // SQLITE_DETERMINISTIC lets SQLite treat equal inputs as equal results, for example in indexed
    // expressions. now() is registered without this flag.
    const int deterministic = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "day", 1, deterministic, nullptr, &datePartFunction<&QDate::day>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "month", 1, deterministic, nullptr, &datePartFunction<&QDate::month>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "year", 1, deterministic, nullptr, &datePartFunction<&QDate::year>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "now", 0, SQLITE_UTF8, nullptr, &nowFunction, nullptr, nullptr, nullptr);
}
