#include "notesearch.h"

#include "common/paths.h"
#include "notes/notefiles.h"
#include "notes/padeditorport.h"
#include "notes/padstore.h"
#include "textneedle.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

QList<NoteSource> NoteSourcesOf(const PadStore& store)
{
    QList<NoteSource> notes;
    notes.reserve(qsizetype(store.entries().size()));
    for (const auto& pad : store.entries()) {
        if (!pad->hasName()) {
            continue;
        }
        NoteSource note{pad->Name, pad->fn, std::nullopt};
        // An open note with unsaved changes is searched in its editor; otherwise the file holds the same
        // text and is read faster than the editor's document can give it.
        if (pad->loaded && pad->editor && pad->editor->isModified()) {
            note.text = pad->editor->text();
        }
        notes.append(std::move(note));
    }
    return notes;
}

// Plain POSIX reads: thousands of small note files are read per search, and QFile's own set-up per
// file costs more than reading one.
FileRead ReadRegularFile(const char* path, QByteArray& buffer, int folderFd)
{
    // Never blocks on a named pipe: it is no note file and is not opened for reading. Never follows a
    // link: what it points to is no note file either.
    const int fd = ::openat(folderFd, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENXIO) {
            return FileRead::NoFile;
        }
        // A file that cannot be read (no permission) is still there: it is listed as a file.
        struct stat info;
        return ::fstatat(folderFd, path, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) ? FileRead::Failed
                                                                                                   : FileRead::NoFile;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileRead::NoFile;
    }
    // A file larger than a note can be is not read at all (a sparse file of gigabytes costs nothing on
    // disk but would fill the memory).
    if (info.st_size > kMaxNoteBytes) {
        ::close(fd);
        return FileRead::TooLarge;
    }
    // The size is a hint only: the file may shrink while it is read, and a file that grows is read
    // to its size at the time it was opened, never past one byte over the limit.
    const qsizetype size = qsizetype(info.st_size);
    qsizetype capacity = qMax<qsizetype>(size, 4096);
    buffer.resize(capacity);
    qsizetype used = 0;
    while (used < size || size == 0) {
        if (used > kMaxNoteBytes) {
            ::close(fd);
            return FileRead::TooLarge;
        }
        if (used == capacity) {
            capacity = qMin<qsizetype>(capacity * 2, kMaxNoteBytes + 1);
            buffer.resize(capacity);
        }
        const ssize_t got = ::read(fd, buffer.data() + used, size_t(capacity - used));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return FileRead::Failed;
        }
        if (got == 0) {
            break;
        }
        used += got;
    }
    ::close(fd);
    if (used > kMaxNoteBytes) {
        return FileRead::TooLarge;
    }
    buffer.resize(used);
    return FileRead::Read;
}

bool ReadWholeFile(const QString& path, QByteArray& buffer)
{
    return ReadRegularFile(QFile::encodeName(path).constData(), buffer) == FileRead::Read;
}

NoteFileReader::NoteFileReader(const QString& folder)
{
    if (folder.isEmpty()) {
        return;
    }
    m_folder = folder.endsWith(u'/') ? folder : folder + u'/';
    // A link in place of the folder is not followed: no note is read from another place.
    m_folderFd = ::open(QFile::encodeName(ExcludeTrailingSlash(m_folder)).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

NoteFileReader::~NoteFileReader()
{
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
    }
}

FileRead NoteFileReader::read(const QString& path, QByteArray& buffer) const
{
    // A file directly in the folder is opened by its name from it.
    const bool inFolder = m_folderFd >= 0 && path.size() > m_folder.size() && path.startsWith(m_folder) &&
                          !QStringView(path).sliced(m_folder.size()).contains(u'/');
    const QStringView name = inFolder ? QStringView(path).sliced(m_folder.size()) : QStringView(path);
    const int from = inFolder ? m_folderFd : AT_FDCWD;
    // ASCII is the same bytes in any encoding of file names: no conversion, no allocation. A NUL ends no
    // path here: it goes through the conversion, as before.
    char ascii[256];
    if (name.size() < qsizetype(sizeof ascii) &&
        std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() > 0 && c.unicode() < 0x80; })) {
        std::transform(name.begin(), name.end(), ascii, [](QChar c) { return char(c.unicode()); });
        ascii[name.size()] = '\0';
        return ReadRegularFile(ascii, buffer, from);
    }
    return ReadRegularFile(QFile::encodeName(name.toString()).constData(), buffer, from);
}

FileRead NoteFileReader::readName(QByteArrayView name, QByteArray& buffer) const
{
    // No file name is longer than NAME_MAX bytes.
    char path[NAME_MAX + 1];
    if (m_folderFd < 0 || name.isEmpty() || name.size() > NAME_MAX || name.contains('/') || name.contains('\0')) {
        return FileRead::NoFile;
    }
    std::memcpy(path, name.data(), size_t(name.size()));
    path[name.size()] = '\0';
    return ReadRegularFile(path, buffer, m_folderFd);
}

bool NoteContains(const NoteSource& note, const TextNeedle& needle, const NoteFileReader& files, QByteArray& buffer,
                  FileRead* read)
{
    FileRead how = FileRead::NoFile;
    bool found = false;
    if (note.name.isEmpty()) {
    } else if (note.text) {
        how = FileRead::Read;
        found = needle.foundIn(*note.text);
    } else if (!note.filePath.isEmpty()) {
        how = files.read(note.filePath, buffer);
        found = how == FileRead::Read && needle.foundInFileBytes(buffer);
    }
    if (read) {
        *read = how;
    }
    return found;
}

