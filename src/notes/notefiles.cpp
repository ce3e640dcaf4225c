#include "notefiles.h"

#include "common/apperror.h"
#include "common/textfiles.h"

#include <QDir>
#include <QFileInfo>

QByteArray EncodeEditorText(const QString& text)
{
    qsizetype length = text.size();
    // The editor's last line is not written when it is empty: drop the final line break.
    if (length > 0 && text.at(length - 1) == u'\n') {
        --length;
    }
    QByteArray bytes("\xEF\xBB\xBF");
    if (text.isEmpty()) {
        return bytes;
    }
    const QByteArray utf8 = QStringView(text).first(length).toUtf8();
    const qsizetype breaks = utf8.count('\n');
    bytes.reserve(3 + utf8.size() + breaks + 2);
    qsizetype start = 0;
    for (qsizetype i = utf8.indexOf('\n'); i >= 0; i = utf8.indexOf('\n', start)) {
        bytes.append(utf8.constData() + start, i - start);
        bytes.append("\r\n", 2);
        start = i + 1;
    }
    bytes.append(utf8.constData() + start, utf8.size() - start);
    bytes.append("\r\n", 2);
    return bytes;
}

QString DecodeEditorText(const QByteArray& bytes)
{
    return DecodeLines(bytes).join(u'\n');
}

QString FileNamePart(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QByteArray ReadEditorFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.size() > kMaxNoteBytes) {
        throw AppError(QStringLiteral("%1 holds %2 MB, more than the %3 MB a note or the draft pad can show, so it "
                                      "was not opened and is left as it is. Open it with another program, or move "
                                      "it out of the folder.")
                           .arg(QDir::toNativeSeparators(path))
                           .arg((info.size() + 1024 * 1024 - 1) / (1024 * 1024))
                           .arg(kMaxNoteBytes / (1024 * 1024)));
    }
    return ReadBytes(path);
}
