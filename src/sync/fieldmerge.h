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