QString NotesFolderOf(const QList<NoteSource>& notes)
{
    for (const NoteSource& note : notes) {
        const qsizetype slash = note.filePath.lastIndexOf(u'/');
        if (!note.text && slash > 0) {
            return note.filePath.first(slash + 1);
        }
    }
    return {};
}

QThreadPool& NoteScanPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

void NoteChunks::work(const std::function<void(qsizetype index, QByteArray& buffer)>& visit,
                      const std::atomic<bool>* cancel, const std::function<void()>& afterChunk)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    QByteArray buffer;
    while (!cancelled()) {
        const qsizetype begin = m_next.fetch_add(kNotesPerChunk, std::memory_order_relaxed);
        if (begin >= m_count) {
            return;
        }
        const qsizetype end = qMin(begin + kNotesPerChunk, m_count);
        for (qsizetype i = begin; i < end && !cancelled(); ++i) {
            visit(i, buffer);
        }
        if (afterChunk) {
            afterChunk();
        }
    }
}

namespace {
// Fewer notes than this are searched on the calling thread alone.
constexpr qsizetype kNotesForHelper = 64;

// Runs visit(i, buffer) for every i below count, shared by the calling thread and one helper of the
// pool (the calling thread alone for few items); afterOwnChunk runs on the calling thread after each of
// its chunks.
void visitInParallel(qsizetype count, const std::function<void(qsizetype, QByteArray&)>& visit,
                     const std::function<void()>& afterOwnChunk = {})
{
    NoteChunks chunks(count);
    if (count < kNotesForHelper || QThread::idealThreadCount() < 2) {
        chunks.work(visit, nullptr, afterOwnChunk);
        return;
    }
    // The helper is waited for however the calling thread leaves (it uses this frame).
    QSemaphore helperDone;
    struct WaitForHelper
    {
        QSemaphore& done;
        ~WaitForHelper() { done.acquire(); }
    } waitForHelper{helperDone};
    NoteScanPool().start([&] {
        chunks.work(visit);
        helperDone.release();
    });
    chunks.work(visit, nullptr, afterOwnChunk);
}
} // namespace

std::vector<FileRead> SearchFiles(const QString& folder, const std::vector<QByteArrayView>& names,
                                  const TextNeedle& needle,
                                  const std::function<void(size_t index, const QByteArray& bytes)>& onFound)
{
    const NoteFileReader files(folder);
    std::vector<FileRead> read(names.size(), FileRead::Failed);
    visitInParallel(qsizetype(names.size()), [&](qsizetype i, QByteArray& buffer) {
        read[size_t(i)] = files.readName(names[size_t(i)], buffer);
        if (read[size_t(i)] == FileRead::Read && needle.foundInFileBytes(buffer)) {
            onFound(size_t(i), buffer);
        }
    });
    return read;
}

QStringList FindNotesContaining(const QList<NoteSource>& notes, const TextNeedle& needle,
                                const std::function<void(int count)>& onFound, QStringList* skipped)
{
    const qsizetype count = notes.size();
    const NoteFileReader files(NotesFolderOf(notes));
    std::vector<char> hits(size_t(count), 0);
    // One flag per note, each written by the one thread that read that note.
    std::vector<char> tooLarge(size_t(count), 0);
    const auto collectSkipped = [&] {
        if (skipped) {
            skipped->clear();
            for (qsizetype i = 0; i < count; ++i) {
                if (tooLarge[size_t(i)]) {
                    skipped->append(notes.at(i).name);
                }
            }
        }
    };
    std::atomic<int> found{0};

    QStringList names;
    if (count < kNotesForHelper || QThread::idealThreadCount() < 2) {
        QByteArray buffer;
        for (qsizetype i = 0; i < count; ++i) {
            const NoteSource& note = notes.at(i);
            FileRead read = FileRead::Read;
            if (NoteContains(note, needle, files, buffer, &read)) {
                names.append(note.name);
                if (onFound) {
                    onFound(int(names.size()));
                }
            }
            tooLarge[size_t(i)] = read == FileRead::TooLarge;
        }
        collectSkipped();
        return names;
    }

    // The helper thread and the calling thread share the chunks; the calling thread reports the count
    // found so far.
    int reported = 0;
    visitInParallel(
        count,
        [&](qsizetype i, QByteArray& buffer) {
            FileRead read = FileRead::Read;
            if (NoteContains(notes.at(i), needle, files, buffer, &read)) {
                hits[size_t(i)] = 1;
                found.fetch_add(1, std::memory_order_relaxed);
            }
            tooLarge[size_t(i)] = read == FileRead::TooLarge;
        },
        [&] {
            if (onFound) {
                reported = found.load(std::memory_order_relaxed);
                onFound(reported);
            }
        });
    for (qsizetype i = 0; i < count; ++i) {
        if (hits[size_t(i)]) {
            names.append(notes.at(i).name);
        }
    }
    if (onFound && reported != names.size()) {
        onFound(int(names.size()));
    }
    collectSkipped();
    return names;
}
