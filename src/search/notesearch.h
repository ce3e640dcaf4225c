#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <vector>

class PadStore;
class QThreadPool;
class TextNeedle;

// One note as the search sees it: its name and either the text of its open editor or its file.
struct NoteSource
{
    QString name;
    QString filePath;
    // The editor's text when the note is open with unsaved changes (newer than the file).
    std::optional<QString> text;
};

// The named notes of the store in pad list order; open notes with unsaved changes bring their
// editor's text.
QList<NoteSource> NoteSourcesOf(const PadStore& store);

// Names of the notes that contain the needle, in the order given. Notes without a name, and notes
// read from a file that does not exist, are skipped. onFound receives the count found so far: after
// every hit, and while many notes are searched also now and then without a new hit (the last call
// gives the final count).
// Notes whose file is larger than a note can be (kMaxNoteBytes) are not read: their names go to skipped
// (when given), in the order given.
QStringList FindNotesContaining(const QList<NoteSource>& notes, const TextNeedle& needle,
                                const std::function<void(int count)>& onFound = {}, QStringList* skipped = nullptr);

// The whole content of a regular file into buffer (reused between calls); false when it cannot be read.
bool ReadWholeFile(const QString& path, QByteArray& buffer);

enum class FileRead
{
    Read,
    // Nothing there, or no regular file (a folder, a named pipe, a link to nothing).
    NoFile,
    // A regular file that could not be read (no permission, an error of the disk).
    Failed,
    // A regular file larger than a note can be (kMaxNoteBytes), also one that grew past that while
    // read: at most one byte past the limit was read.
    TooLarge
};
// ReadWholeFile for an encoded path, telling why a file was not read. A relative path is taken from the
// open folder folderFd (by default the working folder). A symbolic link is not followed (NoFile): a
// note's file is never read through one.
FileRead ReadRegularFile(const char* path, QByteArray& buffer, int folderFd = AT_FDCWD);

// Reads note files. Those in its folder are opened from it, so the kernel does not walk the folder's
// path for each, and a path in ASCII is passed on without a conversion of its own. One reader may serve
// several threads.
class NoteFileReader
{
public:
    // folder: the folder most of the files are in (with or without a "/" at the end); empty for none.
    explicit NoteFileReader(const QString& folder);
    ~NoteFileReader();
    NoteFileReader(const NoteFileReader&) = delete;
    NoteFileReader& operator=(const NoteFileReader&) = delete;

    // As ReadRegularFile for the file at path.
    FileRead read(const QString& path, QByteArray& buffer) const;
    // As ReadRegularFile for the file of that encoded name in the folder. A name that holds a "/" or a
    // NUL names no file there, and nothing is there when the folder could not be opened.
    FileRead readName(QByteArrayView name, QByteArray& buffer) const;

private:
    QString m_folder; // ends with "/"
    int m_folderFd = -1;
};

// Whether one note holds the needle: its editor's text, or else its file (buffer is reused between calls).
// False for a note without a name or whose file cannot be read.
// read (when given) receives how the file was read (Read for a note searched in its editor).
bool NoteContains(const NoteSource& note, const TextNeedle& needle, const NoteFileReader& files, QByteArray& buffer,
                  FileRead* read = nullptr);
// The folder of the first note read from a file, for a NoteFileReader; empty when there is none.
QString NotesFolderOf(const QList<NoteSource>& notes);

// The threads that read note files for the searches, one per core, that live as long as the program:
// starting threads per search would cost more than searching a few hundred notes.
QThreadPool& NoteScanPool();

// The notes of one scan handed out in chunks to the threads that take part: small enough to share the
// work evenly and to stop soon when cancelled, large enough that the shared counter is not touched per
// file.
class NoteChunks
{
public:
    static constexpr qsizetype kNotesPerChunk = 16;

    explicit NoteChunks(qsizetype count) : m_count(count) {}

    // Calls visit(i, buffer) for each note of the chunks this thread takes, until none is left or
    // cancel (when given) is set, which is looked at before each note; afterChunk (when given) runs
    // after each chunk. Each thread brings its own call and so its own buffer.
    void work(const std::function<void(qsizetype index, QByteArray& buffer)>& visit,
              const std::atomic<bool>* cancel = nullptr, const std::function<void()>& afterChunk = {});

private:
    const qsizetype m_count;
    std::atomic<qsizetype> m_next{0};
};

// The files named (encoded names, without a folder) in one folder, searched as FindNotesContaining
// searches notes, on two threads: onFound is called for each file read that holds the needle, with its
// bytes, on either thread and in no particular order. Gives how each file was read.
std::vector<FileRead> SearchFiles(const QString& folder, const std::vector<QByteArrayView>& names,
                                  const TextNeedle& needle,
                                  const std::function<void(size_t index, const QByteArray& bytes)>& onFound);
