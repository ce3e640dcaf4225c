/*
 * Runs a select to the end through a prepared statement and keeps every row in memory, then serves
 * values from those stored rows by row and column. open records, once per column, whether the
 * statement treats it as a date, and value uses that flag to convert on read. A date holding text
 * is parsed as a date-time, and any other value is taken as a day number. close clears all state,
 * and open calls it before anything else.
 */
#include "sqlquery.h"

#include "common/dates.h"
#include "sqldates.h"
#include "sqlengine.h"

#include <sqlite3.h>

void SqlQuery::open(SqlDatabase& db, const QString& sql, const QVariantList& values, const QStringList& dateColumns)
{
    close();
    SqlStatement statement = db.prepare(sql);
    statement.bindAll(values);
    statement.setDateColumns(dateColumns);
    const int count = statement.columnCount();
    // The flags are copied from the statement here, so value() never needs the statement, which is
    // gone once open returns.
    QVector<bool> dateFields(count);
    for (int i = 0; i < count; ++i) {
        dateFields[i] = statement.isDateColumn(i);
    }
    // Collected first, so a query that fails half-way leaves this one closed and empty.
    QVector<QVariantList> rows;
    while (statement.step()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) {
            row.append(statement.rawValue(i));
        }
        rows.append(std::move(row));
    }
    m_names = statement.columnNames();
    m_dateFields = std::move(dateFields);
    m_rows = std::move(rows);
    m_sql = sql;
    m_open = true;
}

void SqlQuery::close()
{
    m_names.clear();
    m_dateFields.clear();
    m_rows.clear();
    m_row = 0;
    m_open = false;
    m_sql.clear();
}

void SqlQuery::next()
{
    // The cursor stops at recordCount, so after the last row eof stays true and value() reads as
    // invalid.
    if (!eof()) {
        ++m_row;
    }
}

int SqlQuery::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QVariant SqlQuery::fieldByName(const QString& name) const
{
    const int field = fieldIndex(name);
    if (field < 0) {
        throw SqlError(QStringLiteral("no such column: ") + name, SQLITE_RANGE, m_sql);
    }
    return value(field);
}

QVariant SqlQuery::value(int row, int field) const
{
    // An out-of-range row or field gives an invalid QVariant instead of raising; only fieldByName
    // raises, for an unknown name.
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_names.size()) {
        return {};
    }
    const QVariant& raw = m_rows.at(row).at(field);
    if (!isDateField(field) || !raw.isValid()) {
        return raw;
    }
    // A date column may hold text: text that does not parse reads as NULL rather than as the raw
    // string.
    if (raw.typeId() == QMetaType::QString) {
        const QDateTime t = ParseDateTime(raw.toString());
        return t.isValid() ? QVariant(t) : QVariant();
    }
    return QVariant(FromDayNumber(raw.toDouble()));
}
