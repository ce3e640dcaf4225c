#pragma once

#include <QString>
#include <QStringList>

// The task list's layout as the user left it, kept in the settings file beside the columns file: the
// status filter, the sort, and which of the columns the start removes were shown. Encoded as
// "name=value" lines; an empty or unknown text gives the start's own layout.
struct TaskListChoices
{
    QString status;
    QString sortColumn;
    bool sortDefault = true;
    QStringList startColumnsShown;
    // The due column: "" until a due date was seen, "hidden" when the user took it away, else its width.
    // Kept here as the columns file never holds it.
    QString dueColumn;

    QString encode() const;
    static TaskListChoices decode(const QString& text);
};
