/*
 * Merges a task's fields from base, local and remote: the server's changes first, this side's over
 * them, then the server's again on fields both changed when remoteNewer. ResolveDeletion picks
 * what a deletion does.
 */
#include "fieldmerge.h"

FieldMerge MergeFields(const SyncFields& base, const SyncFields& local, const SyncFields& remote, bool remoteNewer)
{
    const int localMask = local.differences(base);
    const int remoteMask = remote.differences(base);
    FieldMerge m;
    m.merged = base;
    m.merged.take(remote, remoteMask);
    m.merged.take(local, localMask);
    if (remoteNewer) {
        // The description is left out here: this side's text stays, and conflictCopy marks a
        // differing server text.
        m.merged.take(remote, remoteMask & localMask & ~SyncFields::Description);
    }
    m.conflictCopy = (localMask & remoteMask & SyncFields::Description) && local.description != remote.description;
    return m;
}

DeletionOutcome ResolveDeletion(bool deletedHere, bool deletedThere, bool changedHere, bool changedThere)
{
    if (deletedHere && deletedThere) {
        return DeletionOutcome::Forget;
    }
    if (deletedHere) {
        return changedThere ? DeletionOutcome::RestoreHere : DeletionOutcome::DeleteThere;
    }
    return changedHere ? DeletionOutcome::RestoreThere : DeletionOutcome::DeleteHere;
}
