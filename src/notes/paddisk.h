#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>
#include <utility>

// The most a pads list (or a copy of it) can hold: far more than any list of notes. A larger file is
// not read.
constexpr qint64 kMaxListFileBytes = 64 * 1024 * 1024;

// The file operations of the notes store when it loads the pads list and finds, creates, moves and
// retires note files: the disk by default. A store can be given another (the fuzz harness loads lists
// from a folder held in memory, so a run costs no system call). The list itself and the notes' text
// are written by their own writers, always to the disk.
class PadDisk
{
public:
    virtual ~PadDisk() = default;

    struct Info
    {
        bool exists = false;
        bool isFile = false;
        qint64 size = 0;
    };
    virtual Info info(const QString& path) const;
    bool exists(const QString& path) const { return info(path).exists; }
    bool isFile(const QString& path) const { return info(path).isFile; }
    // The bytes of a list file; raises AppError when it exists but cannot be read (a link, no regular
    // file, larger than kMaxListFileBytes), empty when missing.
    virtual QByteArray read(const QString& path) const;
    // Whether the file holds exactly these bytes (false when it is missing or cannot be read). The disk
    // itself compares piece by piece, so a large file is never held twice.
    virtual bool holds(const QString& path, const QByteArray& bytes) const;
    // Replace the file atomically; raises AppError (the old file stays) when that fails.
    virtual void write(const QString& path, const QByteArray& bytes);
    // Copy a regular file of at most kMaxListFileBytes to a free name (see CopyRegularFile).
    virtual bool copy(const QString& from, const QString& to);
    virtual bool rename(const QString& from, const QString& to);
    // Create an empty file (and its folder) unless it exists; true when a file is there afterwards.
    virtual bool createEmpty(const QString& path);
    // The names of the files in a folder that match one of the wildcard patterns (all with none),
    // hidden ones included when asked, sorted by name.
    virtual QStringList files(const QString& folder, const QStringList& patterns = {}, bool hidden = false) const;
    virtual bool makeFolder(const QString& folder);
    virtual bool remove(const QString& path);
    // The identity of a file that has more than one name (device, inode); nothing for a file with one.
    virtual std::optional<std::pair<dev_t, ino_t>> sharedIdentity(const QString& path) const;

    // The disk itself.
    static PadDisk& real();
};
