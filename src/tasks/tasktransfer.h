#pragma once

#include "taskdatabase.h"
#include "taskextras.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <unordered_map>

class CategoryList;

// Moving tasks between the table and files: the export formats and the importers for the table's
// own TSV export, CSV with a header row, Taskwarrior's JSON export and iCalendar files.

enum class TransferFormat
{
    Tsv,
    Csv,
    Json,
    Taskwarrior,
    ICalendar
};

// "tsv", "csv", "json", "taskwarrior", "ics" (any case); nullopt for anything else.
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
    // The side-table fields of each row, in the order of tasks; empty for formats without them.
    // A row whose uid is already in the table updates that task instead of adding one.
    QList<TaskExtras> extras;
    // Rows skipped on purpose, all kinds together, and each kind with its reason
    // ("3 deleted tasks skipped").
    int skipped = 0;
    QStringList skippedKinds;
    // What was read but not kept as it stood (a repeat rule this program cannot follow, text kept
    // only in a task's notes), in plain words; the rows themselves were imported.
    QStringList notes;
    // Rows taken without a field this program cannot hold (a date out of its years, a repeat rule it cannot
    // keep), each named with the field in notes.
    int partlyTaken = 0;
};

// The CSV header names each task column accepts (letter case ignored), one line per column, for the
// import window and the command line's help.
QStringList CsvHeaderNames();

// Reads a file's bytes in the given format. Never raises: bad rows become problems.
ImportPlan ParseImport(TransferFormat format, const QByteArray& bytes, const QDateTime& now);

// What an import would do to each row of a plan, against the table as it stands.
enum class ImportAction
{
    Add,
    // The row's uid names a task that differs from it: that task is updated.
    Update,
    // The row's uid names a task that already reads as the row does (the same file imported again).
    Unchanged
};

struct ImportPreview
{
    // One per row of plan.tasks.
    QList<ImportAction> actions;
    // One per row of plan.tasks: for a row that updates a task, the fields the update changes, in the order of the
    // import window's columns: "category", "description", "entered", "completed", "due", "reminder", "repeat",
    // "priority", "notes". Empty for the other rows.
    QList<QStringList> changes;
    int toAdd = 0;
    int toUpdate = 0;
    int unchanged = 0;
};

// Compares the plan's rows with the tasks their uids name (as ApplyImport matches them and writes them); only reads.
ImportPreview PreviewImport(TaskDatabase& db, const ImportPlan& plan);
// The plan without the rows the preview found unchanged: what there is left to write.
ImportPlan WithoutUnchanged(const ImportPlan& plan, const ImportPreview& preview);

// A task an import changed: its id, description (as the file has it) and the fields changed.
struct ImportedUpdate
{
    int id = 0;
    QString description;
    QStringList fields;
};

struct ImportResult
{
    int added = 0;
    // Rows whose uid named a task imported earlier: those that changed it (each in updates), and those that
    // found it as the row reads (nothing written).
    int updated = 0;
    int unchanged = 0;
    QList<ImportedUpdate> updates;
    QStringList newCategories;
    QString categoriesProblem; // the categories file could not be written (the tasks stand)
};

// Writes the plan's rows and their side-table fields in one transaction (all or nothing) and
// registers their categories. A row whose uid belongs to a task already updates that task, but for what
// happened here since the file was written: its place in the list, the time it was entered, a completion, a
// reminder already shown, and a series that moved on here (completed here since: the file's occurrence is done,
// so the task keeps its due date, reminder and rule).
// Raises AppError before anything is written when the ids would pass the table's limit, or when an
// id to keep is already taken.
ImportResult ApplyImport(TaskDatabase& db, CategoryList& categories, const ImportPlan& plan);

// The tasks as an iCalendar file, with their side-table fields (by task id). Tasks without a uid
// are given one in the side table first, so that importing the file again updates them.
// Dates a calendar file cannot hold are left out, each named in leftOut.
QByteArray ExportICalendar(TaskDatabase& db, const QList<TaskRecord>& tasks, const QDateTime& now,
                           QStringList* leftOut = nullptr);
