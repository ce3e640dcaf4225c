#pragma once

#include "colortext.h"
#include "padfont.h"
#include "saveschedule.h"

#include <QString>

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

    bool isModified() const;
    bool hasName() const { return !Name.isEmpty(); }
};
