/*
 * Fixed lists of 'control.Property' names for the main window's settings. The first gives the
 * values the file keeps, in that order; the second gives the choices stored after them.
 */
#include "mainwindowsettings.h"

QStringList MainWindowPropertiesList()
{
    return {QStringLiteral("memoTableColumns.Lines"),
            QStringLiteral("cbMinimizeToTray.Checked"),
            QStringLiteral("cbCloseToTray.Checked"),
            QStringLiteral("cbMaximizePads.Checked"),
            QStringLiteral("cb_InsaneBackup_Tasks.Checked"),
            QStringLiteral("cb_InsaneBackup_Draftpad.Checked"),
            QStringLiteral("cb_priority_field_visible.Checked")};
}

QStringList MainWindowStoredChoices()
{
    return {QStringLiteral("cbAlwaysShowTrayIcon.Checked"), QStringLiteral("cbAskBeforeCompleting.Checked"),
            QStringLiteral("trayNoticeShown.Checked"), QStringLiteral("taskListLayout.Text")};
}
