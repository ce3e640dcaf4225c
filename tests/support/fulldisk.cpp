/*
 * Mounts a size-capped tmpfs on a temporary folder when running as root. fill() then writes one
 * filler file until the file system refuses more, and release() deletes it; both work under
 * path().
 */
#include "fulldisk.h"

#include <QByteArray>
#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

namespace {
const char* const kFillerName = "filler";
}

FullDisk::FullDisk(int kilobytes)
{
    if (geteuid() != 0 || !m_dir.isValid()) {
        return;
    }
    // With the default of 256 this gives the option string "size=256k".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
}

FullDisk::~FullDisk()
{
    if (m_mounted) {
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
}

QString FullDisk::path() const
{
    return m_dir.path() + u'/';
}

void FullDisk::fill()
{
    QFile filler(path() + QLatin1String(kFillerName));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        return;
    }
    const QByteArray block(4096, 'x');
    // Unbuffered writes report a short or failed write at once, which ends the loop.
    while (filler.write(block) == block.size()) {
    }
    // Fill the last partial block byte by byte.
    while (filler.write("x", 1) == 1) {
    }
}

void FullDisk::release()
{
    QFile::remove(path() + QLatin1String(kFillerName));
}
