#include "tasklistdataset.h"

#include "common/dates.h"

#include <QDateTime>

#include <cmath>

namespace {

// The table's 16-bit integer columns.
bool isSmallIntColumn(const QString& name)
{
    return name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("priority"), Qt::CaseInsensitive) == 0;
}

// The wall-clock date and time of a day number, rounded to the millisecond as SplitDayNumber rounds. It
// is kept as a UTC value only so that no time zone is consulted: the list reads back the same date and
// time fields (a local QDateTime would look up the zone for every cell).
QDateTime dayNumberDateTime(double days)
{
    constexpr qint64 kMsPerDay = 86400000;
    qint64 whole = qint64(std::floor(days));
    qint64 ms = std::llround((days - double(whole)) * double(kMsPerDay));
    if (ms >= kMsPerDay) {
        whole += 1;
        ms -= kMsPerDay;
    }
    // Julian day 2415019 is 1899-12-30.
    return QDateTime(QDate::fromJulianDay(whole + 2415019), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

FieldType typeOfDeclared(const QString& declared)
{
    const QString type = declared.toLower();
    if (type.contains(QLatin1String("int"))) {
        return FieldType::Integer;
    }
    if (type.contains(QLatin1String("real")) || type.contains(QLatin1String("floa")) ||
        type.contains(QLatin1String("doub"))) {
        return FieldType::Float;
    }
    return FieldType::WideString;
}

} // namespace

void TaskListDataSet::prepare(SqlDatabase& db, const QString& sql, const QVariantList& parameters)
{
    close();
    SqlStatement statement = db.prepare(sql);
    if (!parameters.isEmpty()) {
        statement.bindAll(parameters);
    }
    QStringList names = statement.columnNames();
    QList<FieldType> types;
    for (int field = 0; field < names.size(); ++field) {
        if (statement.isDateColumn(field)) {
            types << FieldType::DateTime;
        } else if (isSmallIntColumn(names.at(field))) {
            types << FieldType::SmallInt;
        } else {
            types << typeOfDeclared(statement.declaredType(field));
        }
    }
    int idField = -1;
    for (int field = 0; field < names.size(); ++field) {
        if (names.at(field).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            idField = field;
        }
    }
    m_idField = -1;
    m_dueField = -1;
    if (m_dueDates && idField >= 0) {
        m_idField = idField;
        m_dueField = int(names.size());
        names << kDueField;
        types << FieldType::DateTime;
    }
    m_statement = std::move(statement);
    m_names = std::move(names);
    m_types = std::move(types);
    m_categoryField = -1;
    for (int field = 0; field < m_names.size(); ++field) {
        if (m_names.at(field).compare(QLatin1String("category"), Qt::CaseInsensitive) == 0) {
            m_categoryField = field;
        }
    }
}

void TaskListDataSet::close()
{
    m_statement = SqlStatement();
    m_names.clear();
    m_types.clear();
    m_categoryField = -1;
    m_idField = -1;
    m_dueField = -1;
    m_recentTexts.clear();
    m_eof = true;
    m_rows = 0;
    m_walked = 0;
}

void TaskListDataSet::release()
{
    if (m_statement.isValid()) {
        m_statement.reset();
    }
    m_eof = true;
}

void TaskListDataSet::first()
{
    if (!isActive()) {
        m_eof = true;
        return;
    }
    m_statement.reset();
    m_walked = 0;
    m_eof = !m_statement.step();
    if (m_eof) {
        m_rows = 0;
    }
}

void TaskListDataSet::next()
{
    if (m_eof) {
        return;
    }
    ++m_walked;
    m_eof = !m_statement.step();
    if (m_eof) {
        m_rows = m_walked;
    }
}

QVariant TaskListDataSet::repeatedText(int field) const
{
    constexpr qsizetype kRemembered = 32;
    const QByteArrayView bytes = m_statement.textBytes(field);
    for (const auto& [seen, text] : std::as_const(m_recentTexts)) {
        if (seen == bytes) {
            return text;
        }
    }
    QVariant text(QString::fromUtf8(bytes));
    if (m_recentTexts.size() == kRemembered) {
        m_recentTexts.removeLast();
    }
    m_recentTexts.prepend({bytes.toByteArray(), text});
    return text;
}

QVariant TaskListDataSet::value(int field) const
{
    if (m_eof) {
        return {};
    }
    if (field == m_dueField) {
        const auto due = m_dueDates->find(int(m_statement.int64Value(m_idField)));
        if (due == m_dueDates->end() || !IsCalendarDayNumber(due->second.day)) {
            return {};
        }
        return dayNumberDateTime(due->second.day);
    }
    if (field == m_categoryField && !m_statement.isNull(field)) {
        return repeatedText(field);
    }
    if (m_types.at(field) != FieldType::DateTime) {
        return m_statement.rawValue(field);
    }
    QVariant raw = m_statement.rawValue(field);
    if (raw.typeId() == QMetaType::Double || raw.typeId() == QMetaType::LongLong) {
        // A number outside the calendar stays a number: the list shows it as an unreadable date.
        return IsCalendarDayNumber(raw.toDouble()) ? QVariant(dayNumberDateTime(raw.toDouble())) : raw;
    }
    // NULL, or a date written as text by another program: the list reads that itself.
    return raw;
}
