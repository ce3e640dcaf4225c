/*
 * Turns the choices into CRLF-separated name=value lines and back again. decode accepts the lines
 * in any order, ignores unknown names and keeps the default for any name that is missing.
 */
#include "tasklistchoices.h"

QString TaskListChoices::encode() const
{
    QStringList lines{QStringLiteral("status=") + status, QStringLiteral("sort=") + sortColumn,
                      QStringLiteral("ascending=") + QString::number(sortDefault ? 1 : 0),
                      QStringLiteral("columns=") + startColumnsShown.join(u',')};
    // A line of its own, only once there is something to keep: a reader that knows only the lines above
    // passes over it.
    if (!dueColumn.isEmpty()) {
        lines << QStringLiteral("due=") + dueColumn;
    }
    return lines.join(QStringLiteral("\r\n"));
}

TaskListChoices TaskListChoices::decode(const QString& text)
{
    TaskListChoices choices;
    // The text is split on '\n' alone; trimming the name and value removes the '\r' that encode's
    // CRLF leaves behind.
    for (const QString& line : text.split(u'\n')) {
        const QString name = line.section(u'=', 0, 0).trimmed();
        // Everything after the first '=' is the value, so a value that contains '=' stays whole.
        const QString value = line.section(u'=', 1).trimmed();
        if (name == QLatin1String("status")) {
            choices.status = value;
        } else if (name == QLatin1String("sort")) {
            choices.sortColumn = value;
        } else if (name == QLatin1String("ascending")) {
            // Any value other than "0", even an empty one, means ascending.
            choices.sortDefault = value != QLatin1String("0");
        } else if (name == QLatin1String("columns")) {
            choices.startColumnsShown = value.split(u',', Qt::SkipEmptyParts);
        } else if (name == QLatin1String("due")) {
            choices.dueColumn = value;
        }
    }
    return choices;
}
