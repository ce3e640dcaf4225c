#pragma once

#include <QString>
#include <QStringList>

// The find and replace settings, one set for the whole program: every editor and the search box
// share them, so find next continues what the last search started.
struct EditorSearchSettings
{
    QString searchText;
    QStringList searchTextHistory;
    QString replaceText;
    QStringList replaceTextHistory;
    bool backwards = false;
    bool caseSensitive = false;
    bool fromCaret = false;
    bool selectedOnly = false;
    bool wholeWords = false;
    bool regularExpression = false;
    // Plain letters also find their accented forms ("cafe" finds "café"), in the editors and the
    // search box.
    bool ignoreAccents = true;

    // Put a text at the top of a history list, once; the list keeps the newest kMaxHistory texts.
    static void remember(QStringList& history, const QString& text);
    static constexpr int kMaxHistory = 25;
};

EditorSearchSettings& editorSearchSettings();
