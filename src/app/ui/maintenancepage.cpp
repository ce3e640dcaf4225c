/*
 * Builds the hidden maintenance page: a grid of buttons, backup check boxes and two
 * one-item-a-line text boxes, with Tab order set row by row. Buttons whose work belongs to other
 * pages are only re-emitted as signals for the window to connect. Export, column reset and opening
 * the settings folder are wired later by connectOwnButtons, which needs the task database.
 * setTaskDatabaseOpen enables or disables the database-bound buttons as the database opens or
 * closes.
 */
#include "maintenancepage.h"

#include "common/apperror.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "common/shell.h"
#include "listview/listcolumn.h"
#include "tasks/taskdatabase.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Returns the same widget it was given, so a widget can be created, named and stored in one
// expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

MaintenancePage::MaintenancePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("maintenancePage"));
    auto* layout = new QGridLayout(this);

    bExportEntireDatabase = named(new QPushButton(tr("export to TSV"), this), "bExportEntireDatabase");
    bImportTasks = named(new QPushButton(tr("Import tasks..."), this), "bImportTasks");
    cb_InsaneBackup_Tasks = named(new QCheckBox(tr("Backup snapshot of open tasks"), this), "cb_InsaneBackup_Tasks");
    cb_InsaneBackup_Draftpad =
        named(new QCheckBox(tr("Backup snapshot of the draft pad"), this), "cb_InsaneBackup_Draftpad");
    cb_priority_field_visible = named(new QCheckBox(tr("Priority column visible"), this), "cb_priority_field_visible");
    memoTableColumns = named(new QPlainTextEdit(this), "memoTableColumns");
    memoTableColumns->setMaximumHeight(80);
    bResetColumns = named(new QPushButton(tr("Reset Columns"), this), "bResetColumns");
    bRenumberTasks = named(new QPushButton(tr("Renumber tasks"), this), "bRenumberTasks");
    bRenumberTasks->setToolTip(tr("Number the tasks 1, 2, 3, … again in list order (after a copy of the "
                                  "database), when the task numbers run out"));
    bOpenAppSettingsFolder = named(new QPushButton(tr("Open app_settings"), this), "bOpenAppSettingsFolder");
    bLoadCategories = named(new QPushButton(tr("Load categories"), this), "bLoadCategories");
    bSaveCategories = named(new QPushButton(tr("Save categories"), this), "bSaveCategories");
    bGetDeletedPads = named(new QPushButton(tr("Get Deleted Notes"), this), "bGetDeletedPads");
    bRecoverDeletedPads = named(new QPushButton(tr("Recover Deleted Notes"), this), "bRecoverDeletedPads");
    edDeletedPads = named(new QPlainTextEdit(this), "edDeletedPads");
    edDeletedPads->setMaximumHeight(60);
    // The two boxes hold lists, one item a line: Tab leaves them (no item holds a tab), so the
    // buttons after them can be reached from the keyboard.
    memoTableColumns->setTabChangesFocus(true);
    memoTableColumns->setAccessibleName(tr("Column layout"));
    memoTableColumns->setAccessibleDescription(tr("The task list's columns, one a line"));
    edDeletedPads->setTabChangesFocus(true);
    edDeletedPads->setAccessibleName(tr("Deleted notes found"));
    edDeletedPads->setAccessibleDescription(
        tr("The note files \"Get Deleted Notes\" found, one a line; \"Recover Deleted Notes\" brings them back"));

    // row++ on a row's last widget moves to the next row. Row 0 holds export (column 0) and import
    // (column 1), rows 1 to 3 are check boxes spanning two columns, and row 4 is the column box
    // spanning three.
    int row = 0;
    layout->addWidget(bExportEntireDatabase, row, 0);
    layout->addWidget(bImportTasks, row++, 1);
    layout->addWidget(cb_InsaneBackup_Tasks, row++, 0, 1, 2);
    layout->addWidget(cb_InsaneBackup_Draftpad, row++, 0, 1, 2);
    layout->addWidget(cb_priority_field_visible, row++, 0, 1, 2);
    layout->addWidget(memoTableColumns, row++, 0, 1, 3);
    layout->addWidget(bResetColumns, row, 0);
    layout->addWidget(bOpenAppSettingsFolder, row++, 1);
    layout->addWidget(bRenumberTasks, row++, 0);
    layout->addWidget(bLoadCategories, row, 0);
    layout->addWidget(bSaveCategories, row++, 1);
    layout->addWidget(bGetDeletedPads, row, 0);
    layout->addWidget(bRecoverDeletedPads, row, 1);
    // The deleted-notes box sits in column 2, the one column given stretch, so it takes the spare
    // width.
    layout->addWidget(edDeletedPads, row++, 2);
    // The empty row after the last one takes the spare height, keeping the controls at the top of
    // the page.
    layout->setRowStretch(row, 1);
    layout->setColumnStretch(2, 1);
    // Tab goes row by row, left to right (the buttons were made in another order).
    QWidget* previous = nullptr;
    // Each pair is chained in turn, so the order follows this list regardless of creation order.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             bExportEntireDatabase, bImportTasks, cb_InsaneBackup_Tasks, cb_InsaneBackup_Draftpad,
             cb_priority_field_visible, memoTableColumns, bResetColumns, bOpenAppSettingsFolder, bRenumberTasks,
             bLoadCategories, bSaveCategories, bGetDeletedPads, bRecoverDeletedPads, edDeletedPads}) {
        if (previous) {
            setTabOrder(previous, widget);
        }
        previous = widget;
    }

    // Page-level signals stand in for these buttons, so the window connects its handlers without
    // reaching into the page's widgets.
    connect(bLoadCategories, &QPushButton::clicked, this, &MaintenancePage::loadCategoriesRequested);
    connect(bSaveCategories, &QPushButton::clicked, this, &MaintenancePage::saveCategoriesRequested);
    connect(bImportTasks, &QPushButton::clicked, this, &MaintenancePage::importTasksRequested);
    connect(bRenumberTasks, &QPushButton::clicked, this, &MaintenancePage::renumberTasksRequested);
    // toggled carries the new checked state through to draftPadBackupsChanged.
    connect(cb_InsaneBackup_Draftpad, &QCheckBox::toggled, this, &MaintenancePage::draftPadBackupsChanged);
}

