#pragma once
// Notes as people keep them: a pads list and one file per note of realistic text, written as the
// program writes them, every note closed. Seeded, so every run measures the same notes.

#include "common/textfiles.h"
#include "realisticdata.h"

#include <QDir>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace RealisticData {

// count notes of about `bytes` bytes each in folder (trailing slash).
inline void WriteNotes(const QString& folder, int count, int bytes)
{
    QRandomGenerator random(11);
    const QString notesFolder = folder + QStringLiteral("ReradAzev/");
    QDir().mkpath(notesFolder);
    QStringList names;
    QStringList blocks;
    for (int i = 1; i <= count; ++i) {
        const QString name = Sentence(random, 1, 3) + QStringLiteral(" %1").arg(i);
        const QString file = notesFolder + QStringLiteral("note_%1.txt").arg(i);
        SaveLines(NoteText(random, bytes).split(u'\n'), file);
        names << name;
        blocks << u'[' + name + u']' << QStringLiteral("name=") + name << QStringLiteral("filename=") + file
               << QStringLiteral("x=20") << QStringLiteral("y=20") << QStringLiteral("width=600")
               << QStringLiteral("height=400") << QStringLiteral("state=0") << QStringLiteral("visible=0");
    }
    SaveLines(QStringList{QStringLiteral("[pads Count]"), QString::number(count), QStringLiteral("[pads list]")} +
                  names + blocks,
              folder + QStringLiteral("ReradAzev.ini"));
    // Written out before anything is timed, not while it is.
    ::sync();
}

} // namespace RealisticData
