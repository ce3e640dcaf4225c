#pragma once

#include <QDateTime>
#include <QString>

// Reads the date texts of one load. A text names a wall-clock time without a zone, so it is read as
// such (time spec UTC): no local-time conversion, and a time that a daylight-saving change skips
// keeps its text. In the automatic format (0) the first non-empty text decides
// the order for the whole load:
//   "-" at position 5 (2013-04-05)           mode 4, year-month-day
//   else a space at position 11              mode 3, month/day/year
//   else a digit first                       mode 2, day/month/year
//   else                                     mode 1, month/day/year with AM/PM
// Other formats: -1 the user's short date order (month names allowed), 1 month/day/year,
// 2 day/month/year, 10 the program's own "yyyy-mm-dd hh:nn:ss.zzz" with "T" allowed.
class CdsDateReader
{
public:
    explicit CdsDateReader(int xDateFormat = 0) : m_format(xDateFormat) {}

    // Invalid QDateTime when the text cannot be read; why in error().
    QDateTime read(const QString& text);
    int mode() const { return m_mode; }
    const QString& error() const { return m_error; }

private:
    QDateTime readOrdered(const QString& text, QChar separator, int order, bool allowAmPm);
    QDateTime readLocale(const QString& text);
    QDateTime readSlashed(const QString& text, bool monthFirst);

    int m_format;
    int m_mode = 0;
    QString m_error;
};
