#pragma once

#include "taskextras.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Fields typed at the end of a new task's description: "Call Bob due:fri remind:9:00 #Work". Only trailing
// words are read, so a "#" or "due:" inside the text stays text. The one reader of these words for every
// place a task is typed (the description box, the quick capture, tasks-cli add).
struct EntryFields
{
    // The description without the fields taken (words that could not be read stay in it).
    QString description;
    // The category typed: an existing category's own spelling, or the name of one to be created.
    QString category;
    // category does not exist yet: adding the task creates it.
    bool newCategory = false;
    TaskExtras extras;
    // What was understood, for the preview under the box ("Due Fri 2027-01-15 · Remind 09:00 ·
    // Category Work"); empty when nothing was taken.
    QString preview;
    // Each field word that could not be read ("due:fortnight is not a date"), one a line; those words
    // stay in the description.
    QString problem;

    bool anyTaken() const { return !category.isEmpty() || !extras.IsEmpty(); }
};

// Values may use "_" for a blank ("due:2027-01-15_9:00", "repeat:every_2_weeks"), quotes
// (due:"next friday") or simply blanks where that is unambiguous: a time or a day-phrase word right after
// "due:"/"remind:" belongs to it ("due:tomorrow 18:00", "due:next friday", "remind: 17:30"). A reminder
// without a date is on the due date (or today); a time alone after "due:" makes the due date today at that
// time. "#Name" takes an existing category (letter case ignored) or names a new one when it starts with a
// letter ("#123" stays text). Each kind is taken once: the last one typed.
EntryFields ParseEntryFields(const QString& text, const QStringList& categories, const QDateTime& now);

// The line shown under a box for what was typed: "From the text: Due ..." and, on a line of its own,
// "Not read, kept as text: ..."; empty when the text holds no fields.
QString EntryPreviewText(const EntryFields& fields);
