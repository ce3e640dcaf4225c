#include "padstore.h"

#include "common/apperror.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/dialogservice.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/sections.h"
#include "common/textfiles.h"
#include "notefiles.h"
#include "padeditorport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kNotePrefix = QStringLiteral("notepad_");
const QString kNoteExtension = QStringLiteral(".txt");

// A note name as part of a file name: no folder separators.
QString fileSafe(const QString& name)
{
    QString s = name;
    s.replace(u'/', u'_');
    s.replace(u'\\', u'_');
    s.replace(QChar(0), u'_');
    return s;
}

bool readInt(const QString& value, qint32& target)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (ok) {
        target = v;
    }
    return ok;
}
} // namespace

bool TPadEntry::isModified() const
{
    return editor && editor->isModified();
}

PadStore::Paths PadStore::Paths::current()
{
    Paths p;
    p.padsFile = ResolveDataPath(QStringLiteral("ReradAzev.ini"));
    p.notesFolder = IncludeTrailingSlash(ResolveDataPath(QStringLiteral("ReradAzev")));
    p.legacyFile = ResolveDataPath(QStringLiteral("Rizoz.ini"));
    p.backupFolder = ResolveDataPath(QStringLiteral("RecycledTasks"));
    p.dataFolder = IncludeTrailingSlash(AppSettingsFolder());
    return p;
}

PadStore::PadStore() : PadStore(Paths::current())
{}

PadStore::PadStore(Paths paths) : m_paths(std::move(paths))
{}

PadStore::~PadStore() = default;

TPadEntry* PadStore::FindPadByName(const QString& name) const
{
    for (const auto& pad : m_entries) {
        if (pad->Name == name) {
            return pad.get();
        }
    }
    return nullptr;
}

TPadEntry* PadStore::FindPadByEditor(const PadEditorPort* editor) const
{
    for (const auto& pad : m_entries) {
        if (editor && pad->editor == editor) {
            return pad.get();
        }
    }
    return nullptr;
}

bool PadStore::PadNameExists(const QString& name) const
{
    for (const auto& pad : m_entries) {
        if (pad->Name.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString PadStore::NewPadName() const
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("note_") + QString::number(n);
        if (!PadNameExists(name)) {
            return name;
        }
    }
}

QString PadStore::NewNoteFilePath(const QString& name) const
{
    return UniqueFileName(m_paths.notesFolder + kNotePrefix + fileSafe(name) + kNoteExtension);
}

TPadEntry& PadStore::CreatePad(const QString& name)
{
    auto pad = std::make_unique<TPadEntry>();
    pad->Name = name;
    // A new note is maximized until the pads list says otherwise; its normal place is the area's corner.
    pad->State = 1;
    m_entries.push_back(std::move(pad));
    return *m_entries.back();
}

QHash<QString, QStringList> IndexSections(const QStringList& lines)
{
    QHash<QString, QStringList> sections;
    QString header;
    QStringList collected;
    const auto finish = [&]() {
        if (!header.isEmpty() && !collected.isEmpty() && !sections.contains(header)) {
            sections.insert(header, collected);
        }
        collected.clear();
    };
    for (const QString& line : lines) {
        if (line.startsWith(u'[')) {
            finish();
            header = line;
            continue;
        }
        if (!header.isEmpty() && !line.trimmed().isEmpty()) {
            collected.append(line);
        }
    }
    finish();
    return sections;
}

void PadStore::LoadPads()
{
    m_entries.clear();
    m_tree.clear();

    QStringList lines;
    if (QFileInfo::exists(m_paths.padsFile)) {
        lines = LoadLines(m_paths.padsFile);
    } else if (QFileInfo::exists(m_paths.legacyFile)) {
        lines = ReadSection(LoadLines(m_paths.legacyFile), QStringLiteral("edPadsList.Lines"));
        for (QString& line : lines) {
            line.remove(0, 1);
        }
    }

    const QHash<QString, QStringList> sections = IndexSections(lines);
    const QStringList names = sections.value(QStringLiteral("[pads list]"));
    QStringList problems;
    for (const QString& line : names) {
        const QString name = line.trimmed();
        if (name.isEmpty()) {
            continue;
        }
        TPadEntry& pad = CreatePad(name);
        const QString header = name.startsWith(u'[') ? name : u'[' + name + u']';
        LoadPad(pad, sections.value(header), &problems);
        m_tree.append(name);
    }

    for (const auto& pad : m_entries) {
        if (!pad->fn.isEmpty() && QFileInfo(pad->fn).isFile()) {
            continue;
        }
        if (pad->fn.isEmpty() || !createEmptyFile(pad->fn)) {
            pad->fn = NewNoteFilePath(pad->Name);
            createEmptyFile(pad->fn);
        }
    }

    if (!problems.isEmpty()) {
        dialogs().showWarning(QStringLiteral("These lines of ") + m_paths.padsFile +
                              QStringLiteral(" could not be read and were skipped:\n") + problems.join(u'\n'));
    }
}

void PadStore::LoadPad(TPadEntry& pad, const QStringList& lines, QStringList* problems)
{
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'=');
        if (parts.size() != 2) {
            continue;
        }
        applyKey(pad, parts.at(0).trimmed(), parts.at(1).trimmed(), line, problems);
    }
}

