#include "draftpadfile.h"

#include "common/apperror.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "notefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

DraftPadFile::DraftPadFile()
    : DraftPadFile(ResolveDataPath(QStringLiteral("draftpad.txt")), ResolveDataPath(QStringLiteral("RecycledTasks")))
{}

DraftPadFile::DraftPadFile(QString path, QString backupFolder)
    : m_path(std::move(path)), m_backupFolder(std::move(backupFolder))
{}

bool DraftPadFile::exists() const
{
    return EntryKindOf(m_path) == EntryKind::Regular;
}

QString DraftPadFile::load(QString* notice) const
{
    // A link, a folder or a pipe in the draft pad's place was put there by another program: it is set
    // aside unread, so the draft pad's next save can never reach what it points to.
    const EntryKind kind = EntryKindOf(m_path);
    if (IsForeignEntry(kind)) {
        const QString aside = SetAsideForeignEntry(m_path);
        const QString said =
            SetAsideNotice(QCoreApplication::translate("DraftPadFile", "The draft pad"), ForeignEntryText(kind), aside);
        if (aside.isEmpty()) {
            throw AppError(said);
        }
        if (notice) {
            *notice = said;
        }
    }
    if (!exists()) {
        if (onSynced) {
            onSynced(nullptr);
        }
        return {};
    }
    const QByteArray bytes = ReadEditorFile(m_path);
    if (onSynced) {
        onSynced(&bytes);
    }
    return DecodeEditorText(bytes);
}

void DraftPadFile::save(const QString& text) const
{
    if (beforeSave && !beforeSave()) {
        throw AppError(QCoreApplication::translate("DraftPadFile",
                                                   "Another program changed the file and its version could not be kept "
                                                   "aside. Your text stays in the draft pad; it is saved with the next "
                                                   "change."));
    }
    // A file another program made (LF, no byte order mark) keeps its shape.
    const QByteArray bytes = EncodeEditorText(text, ShapeOfFile(m_path));
    WriteBytesToNewFile(m_path, bytes, AtLink::Replace);
    if (onSynced) {
        onSynced(&bytes);
    }
}

void DraftPadFile::backupOnClose(const QString& text) const
{
    // Only a regular file is copied, into a folder of this program's own (a link in its place is set
    // aside): nothing is read or written through a link.
    if (exists() && KeepOwnFolder(m_backupFolder)) {
        const QString target = TimeStampedName(IncludeTrailingSlash(m_backupFolder) + QStringLiteral("draftpad.txt"));
        // A copy, so the draft file is never missing; a failed copy is of no consequence here. Only a
        // regular file no larger than the draft pad can be is copied.
        if (CopyRegularFile(m_path, target, kMaxNoteBytes) == CopyOutcome::TooLarge) {
            qWarning("No backup copy of %s was kept: the file is larger than the draft pad can be (%lld MB).",
                     qPrintable(m_path), kMaxNoteBytes / (1024 * 1024));
        }
    }
    save(text);
}

QStringList SplitSelectedLines(const QString& selectedText)
{
    QString text = selectedText;
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return DecodeLines(text.toUtf8());
}

QString FromDraftpadLine(const QDateTime& now)
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Qt's long time format names the time zone; the program's time texts never do.
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    // A marker in the note's text, the same in every language; only the date and time follow the locale.
    return QStringLiteral("from draftpad: ") + locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(now.time(), timeFormat);
}

QStringList MoveToPadLines(const QString& selectedText, const QDateTime& now)
{
    QStringList lines{QString(), QString(32, u'-'), FromDraftpadLine(now)};
    lines += SplitSelectedLines(selectedText);
    return lines;
}
