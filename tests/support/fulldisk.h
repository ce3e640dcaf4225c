#pragma once

#include <QString>
#include <QTemporaryDir>

// A tiny tmpfs mounted for one test, so write paths can be tried on a disk that is really full.
// Mounting needs root; where it is not possible, available() is false and the test should skip.
class FullDisk
{
public:
    explicit FullDisk(int kilobytes = 256);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool available() const { return m_mounted; }
    // The mount point, with a trailing "/".
    QString path() const;
    // Takes every free byte, so the next write of any size fails with "No space left on device".
    void fill();
    // Gives the space back.
    void release();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

#define RIZOZ_REQUIRE_FULL_DISK(disk)                                                                                  \
    if (!(disk).available()) {                                                                                         \
        QSKIP("a tmpfs can only be mounted as root");                                                                  \
    }
