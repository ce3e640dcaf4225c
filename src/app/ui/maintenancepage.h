#pragma once

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// The hidden maintenance page (Ctrl+Shift+D): export, backup options, column settings, the data
// folder, categories file and deleted notes. Its buttons are wired by the main window.
class MaintenancePage : public QWidget
{
    Q_OBJECT

public:
    explicit MaintenancePage(QWidget* parent);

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
};
