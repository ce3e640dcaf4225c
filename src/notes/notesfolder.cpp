/*
 * Imports a folder of .md and .txt files as notes, in two passes, and also holds the front matter
 * title parser and the Markdown test used by export. PlanFolderImport checks the folder, walks it
 * with walkFolder, reads each candidate through readImportFile, and names it with nameFor and
 * FrontMatterTitle. It then picks a free name with freeName against a case-folded set of names
 * already taken. ApplyFolderImport rereads every planned file with the same checks and chooses a
 * free name again, this time against the store's current names. It adds each note and writes the
 * notes list once at the end. Both passes ask the progress callback before each file, and a false
 * answer stops the loop.
 */
#include "notesfolder.h"

#include "common/apperror.h"
#include "common/files.h"
#include "common/paths.h"
#include "notefiles.h"
#include "notesfolder_p.h"
#include "padstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Sub-folders deeper than this are not entered (a bind mount can make a folder its own descendant).
constexpr int kMaxDepth = 64;

QString folded(const QString& name)
{
    // Both the plan and the apply fold every name they compare, so "Plan" and "plan" clash.
    return name.toCaseFolded();
}

bool hasControlCharacter(const QString& text)
{
    // Covers characters below 0x20 (line breaks, tabs) and DEL; nameFor refuses such names.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

bool isNoteExtension(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive) ||
           fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
}

QString withoutExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "a.b.txt" gives "a.b"; with dot > 0, a name like ".md" stays whole instead of becoming
    // empty.
    return dot > 0 ? fileName.left(dot) : fileName;
}

// Why a file is skipped, translated for the import preview (a no-op in tasks-cli).
QString couldNotBeRead(int error)
{
    return QCoreApplication::translate("NotesFolder", "could not be read (%1)")
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString tooLarge()
{
    // Integer division, so the limit shown is rounded down to whole megabytes.
    return QCoreApplication::translate("NotesFolder", "larger than %1 MB, more than a note can hold")
        .arg(kMaxNoteBytes / (1024 * 1024));
}

QString linkNotFollowed()
{
    return QCoreApplication::translate("NotesFolder", "a link to another file (links are not followed)");
}

QString reasonOf(const FileError& e)
{
    // A FileError carrying no system error (0) is told as not a regular file.
    switch (e.systemError()) {
    case EFBIG:
        return tooLarge();
    case ELOOP:
        return linkNotFollowed();
    case EISDIR:
        return QCoreApplication::translate("NotesFolder", "a folder");
    case 0:
        return QCoreApplication::translate("NotesFolder", "not a regular file");
    default:
        return couldNotBeRead(e.systemError());
    }
}

// The bytes of a file to import, checked as a note's file is: no link followed, no pipe waited on, at
// most kMaxNoteBytes, and text (no NUL, which only a UTF-16 file's bytes hold). Empty reason when good.
QByteArray readImportFile(const QString& path, QString& reason)
{
    struct stat st = {};
    // lstat sees a link itself rather than its target, and the type and size checks come before
    // any open, so a pipe or device is never opened and waited on.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        reason = couldNotBeRead(errno);
        return {};
    }
    if (S_ISLNK(st.st_mode)) {
        reason = linkNotFollowed();
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        reason = QCoreApplication::translate("NotesFolder", "not a regular file");
        return {};
    }
    // ReadRegularFileBytes is given the same limit as well; an EFBIG failure it raises is told as
    // too large through reasonOf.
    if (st.st_size > kMaxNoteBytes) {
        reason = tooLarge();
        return {};
    }
    QByteArray bytes;
    try {
        bytes = ReadRegularFileBytes(path, kMaxNoteBytes);
    } catch (const FileError& e) {
        reason = reasonOf(e);
        return {};
    }
    // In UTF-16 every ASCII character has a zero byte (for example "A" is 41 00 in UTF-16LE), so
    // those files are checked for NUL characters after decoding, and all others on their raw
    // bytes.
    const bool binary = IsUtf16(bytes) ? DecodeText(bytes).contains(QChar(0)) : bytes.contains('\0');
    if (binary) {
        reason = QCoreApplication::translate("NotesFolder", "not text (it holds NUL bytes)");
        return {};
    }
    reason.clear();
    return bytes;
}