bool MaintenancePage::taskBackupsWanted() const
{
    return cb_InsaneBackup_Tasks->isChecked();
}

bool MaintenancePage::draftPadBackupsWanted() const
{
    return cb_InsaneBackup_Draftpad->isChecked();
}

void MaintenancePage::setTaskDatabaseOpen(bool open)
{
    // Only these four follow the database state; Renumber, Reset Columns, the settings folder and
    // the deleted-notes buttons are left as they are.
    for (QWidget* button : {bLoadCategories, bSaveCategories, bExportEntireDatabase, bImportTasks}) {
        button->setEnabled(open);
    }
}

void MaintenancePage::connectOwnButtons(TaskDatabase& db)
{
    // db is captured by reference, so the database must outlive this page while the connection
    // exists.
    connect(bExportEntireDatabase, &QPushButton::clicked, this, [&db] { exportEntireDatabase(db); });
    connect(bResetColumns, &QPushButton::clicked, this, [] {
        // The reset is only requested here, which is why the user is told to restart.
        RequestColumnsReset();
        ShowInfo(tr("Please restart the program for the operation to complete."));
    });
    connect(bOpenAppSettingsFolder, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl::fromLocalFile(AppSettingsFolder())); });
}

void MaintenancePage::exportEntireDatabase(TaskDatabase& db)
{
    TableExportResult result;
    try {
        // exportEntireTable reports failure by throwing AppError; the error is shown and nothing
        // else happens.
        result = db.exportEntireTable();
    } catch (const AppError& error) {
        ShowError(tr("The tasks were not exported.\r\n%1").arg(error.message()));
        return;
    }
    // Numbers are formatted in the user's locale, e.g. 12345 records shows as "12,345" in an
    // English locale; the path uses the platform's separators.
    const QString text = tr("%1 ms - records: %2\r\nSaved to %3")
                             .arg(QLocale().toString(result.elapsedMs), QLocale().toString(result.records),
                                  QDir::toNativeSeparators(result.path));
    // showInfoWithButton returns true only when the extra "Open folder" button was chosen.
    if (dialogs().showInfoWithButton(text, tr("Open folder"))) {
        ShowInExplorer(result.path);
    }
}
