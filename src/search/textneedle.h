#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One text looked for in many others, ignoring letter case the way QString's case-insensitive search
// does (simple case folding, one character for one). The needle is prepared once.
//
// Note files are searched in their bytes: every character of the needle is turned into the UTF-8 forms
// of all characters that fold like it ("k" into k, K and the Kelvin sign), and those byte strings are
// looked for directly. A file is decoded only where the bytes cannot give the same answer: UTF-16
// files, and files that are not valid UTF-8 (read as Windows-1252) when the answer depends on that.
class TextNeedle
{
public:
    // With ignoreAccents, a needle of plain ASCII text also finds its letters with accents ("cafe" finds
    // "café", "CAFÉ" and "cafe" followed by a combining accent), as a browser's find does; a needle that
    // has other characters is matched as it is written.
    explicit TextNeedle(const QString& text, bool ignoreAccents = false);

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    // Accents are ignored for this needle (asked for, and the needle is plain ASCII).
    bool ignoresAccents() const { return m_ignoreAccents; }

    bool foundIn(QStringView haystack) const;
    // The bytes of a text file as the program reads them: a byte order mark decides the encoding,
    // without one the bytes are UTF-8 when valid, else Windows-1252.
    bool foundInFileBytes(QByteArrayView bytes) const;
    // The same answer by decoding the whole file first (slow; for files the byte search cannot read).
    bool foundInDecodedFile(QByteArrayView bytes) const;
    // The lines of a text file's bytes (read as foundInFileBytes reads them, split at "\r\n", "\r" and
    // "\n" as SplitTextLines splits) that hold the needle: onLine gets each one's number, from 1, and
    // its text. Only those lines are decoded when the file is UTF-8.
    void forEachLineHolding(QByteArrayView bytes,
                            const std::function<void(qsizetype number, const QString& line)>& onLine) const;

private:
    // One character's UTF-8 form.
    struct Form
    {
        unsigned char size = 0;
        unsigned char bytes[4] = {};
    };
    // The forms one character of the needle may take in the text. "fixed" are the forms as long as the
    // needle character's folded form; "other" are the rest (the Kelvin sign for "k": 3 bytes, not 1).
    struct Position
    {
        qsizetype offset = 0; // in the fixed-length pattern
        std::vector<Form> fixed;
        std::vector<Form> other;
    };
    // A few byte values looked for 16 at a time.
    struct Anchor
    {
        int count = 0;
        unsigned char bytes[8] = {};
        bool caseless = false; // an ASCII letter in both cases: compared with bit 5 set
        bool any = false;      // too many values: every byte is a candidate
        bool has(unsigned char c) const;
    };

    // Whether UTF-8 text holds the needle (no byte order mark is looked for). Text not checked before
    // (validated false) gives nullopt where a byte that is no UTF-8 decides.
    std::optional<bool> foundInUtf8(QByteArrayView text, bool validated) const;
    bool findFixed(QByteArrayView body) const;
    bool fixedMatchAt(const unsigned char* p) const;
    bool findAnyForm(QByteArrayView body) const;
    bool otherFormsIn(QByteArrayView body) const;
    static Anchor anchorFor(const std::array<quint64, 4>& set);
    // Searches that ignore accents (a needle of plain ASCII text only).
    static bool plainFits(char32_t c, char n);
    bool plainMatchAt(QStringView haystack, qsizetype i) const;
    // Whether the bytes hold a run as long as the needle of bytes a match may be made of.
    bool plainRunIn(QByteArrayView bytes) const;
    bool foundIgnoringAccents(QStringView haystack) const;
    // The bytes of UTF-8 (utf8) or of Windows-1252 text. UTF-8 not yet validated is checked when it
    // matters; nothing when it is not valid (the text must be decoded).
    // matchStart, when given, gets the byte where the first match found starts.
    std::optional<bool> foundPlainInBytes(QByteArrayView body, bool utf8, bool validated,
                                          qsizetype* matchStart = nullptr) const;

    QString m_text;
    bool m_ignoreAccents = false;
    // The needle with its ASCII letters in lower case, and the places of each character in it.
    std::string m_plain;
    std::array<std::vector<int>, 128> m_plainPositions;
    // The needle's characters as bytes in the text: each in lower case, letters also matching their
    // upper case (compared with bit 5 set).
    std::vector<unsigned char> m_plainLetters;
    std::vector<unsigned char> m_plainOthers;
    // The bytes from 0x80 on that may belong to a match: in UTF-8 (continuation bytes, the lead bytes
    // of accented forms of the needle's letters and of accents) and in Windows-1252 (the letters).
    std::array<bool, 256> m_plainHighUtf8{};
    std::array<bool, 256> m_plainHigh1252{};
    // The character of the needle whose forms are rarest in text, and the bytes that start one of its
    // forms read as UTF-8 and as Windows-1252: every match holds one of them at that character's places,
    // so the byte search looks only at those bytes.
    char m_plainAnchor = 0;
    std::vector<unsigned char> m_plainAnchorUtf8;
    std::vector<unsigned char> m_plainAnchor1252;
    // The ASCII characters that may come right after the anchor in a match.
    std::array<bool, 128> m_plainAfterAnchor{};
    // Every character of the needle is ASCII: ASCII bytes mean the same in UTF-8 and Windows-1252.
    bool m_ascii = true;
    // The needle holds a character no valid text can hold (an unpaired surrogate): always decode.
    bool m_decodeAlways = false;
    // Every character of the needle has a form among the Windows-1252 characters.
    bool m_fitsWindows1252 = true;
    // Some position has forms of another length than the fixed pattern.
    bool m_hasOtherForms = false;
    // Some position has more than one multi-byte form (the byte sets alone do not decide a match).
    bool m_checkForms = false;
    std::vector<Position> m_positions;
    qsizetype m_fixedSize = 0;
    // Allowed byte values at each offset of the fixed pattern (bit sets of 256).
    std::vector<std::array<quint64, 4>> m_allowed;
    // Byte values that can start any form of the first character.
    std::array<quint64, 4> m_startBytes{};
    std::vector<QByteArray> m_otherFormBytes;
    // The two places of the fixed pattern looked at first (the same place for a one-byte pattern).
    qsizetype m_firstOffset = 0;
    qsizetype m_lastOffset = 0;
    Anchor m_first;
    Anchor m_last;
};

// A regular expression (case-insensitive) that finds a plain ASCII text as TextNeedle finds it when
// ignoring accents: each letter as any of its accented forms, each followed by any combining accents.
// Empty when the text is not plain ASCII (it is then matched as written).
QString AccentFreePattern(const QString& plainText);
