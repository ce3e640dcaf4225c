#pragma once

#include "taskdatabase.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CategoryList;

// Moving tasks between the table and files: the export formats and the importers for the table's
// own TSV export, CSV with a header row, and Taskwarrior's JSON export.

enum class TransferFormat
{
    Tsv,
    Csv,
    Json,
    Taskwarrior
};

// "tsv", "csv", "json", "taskwarrior" (any case); nullopt for anything else.
std::optional<TransferFormat> TransferFormatFromName(const QString& name);
// The import format a file most likely has: by its ending, else by its first bytes.
TransferFormat GuessImportFormat(const QString& path, const QByteArray& bytes);

// A TSV field holds no tab or line break: those and the backslash are written as \t, \n, \r and \\.
QString EscapeTsvField(const QString& text);
QString UnescapeTsvField(const QString& text);

// Rows as CSV and JSON with the column names (TSV is TaskDatabase::exportLines).
QByteArray TasksToCsv(const QList<TaskRecord>& tasks);
QByteArray TasksToJson(const QList<TaskRecord>& tasks);
// Every row of the table in id order.
QList<TaskRecord> ReadAllTasks(TaskDatabase& db);

struct ImportProblem
{
    qint64 line = 0; // 1-based line of the file (for JSON: the line the task starts on)
    QString reason;
};

struct ImportPlan
{
    // Rows ready to insert. Their ids are the file's own when keepIds is set (the table's TSV
    // export), otherwise assigned when applied.
    QList<TaskRecord> tasks;
    bool keepIds = false;
    QList<ImportProblem> problems;
    // CSV columns that are not task columns (ignored).
    QStringList ignoredColumns;
    // Rows skipped on purpose (Taskwarrior's deleted tasks).
    int skipped = 0;
};

// The CSV header names each task column accepts (letter case ignored), one line per column, for the
// import window and the command line's help.
QStringList CsvHeaderNames();

// Reads a file's bytes in the given format. Never raises: bad rows become problems.
ImportPlan ParseImport(TransferFormat format, const QByteArray& bytes, const QDateTime& now);

struct ImportResult
{
    int added = 0;
    QStringList newCategories;
    QString categoriesProblem; // the categories file could not be written (the tasks stand)
};

// Writes the plan's rows in one transaction (all or nothing) and registers their categories.
// Raises AppError before anything is written when the ids would pass the table's limit, or when an
// id to keep is already taken.
ImportResult ApplyImport(TaskDatabase& db, CategoryList& categories, const ImportPlan& plan);