void PadStore::applyKey(TPadEntry& pad, const QString& key, const QString& value, const QString& line,
                        QStringList* problems)
{
    bool ok = true;
    if (key == u"name") {
        pad.Name = value;
    } else if (key == u"filename") {
        const QString file = FileNamePart(value);
        if (file.isEmpty()) {
            pad.fn.clear();
            return;
        }
        pad.fn = m_paths.notesFolder + file;
        // Older versions kept the note files directly in the data folder.
        const QString old = m_paths.dataFolder + file;
        if (QFileInfo(old).isFile() && !QFileInfo::exists(pad.fn)) {
            QDir().mkpath(m_paths.notesFolder);
            QFile::rename(old, pad.fn);
        }
    } else if (key == u"color") {
        const qint32 color = TextToColor(value, &ok);
        if (ok) {
            pad.color = color;
        }
    } else if (key == u"x") {
        ok = readInt(value, pad._x);
    } else if (key == u"y") {
        ok = readInt(value, pad._y);
    } else if (key == u"width") {
        ok = readInt(value, pad._w);
    } else if (key == u"height") {
        ok = readInt(value, pad._h);
    } else if (key == u"font") {
        ok = ParseFontText(value, pad.font);
    } else if (key == u"state") {
        ok = readInt(value, pad.State);
    } else if (key == u"visible") {
        pad.visible = value == u"1";
    }
    if (!ok && problems) {
        problems->append(line.trimmed());
    }
}

QStringList PadStore::PadsFileLines()
{
    QStringList lines;
    lines.reserve(4 + m_tree.size() + 11 * qsizetype(m_entries.size()));
    lines << QStringLiteral("[pads Count]") << QString::number(m_tree.size()) << QStringLiteral("[pads list]");
    lines += m_tree;
    for (const auto& padPtr : m_entries) {
        TPadEntry& pad = *padPtr;
        if (!pad.hasName()) {
            continue;
        }
        if (pad.isModified()) {
            if (pad.visible) {
                SavePadFile(pad);
            } else {
                SaveCloseAndUnload(pad);
            }
        }
        lines << u'[' + pad.Name + u']' << QStringLiteral("name=") + pad.Name << QStringLiteral("filename=") + pad.fn
              << QStringLiteral("color=") + QString::number(pad.color) << QStringLiteral("x=") + QString::number(pad._x)
              << QStringLiteral("y=") + QString::number(pad._y) << QStringLiteral("width=") + QString::number(pad._w)
              << QStringLiteral("height=") + QString::number(pad._h) << QStringLiteral("font=") + FontToText(pad.font)
              << QStringLiteral("state=") + QString::number(pad.State)
              << QStringLiteral("visible=") + (pad.visible ? u'1' : u'0');
    }
    return lines;
}

