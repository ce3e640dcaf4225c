#pragma once

#include "listview/fieldtype.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>

// The text a dataset value is kept as in the list: null is empty, dates are the fixed
// "yyyy-MM-dd hh:mm:ss.zzz" form, numbers are written in the user's regional format.
class CellEncoder
{
public:
    explicit CellEncoder(const QLocale& locale = QLocale());
    void append(QString& out, const QVariant& value, FieldType type) const;
    QString text(const QVariant& value, FieldType type) const;

private:
    QLocale m_locale;
};

// "yyyy-MM-dd hh:mm:ss.zzz"
void AppendFixedDateTime(QString& out, QDate date, QTime time);

// Reads the program's date-time texts: what ParseDateTime accepts, parsed without its cost for the
// usual forms. False when the text is no date.
bool ParseCellDateTime(QStringView text, QDate& date, QTime& time);

// Milliseconds since the zero date (1899-12-30); 0 for an empty or unparsable text.
qint64 DateSortKey(QStringView text);

// Date-time cells in the user's short date and long time format, the time left out at midnight and
// shown in the short (hours and minutes) format when it has no seconds.
class RegionalDateFormat
{
public:
    explicit RegionalDateFormat(const QLocale& locale = QLocale());
    const QLocale& locale() const { return m_locale; }
    // The shown text of a stored cell; an unparsable text is shown as it is.
    QString display(QStringView cell) const;

private:
    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    QString m_minuteFormat;
};
