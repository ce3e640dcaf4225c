/*
 * Wraps the sqlite3 C API in three owning types. SqlDatabase opens a connection, installs the lock
 * wait and the date functions, and hands out SqlStatement objects that each own one prepared
 * statement. SqlTransaction holds a reference to a SqlDatabase and runs begin immediate, commit or
 * rollback through it. Values go in from QVariant by bind and come back as QVariant, with date
 * columns turned from day numbers into QDateTime. Each engine failure is raised as SqlError with
 * the extended result code, a message passed through explained() and, where there is one, the SQL
 * text.
 */
#include "sqlengine.h"

#include "common/dates.h"
#include "sqldates.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cstdint>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace {
QString rawSqliteMessage(sqlite3* db, int rc)
{
    // The connection's own message is more specific. Without a handle, only the generic text for
    // the code is available.
    if (db != nullptr) {
        return QString::fromUtf8(sqlite3_errmsg(db));
    }
    return QString::fromUtf8(sqlite3_errstr(rc));
}

// SQLite's words for the failures a user can do something about ("database is locked", "database or
// disk is full") name no file and give no advice: the message says which file, why and what to do,
// and keeps SQLite's words in brackets.
QString explained(const QString& raw, int code, const QString& path)
{
    const QString file = path.isEmpty() ? QCoreApplication::translate("SqlEngine", "The task database") : path;
    // The low byte is the primary code, so extended codes such as SQLITE_BUSY_SNAPSHOT or
    // SQLITE_IOERR_WRITE fall into the cases below.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QCoreApplication::translate("SqlEngine",
                                           "The disk holding %1 is full (%2).\nFree some space on it, then try again.")
            .arg(file, raw);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QCoreApplication::translate(
                   "SqlEngine", "%1 is in use by another program (%2).\nWait a moment, or end the other program (such "
                                "as tasks-cli or a second copy of this one), then try again.")
            .arg(file, raw);
    case SQLITE_READONLY:
        return QCoreApplication::translate(
                   "SqlEngine", "%1 cannot be written (%2).\nCheck that you may write to the file and its folder, then "
                                "try again.")
            .arg(file, raw);
    case SQLITE_IOERR:
        return QCoreApplication::translate("SqlEngine",
                                           "The disk reported an error with %1 (%2).\nCheck the disk, then try again.")
            .arg(file, raw);
    default:
        // Other codes pass through unchanged. open() relies on this to tell whether it should add
        // the path itself.
        return raw;
    }
}

QString databasePath(sqlite3* db)
{
    // "main" is the connection's primary database. A missing name becomes an empty path, so
    // explained() uses the generic wording.
    const char* name = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
    return name != nullptr ? QString::fromUtf8(name) : QString();
}

QString sqliteMessage(sqlite3* db, int rc)
{
    // With a handle, the extended code is used so that explained() and SqlError see the full code.
    const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
    return explained(rawSqliteMessage(db, rc), code, databasePath(db));
}

// Waits for another connection's lock: up to timeoutMs in sleeps of 1 ms. SQLite's own wait sleeps
// longer and longer (100 ms a try after the first few), so a writer committing in a loop (tasks-cli in a
// script, an import) would keep the lock past any timeout; short, even sleeps find the moment between
// two of its transactions.
int waitForLock(void* timeoutMs, int tries)
{
    // SQLite passes the number of earlier calls as tries, and the limit arrives packed in the
    // pointer. Each call sleeps 1 ms, so a limit of 5000 allows about 5000 waits. Returning 0
    // makes the statement fail with SQLITE_BUSY.
    if (tries >= static_cast<int>(reinterpret_cast<std::intptr_t>(timeoutMs))) {
        return 0;
    }
    ::usleep(1000);
    return 1;
}

void setLockWait(sqlite3* db, int ms)
{
    // A negative wait is clamped to 0, so the handler gives up at its first call.
    sqlite3_busy_handler(db, waitForLock, reinterpret_cast<void*>(static_cast<std::intptr_t>(std::max(ms, 0))));
}

bool isDateDeclType(const char* declType)
{
    // Case-insensitive substring match, so "DATE", "datetime" and "Date" all mark a date column.
    return declType != nullptr && QByteArray(declType).toUpper().contains("DATE");
}
} // namespace

// ---- SqlStatement ----------------------------------------------------------------------------

SqlStatement::SqlStatement(sqlite3* db, const QString& sql) : m_sql(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // The constructor throws, so the destructor never runs. Whatever prepare produced is
        // finalized here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw SqlError(sqliteMessage(db, rc), sqlite3_extended_errcode(db), sql);
    }
    // SQL holding only whitespace or comments prepares without error but yields no statement.
    if (m_stmt == nullptr) {
        throw SqlError(QStringLiteral("empty statement"), SQLITE_MISUSE, sql);
    }
}

