#pragma once

#include "common/textfiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class PadStore;

// Notes brought in from a folder of text or Markdown files (another notes program's export, a synced
// folder, plain .txt files) and notes written out to one.
//
// Import: every "*.md" and "*.txt" file below the folder (letter case of the extension ignored) becomes a
// closed note holding the file's bytes as they are, so its encoding (byte order mark, else UTF-8 when
// valid, else Windows-1252), line ends and front matter stay as the file has them. The note's name is
// the file's name without its extension, or the "title:" of a front matter block (YAML between "---"
// lines at the very top) when it has one; a file in a sub-folder gets the folders as a prefix,
// "Work/Projects/Plan". Names follow the rename's rules: trimmed and without "[". A name that is taken
// (letter case ignored, as new notes' names are chosen) or is one of the notes list's own sections
// becomes "<name> (2)", "(3)"... Hidden files and folders (a leading dot: another program's settings,
// its trash, temporary files) and files of other types are passed over. Files that cannot be notes are
// skipped, each with its reason; one bad file never stops the others.
//
// Export: each note becomes "<name>.md" when its text looks like Markdown (a heading "# ...", a fenced
// code block, a front matter block or a link "[text](target)") or its name ends in ".md" (".txt" the
// same), else "<name>.txt"; a name with "/" goes to sub-folders, so the import gives it back. The file
// holds the note file's bytes exactly. File names are made safe for every common system (see
// SafeExportFileName); a file in the folder is never written over: a clash becomes "<name> (2).txt".

// A file of the folder that does not become a note, and why.
struct FolderFileProblem
{
    // The path below the folder ("/" separated), or the note's name for an export.
    QString file;
    QString reason;
};

// One file the import takes.
struct FolderImportFile
{
    QString path;     // absolute
    QString relative; // below the folder, "/" separated
    // The note's name, and the one it would have had without a clash.
    QString name;
    QString wanted;
    bool fromTitle = false; // the name comes from the front matter's title
    TextEncoding encoding = TextEncoding::Utf8;
    qint64 size = 0;

    bool renamed() const { return name != wanted; }
};

struct FolderImportPlan
{
    QString folder;
    QList<FolderImportFile> files;
    QList<FolderFileProblem> skipped;
    // Files of other types passed over (not counted as skipped).
    qsizetype otherFiles = 0;
    // The folder itself could not be read (nothing else is then filled in).
    QString error;
    // The plan was stopped by its progress callback before it saw every file.
    bool stopped = false;

    qsizetype renamedCount() const;
};

// How far a long piece of work is; false stops it (what was done stays done).
using FolderProgress = std::function<bool(qsizetype done, qsizetype total)>;

// The plan for importing the folder into a store holding existingNames. Reads each file once (at most
// kMaxNoteBytes of it) to check it and find its title.
FolderImportPlan PlanFolderImport(const QString& dir, const QStringList& existingNames,
                                  const FolderProgress& progress = {});

struct FolderImportResult
{
    // The names of the notes added, in the plan's order.
    QStringList added;
    // Files that could not be taken now (changed since the plan, or a note file that could not be
    // written), with why.
    QList<FolderFileProblem> failed;
    // The notes list could not be written (the notes' files are in the notes folder; the window lists
    // them under "Deleted notes...").
    QString listError;
    bool stopped = false;
};

// Adds the plan's files as closed notes at the end of the notes tree and writes the notes list once.
// Each file is read again with the same checks; a name taken meanwhile gets a number as in the plan.
// Never writes over a note.
FolderImportResult ApplyFolderImport(const FolderImportPlan& plan, PadStore& store,
                                     const FolderProgress& progress = {});

// A note to export: its name and its file's bytes.
struct ExportedNote
{
    QString name;
    QByteArray bytes;
};

// The named notes of a store in the order of its notes tree, each with the bytes of its file (none for
// a note whose file was never made). Unsaved text is not included: the caller saves first. A note whose
// file cannot be read (too large, a link) goes to unreadable.
QList<ExportedNote> NotesForExport(const PadStore& store, QList<FolderFileProblem>* unreadable);

struct FolderExportResult
{
    // Files written, below the folder ("/" separated), in the order of the notes.
    QStringList written;
    // How many of them got a number because the name was taken.
    qsizetype renamed = 0;
    QList<FolderFileProblem> failed;
    bool stopped = false;
};

// Writes each note to a new file of its own in dir (made when missing), atomically and never over
// anything that is there.
FolderExportResult ExportNotesToFolder(const QList<ExportedNote>& notes, const QString& dir,
                                       const FolderProgress& progress = {});

// One part of a file's name (no "/") as the export writes it: control characters and <>:"\|?* become
// "_", as does a leading dot and a trailing dot or space; a name Windows keeps for a device (CON, PRN,
// AUX, NUL, COM0-9, LPT0-9, with any extension) gets a "_" in front; an empty part becomes "_"; a long
// part is cut to fit a file name.
QString SafeExportFileName(const QString& part);
// Whether a text looks like Markdown (see the export above).
bool LooksLikeMarkdown(const QString& text);
// The "title:" of the front matter block at the top of the text, empty when there is none.
QString FrontMatterTitle(const QString& text);