void PadStore::SavePads()
{
    const QStringList lines = PadsFileLines();
    WriteToNewFile_5x(m_paths.padsFile, lines);
    if (!m_entries.empty()) {
        WriteToNewFile_5x(m_paths.padsFile + QStringLiteral(".VALIDBAK"), lines);
    }
}

QString PadStore::backupNameFor(const QString& noteFile) const
{
    return IncludeTrailingSlash(m_paths.backupFolder) + QFileInfo(noteFile).fileName() + u'.' +
           appClock().now().toString(QStringLiteral("yyyyMMdd_hhmmss")) + kNoteExtension;
}

bool PadStore::SavePadFile(TPadEntry& pad)
{
    if (pad.fn.isEmpty()) {
        ShowError(QStringLiteral("Cannot save. File not Assigned to memo."));
        return false;
    }
    bool saved = true;
    if (insaneBackup && QFileInfo(pad.fn).isFile()) {
        if (QDir().mkpath(m_paths.backupFolder)) {
            // Copy rather than move: the note file stays in place until the new text replaces it.
            // A copy that already exists (two saves in one second) is kept as it is.
            QFile::copy(pad.fn, backupNameFor(pad.fn));
        } else {
            ShowError(QStringLiteral("Cannot create backup for :") + pad.fn);
        }
    }
    // An editor that does not hold the file's text (never opened, or unloaded) must not wipe the file.
    if (pad.editor && (pad.loaded || pad.editor->hasText())) {
        try {
            WriteBytesToNewFile(pad.fn, EncodeEditorText(pad.editor->text()));
            pad.loaded = true;
            pad.editor->setModified(false);
        } catch (const AppError& e) {
            ShowError(QStringLiteral("Cannot save to ") + pad.fn + u'\n' + e.message());
            saved = false;
        }
    } else if (pad.editor) {
        pad.editor->setModified(false);
    }
    pad.saveSchedule.saved();
    if (pad.editor) {
        pad.editor->saveStateChanged();
    }
    return saved;
}

bool PadStore::SaveCloseAndUnload(TPadEntry& pad)
{
    if (pad.isModified() || pad.saveSchedule.isPending()) {
        pad.saveSchedule.stop();
        if (!SavePadFile(pad)) {
            return false;
        }
    }
    if (pad.editor) {
        pad.editor->setText(QString());
        pad.editor->setModified(false);
    }
    pad.loaded = false;
    pad.saveSchedule.stop();
    if (pad.editor) {
        pad.editor->saveStateChanged();
    }
    return true;
}

void PadStore::LoadNoteText(TPadEntry& pad)
{
    if (pad.loaded || !pad.editor) {
        return;
    }
    if (pad.editor->hasText()) {
        // Text typed into an emptied editor is kept; it replaces the file at the next save.
        pad.loaded = true;
        return;
    }
    if (!pad.fn.isEmpty() && !QFileInfo::exists(pad.fn)) {
        createEmptyFile(pad.fn);
    }
    const QString text = pad.fn.isEmpty() ? QString() : DecodeEditorText(ReadBytes(pad.fn));
    pad.editor->setText(text);
    pad.loaded = true;
    pad.saveSchedule.stop();
    pad.editor->saveStateChanged();
}

void PadStore::NoteChanged(TPadEntry& pad)
{
    pad.saveSchedule.changed();
    if (pad.editor) {
        pad.editor->saveStateChanged();
    }
}

void PadStore::SaveModifiedNotes()
{
    for (const auto& pad : m_entries) {
        if (pad->isModified()) {
            pad->saveSchedule.stop();
            SavePadFile(*pad);
        }
    }
}

bool PadStore::createEmptyFile(const QString& path) const
{
    const QFileInfo info(path);
    if (info.fileName().isEmpty() || !QDir().mkpath(info.absolutePath())) {
        return false;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return true;
    }
    return info.isFile();
}

TPadEntry& PadStore::AddPad()
{
    const QString name = NewPadName();
    const QString file = NewNoteFilePath(name);
    TPadEntry& pad = CreatePad(name);
    pad.fn = file;
    m_tree.append(name);
    return pad;
}

