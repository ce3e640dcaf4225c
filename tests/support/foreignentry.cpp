/*
 * Makes one entry of the given kind at the path. Links and pipes use the POSIX calls directly and
 * folders use Qt.
 */
#include "foreignentry.h"

#include "common/textfiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

bool PlaceForeignEntry(const QString& path, const QString& kind, const QString& target)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (kind == u"link") {
        // The target need not exist; the link holds it as given.
        return ::symlink(QFile::encodeName(target).constData(), encoded.constData()) == 0;
    }
    if (kind == u"fifo") {
        return ::mkfifo(encoded.constData(), 0600) == 0;
    }
    if (kind == u"folder") {
        if (!QDir().mkdir(path)) {
            return false;
        }
        WriteBytesToNewFile(path + QStringLiteral("/inside.txt"), target.toUtf8());
        return true;
    }
    // Any other kind makes nothing.
    return false;
}
