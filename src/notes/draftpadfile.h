#pragma once

#include "saveschedule.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The draft pad's file "draftpad.txt" and its deferred save.
class DraftPadFile
{
public:
    DraftPadFile();
    DraftPadFile(QString path, QString backupFolder);

    const QString& path() const { return m_path; }
    const QString& backupFolder() const { return m_backupFolder; }

    bool exists() const;
    // The text for the editor; empty when there is no file. A link or a named pipe standing in the
    // file's place is set aside unread (see SetAsideForeignEntry) and the draft pad starts empty: notice
    // (when given) receives the sentence for the user. Raises AppError when such an entry cannot be moved
    // aside, or the file cannot be read (too large for the editor, see ReadEditorFile).
    QString load(QString* notice = nullptr) const;
    // Replace the file with the editor's text (atomically); raises AppError with the reason.
    void save(const QString& text) const;
    // Keep the current file as "draftpad_" + time stamp + ".txt" in the backup folder, then write the
    // editor's text to the draft file whether or not it changed.
    void backupOnClose(const QString& text) const;

    SaveScheduler schedule;
    // The file's bytes as just read or written (nullptr: no file), so a watcher tells its own saves from
    // another program's changes.
    std::function<void(const QByteArray* bytes)> onSynced;
    // Called before the file is written; false holds the write back (save raises AppError).
    std::function<bool()> beforeSave;

private:
    QString m_path;
    QString m_backupFolder;
};

// The lines of an editor selection: paragraph separators count as line ends, and a final line end
// starts no further line.
QStringList SplitSelectedLines(const QString& selectedText);
// "from draftpad: " + date in the user's short date format and time in the long time format.
QString FromDraftpadLine(const QDateTime& now);
// What "Move to pad" appends to a note: an empty line, 32 dashes, the "from draftpad: " line and the lines.
QStringList MoveToPadLines(const QString& selectedText, const QDateTime& now);
