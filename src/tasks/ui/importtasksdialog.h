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

// "Import tasks": reads a file (the TSV export, CSV with a header row, or Taskwarrior's JSON export),
// shows the first rows, the count and the rows it cannot take (a few, and how many), and on "Import" adds the tasks in
// one transaction. Cancel writes nothing.
class ImportTasksDialog : public QDialog
{
    Q_OBJECT

public:
    ImportTasksDialog(TaskDatabase& db, CategoryList& categories, QString path, QWidget* parent);

    // Reads the file and fills the preview; false (after a message) when it cannot be read.
    bool load();
    const ImportPlan& plan() const { return m_plan; }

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
};
