#include "notesearch.h"

#include "notes/padeditorport.h"
#include "notes/padstore.h"
#include "textneedle.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QList<NoteSource> NoteSourcesOf(const PadStore& store)
{
    QList<NoteSource> notes;
    notes.reserve(qsizetype(store.entries().size()));
    for (const auto& pad : store.entries()) {
        if (!pad->hasName()) {
            continue;
        }
        NoteSource note{pad->Name, pad->fn, std::nullopt};
        if (pad->loaded && pad->editor) {
            note.text = pad->editor->text();
        }
        notes.append(std::move(note));
    }
    return notes;
}

// Plain POSIX reads: thousands of small note files are read per search, and QFile's own set-up per
// file costs more than reading one.
bool ReadWholeFile(const QString& path, QByteArray& buffer)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size is a hint only: the file may shrink while it is read, and a file that grows is read
    // to its size at the time it was opened.
    const qsizetype size = qsizetype(info.st_size);
    qsizetype capacity = qMax<qsizetype>(size, 4096);
    buffer.resize(capacity);
    qsizetype used = 0;
    while (used < size || size == 0) {
        if (used == capacity) {
            capacity *= 2;
            buffer.resize(capacity);
        }
        const ssize_t got = ::read(fd, buffer.data() + used, size_t(capacity - used));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return false;
        }
        if (got == 0) {
            break;
        }
        used += got;
    }
    ::close(fd);
    buffer.resize(used);
    return true;
}

QStringList FindNotesContaining(const QList<NoteSource>& notes, const TextNeedle& needle,
                                const std::function<void(int count)>& onFound)
{
    QStringList found;
    QByteArray buffer;
    for (const NoteSource& note : notes) {
        if (note.name.isEmpty()) {
            continue;
        }
        bool hit = false;
        if (note.text) {
            hit = needle.foundIn(*note.text);
        } else if (!note.filePath.isEmpty() && ReadWholeFile(note.filePath, buffer)) {
            hit = needle.foundInFileBytes(buffer);
        }
        if (hit) {
            found.append(note.name);
            if (onFound) {
                onFound(int(found.size()));
            }
        }
    }
    return found;
}