// A name part as the rename takes a name: trimmed, without "[".
QString cleanPart(const QString& part)
{
    return PadStore::CleanPadName(part);
}

// The free form of a name: the name itself, else "<name> (2)", "(3)"...
QString freeName(const QString& wanted, const QSet<QString>& takenFolded)
{
    // A name is free only when its folded form is not taken and it is not one of the store's
    // reserved names.
    const auto free = [&](const QString& name) {
        return !takenFolded.contains(folded(name)) && !PadStore::IsReservedName(name);
    };
    if (free(wanted)) {
        return wanted;
    }
    // Tries numbers in order until one is free: with "plan" and "plan (2)" taken, wanted "Plan"
    // gives "Plan (3)".
    for (int n = 2;; ++n) {
        const QString candidate = wanted + QStringLiteral(" (") + QString::number(n) + u')';
        if (free(candidate)) {
            return candidate;
        }
    }
}

struct Walk
{
    QString root;
    QStringList candidates; // relative paths of the .md and .txt files, in walking order
    QList<FolderFileProblem> skipped;
    qsizetype otherFiles = 0;
};

// Files first, then sub-folders, each by name; hidden entries passed over, links never followed.
void walkFolder(Walk& walk, const QString& relative, int depth)
{
    // The root ends in a slash (PlanFolderImport adds it) and a non-empty relative ends in "/", so
    // plain concatenation forms the path.
    const QString folder = relative.isEmpty() ? walk.root : walk.root + relative;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(u'.')) {
            continue;
        }
        const QString path = relative + name;
        // Tested before isDir, which follows links; only links that would have mattered (a note's
        // extension or a folder) are reported, the rest are passed over silently.
        if (entry.isSymLink()) {
            if (isNoteExtension(name) || entry.isDir()) {
                walk.skipped.append({path, linkNotFollowed()});
            }
            continue;
        }
        if (entry.isDir()) {
            // The root is walked at depth 0, and each sub-folder is entered one deeper; a folder
            // met at depth 64 is reported instead of entered.
            if (depth >= kMaxDepth) {
                walk.skipped.append(
                    {path + u'/', QCoreApplication::translate("NotesFolder", "folders this deep are not entered")});
                continue;
            }
            walkFolder(walk, path + u'/', depth + 1);
            continue;
        }
        if (isNoteExtension(name)) {
            walk.candidates.append(path);
        } else {
            ++walk.otherFiles;
        }
    }
}

// The note's name for a file of the folder: the folders as a prefix, then the title or the file's name.
// Empty, with reason, when the file cannot give one.
QString nameFor(const QString& relative, const QString& title, bool& fromTitle, QString& reason)
{
    // For "Work/Projects/plan.md" with no title, parts becomes ["Work", "Projects"] and last
    // becomes "plan", giving "Work/Projects/plan"; a title "Q3 Plan" gives "Work/Projects/Q3
    // Plan".
    QStringList parts = relative.split(u'/');
    QString last = withoutExtension(parts.takeLast());
    fromTitle = false;
    for (const QString& part : std::as_const(parts)) {
        if (hasControlCharacter(part)) {
            reason = QCoreApplication::translate("NotesFolder",
                                                 "its folder's name holds a line break or another control character");
            return {};
        }
    }
    if (hasControlCharacter(last)) {
        reason = QCoreApplication::translate("NotesFolder", "its name holds a line break or another control character");
        return {};
    }
    const QString cleanTitle = cleanPart(title);
    // A title that is blank or holds a control character falls back to the file's name instead of
    // skipping the file.
    if (!cleanTitle.isEmpty() && !hasControlCharacter(cleanTitle)) {
        last = cleanTitle;
        fromTitle = true;
    } else {
        last = cleanPart(last);
    }
    if (last.isEmpty()) {
        reason = QCoreApplication::translate("NotesFolder", "its name is blank");
        return {};
    }
    QStringList prefix;
    for (const QString& part : std::as_const(parts)) {
        const QString clean = cleanPart(part);
        // A folder whose name cleans down to nothing is left out of the prefix rather than leaving
        // an empty part.
        if (!clean.isEmpty()) {
            prefix.append(clean);
        }
    }
    prefix.append(last);
    return prefix.join(u'/');
}

} // namespace