SqlStatement::~SqlStatement()
{
    // Finalizing a null statement does nothing, so default-constructed and moved-from objects need
    // no check.
    sqlite3_finalize(m_stmt);
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)), m_sql(std::move(other.m_sql)), m_names(std::move(other.m_names)),
      m_dateColumns(std::move(other.m_dateColumns)), m_columnInfoLoaded(std::exchange(other.m_columnInfoLoaded, false))
{}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept
{
    if (this != &other) {
        // The statement this object owned is finalized before it takes over the other's.
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_sql = std::move(other.m_sql);
        m_names = std::move(other.m_names);
        m_dateColumns = std::move(other.m_dateColumns);
        m_columnInfoLoaded = std::exchange(other.m_columnInfoLoaded, false);
    }
    return *this;
}

void SqlStatement::check(int rc) const
{
    if (rc != SQLITE_OK) {
        // The error state is read from the connection that owns the statement.
        sqlite3* db = sqlite3_db_handle(m_stmt);
        throw SqlError(sqliteMessage(db, rc), sqlite3_extended_errcode(db), m_sql);
    }
}

void SqlStatement::bind(int index, const QVariant& value)
{
    // Both an invalid QVariant and a null one of any type bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        check(sqlite3_bind_null(m_stmt, index));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // when this case returns.
        check(sqlite3_bind_text64(m_stmt, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                  SQLITE_TRANSIENT, SQLITE_UTF8));
        return;
    }
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // All of these integer types are widened through toLongLong and stored as 64-bit integers.
        check(sqlite3_bind_int64(m_stmt, index, value.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        check(sqlite3_bind_double(m_stmt, index, value.toDouble()));
        return;
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        // An invalid date-time binds NULL instead of raising.
        check(t.isValid() ? sqlite3_bind_double(m_stmt, index, ToDayNumber(t)) : sqlite3_bind_null(m_stmt, index));
        return;
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        // A date binds as its local midnight, so it compares equal to a stored date-time at 00:00
        // on that day.
        check(d.isValid() ? sqlite3_bind_double(m_stmt, index, ToDayNumber(QDateTime(d, QTime(0, 0))))
                          : sqlite3_bind_null(m_stmt, index));
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        check(sqlite3_bind_blob64(m_stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                  SQLITE_TRANSIENT));
        return;
    }
    default:
        // Lists, maps and other unlisted types raise with SQLITE_MISMATCH.
        throw SqlError(QStringLiteral("cannot bind a value of type ") + QString::fromLatin1(value.typeName()),
                       SQLITE_MISMATCH, m_sql);
    }
}

void SqlStatement::bind(const QString& name, const QVariant& value)
{
    // A bare name gets a colon, so bind("id", …) finds ":id". Names that start with '@' or '$' are
    // kept as given.
    const QString key = name.startsWith(u':') || name.startsWith(u'@') || name.startsWith(u'$') ? name : u':' + name;
    const int index = sqlite3_bind_parameter_index(m_stmt, key.toUtf8().constData());
    // SQLite returns index 0 for a name the statement does not contain.
    if (index == 0) {
        throw SqlError(QStringLiteral("no such parameter: ") + key, SQLITE_RANGE, m_sql);
    }
    bind(index, value);
}

void SqlStatement::bindAll(const QVariantList& values)
{
    // The counts must match exactly: two values for "a = ? and b = ? and c = ?" raise "2 values
    // for 3 parameters".
    if (values.size() != sqlite3_bind_parameter_count(m_stmt)) {
        throw SqlError(
            QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(sqlite3_bind_parameter_count(m_stmt)),
            SQLITE_RANGE, m_sql);
    }
    for (int i = 0; i < values.size(); ++i) {
        bind(i + 1, values.at(i));
    }
}

void SqlStatement::clearBindings()
{
    // Sets every parameter back to NULL. reset() leaves bindings in place.
    sqlite3_clear_bindings(m_stmt);
}

bool SqlStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    sqlite3* db = sqlite3_db_handle(m_stmt);
    const QString message = sqliteMessage(db, rc);
    // Read before the reset, so the message and code are those of the failed step.
    const int code = sqlite3_extended_errcode(db);
    // A failed statement must be reset before it can run again.
    sqlite3_reset(m_stmt);
    throw SqlError(message, code, m_sql);
}

