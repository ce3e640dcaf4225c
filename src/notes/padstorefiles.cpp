#include "common/apperror.h"
#include "common/clock.h"
#include "common/dialogservice.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "notefiles.h"
#include "padeditorport.h"
#include "padstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// A note's file read into its editor and written from it, and the store's own folders and files kept
// its own (nothing read or written through a link in their place).

QString PadStore::backupNameFor(const QString& noteFile) const
{
    return IncludeTrailingSlash(m_paths.backupFolder) + QFileInfo(noteFile).fileName() + u'.' +
           appClock().now().toString(QStringLiteral("yyyyMMdd_hhmmss")) + kNoteFileExtension;
}

bool PadStore::SavePadFile(TPadEntry& pad)
{
    if (pad.fn.isEmpty()) {
        ShowError(QCoreApplication::translate("PadStore", "Cannot save. File not Assigned to memo."));
        return false;
    }
    bool saved = true;
    // The folder and the file are this program's own: a link (or a folder, a pipe) in place of either is
    // set aside first, unread, and the note's text then goes to a file of its own.
    ownNotesFolder(true);
    if (pad.editor && pad.loaded) {
        const EntryKind kind = EntryKindOf(pad.fn);
        if (IsForeignEntry(kind)) {
            ShowError(SetAsideNotice(QCoreApplication::translate("PadStore", "The note \"%1\"").arg(pad.Name),
                                     ForeignEntryText(kind), SetAsideForeignEntry(pad.fn)));
        }
    }
    if (insaneBackup && EntryKindOf(pad.fn) == EntryKind::Regular) {
        QString aside;
        if (KeepOwnFolder(m_paths.backupFolder, true, &aside)) {
            if (!aside.isEmpty()) {
                ShowError(ownFolderNotice(m_paths.backupFolder, aside));
            }
            // Copy rather than move: the note file stays in place until the new text replaces it.
            // A copy that already exists (two saves in one second) is kept as it is. Only a regular
            // file no larger than a note is copied.
            const QString backup = backupNameFor(pad.fn);
            if (CopyRegularFile(pad.fn, backup, kMaxNoteBytes) == CopyOutcome::TooLarge) {
                qWarning("No backup copy of %s was kept: the file is larger than a note can be (%lld MB).",
                         qPrintable(pad.fn), kMaxNoteBytes / (1024 * 1024));
            }
        } else {
            ShowError(QCoreApplication::translate("PadStore", "Cannot create backup for :%1").arg(pad.fn));
        }
    }
    // An editor that does not hold the file's text (never opened, or unloaded) must not write the file.
    if (pad.editor && pad.loaded && beforeNoteSave && !beforeNoteSave(pad)) {
        ShowError(QCoreApplication::translate("PadStore",
                                              "Cannot save to %1\nAnother program changed the file and its version "
                                              "could not be kept aside. Your text stays in the note; it is saved with "
                                              "the next change.")
                      .arg(pad.fn));
        saved = false;
    } else if (pad.editor && pad.loaded) {
        try {
            // A file another program made (LF, no byte order mark) keeps its shape.
            const QByteArray bytes = EncodeEditorText(pad.editor->text(), ShapeOfFile(pad.fn));
            WriteBytesToNewFile(pad.fn, bytes, AtLink::Replace);
            pad.loaded = true;
            pad.editor->setModified(false);
            if (onNoteFileSynced) {
                onNoteFileSynced(pad, &bytes);
            }
        } catch (const AppError& e) {
            ShowError(QCoreApplication::translate("PadStore", "Cannot save to %1\n%2").arg(pad.fn, e.message()));
            saved = false;
        }
    } else if (pad.editor) {
        pad.editor->setModified(false);
    }
    pad.saveSchedule.saved();
    if (pad.editor) {
        pad.editor->saveStateChanged();
    }
    return saved;
}

bool PadStore::SaveCloseAndUnload(TPadEntry& pad)
{
    if (pad.isModified() || pad.saveSchedule.isPending()) {
        pad.saveSchedule.stop();
        if (!SavePadFile(pad)) {
            return false;
        }
    }
    if (pad.editor) {
        pad.editor->setText(QString());
        pad.editor->setModified(false);
    }
    pad.loaded = false;
    pad.saveSchedule.stop();
    if (pad.editor) {
        pad.editor->saveStateChanged();
    }
    return true;
}

void PadStore::LoadNoteText(TPadEntry& pad)
{
    if (pad.loaded || !pad.editor) {
        return;
    }
    // A link, a folder or a pipe in the place of the note's file is set aside unread; the note opens empty.
    if (const EntryKind kind = EntryKindOf(pad.fn); IsForeignEntry(kind)) {
        const QString aside = SetAsideForeignEntry(pad.fn);
        ShowError(SetAsideNotice(QCoreApplication::translate("PadStore", "The note \"%1\"").arg(pad.Name),
                                 ForeignEntryText(kind), aside));
        if (aside.isEmpty()) {
            return;
        }
    }
    ensureNoteFile(pad);
    QString text;
    QByteArray bytes;
    if (!pad.fn.isEmpty()) {
        try {
            bytes = ReadEditorFile(pad.fn);
            text = DecodeEditorText(bytes);
        } catch (const AppError& e) {
            // Left unloaded: the editor takes no text, so nothing can be written over the file.
            ShowError(QCoreApplication::translate("PadStore", "Cannot read %1\n%2").arg(pad.fn, e.message()));
            return;
        }
    }
    pad.editor->setText(text);
    pad.loaded = true;
    pad.saveSchedule.stop();
    if (onNoteFileSynced && !pad.fn.isEmpty()) {
        onNoteFileSynced(pad, m_disk.isFile(pad.fn) ? &bytes : nullptr);
    }
    pad.editor->saveStateChanged();
}

