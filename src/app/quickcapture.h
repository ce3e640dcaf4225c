#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The quick capture: a task or a few lines for the draft pad, typed in a small window opened from
// the tray or by a later copy of the program started with a capture switch.
enum class CaptureRequest
{
    // Show the main window (a plain later start).
    Show,
    // The "New task..." window.
    NewTask,
    // The "Append to draft pad..." window.
    AppendDraft
};

// The request of the switches "newtask" / "appenddraft" (the first one given wins); Show without
// either.
CaptureRequest CaptureRequestFromSwitches();
// The word a later copy sends over the single-instance socket ("show", "newtask", "appenddraft").
QByteArray CaptureRequestWord(CaptureRequest request);
// The request of a received word; an unknown word (from a newer copy) shows the window.
CaptureRequest CaptureRequestFromWord(const QByteArray& word);

// What goes at the end of the draft pad text existing so that added becomes new lines of its own:
// a line break first unless the text is empty or already ends in one, then added with its line
// breaks as "\n" and one at its end. Empty when added holds nothing but blanks.
QString DraftPadAppendix(const QString& existing, const QString& added);