bool keepGoing(const FolderProgress& progress, qsizetype done, qsizetype total)
{
    // Without a callback the work always goes on.
    return !progress || progress(done, total);
}

qsizetype FolderImportPlan::renamedCount() const
{
    // A file counts as renamed when a clash gave it a number.
    return std::count_if(files.cbegin(), files.cend(), [](const FolderImportFile& f) { return f.renamed(); });
}

QString FrontMatterTitle(const QString& text)
{
    // "---" on the first line, the block up to the next "---" (or "..."); only its top-level "title:".
    QStringView rest(text);
    // Each call takes one line off rest and drops a trailing "\r", so CRLF files parse the same as
    // LF files.
    const auto nextLine = [&rest]() {
        const qsizetype end = rest.indexOf(u'\n');
        QStringView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QStringView() : rest.sliced(end + 1);
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        return line;
    };
    if (nextLine().trimmed() != u"---") {
        return {};
    }
    QString title;
    // Gives up after 1000 lines; a block with no closing line falls through to the empty return.
    for (int lines = 0; !rest.isEmpty() && lines < 1000; ++lines) {
        const QStringView line = nextLine();
        const QStringView bare = QStringView(line).trimmed();
        if (bare == u"---" || bare == u"...") {
            return title;
        }
        // Only the first title counts, and the test is on the untrimmed line, so an indented
        // (nested) "title" is ignored. For "titles: x", sliced(5) gives "s: x", which fails the
        // ':' test below.
        if (!line.startsWith(u"title") || !title.isEmpty()) {
            continue;
        }
        QStringView value = line.sliced(5).trimmed();
        if (!value.startsWith(u':')) {
            continue;
        }
        value = value.sliced(1).trimmed();
        // Inside double quotes a backslash keeps the next character literally, so "a \"b\"" gives
        // a "b"; inside single quotes a doubled '' becomes '.
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
            value = value.sliced(1, value.size() - 2);
            QString unescaped;
            for (qsizetype i = 0; i < value.size(); ++i) {
                if (value.at(i) == u'\\' && i + 1 < value.size()) {
                    ++i;
                }
                unescaped += value.at(i);
            }
            title = unescaped;
        } else if (value.size() >= 2 && value.front() == u'\'' && value.back() == u'\'') {
            title = value.sliced(1, value.size() - 2).toString().replace(QStringLiteral("''"), QStringLiteral("'"));
        } else {
            // A plain value ends at a comment; "|" and ">" start a block, which is no one-line title.
            const qsizetype comment = value.indexOf(QStringLiteral(" #"));
            if (comment >= 0) {
                value = value.first(comment).trimmed();
            }
            // A block value leaves the title empty, so the file keeps its file name.
            if (!value.startsWith(u'|') && !value.startsWith(u'>')) {
                title = value.toString();
            }
        }
    }
    // No end of the block: it was no front matter.
    return {};
}

bool LooksLikeMarkdown(const QString& text)
{
    static const QRegularExpression markdown(
        QStringLiteral("^(#{1,6}[ \\t]\\S|```|~~~)|\\[[^\\]\\n]+\\]\\([^)\\s]+\\)"),
        QRegularExpression::MultilineOption);
    // A front matter opening counts on its own. The expression looks for a heading of one to six
    // '#' followed by a blank and text, or a ``` or ~~~ fence at a line start, or a link whose
    // target has no whitespace.
    if (text.startsWith(QStringLiteral("---\n")) || text.startsWith(QStringLiteral("---\r\n"))) {
        return true;
    }
    return markdown.match(text).hasMatch();
}

