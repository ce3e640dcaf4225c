#pragma once

#include <QString>

// What the pad store needs of a note's editor: the editor frame of the notes page implements it, tests
// use a stand-in. A note whose panel was never opened has no editor.
class PadEditorPort
{
public:
    virtual ~PadEditorPort() = default;

    virtual QString text() const = 0;
    // The editor holds at least one line (its text is not empty).
    virtual bool hasText() const = 0;
    // Replace the text; leaves the editor unmodified with no undo history.
    virtual void setText(const QString& text) = 0;
    // Replace the text with a newer version of the file: as setText, keeping the cursor and the
    // scrolled place as far as the new text allows.
    virtual void reloadText(const QString& text) { setText(text); }
    virtual bool isModified() const = 0;
    virtual void setModified(bool modified) = 0;
    // The modified state or the save countdown changed: refresh buttons and timers.
    virtual void saveStateChanged() {}
};
