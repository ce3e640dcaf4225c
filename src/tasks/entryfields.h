#pragma once

#include "taskextras.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Fields typed at the end of a new task's description: "Call Bob due:fri remind:9:00 #Work". Only trailing
// words are read, so a "#" or "due:" inside the text stays text; "#Name" is taken only for an existing
// category (letter case ignored), and "due:"/"remind:"/"repeat:" only when their value is understood.
struct EntryFields
{
    // The description without the fields taken.
    QString description;
    // The existing category's own spelling; empty when none was typed.
    QString category;
    TaskExtras extras;
    // What was understood, for the preview under the box ("Due Fri 2027-01-15 · Remind 09:00 ·
    // Category Work"); empty when nothing was taken.
    QString preview;
    // A field whose value was not understood, in words for the user; the text is then added unchanged.
    QString problem;

    bool anyTaken() const { return !category.isEmpty() || !extras.IsEmpty(); }
};

// Values may use "_" for a blank ("due:2027-01-15_9:00", "repeat:every_2_weeks"). A reminder without a
// date is on the due date (or today); a time alone after "due:" makes the due date today at that time.
EntryFields ParseEntryFields(const QString& text, const QStringList& categories, const QDateTime& now);