FolderImportPlan PlanFolderImport(const QString& dir, const QStringList& existingNames, const FolderProgress& progress)
{
    FolderImportPlan plan;
    plan.folder = IncludeTrailingSlash(QDir(dir).absolutePath());
    struct stat st = {};
    // The check is explicit because an empty dir would otherwise resolve to the current folder;
    // stat follows links, so a link to a folder is accepted as the root.
    if (dir.isEmpty() || ::stat(QFile::encodeName(plan.folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        plan.error = QCoreApplication::translate("NotesFolder", "The folder %1 does not exist.")
                         .arg(QDir::toNativeSeparators(dir));
        return plan;
    }
    // Reading (R) is needed to list the folder and search (X) to enter it.
    if (::access(QFile::encodeName(plan.folder).constData(), R_OK | X_OK) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        plan.error = QCoreApplication::translate("NotesFolder", "The folder %1 cannot be read (%2)")
                         .arg(QDir::toNativeSeparators(dir), why);
        return plan;
    }
    Walk walk;
    walk.root = plan.folder;
    walkFolder(walk, QString(), 0);
    plan.skipped = walk.skipped;
    plan.otherFiles = walk.otherFiles;

    // Each planned name is added as it is chosen, so "x.md" and "x.txt" side by side become "x"
    // and "x (2)".
    QSet<QString> taken;
    for (const QString& name : existingNames) {
        taken.insert(folded(name));
    }
    const qsizetype total = walk.candidates.size();
    for (qsizetype i = 0; i < total; ++i) {
        if (!keepGoing(progress, i, total)) {
            plan.stopped = true;
            return plan;
        }
        const QString& relative = walk.candidates.at(i);
        FolderImportFile file;
        file.path = plan.folder + relative;
        file.relative = relative;
        QString reason;
        const QByteArray bytes = readImportFile(file.path, reason);
        if (!reason.isEmpty()) {
            plan.skipped.append({relative, reason});
            continue;
        }
        const QString text = DecodeText(bytes);
        // reason can be reused here because readImportFile clears it on success.
        file.wanted = nameFor(relative, FrontMatterTitle(text), file.fromTitle, reason);
        if (file.wanted.isEmpty()) {
            plan.skipped.append({relative, reason});
            continue;
        }
        file.name = freeName(file.wanted, taken);
        taken.insert(folded(file.name));
        file.encoding = TextEncodingOf(bytes);
        file.size = bytes.size();
        plan.files.append(file);
    }
    // The final call reports completion; its answer is ignored.
    keepGoing(progress, total, total);
    return plan;
}

FolderImportResult ApplyFolderImport(const FolderImportPlan& plan, PadStore& store, const FolderProgress& progress)
{
    FolderImportResult result;
    QSet<QString> taken;
    // Taken names come from the store as it is now, not from the plan, because notes may have been
    // added since planning.
    for (const auto& pad : store.entries()) {
        if (pad->hasName()) {
            taken.insert(folded(pad->Name));
        }
    }
    const qsizetype total = plan.files.size();
    for (qsizetype i = 0; i < total; ++i) {
        if (!keepGoing(progress, i, total)) {
            result.stopped = true;
            break;
        }
        const FolderImportFile& file = plan.files.at(i);
        QString reason;
        const QByteArray bytes = readImportFile(file.path, reason);
        if (!reason.isEmpty()) {
            result.failed.append({file.relative, reason});
            continue;
        }
        // The plan's name, unless a note took it meanwhile.
        const QString name = freeName(file.name, taken);
        try {
            // The bytes are stored unchanged, so the file's encoding, line ends and front matter
            // are kept.
            store.AddPadWithText(name, bytes);
        } catch (const AppError& e) {
            result.failed.append(
                {file.relative, QCoreApplication::translate("NotesFolder", "the note's file could not be written: %1")
                                    .arg(QString(e.message()).replace(u'\n', u' '))});
            continue;
        }
        taken.insert(folded(name));
        result.added.append(name);
    }
    // The list is written once for the whole import; if that fails, the added notes stay in
    // result.added and the error goes to listError.
    if (!result.added.isEmpty()) {
        try {
            store.SavePads();
        } catch (const AppError& e) {
            result.listError = e.message();
        }
    }
    // A stopped import does not report itself as complete.
    if (!result.stopped) {
        keepGoing(progress, total, total);
    }
    return result;
}
