#pragma once

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TaskDatabase;

// The hidden maintenance page (Ctrl+Shift+D): export, backup options, column settings, the data
// folder, categories file and deleted notes. The buttons of other pages' work are offered as signals.
class MaintenancePage : public QWidget
{
    Q_OBJECT

public:
    explicit MaintenancePage(QWidget* parent);

    // The buttons that need nothing from the other pages: the export of the task table, resetting the
    // columns, opening the data folder.
    void connectOwnButtons(TaskDatabase& db);

    // The backup snapshot options.
    bool taskBackupsWanted() const;
    bool draftPadBackupsWanted() const;
    // The buttons of the task database's work rest while it is not open.
    void setTaskDatabaseOpen(bool open);

    QPushButton* bExportEntireDatabase = nullptr;
    QPushButton* bImportTasks = nullptr;
    QCheckBox* cb_InsaneBackup_Tasks = nullptr;
    QCheckBox* cb_InsaneBackup_Draftpad = nullptr;
    QCheckBox* cb_priority_field_visible = nullptr;
    QPlainTextEdit* memoTableColumns = nullptr;
    QPushButton* bResetColumns = nullptr;
    QPushButton* bRenumberTasks = nullptr;
    QPushButton* bOpenAppSettingsFolder = nullptr;
    QPushButton* bLoadCategories = nullptr;
    QPushButton* bSaveCategories = nullptr;
    QPushButton* bGetDeletedPads = nullptr;
    QPushButton* bRecoverDeletedPads = nullptr;
    QPlainTextEdit* edDeletedPads = nullptr;

signals:
    void loadCategoriesRequested();
    void saveCategoriesRequested();
    void importTasksRequested();
    void renumberTasksRequested();
    void draftPadBackupsChanged(bool on);

private:
    static void exportEntireDatabase(TaskDatabase& db);
};
