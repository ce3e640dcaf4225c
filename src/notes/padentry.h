#pragma once

#include "colortext.h"
#include "padfont.h"
#include "saveschedule.h"

#include <QString>
#include <QStringList>

#include <memory>

class PadEditorPort;

// One note. An empty Name marks a note deleted during this run: everything that enumerates notes
// skips such entries, and the pads list file no longer lists them.
struct TPadEntry
{
    QString Name;
    // Geometry of the panel in its normal (not maximized) state, relative to the notes area.
    qint32 _x = 0;
    qint32 _y = 0;
    qint32 _w = 561;
    qint32 _h = 300;
    // 0 normal, 1 maximized.
    qint32 State = 0;

    // Full path of the note file; empty when none is assigned.
    QString fn;
    qint32 color = ColorValues::clWindow;
    PadFont font;
    // The note is open: its panel is shown.
    bool visible = false;
    // The editor holds the file's text. An editor that is not loaded never writes its file.
    bool loaded = false;
    // Deferred autosave; its lastSaved() is the time of the last save attempt.
    SaveScheduler saveSchedule;

    // The note's editor while it has widgets (not owned).
    PadEditorPort* editor = nullptr;

    // The note's block of the pads list file as last built (its lines encoded as the file holds them),
    // with what it was built from: at 20,000 notes the list is written after every add, rename and
    // delete, and only changed blocks are rebuilt. Made at the first write (a note that was only
    // loaded holds none).
    struct Block
    {
        QString name;
        QString fn;
        qint32 color = 0;
        qint32 x = 0;
        qint32 y = 0;
        qint32 w = 0;
        qint32 h = 0;
        qint32 state = 0;
        PadFont font;
        bool visible = false;
        QByteArray bytes;
    };
    std::unique_ptr<Block> block;

    bool isModified() const;
    bool hasName() const { return !Name.isEmpty(); }
};
