#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The notes a search of the command line reads, taken straight from the bytes of the pads list file:
// no note entries, no text per setting, only the names and the file names, as views into the file.
//
// It gives exactly the notes and the order PadStore::LoadPads gives (in the order of the notes tree,
// each with the file its block names) for a list that loads cleanly as it is written, which is every
// list the program writes itself. Anything else (a list that is missing, damaged, not UTF-8, has a
// line the store would skip, a name given twice, a block or file missing) gives no answer, and the
// caller loads the store instead. Whether the files exist is left to the caller: a file that is not
// there also means loading the store (it may look for the file by the note's name).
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

// Whether a file name read from the pads list names a file inside the notes folder: not empty, not "."
// or "..", no folder separator, no control character (a NUL would end the name early).
bool IsSafeNoteFileName(const QString& fileName);

// The pads list file's text split into its sections: every header line ("[name]") with the lines
// after it up to the next header, blank lines skipped, in file order (a header can occur twice).
struct PadsFileSection
{
    QString header;
    QStringList lines;
};
QList<PadsFileSection> SplitSections(const QStringList& lines);
// The sections of a pads list file's bytes (see decodeListSections in the source); blank tells whether
// the text holds nothing but blank lines.
QList<PadsFileSection> decodeListSections(const QByteArray& bytes, bool& blank);
