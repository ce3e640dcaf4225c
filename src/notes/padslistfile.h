#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

struct TPadEntry;

// The pads list file "ReradAzev.ini" as bytes: the full read into its sections (what the store makes
// its notes from), the writing of it from the notes, and a fast read of only what a search needs. Pure
// functions of the bytes; the store does the disk work.
//
// Sections start at a line beginning with "["; lines end at CR, LF or CR LF; blank lines are skipped.
// "[pads Count]" holds the number of notes, "[pads list]" their names in the order of the notes tree,
// and each note has a block "[name]" of "key=value" lines.

// The list's own sections.
inline const QString kPadsListHeader = QStringLiteral("[pads list]");
inline const QString kPadsCountHeader = QStringLiteral("[pads Count]");

// The header of a note's block (the brackets are added unless the name starts with one).
QString PadsListHeaderFor(const QString& name);

// The keys of a note's block; Other for a key the list does not know (kept out of the note).
enum class PadKey
{
    Other,
    Name,
    FileName,
    Color,
    X,
    Y,
    Width,
    Height,
    Font,
    State,
    Visible
};
PadKey PadKeyOf(QStringView key);
PadKey PadKeyOf(QByteArrayView key);
// The keys whose value is a whole number (x, y, width, height, state).
bool IsNumberKey(PadKey key);
// Key and value of a "key=value" line, both trimmed: the value is everything after the first "=".
bool SplitKeyValue(QStringView line, QStringView& key, QStringView& value);

// The pads list file's text split into its sections: every header line ("[name]") with the lines
// after it up to the next header, blank lines skipped, in file order (a header can occur twice).
struct PadsFileSection
{
    QString header;
    QStringList lines;
};
QList<PadsFileSection> SplitSections(const QStringList& lines);
// The full read: the sections of a pads list file's bytes, as SplitSections gives them for the lines
// DecodeLines gives, made without a list of all the lines first. blank tells whether the text holds
// nothing but blank lines.
QList<PadsFileSection> DecodePadsList(const QByteArray& bytes, bool& blank);

// The same sections with each section's lines kept as their bytes until they are asked for: the store
// decodes a note's block as it makes the note and then lets go of it. At 20,000 notes the decoded lines
// of the whole list would take about three times the list's bytes. A list that is not UTF-8 is decoded
// at once (the program never writes one).
class PadsListSections
{
public:
    // The sections of a pads list file's bytes, as DecodePadsList gives them; blank tells whether the text
    // holds nothing but blank lines. Nothing refers to the bytes afterwards.
    static PadsListSections read(const QByteArray& bytes, bool& blank);
    // The sections of lines already decoded, as SplitSections gives them.
    static PadsListSections fromLines(const QStringList& lines);

    qsizetype size() const { return m_sections.size(); }
    const QString& header(qsizetype i) const { return m_sections.at(i).header; }
    // Whether the section has a line that is not blank.
    bool hasLines(qsizetype i) const;
    // Its lines, blank lines skipped.
    QStringList lines(qsizetype i) const;
    // Lets go of a section's lines (it keeps its header and has no lines afterwards).
    void release(qsizetype i);

private:
    struct Section
    {
        QString header;
        // Its lines as UTF-8, from the first that is not blank to the end of the last; or as text.
        QByteArray bytes;
        QStringList decoded;
    };
    QList<Section> m_sections;
};

// The writing. The head of the list: the count and the names of the tree, one a line; lastLine
// receives where the last name starts. sizeHint: the size of the last head made, to make this one in
// a single allocation.
QByteArray PadsListHead(const QStringList& tree, qsizetype sizeHint, qsizetype& lastLine);
// A note's block as the list holds it; the file is the head followed by the blocks of the named notes.
QByteArray PadsListBlock(const TPadEntry& pad);

// Whether a file name read from the pads list names a file inside the notes folder: not empty, not "."
// or "..", no folder separator, no control character (a NUL would end the name early).
bool IsSafeNoteFileName(const QString& fileName);
// The same for a name as UTF-8 bytes.
bool IsSafeNoteFileName(QByteArrayView fileName);

// The fast read, for a search: the notes taken straight from the bytes of the list, with no note
// entries and no text per setting, only the names and the file names, as views into the file.
//
// It gives exactly the notes and the order the full read gives as PadStore::LoadPads loads it (in the
// order of the notes tree, each with the file its block names) for a list that loads cleanly as it is
// written, which is every list the program writes itself. Anything else (a list that is missing,
// damaged, not UTF-8, has a line the store would skip, a name given twice, a block or file missing)
// gives no answer, and the caller loads the store instead. Whether the files exist is left to the
// caller: a file that is not there also means loading the store (it may look for the file by the
// note's name).
class ListedNotes
{
public:
    struct Note
    {
        QByteArrayView name;     // UTF-8
        QByteArrayView fileName; // the file in the notes folder
    };

    // Reads the pads list file; nullopt unless it is a list that loads cleanly.
    static std::optional<ListedNotes> read(const QString& padsFile);
    // The same from the file's bytes.
    static std::optional<ListedNotes> parse(QByteArray bytes);

    const std::vector<Note>& notes() const { return m_notes; }

private:
    QByteArray m_bytes;
    std::vector<Note> m_notes;
};