void PadStore::DeletePad(int treeIndex)
{
    if (treeIndex < 0 || treeIndex >= m_tree.size()) {
        return;
    }
    TPadEntry* pad = FindPadByName(m_tree.at(treeIndex));
    if (pad) {
        pad->Name.clear();
        pad->visible = false;
    }
    m_tree.removeAt(treeIndex);
    if (pad) {
        RetireNoteFile(*pad);
    } else {
        SavePads();
    }
}

QString PadStore::CleanPadName(const QString& text)
{
    QString name = text.trimmed();
    name.remove(u'[');
    return name.trimmed();
}

PadStore::NameCheck PadStore::CheckNewName(const QString& cleanName) const
{
    if (cleanName.isEmpty()) {
        return NameCheck::Empty;
    }
    return FindPadByName(cleanName) ? NameCheck::Taken : NameCheck::Ok;
}

void PadStore::RenamePad(TPadEntry& pad, const QString& newName, int treeIndex)
{
    const QString oldName = pad.Name;
    if (treeIndex < 0 || treeIndex >= m_tree.size() || m_tree.at(treeIndex) != oldName) {
        treeIndex = int(m_tree.indexOf(oldName));
    }
    if (treeIndex >= 0) {
        m_tree[treeIndex] = newName;
    }
    SavePads();
    pad.Name = newName;

    const QString newPath = NewNoteFilePath(newName);
    if (!pad.fn.isEmpty() && QFileInfo::exists(pad.fn)) {
        QFile::rename(pad.fn, newPath);
    }
    if (!pad.fn.isEmpty() && QFileInfo::exists(pad.fn)) {
        ShowError(QStringLiteral("Rename failed"));
    } else {
        pad.fn = newPath;
    }
    SavePads();
    if (onRenamed) {
        onRenamed(oldName, newName);
    }
}

bool PadStore::MoveTreeNode(int index, int delta)
{
    const int other = index + delta;
    if (index < 0 || index >= m_tree.size() || other < 0 || other >= m_tree.size()) {
        return false;
    }
    m_tree.swapItemsAt(index, other);
    return true;
}

void PadStore::RetireNoteFile(TPadEntry& pad)
{
    if (!pad.fn.isEmpty() && QFileInfo(pad.fn).isFile()) {
        const QString retired = TimeStampedName(pad.fn + QStringLiteral(".del"));
        QDir().mkpath(QFileInfo(retired).absolutePath());
        QFile::rename(pad.fn, retired);
    }
    SavePads();
}

QStringList PadStore::GetDeletedPads() const
{
    const QStringList files =
        QDir(m_paths.notesFolder)
            .entryList({kNotePrefix + QStringLiteral("*") + kNoteExtension}, QDir::Files, QDir::Name);
    const QStringList padsFile = ReadFromFile_s_5x(m_paths.padsFile);
    QStringList deleted;
    for (const QString& file : files) {
        const bool mentioned = std::any_of(padsFile.cbegin(), padsFile.cend(), [&file](const QString& line) {
            return line.contains(file, Qt::CaseInsensitive);
        });
        if (!mentioned) {
            deleted.append(file);
        }
    }
    return deleted;
}

QList<TPadEntry*> PadStore::RecoverDeletedPads(const QStringList& fileNames)
{
    QList<TPadEntry*> recovered;
    for (const QString& line : fileNames) {
        // Only a file of the note folder can be recovered, whatever was typed into the list.
        const QString file = FileNamePart(line.trimmed());
        if (file.isEmpty()) {
            continue;
        }
        QString name = CleanPadName(file);
        if (FindPadByName(name)) {
            int n = 2;
            while (FindPadByName(name + QStringLiteral(" (%1)").arg(n))) {
                ++n;
            }
            name += QStringLiteral(" (%1)").arg(n);
        }
        TPadEntry& pad = CreatePad(name);
        pad.fn = m_paths.notesFolder + file;
        pad.visible = false;
        m_tree.append(name);
        recovered.append(&pad);
    }
    SavePads();
    return recovered;
}
