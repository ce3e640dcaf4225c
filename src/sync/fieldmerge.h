#pragma once

#include "vtodo.h"

// How a task changed on both sides since the last sync is combined, field by field: each field takes
// the side that changed it. A field both sides changed takes the newer change: the server's when its
// task was changed after the last write to the database here (remoteNewer), else this side's. The
// description is never dropped: this side keeps its text, and the server's, when it differs, needs a
// task of its own (a conflict copy).
struct FieldMerge
{
    SyncFields merged;
    // Both sides changed the description, to different texts: the server's goes to a conflict copy.
    bool conflictCopy = false;
};

// base: the fields as the last sync left them; local and remote: as each side has them now (remote is
// base when the server's copy did not change).
FieldMerge MergeFields(const SyncFields& base, const SyncFields& local, const SyncFields& remote, bool remoteNewer);

// What becomes of a task the last sync left on both sides that one side, or both, deleted since. A
// deletion goes to the other side unless that side changed the task meanwhile: a change is not lost to a
// deletion, the task comes back on the side that deleted it.
enum class DeletionOutcome
{
    Forget,       // deleted on both sides: only the note of the last sync goes
    DeleteThere,  // deleted here, unchanged there
    RestoreHere,  // deleted here, changed there: the server's task comes back here
    DeleteHere,   // deleted there, unchanged here
    RestoreThere, // deleted there, changed here: this side's task goes back to the server
};

// deletedHere or deletedThere (or both) is set; a change of a side that deleted the task counts for nothing.
DeletionOutcome ResolveDeletion(bool deletedHere, bool deletedThere, bool changedHere, bool changedThere);
