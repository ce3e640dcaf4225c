#include "common/apperror.h"
#include "common/textfiles.h"
#include "padeditorport.h"
#include "padslistfile.h"
#include "padslistwriter.h"
#include "padstore.h"

#include <cstring>

// Saving the notes list: its bytes made from the notes (only changed blocks rebuilt), a write skipped
// when the file already holds them, and the writes now or on the writer thread.

QList<QByteArray> PadStore::PadsFilePieces(bool saveNotes)
{
    // The list is rewritten after every add, rename and delete: it is handed out as the head (the
    // counts and the tree) followed by the blocks the notes keep encoded, so a write at 20,000 notes
    // neither builds 200,000 lines nor copies the blocks into one buffer.
    QList<QByteArray> pieces;
    pieces.reserve(qsizetype(m_entries.size()) + 1);
    qsizetype lastLine = 0;
    const QByteArray head = PadsListHead(m_tree, m_headSizeHint, lastLine);
    pieces.append(head);
    for (const auto& padPtr : m_entries) {
        TPadEntry& pad = *padPtr;
        if (!pad.hasName()) {
            continue;
        }
        if (saveNotes && pad.isModified()) {
            if (pad.visible) {
                SavePadFile(pad);
            } else {
                SaveCloseAndUnload(pad);
            }
        }
        if (!pad.block) {
            pad.block = std::make_unique<TPadEntry::Block>();
        }
        TPadEntry::Block& block = *pad.block;
        if (block.bytes.isEmpty() || block.name != pad.Name || block.fn != pad.fn || block.color != pad.color ||
            block.x != pad._x || block.y != pad._y || block.w != pad._w || block.h != pad._h ||
            block.state != pad.State || block.visible != pad.visible || !(block.font == pad.font)) {
            block.name = pad.Name;
            block.fn = pad.fn;
            block.color = pad.color;
            block.x = pad._x;
            block.y = pad._y;
            block.w = pad._w;
            block.h = pad._h;
            block.state = pad.State;
            block.visible = pad.visible;
            block.font = pad.font;
            block.bytes = PadsListBlock(pad);
        }
        pieces.append(block.bytes);
    }
    // As the lines are written: a last empty line is left out.
    if (pieces.size() == 1 && !m_tree.isEmpty() && m_tree.constLast().isEmpty()) {
        pieces.first().truncate(lastLine);
    }
    m_headSizeHint = head.size();
    return pieces;
}

QByteArray PadStore::PadsFileBytes(bool saveNotes)
{
    const QList<QByteArray> pieces = PadsFilePieces(saveNotes);
    qsizetype size = 0;
    for (const QByteArray& piece : pieces) {
        size += piece.size();
    }
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray& piece : pieces) {
        bytes += piece;
    }
    return bytes;
}

QStringList PadStore::PadsFileLines(bool saveNotes)
{
    return DecodeLines(PadsFileBytes(saveNotes));
}

PadStore::Fingerprint PadStore::fingerprintOf(const QByteArray& bytes)
{
    return {bytes.size(), qHashBits(bytes.constData(), size_t(bytes.size()), 0x9E3779B97F4A7C15u),
            qHashBits(bytes.constData(), size_t(bytes.size()), 0xC2B2AE3D27D4EB4Fu)};
}

namespace {
// Whether two lists of pieces hold the same bytes, however they are cut.
bool sameBytes(const QList<QByteArray>& a, const QList<QByteArray>& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    qsizetype atA = 0;
    qsizetype atB = 0;
    for (;;) {
        while (i < a.size() && atA >= a.at(i).size()) {
            ++i;
            atA = 0;
        }
        while (j < b.size() && atB >= b.at(j).size()) {
            ++j;
            atB = 0;
        }
        if (i >= a.size() || j >= b.size()) {
            return i >= a.size() && j >= b.size();
        }
        const qsizetype n = std::min(a.at(i).size() - atA, b.at(j).size() - atB);
        if (std::memcmp(a.at(i).constData() + atA, b.at(j).constData() + atB, size_t(n)) != 0) {
            return false;
        }
        atA += n;
        atB += n;
    }
}
} // namespace

bool PadStore::savedHolds(const QList<QByteArray>& pieces) const
{
    if (!m_savedFingerprint) {
        return sameBytes(pieces, m_saved);
    }
    qsizetype size = 0;
    for (const QByteArray& piece : pieces) {
        size += piece.size();
    }
    if (size != m_savedFingerprint->size) {
        return false;
    }
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray& piece : pieces) {
        bytes += piece;
    }
    return fingerprintOf(bytes) == *m_savedFingerprint;
}

void PadStore::SavePads()
{
    const QList<QByteArray> pieces = PadsFilePieces();
    if (m_keepListFile) {
        return;
    }
    // The ".VALIDBAK" copy is left alone here: it keeps the last list that loaded cleanly.
    if (m_writer) {
        m_writer->post(m_paths.padsFile, pieces);
    } else {
        m_savedKnown = false;
        WritePiecesToNewFile_5x(m_paths.padsFile, pieces, AtLink::Replace);
    }
    m_saved = pieces;
    m_savedFingerprint.reset();
    m_savedKnown = true;
}

bool PadStore::SavePadsIfChanged()
{
    waitForWrites();
    const QList<QByteArray> pieces = PadsFilePieces(false);
    if (m_keepListFile || (m_savedKnown && !m_writeFailed && savedHolds(pieces) && m_disk.exists(m_paths.padsFile))) {
        return false;
    }
    m_savedKnown = false;
    WritePiecesToNewFile_5x(m_paths.padsFile, pieces, AtLink::Replace);
    m_writeFailed = false;
    m_saved = pieces;
    m_savedFingerprint.reset();
    m_savedKnown = true;
    return true;
}

void PadStore::postList(std::function<void()> afterWritten)
{
    const QList<QByteArray> pieces = PadsFilePieces();
    if (m_keepListFile) {
        // The damaged list is not written over; the files move as they would after a write.
        if (afterWritten) {
            afterWritten();
        }
        return;
    }
    m_writer->post(m_paths.padsFile, pieces, std::move(afterWritten));
    m_saved = pieces;
    m_savedFingerprint.reset();
    m_savedKnown = true;
}

void PadStore::writeListNow()
{
    waitForWrites();
    const QList<QByteArray> pieces = PadsFilePieces();
    if (m_keepListFile) {
        return;
    }
    m_savedKnown = false;
    WritePiecesToNewFile_5x(m_paths.padsFile, pieces, AtLink::Replace);
    m_writeFailed = false;
    m_saved = pieces;
    m_savedFingerprint.reset();
    m_savedKnown = true;
}
