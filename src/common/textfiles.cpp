#include "textfiles.h"

#include "apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString windows1252ToString(const QByteArray& bytes)
{
    // Latin-1 differs from Windows-1252 only in 0x80..0x9F; map those explicitly.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}
} // namespace

QByteArray EncodeLines(const QStringList& lines)
{
    qsizetype count = lines.size();
    if (count > 0 && lines.last().isEmpty()) {
        --count;
    }
    QByteArray bytes = kUtf8Bom;
    for (qsizetype i = 0; i < count; ++i) {
        bytes += lines.at(i).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

QString DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith(kUtf8Bom)) {
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16BE);
        return decoder(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return windows1252ToString(bytes);
}

QStringList DecodeLines(const QByteArray& bytes)
{
    const QString text = DecodeText(bytes);
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < n) {
        lines.append(text.mid(start));
    }
    return lines;
}

void WriteBytesToNewFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        throw AppError(QStringLiteral("Could not create folder: ") + info.absolutePath());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw AppError(QStringLiteral("Could not write file: ") + path + QStringLiteral(" (") + file.errorString() +
                       QStringLiteral(")"));
    }
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Could not read file: ") + path + QStringLiteral(" (") + file.errorString() +
                       QStringLiteral(")"));
    }
    return file.readAll();
}

void SaveLines(const QStringList& lines, const QString& path)
{
    WriteBytesToNewFile(path, EncodeLines(lines));
}

QStringList LoadLines(const QString& path)
{
    return DecodeLines(ReadBytes(path));
}

QString ReadText(const QString& path)
{
    return DecodeText(ReadBytes(path)).trimmed();
}
