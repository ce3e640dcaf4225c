#pragma once

#include "tasks/tasktransfer.h"

#include <QDialog>

class CategoryList;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TaskDatabase;

// The lines an import shows about what it cannot take: the first few rows skipped and the first few
// notes about what was not kept as it stood, each kind with a line counting the rest.
QStringList ImportReportLines(const ImportPlan& plan, qsizetype shownPerKind = 5);

// "Import tasks": reads a file (the TSV export, CSV with a header row, Taskwarrior's JSON export or an
// iCalendar file), shows the first rows with their dates and what each would do (add, update naming the fields
// it changes, unchanged), the counts and the rows it cannot take (a few, and how many), and on "Import" writes
// the rows that change something in one transaction. Cancel writes nothing.
class ImportTasksDialog : public QDialog
{
    Q_OBJECT

public:
    ImportTasksDialog(TaskDatabase& db, CategoryList& categories, QString path, QWidget* parent);

    // Reads the file and fills the preview; false (after a message) when it cannot be read.
    bool load();
    const ImportPlan& plan() const { return m_plan; }
    // What Import would do to each row, against the table as it stands now.
    const ImportPreview& preview() const { return m_preview; }
    // After the import (while imported() is handled): the tasks it added or updated, the rows that were
    // left as they were, and the rows skipped (those it could not read and those skipped on purpose).
    const QList<int>& importedIds() const { return m_importedIds; }
    int unchangedCount() const { return m_unchanged; }
    int skippedCount() const { return int(m_plan.problems.size()) + m_plan.skipped; }

    QComboBox* cbImportFormat;
    QLabel* lbImportSummary;
    // The header names a CSV file may use (shown for CSV).
    QLabel* lbCsvHeaders;
    QTableWidget* tvImportPreview;
    QPlainTextEdit* edImportProblems;
    QPushButton* bImport;
    QPushButton* bCancelImport;

signals:
    void imported(const ImportResult& result);

private:
    void parse();
    void fillPreview();
    void import();

    TaskDatabase& m_db;
    CategoryList& m_categories;
    QString m_path;
    QByteArray m_bytes;
    ImportPlan m_plan;
    ImportPreview m_preview;
    QList<int> m_importedIds;
    int m_unchanged = 0;
};

// The status bar's line after an import: "9 tasks imported, 2 updated, 1 skipped" (and how many were
// unchanged, when some were).
QString ImportResultText(const ImportResult& result, int unchanged, int skipped);
