#pragma once

#include "common/apperror.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

// A thin layer over the sqlite3 C API: a connection, prepared statements with bound values and a
// scoped transaction. Every engine failure is raised as SqlError carrying SQLite's own message.
//
// Values cross the layer as QVariant: QString, integers, double, QDateTime/QDate (stored as day
// numbers, see sqldates.h), QByteArray, and an invalid or null QVariant for SQL NULL. User text is
// always bound, never written into the SQL text.

class SqlError : public AppError
{
public:
    SqlError(const QString& message, int code, const QString& sql = {}) : AppError(message), m_code(code), m_sql(sql) {}
    // SQLite's extended result code.
    int code() const { return m_code; }
    // The statement that failed, when there was one.
    const QString& sql() const { return m_sql; }

private:
    int m_code;
    QString m_sql;
};

class SqlStatement
{
public:
    SqlStatement() = default;
    SqlStatement(sqlite3* db, const QString& sql);
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&& other) noexcept;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    const QString& sql() const { return m_sql; }

    // Parameters are numbered from 1 ("?") or named (":name", the colon may be left out).
    void bind(int index, const QVariant& value);
    void bind(const QString& name, const QVariant& value);
    // Binds values to parameters 1..n in order.
    void bindAll(const QVariantList& values);
    void clearBindings();

    // Advances to the next row: true while a row is available, false when done.
    bool step();
    // Ready to run again with the same or new bindings.
    void reset();
    // Runs to the end and returns the number of rows changed.
    int execute();

    int columnCount() const;
    QString columnName(int column) const;
    QStringList columnNames() const;
    // Case-insensitive; -1 when the result has no such column.
    int columnIndex(const QString& name) const;

    // Columns read as QDateTime: those declared DATETIME in the table, and the ones named here
    // (expressions such as "min(input_date) as date_from" carry no declared type).
    void setDateColumns(const QStringList& names);
    bool isDateColumn(int column) const;
    // The type the table declares for a result column ("varchar(100)"); empty for an expression.
    QString declaredType(int column) const;

    // The value of the current row: SQL NULL gives an invalid QVariant.
    QVariant value(int column) const;
    // Raises when the result has no such column.
    QVariant value(const QString& name) const;
    // The stored value without date conversion.
    QVariant rawValue(int column) const;
    bool isNull(int column) const;
    qint64 int64Value(int column) const;
    double doubleValue(int column) const;
    QString textValue(int column) const;
    // The UTF-8 bytes of a text value, valid until the next step() or reset().
    QByteArrayView textBytes(int column) const;

private:
    void check(int rc) const;
    void loadColumnInfo() const;

    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    mutable QStringList m_names;
    mutable QVector<bool> m_dateColumns;
    mutable bool m_columnInfoLoaded = false;
};

struct SqlOpenOptions
{
    // Create the file when missing; otherwise a missing file is an error.
    bool create = false;
    bool readOnly = false;
    // How long a statement waits for another connection's lock before failing with "database is locked".
    int busyTimeoutMs = 5000;
};

class SqlDatabase
{
public:
    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(SqlDatabase&& other) noexcept;
    SqlDatabase& operator=(SqlDatabase&& other) noexcept;
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens the file and reads its header, so a file that is not a database or is locked fails
    // here and not at the first statement. Other processes may open the file at the same time.
    void open(const QString& path, const SqlOpenOptions& options = {});
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    void setBusyTimeout(int ms);
    // Gives back the memory of the pages the connection keeps cached; they are read again when needed.
    void releaseCachedPages();

    SqlStatement prepare(const QString& sql);
    // Runs one statement with bound values; returns the number of rows changed.
    int execute(const QString& sql, const QVariantList& values = {});
    // Runs several statements without parameters (schema scripts).
    void executeScript(const QString& sql);
    // The first column of the first row; invalid when there is no row or it is NULL.
    QVariant scalar(const QString& sql, const QVariantList& values = {});

    qint64 lastInsertRowId() const;
    bool inTransaction() const;

private:
    void requireOpen() const;

    sqlite3* m_db = nullptr;
    QString m_path;
};

// Begins a transaction; rolls it back when left without commit().
// A write transaction ("begin immediate"): rolled back unless committed.
class SqlTransaction
{
public:
    explicit SqlTransaction(SqlDatabase& db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void commit();

private:
    SqlDatabase& m_db;
    bool m_active = true;
};
