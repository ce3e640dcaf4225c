#include "common/files.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "crashreport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

QString RecoveryFolder(const QString& dataFolder)
{
    return IncludeTrailingSlash(dataFolder) + QStringLiteral("Recovered/");
}

namespace {
const QString kPendingSuffix = QStringLiteral(".pending.txt");

const QString kDraftPadLabel = QStringLiteral("draftpad");

const QString kNotePrefix = QStringLiteral("note_");

const QString kEditorPrefix = QStringLiteral("editor_");

// Room for the pid, a counter and the suffix within the 255 bytes of a file name.
constexpr qsizetype kMaxEncodedName = 180;

constexpr qsizetype kMaxFirstLine = 120;

// A recovery file is an editor's text; anything far larger is not one of ours.
constexpr qint64 kMaxRecoveryBytes = 64 * 1024 * 1024;

QByteArray encodedName(const QString& name)
{
    // '_' separates the parts of the file name and '.' starts its suffix: both are encoded too.
    return name.toUtf8().toPercentEncoding(" ", "_.~");
}

// Leading "<label>" of a file name without its suffix: the kind and the name.
void parseLabel(const QString& stem, RecoveredText& info)
{
    const QStringList parts = stem.split(u'_');
    if (parts.value(0) == kDraftPadLabel) {
        info.kind = RecoveredText::Kind::DraftPad;
    } else if (parts.size() >= 2 && parts.value(0) == QStringLiteral("note")) {
        info.kind = RecoveredText::Kind::Note;
        QString encoded = parts.at(1);
        info.nameCut = encoded.endsWith(u'~');
        if (info.nameCut) {
            encoded.chop(1);
        }
        info.name = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toLatin1()));
    } else if (parts.size() >= 2 && parts.value(0) == QStringLiteral("editor")) {
        info.name = parts.at(1);
    } else {
        // Older files: "<editor object name>_<counter>_<pid>".
        info.name = parts.value(0);
    }
}

} // namespace

QString RecoveredText::whose() const
{
    switch (kind) {
    case Kind::DraftPad:
        return QCoreApplication::translate("RecoveredText", "Draft pad");
    case Kind::Note:
        return nameCut
                   ? QCoreApplication::translate("RecoveredText", "Note \"%1…\"", "a note's name cut short").arg(name)
                   : QCoreApplication::translate("RecoveredText", "Note \"%1\"").arg(name);
    case Kind::Other:
        break;
    }
    return QCoreApplication::translate("RecoveredText", "Editor %1").arg(name);
}

QString RecoveryLabel(RecoveredText::Kind kind, const QString& name)
{
    switch (kind) {
    case RecoveredText::Kind::DraftPad:
        return kDraftPadLabel;
    case RecoveredText::Kind::Note: {
        QString cut = name;
        QByteArray encoded = encodedName(cut);
        if (encoded.size() <= kMaxEncodedName) {
            return kNotePrefix + QString::fromLatin1(encoded);
        }
        // A name too long for a file name is cut, and marked so by a "~" (which the encoding never
        // leaves as it is).
        while (!cut.isEmpty() && encodedName(cut).size() > kMaxEncodedName - 1) {
            cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
        }
        return kNotePrefix + QString::fromLatin1(encodedName(cut)) + u'~';
    }
    case RecoveredText::Kind::Other:
        break;
    }
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("-"));
    return kEditorPrefix + safe.left(64);
}

RecoveredText ReadRecoveredTextInfo(const QString& path)
{
    RecoveredText info;
    info.path = path;
    const QFileInfo file(path);
    info.written = file.lastModified();
    QString stem = file.fileName();
    if (stem.endsWith(kPendingSuffix)) {
        stem.chop(kPendingSuffix.size());
    } else if (stem.endsWith(QStringLiteral(".txt"))) {
        stem.chop(4);
    }
    parseLabel(stem, info);
    try {
        for (const QString& line : SplitTextLines(LoadRecoveredText(path))) {
            if (!line.trimmed().isEmpty()) {
                info.firstLine = line.trimmed().left(kMaxFirstLine);
                break;
            }
        }
    } catch (const AppError&) {
        // Shown without a first line; restoring it reports the problem.
    }
    return info;
}

QString LoadRecoveredText(const QString& path)
{
    if (QFileInfo(path).size() > kMaxRecoveryBytes) {
        throw AppError(
            QCoreApplication::translate("RecoveredText", "The file is too large to be recovered text: %1").arg(path));
    }
    const QByteArray bytes = ReadBytes(path);
    // The editors' text: the recovery buffers end every line with CR LF, the last one too.
    QStringList lines = DecodeLines(bytes);
    return lines.join(u'\n');
}

QString WriteRecoveryFile(const QString& dataFolder, RecoveredText::Kind kind, const QString& name, const QString& text)
{
    const QString stem = RecoveryFolder(dataFolder) + RecoveryLabel(kind, name) + u'_' +
                         QString::number(QCoreApplication::applicationPid());
    QString path = stem + kPendingSuffix;
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = stem + u'_' + QString::number(n) + kPendingSuffix;
    }
    WriteBytesToNewFile(path, EncodeLines(SplitTextLines(text)));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

QStringList PendingRecoveryFiles(const QString& dataFolder)
{
    const QString folder = RecoveryFolder(dataFolder);
    QStringList paths;
    for (const QString& name : ListFiles(folder, QStringLiteral("*.pending.txt"))) {
        paths.append(folder + name);
    }
    return paths;
}

QList<RecoveredText> PendingRecoveredTexts(const QString& dataFolder)
{
    QList<RecoveredText> texts;
    for (const QString& path : PendingRecoveryFiles(dataFolder)) {
        texts.append(ReadRecoveredTextInfo(path));
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const RecoveredText& a, const RecoveredText& b) { return a.written < b.written; });
    return texts;
}

QStringList MarkRecoveryFilesOffered(const QStringList& paths)
{
    QStringList result;
    for (const QString& path : paths) {
        QString target = path;
        if (target.endsWith(kPendingSuffix)) {
            target.chop(kPendingSuffix.size());
            target += QStringLiteral(".txt");
        }
        target = UniqueFileName(target);
        result.append(QFile::rename(path, target) ? target : path);
    }
    return result;
}
