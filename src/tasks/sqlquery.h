#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class SqlDatabase;

// The rows of a select, held in memory, with a current-row cursor: open, eof/next/first, record
// count and field values by name. A field that is SQL NULL reads as an invalid QVariant; date
// columns read as QDateTime (see SqlStatement::setDateColumns).
class SqlQuery
{
public:
    SqlQuery() = default;

    // Runs the select and positions on the first row.
    void open(SqlDatabase& db, const QString& sql, const QVariantList& values = {},
              const QStringList& dateColumns = {});
    void close();
    bool isOpen() const { return m_open; }

    // True when there is no current row (empty result, or moved past the last row).
    bool eof() const { return m_row >= m_rows.size(); }
    void next();
    void first() { m_row = 0; }
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    // Index of the current row.
    int recNo() const { return static_cast<int>(m_row); }

    int fieldCount() const { return static_cast<int>(m_names.size()); }
    const QStringList& fieldNames() const { return m_names; }
    // Case-insensitive; -1 when there is no such field.
    int fieldIndex(const QString& name) const;
    bool isDateField(int field) const { return m_dateFields.value(field, false); }

    // The current row's value; invalid when there is no current row. Raises for an unknown field.
    QVariant fieldByName(const QString& name) const;
    QVariant value(int field) const { return value(static_cast<int>(m_row), field); }
    QVariant value(int row, int field) const;

private:
    QStringList m_names;
    QVector<bool> m_dateFields;
    // Values as stored (dates as day numbers); converted when read.
    QVector<QVariantList> m_rows;
    qsizetype m_row = 0;
    bool m_open = false;
    QString m_sql;
};