void SqlStatement::reset()
{
    // Keeps the bound values, so the statement can run again after only the changed parameters are
    // rebound.
    sqlite3_reset(m_stmt);
}

int SqlStatement::execute()
{
    // Any rows the statement yields are stepped over and discarded.
    while (step()) {
    }
    // sqlite3_changes counts the rows of the connection's latest INSERT, UPDATE or DELETE. For a
    // SELECT it still reports that earlier statement's count.
    return sqlite3_changes(sqlite3_db_handle(m_stmt));
}

int SqlStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

void SqlStatement::loadColumnInfo() const
{
    // Names and declared types are read once per statement. Marks added by setDateColumns stay on
    // top of them for the statement's life.
    if (m_columnInfoLoaded) {
        return;
    }
    const int count = columnCount();
    m_names.clear();
    // Resizes to one flag per column, all false, before the declared types are checked.
    m_dateColumns.fill(false, count);
    for (int i = 0; i < count; ++i) {
        m_names.append(QString::fromUtf8(sqlite3_column_name(m_stmt, i)));
        m_dateColumns[i] = isDateDeclType(sqlite3_column_decltype(m_stmt, i));
    }
    m_columnInfoLoaded = true;
}

QString SqlStatement::columnName(int column) const
{
    loadColumnInfo();
    // A column out of range gives an empty string.
    return m_names.value(column);
}

QStringList SqlStatement::columnNames() const
{
    loadColumnInfo();
    return m_names;
}

