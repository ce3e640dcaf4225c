#pragma once

class PadsPage;
class QDialog;

// "Deleted notes...": a window over the notes page (not waited for) listing the deleted notes by their
// names, with Restore (PadsPage::restoreDeletedNotes); the one already open is raised instead.
QDialog* ShowDeletedNotesWindow(PadsPage& page);
