/*
 * Updates the capped search histories and holds the program's single settings object.
 */
#include "editorsearchsettings.h"

void EditorSearchSettings::remember(QStringList& history, const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    // A repeated text moves to the top and is never listed twice.
    history.removeAll(text);
    history.prepend(text);
    while (history.size() > kMaxHistory) {
        history.removeLast();
    }
}

EditorSearchSettings& editorSearchSettings()
{
    static EditorSearchSettings settings;
    return settings;
}