int SqlStatement::columnIndex(const QString& name) const
{
    loadColumnInfo();
    for (int i = 0; i < m_names.size(); ++i) {
        // The first match wins, so with two result columns both named "id", the first one is
        // returned.
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// Names that match no column are ignored.
void SqlStatement::setDateColumns(const QStringList& names)
{
    loadColumnInfo();
    for (const QString& name : names) {
        const int index = columnIndex(name);
        if (index >= 0) {
            m_dateColumns[index] = true;
        }
    }
}

bool SqlStatement::isDateColumn(int column) const
{
    loadColumnInfo();
    // A column out of range is never a date column.
    return m_dateColumns.value(column, false);
}

QString SqlStatement::declaredType(int column) const
{
    // An expression column has no declared type, and the null pointer becomes an empty string.
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

QVariant SqlStatement::rawValue(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        // The stored type decides the variant, whatever the column declares. Integers come back as
        // qlonglong.
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(textValue(column));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        // SQL NULL becomes an invalid QVariant.
        return {};
    }
}

QVariant SqlStatement::value(int column) const
{
    if (!isDateColumn(column)) {
        return rawValue(column);
    }
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Integers and floats are read as day numbers: 2.5 becomes 1900-01-01 12:00 local time.
        return QVariant(FromDayNumber(sqlite3_column_double(m_stmt, column)));
    case SQLITE_TEXT: {
        const QDateTime t = ParseDateTime(textValue(column));
        // Text that does not parse reads as NULL rather than as the raw string.
        return t.isValid() ? QVariant(t) : QVariant();
    }
    default:
        // NULL and blobs in a date column are returned unconverted.
        return rawValue(column);
    }
}

QVariant SqlStatement::value(const QString& name) const
{
    const int index = columnIndex(name);
    if (index < 0) {
        // Unlike columnIndex, a missing column raises here instead of returning -1.
        throw SqlError(QStringLiteral("no such column: ") + name, SQLITE_RANGE, m_sql);
    }
    return value(index);
}

bool SqlStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqlStatement::int64Value(int column) const
{
    // Uses SQLite's own conversion, so NULL reads as 0 and text is converted to a number.
    return sqlite3_column_int64(m_stmt, column);
}

double SqlStatement::doubleValue(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView SqlStatement::textBytes(int column) const
{
    // The text is fetched before its length, so the byte count refers to the UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

QString SqlStatement::textValue(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

// ---- SqlDatabase -----------------------------------------------------------------------------

SqlDatabase::~SqlDatabase()
{
    close();
}

SqlDatabase::SqlDatabase(SqlDatabase&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path))
{}

SqlDatabase& SqlDatabase::operator=(SqlDatabase&& other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

void SqlDatabase::open(const QString& path, const SqlOpenOptions& options)
{
    // Opening again first closes the connection this object already holds.
    close();
    int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // A connection is used by one thread only (the main thread), so SQLite need not lock around every
    // column read; loading the task list reads hundreds of thousands of them.
    flags |= SQLITE_OPEN_NOMUTEX;
    // A read-only connection never creates the file, even when create is set.
    if (options.create && !options.readOnly) {
        flags |= SQLITE_OPEN_CREATE;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // When open fails but a handle came back, the extended code is read from it.
        const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
        const QString raw = rawSqliteMessage(db, rc);
        const QString explanation = explained(raw, code, path);
        // When explained() leaves the message unchanged, the path is added so the user sees which
        // file failed, as in "unable to open database file: /home/a/tasks.db".
        const QString message = explanation == raw ? raw + QStringLiteral(": ") + path : explanation;
        // The handle has to be closed even after a failed open; closing a null handle does
        // nothing.
        sqlite3_close_v2(db);
        throw SqlError(message, code);
    }
    // Turns on extended result codes, so errors carry codes like SQLITE_BUSY_SNAPSHOT and not only
    // SQLITE_BUSY.
    sqlite3_extended_result_codes(db, 1);
    setLockWait(db, options.busyTimeoutMs);
    RegisterSqlDateFunctions(db);
    // Stored before the probe query, because scalar() goes through prepare(), which requires an
    // open connection.
    m_db = db;
    m_path = path;
    try {
        // SQLite reads the file lazily; touch the schema now so that a file that is not a
        // database, or one locked by a writer, is reported by open().
        scalar(QStringLiteral("select count(*) from sqlite_master"));
    } catch (...) {
        close();
        throw;
    }
}

void SqlDatabase::close()
{
    if (m_db != nullptr) {
        // close_v2 does not fail while statements remain; the connection is closed once the last
        // of them is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqlDatabase::requireOpen() const
{
    if (m_db == nullptr) {
        throw SqlError(QStringLiteral("database is not open"), SQLITE_MISUSE);
    }
}

void SqlDatabase::releaseCachedPages()
{
    if (m_db) {
        sqlite3_db_release_memory(m_db);
    }
}

void SqlDatabase::setBusyTimeout(int ms)
{
    requireOpen();
    setLockWait(m_db, ms);
}

SqlStatement SqlDatabase::prepare(const QString& sql)
{
    requireOpen();
    // The statement holds the raw connection handle, so it must be used only while this connection
    // is open.
    return SqlStatement(m_db, sql);
}

int SqlDatabase::execute(const QString& sql, const QVariantList& values)
{
    SqlStatement statement = prepare(sql);
    statement.bindAll(values);
    return statement.execute();
}

void SqlDatabase::executeScript(const QString& sql)
{
    requireOpen();
    char* error = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first error. Statements that
    // already ran keep their effect unless a transaction encloses them.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(m_db);
        const QString message =
            error != nullptr ? explained(QString::fromUtf8(error), code, databasePath(m_db)) : sqliteMessage(m_db, rc);
        // Text allocated by sqlite3_exec has to be released with sqlite3_free.
        sqlite3_free(error);
        throw SqlError(message, code, sql);
    }
}

QVariant SqlDatabase::scalar(const QString& sql, const QVariantList& values)
{
    SqlStatement statement = prepare(sql);
    statement.bindAll(values);
    // Uses value(0), so a date column comes back as QDateTime. Rows after the first are not read,
    // and NULL gives an invalid QVariant.
    return statement.step() ? statement.value(0) : QVariant();
}

qint64 SqlDatabase::lastInsertRowId() const
{
    requireOpen();
    return sqlite3_last_insert_rowid(m_db);
}

bool SqlDatabase::inTransaction() const
{
    // Autocommit is off exactly while a transaction is open, whichever code began it.
    return m_db != nullptr && sqlite3_get_autocommit(m_db) == 0;
}

// ---- SqlTransaction --------------------------------------------------------------------------

SqlTransaction::SqlTransaction(SqlDatabase& db) : m_db(db)
{
    // Every transaction of ours writes: taking the write lock at the start makes a second writer (another
    // process) wait here, within the busy timeout, instead of failing half way when both try to write.
    m_db.execute(QStringLiteral("begin immediate"));
}

SqlTransaction::~SqlTransaction()
{
    // Skips the rollback when no transaction is open any more, for example after SQLite rolled
    // back on an error. A rollback there would itself fail.
    if (m_active && m_db.inTransaction()) {
        // Nothing sensible can be done if the rollback itself fails; the connection reports it
        // with the next statement.
        try {
            m_db.execute(QStringLiteral("rollback"));
        } catch (const SqlError&) {
        }
    }
}

void SqlTransaction::commit()
{
    // When commit raises, for instance with SQLITE_BUSY, m_active stays true and the destructor
    // rolls back the transaction that is still open.
    m_db.execute(QStringLiteral("commit"));
    m_active = false;
}
