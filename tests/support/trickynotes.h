/*
 * Builds a fresh list of note cases on each call, each pairing raw file bytes with a needle and
 * whether a case-insensitive search should find it. Tests walk the list and feed the same cases to
 * every search.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Note files where a search of the bytes and a search of the decoded text could part: characters outside
// ASCII that fold into ASCII, multi-byte forms of another length, line ends, UTF-16, marks and invalid
// UTF-8 (read as Windows-1252). Every place that searches notes is run through them.
struct TrickyNote
{
    const char* name;
    QString needle;
    QByteArray bytes;
    bool found; // the needle is in the text (letter case ignored, accents not)
};

inline QList<TrickyNote> TrickyNotes()
{
    QList<TrickyNote> cases;
    const auto u = [](const char* utf8) { return QString::fromUtf8(utf8); };
    const QByteArray kelvin("\xE2\x84\xAA");
    const QByteArray dottedI("\xC4\xB0");
    // The literal is split after the hex escapes so the last escape does not swallow the following
    // hex-digit letter B.
    cases.append({"UTF-8 with mark, other case", "milk",
                  QByteArray("\xEF\xBB\xBF"
                             "Buy MILK\r\n"),
                  true});
    cases.append({"at the very start", "buy", QByteArray("Buy milk"), true});
    cases.append({"at the very end", "milk", QByteArray("Buy mIlK"), true});
    cases.append({"absent", "milk", QByteArray("Buy mil k"), false});
    cases.append({"one letter", "q", QByteArray("abcQ"), true});
    cases.append({"needle longer than text", "milkshake", QByteArray("milk"), false});
    // The match starts at byte 3, after a run of a's that begins like the needle but fails at its
    // third letter.
    cases.append({"repeated prefix", "aab", QByteArray("aaaaab"), true});
    // The text is 40 bytes and ZEBRA starts at byte 35, in the third 16-byte block.
    cases.append({"past a 16-byte block", "zebra", QByteArray("0123456789abcdefghijklmnopqrstuvwxyZEBRA"), true});
    // ASCII '[' and '{' differ only in the bit that tells upper from lower case letters, so a
    // search that flips that bit for any byte would take "A{B" for "a[b". This row also holds
    // "a[B"; the next row holds only "A{B" and must not match.
    cases.append({"punctuation is not a letter", "a[b", QByteArray("A{B a[B"), true});
    cases.append({"bit 5 makes no letter", "a[b", QByteArray("A{B"), false});
    cases.append({"ASCII needle in text with umlauts", "tee",
                  QByteArray("gr\xC3\xBC"
                             "ner TEE"),
                  true});
    cases.append({"Kelvin sign folds to k", "milk", QByteArray("mil" + kelvin), true});
    cases.append({"Kelvin sign at the start", "kilo", QByteArray(kelvin + "ILO \xC3\xA9"), true});
    cases.append({"Kelvin sign, rest differs", "milk", QByteArray("mal" + kelvin + " milch"), false});
    cases.append({"Kelvin sign needle finds k",
                  u("\xE2\x84\xAA"
                    "m"),
                  QByteArray("5 KM"), true});
    // The trailing invalid byte makes the text Windows-1252, where the three sign bytes are
    // separate characters. The next row differs only by a leading mark and expects the sign read
    // as a letter.
    cases.append({"Kelvin bytes in Windows-1252 text", "milk", QByteArray("mil" + kelvin + "\xFF"), false});
    cases.append({"Kelvin sign after a mark, invalid", "milk",
                  QByteArray("\xEF\xBB\xBF"
                             "mil" +
                             kelvin + "\xFF"),
                  true});
    cases.append({"long s folds to s", "sun", QByteArray("\xC5\xBFUN"), true});
    cases.append({"long s needle folds to ASCII", u("\xC5\xBFun"), QByteArray("SUN"), true});
    cases.append({"dotted capital I is not i", "in", QByteArray(dottedI + "N"), false});
    cases.append({"dotted capital I finds itself", u("\xC4\xB0n"), QByteArray("x" + dottedI + "N"), true});
    cases.append({"dotless i is not i", "in", QByteArray("\xC4\xB1n"), false});
    // A line break in the text never matches a space or a lone line feed in the needle. The row
    // after these puts the split word before a real match, so the search must go on past it.
    cases.append({"needle across CR LF", "milk bread", QByteArray("milk\r\nbread"), false});
    cases.append({"line end in the needle", "k\nb", QByteArray("milk\r\nbread"), false});
    cases.append({"needle ends before CR LF", "milk", QByteArray("MIL\r\nK milK\r\n"), true});
    cases.append({"accented needle, UTF-8", u("caf\xC3\xA9"), QByteArray("CAF\xC3\x89!"), true});
    cases.append({"accented needle, Windows-1252", u("caf\xC3\xA9"), QByteArray("Caf\xC9 au lait"), true});
    // Accents are not folded away: the accented needle misses plain ASCII text.
    cases.append({"accented needle, plain ASCII text", u("caf\xC3\xA9"), QByteArray("cafe"), false});
    cases.append({"accented needle, invalid after a mark", u("caf\xC3\xA9"),
                  QByteArray("\xEF\xBB\xBF"
                             "CAF\xC3\x89\xFF"),
                  true});
    cases.append({"Cyrillic", u("\xD0\xBF\xD1\x80\xD0\xB8"),
                  QByteArray("\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2"), true});
    cases.append({"Greek omega, three forms", u("\xCF\x89x"), QByteArray("\xCE\x89x \xCF\xA9x \xE2\x84\xA6X"), true});
    cases.append({"Greek omega, near forms only", u("\xCF\x89x"), QByteArray("\xCE\x89x \xCF\xA9x"), false});
    cases.append({"CJK", u("\xE6\x97\xA5\xE6\x9C\xAC"), QByteArray("\xE4\xB8\xAD\xE6\x97\xA5\xE6\x9C\xAC"), true});
    cases.append({"outside the BMP, other case", u("\xF0\x90\x90\xA8"), QByteArray("a\xF0\x90\x90\x80"), true});
    cases.append({"invalid UTF-8 without the text", "milk", QByteArray("mi\xFFlk"), false});
    cases.append({"cut-short sequence at the end", u("\xC3\xA9"), QByteArray("caf\xC3"), false});
    // The explicit lengths count every byte, since the zero bytes would end the literal as a C
    // string.
    cases.append({"UTF-16 LE with mark", "milk", QByteArray("\xFF\xFEM\0I\0L\0K\0", 10), true});
    cases.append({"UTF-16 LE without the text", "milk", QByteArray("\xFF\xFEm\0i\0l\0", 8), false});
    cases.append({"UTF-16 BE, Kelvin sign", "milk", QByteArray("\xFE\xFF\0m\0i\0l\x21\x2A", 10), true});
    cases.append({"UTF-16 LE, accented", u("\xC3\xA9t\xC3\xA9"), QByteArray("\xFF\xFE\xC9\0T\0\xC9\0", 8), true});
    return cases;
}
