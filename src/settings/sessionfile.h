#pragma once

#include <QString>

// The session file keeps the main window's position in the section "[Form Position and Size]"
// (one value line, see windowposition.h), in the section format of the settings file.
class SessionFile
{
public:
    static const QString kFormPositionSection;

    explicit SessionFile(const QString& path) : m_path(path) {}
    QString path() const { return m_path; }

    // The stored value; empty when the file or the section is missing or the file cannot be read.
    QString readFormPosition() const;
    // Replaces the section's body with the value, keeping the rest of the file. Nothing is written
    // when the existing file cannot be read, and a failed write leaves the old file whole. Returns
    // whether the file was written; reason (when given) says why it was not.
    bool writeFormPosition(const QString& value, QString* reason = nullptr) const;

    // Folds the positions file of older versions into this file: its text becomes the first
    // section, so it wins at this very start, and the old file is deleted once that is written.
    // Raises AppError naming the file and the reason when a file exists but cannot be read.
    void migrateOldPositionsFile(const QString& oldPath) const;

private:
    QString m_path;
};
