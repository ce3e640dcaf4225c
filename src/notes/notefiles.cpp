#include "notefiles.h"

#include "common/apperror.h"
#include "common/textfiles.h"

#include <QFileInfo>
#include <QThread>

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

void WriteToNewFileRetrying(const QString& path, const QByteArray& bytes, int attempts, int pauseMs)
{
    QString reason;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        try {
            WriteBytesToNewFile(path, bytes);
            return;
        } catch (const AppError& e) {
            reason = e.message();
        }
        if (attempt < attempts && pauseMs > 0) {
            QThread::msleep(static_cast<unsigned long>(pauseMs));
        }
    }
    throw AppError(QStringLiteral("WriteToNewFile_5x failed: ") + path + QStringLiteral("\n") + reason);
}

QStringList ReadLinesRetrying(const QString& path, int attempts, int pauseMs)
{
    QString reason;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        try {
            return LoadLines(path);
        } catch (const AppError& e) {
            reason = e.message();
        }
        if (attempt < attempts && pauseMs > 0) {
            QThread::msleep(static_cast<unsigned long>(pauseMs));
        }
    }
    throw AppError(QStringLiteral("ReadFromFile_s_5x failed: ") + path + QStringLiteral("\n") + reason);
}

QString FileNamePart(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}
