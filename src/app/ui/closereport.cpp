/*
 * Assembles the single message of an incomplete save at exit, and rejects dialogs still open at
 * exit.
 */
#include "closereport.h"

#include <QApplication>
#include <QDialog>

QString CloseReport(const QStringList& problems, const QStringList& kept)
{
    if (problems.isEmpty() && kept.isEmpty()) {
        return {};
    }
    // With one problem and one kept line, the text is this heading, a blank line, the problem, a
    // blank line, then "Unsaved text:" and the line.
    QString text = QCoreApplication::translate("CloseReport", "Not everything could be saved when the program ended.");
    if (!problems.isEmpty()) {
        text += QStringLiteral("\n\n") + problems.join(QStringLiteral("\n\n"));
    }
    if (!kept.isEmpty()) {
        text += QStringLiteral("\n\n") +
                QCoreApplication::translate("CloseReport", "Unsaved text:\n%1").arg(kept.join(u'\n'));
    }
    return text;
}

void CloseLeftoverDialogs()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        auto* dialog = qobject_cast<QDialog*>(window);
        // reject ends the dialog's exec loop, where one is running.
        if (dialog && dialog->isVisible()) {
            dialog->reject();
        }
    }
}