void PadStore::NoteChanged(TPadEntry& pad)
{
    pad.saveSchedule.changed();
    if (pad.editor) {
        pad.editor->saveStateChanged();
    }
}

void PadStore::SaveModifiedNotes()
{
    for (const auto& pad : m_entries) {
        if (pad->isModified()) {
            pad->saveSchedule.stop();
            SavePadFile(*pad);
        }
    }
}

bool PadStore::ensureNoteFile(TPadEntry& pad)
{
    if (!pad.fn.isEmpty() && m_disk.isFile(pad.fn)) {
        return true;
    }
    if (!pad.fn.isEmpty() && createEmptyFile(pad.fn)) {
        return true;
    }
    if (!pad.hasName()) {
        return false;
    }
    setFile(pad, NewNoteFilePath(pad.Name));
    return createEmptyFile(pad.fn);
}

bool PadStore::createEmptyFile(const QString& path)
{
    ownNotesFolder(true);
    return m_disk.createEmpty(path);
}

QString PadStore::ownFolderNotice(const QString& folder, const QString& aside)
{
    return QCoreApplication::translate("PadStore",
                                       "The folder %1 was a link to another place, put there by another program. "
                                       "Nothing was read from there or written there: the link is kept as %2, and a "
                                       "new folder of this program's own takes its place. Notes you open or save from "
                                       "now on are kept in the new folder.")
        .arg(QDir::toNativeSeparators(ExcludeTrailingSlash(folder)), QDir::toNativeSeparators(aside));
}

void PadStore::setAsideForeignListFiles(const QStringList& paths, QStringList& report)
{
    // Only the disk itself has links (a folder kept in memory has none).
    if (&m_disk != &PadDisk::real()) {
        return;
    }
    for (const QString& path : paths) {
        const EntryKind kind = EntryKindOf(path);
        if (!IsForeignEntry(kind)) {
            continue;
        }
        const QString aside = SetAsideForeignEntry(path);
        const QString what = ForeignEntryText(kind);
        if (aside.isEmpty()) {
            report.append(QCoreApplication::translate("PadStore",
                                                      "%1 was replaced by another program with %2, which could not "
                                                      "be moved aside. Nothing was read from it or written to it; "
                                                      "the list of notes is not written until it is moved away.")
                              .arg(QDir::toNativeSeparators(path), what));
            if (path == m_paths.padsFile) {
                m_keepListFile = true;
            }
            continue;
        }
        report.append(QCoreApplication::translate("PadStore",
                                                  "%1 was replaced by another program with %2. Nothing was read from "
                                                  "it or written to it; it is kept as %3, and a file of this "
                                                  "program's own is written in its place.")
                          .arg(QDir::toNativeSeparators(path), what, QDir::toNativeSeparators(aside)));
    }
}

bool PadStore::ownNotesFolder(bool make)
{
    // Only the disk itself has links (a folder kept in memory has none).
    if (&m_disk != &PadDisk::real()) {
        return true;
    }
    QString aside;
    const bool own = KeepOwnFolder(m_paths.notesFolder, make, &aside);
    if (!aside.isEmpty()) {
        ShowError(ownFolderNotice(m_paths.notesFolder, aside));
    }
    return own;
}

QString PadStore::keepDamagedList(const QByteArray& bytes, bool& failed)
{
    failed = false;
    const PadDisk::Info list = m_disk.info(m_paths.padsFile);
    if (!list.exists || (list.isFile && list.size == 0)) {
        return {};
    }
    // A copy kept by an earlier start (or by the command line tool) that holds the same bytes will do.
    const qsizetype slash = m_paths.padsFile.lastIndexOf(u'/');
    const QString folder = m_paths.padsFile.left(slash + 1);
    const QString prefix = m_paths.padsFile.mid(slash + 1) + QStringLiteral(".unreadable-");
    for (const QString& name : m_disk.files(folder, {prefix + u'*'}, true)) {
        const QString copy = folder + name;
        if (list.isFile && m_disk.info(copy).size == list.size) {
            try {
                if (m_disk.read(copy) == bytes) {
                    return copy;
                }
            } catch (const AppError&) {
            }
        }
    }
    QString target = m_paths.padsFile + QStringLiteral(".unreadable-") +
                     appClock().now().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    for (int n = 1; m_disk.exists(target) && n <= 99999; ++n) {
        target = folder + prefix + appClock().now().toString(QStringLiteral("yyyyMMdd_hhmmss")) + u'_' +
                 QString::number(n).rightJustified(5, u'0');
    }
    // A copy keeps the list in place meanwhile; a file that cannot even be copied is moved aside.
    if (list.isFile && m_disk.copy(m_paths.padsFile, target)) {
        return target;
    }
    if (m_disk.rename(m_paths.padsFile, target)) {
        return target;
    }
    failed = true;
    return {};
}
