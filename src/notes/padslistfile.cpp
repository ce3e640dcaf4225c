#include "padslistfile.h"

#include "colortext.h"
#include "common/textfiles.h"
#include "paddisk.h"
#include "padentry.h"
#include "padfont.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {
struct KeyName
{
    std::string_view text;
    PadKey key;
};
// Every key of a note's block, as the list writes it.
constexpr KeyName kKeys[] = {
    {"name", PadKey::Name},   {"filename", PadKey::FileName}, {"color", PadKey::Color},   {"x", PadKey::X},
    {"y", PadKey::Y},         {"width", PadKey::Width},       {"height", PadKey::Height}, {"font", PadKey::Font},
    {"state", PadKey::State}, {"visible", PadKey::Visible}};
} // namespace

PadKey PadKeyOf(QStringView key)
{
    for (const KeyName& k : kKeys) {
        if (key == QLatin1StringView(k.text.data(), qsizetype(k.text.size()))) {
            return k.key;
        }
    }
    return PadKey::Other;
}

PadKey PadKeyOf(QByteArrayView key)
{
    // Compared as string views: inline, the lengths first (a search reads ten keys per note).
    const std::string_view text(key.data(), size_t(key.size()));
    for (const KeyName& k : kKeys) {
        if (text == k.text) {
            return k.key;
        }
    }
    return PadKey::Other;
}

QString PadsListHeaderFor(const QString& name)
{
    return name.startsWith(u'[') ? name : u'[' + name + u']';
}

bool IsNumberKey(PadKey key)
{
    return key == PadKey::X || key == PadKey::Y || key == PadKey::Width || key == PadKey::Height ||
           key == PadKey::State;
}

bool SplitKeyValue(QStringView line, QStringView& key, QStringView& value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
        return false;
    }
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

namespace {
std::string_view sv(QByteArrayView v)
{
    return {v.data(), size_t(v.size())};
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView asciiTrimmed(QByteArrayView v)
{
    while (!v.isEmpty() && isAsciiSpace(v.front())) {
        v = v.sliced(1);
    }
    while (!v.isEmpty() && isAsciiSpace(v.back())) {
        v.chop(1);
    }
    return v;
}

// v trimmed as QString::trimmed trims its text. A byte outside ASCII at either end may belong to a space
// of another script; nullopt when one does (the store's answer is then not worth guessing).
std::optional<QByteArrayView> trimmedText(QByteArrayView v)
{
    const QByteArrayView t = asciiTrimmed(v);
    if (!t.isEmpty() && (uchar(t.front()) >= 0x80 || uchar(t.back()) >= 0x80) &&
        QString::fromUtf8(t).trimmed().size() != QString::fromUtf8(t).size()) {
        return std::nullopt;
    }
    return t;
}

// A line the store skips as blank (QString::trimmed leaves nothing).
bool isBlank(QByteArrayView line)
{
    const QByteArrayView t = asciiTrimmed(line);
    return t.isEmpty() || (uchar(t.front()) >= 0x80 && QString::fromUtf8(t).trimmed().isEmpty());
}

struct Section
{
    QByteArrayView header;
    qsizetype first = 0; // index of its first line in the line list
    qsizetype end = 0;
    bool empty() const { return first == end; }
};

// Adds the view to the set; false when it was there already.
bool insertNew(QSet<QByteArrayView>& set, QByteArrayView v)
{
    const qsizetype before = set.size();
    set.insert(v);
    return set.size() != before;
}

// An optional sign and up to nine digits: a number QString::toInt takes whatever the digits are.
bool isSmallInteger(QByteArrayView v)
{
    if (!v.isEmpty() && (v.front() == '-' || v.front() == '+')) {
        v = v.sliced(1);
    }
    return !v.isEmpty() && v.size() <= 9 &&
           std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the store takes a key and value (both trimmed) of a note's block without a complaint; only the
// keys that set the look of the note are checked (their values cannot change which file is searched).
// A colour or font takes a parse: the lines found good are kept in goodTexts.
bool lookValueIsGood(PadKey key, QByteArrayView value, QByteArrayView line, QSet<QByteArrayView>& goodTexts)
{
    bool ok = true;
    if (IsNumberKey(key)) {
        if (!isSmallInteger(value)) {
            QString::fromUtf8(value).toInt(&ok);
        }
        return ok;
    }
    if ((key != PadKey::Color && key != PadKey::Font) || goodTexts.contains(line)) {
        return true;
    }
    if (key == PadKey::Color) {
        TextToColor(QString::fromUtf8(value), &ok);
    } else {
        PadFont font;
        ok = ParseFontText(QString::fromUtf8(value), font);
    }
    if (ok) {
        goodTexts.insert(line);
    }
    return ok;
}
} // namespace

std::optional<ListedNotes> ListedNotes::read(const QString& padsFile)
{
    // Read as the store reads its own files: never through a link, never waiting on a pipe, never past
    // the cap. Anything else is left to the store's careful reading.
    QByteArray bytes;
    try {
        bytes = ReadRegularFileBytes(padsFile, kMaxListFileBytes);
    } catch (const FileError&) {
        return std::nullopt;
    }
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    return parse(std::move(bytes));
}

std::optional<ListedNotes> ListedNotes::parse(QByteArray bytes)
{
    // The program marks a list holding more than ASCII as UTF-8. UTF-16, text that is not valid UTF-8
    // (read as Windows-1252, or after a mark with replacement characters), or a NUL: the store decodes
    // such a file in ways not followed here.
    const std::optional<TextEncoding> marked = MarkedEncoding(bytes);
    if (marked && *marked != TextEncoding::Utf8Marked) {
        return std::nullopt;
    }
    const qsizetype mark = marked ? MarkSize(*marked) : 0;
    if (bytes.size() == mark || std::memchr(bytes.constData(), 0, size_t(bytes.size()))) {
        return std::nullopt;
    }
    const char* const begin = bytes.constData() + mark;
    const char* const finish = bytes.constData() + bytes.size();
    if (!IsValidUtf8(QByteArrayView(begin, finish))) {
        return std::nullopt;
    }

    // Lines end at CR, LF or CR LF; blank lines are skipped, a line starting with "[" heads a section.
    std::vector<QByteArrayView> lines;
    lines.reserve(size_t(bytes.size() / 16));
    std::vector<Section> sections;
    QHash<QByteArrayView, size_t> byHeader;
    const auto addLine = [&](QByteArrayView line) {
        if (line.startsWith('[')) {
            sections.push_back({line, qsizetype(lines.size()), qsizetype(lines.size())});
        } else if (!sections.empty() && !isBlank(line)) {
            lines.push_back(line);
            sections.back().end = qsizetype(lines.size());
        }
    };
    for (ByteLines walk(QByteArrayView(begin, finish)); walk.hasLine(); walk.next()) {
        addLine(walk.line());
    }
    // A header given twice: the store picks among the blocks by their "name=" lines.
    byHeader.reserve(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        if (byHeader.contains(sections[i].header)) {
            return std::nullopt;
        }
        byHeader.insert(sections[i].header, i);
    }
    static const QByteArray listHeader = kPadsListHeader.toLatin1();
    static const QByteArray countHeader = kPadsCountHeader.toLatin1();
    const auto listAt = byHeader.constFind(listHeader);
    if (listAt == byHeader.cend() || sections[*listAt].empty()) {
        return std::nullopt;
    }
    const Section& list = sections[*listAt];
    const qsizetype listed = list.end - list.first;
    // A list that counts more or fewer names than it holds was cut short.
    std::optional<size_t> countIndex;
    if (const auto countAt = byHeader.constFind(countHeader);
        countAt != byHeader.cend() && *countAt < *listAt && !sections[*countAt].empty()) {
        countIndex = *countAt;
        bool ok = false;
        const qlonglong counted = QString::fromUtf8(lines[size_t(sections[*countAt].first)]).trimmed().toLongLong(&ok);
        if (ok && counted != listed) {
            return std::nullopt;
        }
    }

    ListedNotes result;
    result.m_notes.reserve(size_t(listed));
    QSet<QByteArrayView> names;
    QSet<QByteArrayView> files;
    QSet<QByteArrayView> goodLines;
    names.reserve(listed);
    files.reserve(listed);
    std::string header;
    for (qsizetype n = list.first; n < list.end; ++n) {
        const std::optional<QByteArrayView> name = trimmedText(lines[size_t(n)]);
        // A name starting with "[" loses it in the store; one listed twice shares its lookups.
        if (!name || name->isEmpty() || name->startsWith('[') || !insertNew(names, *name)) {
            return std::nullopt;
        }
        header.assign("[").append(sv(*name)).append("]");
        const auto blockAt = byHeader.constFind(QByteArrayView(header));
        if (blockAt == byHeader.cend() || *blockAt == *listAt || *blockAt == countIndex || sections[*blockAt].empty()) {
            return std::nullopt;
        }
        const Section& block = sections[*blockAt];
        std::optional<QByteArrayView> fileName;
        for (qsizetype b = block.first; b < block.end; ++b) {
            const QByteArrayView line = lines[size_t(b)];
            const auto* eqAt = static_cast<const char*>(std::memchr(line.data(), '=', size_t(line.size())));
            if (!eqAt) {
                continue;
            }
            const qsizetype eq = eqAt - line.data();
            const std::optional<QByteArrayView> key = trimmedText(line.first(eq));
            const std::optional<QByteArrayView> value = trimmedText(line.sliced(eq + 1));
            if (!key || !value) {
                return std::nullopt;
            }
            const PadKey known = PadKeyOf(*key);
            if (known == PadKey::Name) {
                // Another name than the listed one is renamed back by the store, with a complaint.
                if (!value->isEmpty() && *value != *name) {
                    return std::nullopt;
                }
            } else if (known == PadKey::FileName) {
                if (fileName) {
                    return std::nullopt;
                }
                qsizetype cut = value->size() - 1;
                while (cut >= 0 && value->at(cut) != '/' && value->at(cut) != '\\') {
                    --cut;
                }
                fileName = value->sliced(cut + 1);
                // No file, a name that leads out of the notes folder, or the file of another note: the store
                // gives the note a new one.
                if (!IsSafeNoteFileName(*fileName) || !insertNew(files, *fileName)) {
                    return std::nullopt;
                }
            } else if (!lookValueIsGood(known, *value, line, goodLines)) {
                return std::nullopt;
            }
        }
        if (!fileName) {
            return std::nullopt;
        }
        result.m_notes.push_back({*name, *fileName});
    }
    // The views point into the bytes, which move along (their data stays where it is).
    result.m_bytes = std::move(bytes);
    return result;
}

QList<PadsFileSection> SplitSections(const QStringList& lines)
{
    QList<PadsFileSection> sections;
    for (const QString& line : lines) {
        if (line.startsWith(u'[')) {
            sections.append({line, {}});
        } else if (!sections.isEmpty() && !line.trimmed().isEmpty()) {
            sections.last().lines.append(line);
        }
    }
    return sections;
}

namespace {
// The flags every line of a UTF-8 list is decoded with: each line is a text of its own, and a byte order
// mark at its start stays text.
constexpr QStringConverter::Flags kLineFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// A line of UTF-8 bytes decoded into buffer, which grows as needed; the view is good until the next call.
// Most lines are plain ASCII: widened as they are, without the decoder's set-up per call. valid turns false
// when the bytes are no UTF-8.
QStringView decodeLine(QStringDecoder& utf8, QByteArrayView line, QString& buffer, bool& valid)
{
    if (buffer.size() < line.size()) {
        buffer.resize(line.size());
    }
    QChar* const begin = buffer.data();
    char16_t* out = reinterpret_cast<char16_t*>(begin);
    unsigned char high = 0;
    for (const char c : line) {
        high |= static_cast<unsigned char>(c);
        *out++ = static_cast<unsigned char>(c);
    }
    if (high < 0x80) {
        return QStringView(begin, line.size());
    }
    const QChar* const stop = utf8.appendToBuffer(begin, line);
    valid = valid && !utf8.hasError();
    return QStringView(begin, stop - begin);
}
} // namespace

PadsListSections PadsListSections::read(const QByteArray& bytes, bool& blank)
{
    PadsListSections result;
    // About one section a header line: sized once rather than grown (and copied) step by step.
    const qsizetype expected = bytes.count("\n[") + 1;
    result.m_sections.reserve(expected);
    blank = true;

    // UTF-8 (the list as this program writes it) is only split here: a section keeps its lines as their
    // bytes. Anything else, or bytes that are not valid UTF-8, is decoded as a whole as DecodeText
    // decodes it, and its sections keep their lines as text.
    if (const std::optional<TextEncoding> marked = MarkedEncoding(bytes); !IsUtf16(bytes)) {
        const QByteArrayView body = QByteArrayView(bytes).sliced(marked ? MarkSize(*marked) : 0);
        // Each section's lines, from its first line that is not blank to the end of its last.
        std::vector<std::pair<qsizetype, qsizetype>> ranges;
        ranges.reserve(size_t(expected));
        QStringDecoder utf8(QStringConverter::Utf8, kLineFlags);
        QString buffer;
        bool valid = true;
        for (ByteLines lines(body); valid && lines.hasLine(); lines.next()) {
            const QStringView line = decodeLine(utf8, lines.line(), buffer, valid);
            const bool lineBlank = line.trimmed().isEmpty();
            blank = blank && lineBlank;
            if (line.startsWith(u'[')) {
                result.m_sections.append({line.toString(), {}, {}});
                ranges.emplace_back(0, 0);
            } else if (!lineBlank && !ranges.empty()) {
                auto& [begin, end] = ranges.back();
                if (begin == end) {
                    begin = lines.start();
                }
                end = lines.end();
            }
        }
        if (valid) {
            // A copy of each section's bytes, so the list's bytes can go before the notes are made and
            // each section's once its note is.
            for (size_t i = 0; i < ranges.size(); ++i) {
                const auto [begin, end] = ranges[i];
                result.m_sections[qsizetype(i)].bytes = body.sliced(begin, end - begin).toByteArray();
            }
            return result;
        }
        result.m_sections.clear();
        blank = true;
    }

    // A line that many notes share ("x=20", "visible=0", a font) is held once.
    QHash<QStringView, QString> shared;
    const auto add = [&](QStringView line) {
        const bool lineBlank = line.trimmed().isEmpty();
        blank = blank && lineBlank;
        if (line.startsWith(u'[')) {
            result.m_sections.append({line.toString(), {}, {}});
            return;
        }
        if (result.m_sections.isEmpty() || lineBlank) {
            return;
        }
        QStringList& lines = result.m_sections.last().decoded;
        if (line.size() > 64 || line.startsWith(u"name=") || line.startsWith(u"filename=")) {
            lines.append(line.toString());
            return;
        }
        auto it = shared.find(line);
        if (it == shared.end()) {
            // The key views the text of the value it maps to, which lives as long as the table.
            const QString kept = line.toString();
            it = shared.insert(kept, kept);
        }
        lines.append(*it);
    };
    const QString text = DecodeText(bytes);
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            add(QStringView(text).mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < n) {
        add(QStringView(text).mid(start));
    }
    return result;
}

PadsListSections PadsListSections::fromLines(const QStringList& lines)
{
    PadsListSections result;
    for (PadsFileSection& section : SplitSections(lines)) {
        result.m_sections.append({std::move(section.header), {}, std::move(section.lines)});
    }
    return result;
}

bool PadsListSections::hasLines(qsizetype i) const
{
    const Section& section = m_sections.at(i);
    return !section.bytes.isEmpty() || !section.decoded.isEmpty();
}

QStringList PadsListSections::lines(qsizetype i) const
{
    const Section& section = m_sections.at(i);
    if (section.bytes.isEmpty()) {
        return section.decoded;
    }
    QStringList lines;
    QStringDecoder utf8(QStringConverter::Utf8, kLineFlags);
    QString buffer;
    bool valid = true;
    for (ByteLines byteLines(section.bytes); byteLines.hasLine(); byteLines.next()) {
        const QStringView line = decodeLine(utf8, byteLines.line(), buffer, valid);
        if (!line.trimmed().isEmpty()) {
            lines.append(line.toString());
        }
    }
    return lines;
}

void PadsListSections::release(qsizetype i)
{
    Section& section = m_sections[i];
    section.bytes = QByteArray();
    section.decoded = QStringList();
}

QList<PadsFileSection> DecodePadsList(const QByteArray& bytes, bool& blank)
{
    const PadsListSections split = PadsListSections::read(bytes, blank);
    QList<PadsFileSection> sections;
    sections.reserve(split.size());
    for (qsizetype i = 0; i < split.size(); ++i) {
        sections.append({split.header(i), split.lines(i)});
    }
    return sections;
}

namespace {
// The rule of IsSafeNoteFileName for text and for UTF-8 bytes alike (a byte below 0x20 is a control
// character in UTF-8).
template <class Name, class Char> bool isSafeName(const Name& fileName, Char dot, Char slash, Char backslash)
{
    if (fileName.isEmpty() || (fileName.size() == 1 && fileName.front() == dot) ||
        (fileName.size() == 2 && fileName.front() == dot && fileName.back() == dot) || fileName.contains(slash) ||
        fileName.contains(backslash)) {
        return false;
    }
    return std::none_of(fileName.begin(), fileName.end(), [](auto c) {
        if constexpr (std::is_same_v<decltype(c), QChar>) {
            return c.unicode() < 0x20;
        } else {
            return uchar(c) < 0x20;
        }
    });
}
} // namespace

bool IsSafeNoteFileName(const QString& fileName)
{
    return isSafeName(QStringView(fileName), u'.', u'/', u'\\');
}

bool IsSafeNoteFileName(QByteArrayView fileName)
{
    return isSafeName(fileName, '.', '/', '\\');
}

QByteArray PadsListHead(const QStringList& tree, qsizetype sizeHint, qsizetype& lastLine)
{
    QByteArray head;
    head.reserve(sizeHint + 256);
    head += "\xEF\xBB\xBF[pads Count]\r\n";
    head += QByteArray::number(tree.size());
    head += "\r\n[pads list]\r\n";
    lastLine = head.size();
    for (const QString& name : tree) {
        lastLine = head.size();
        // Most names are plain ASCII: copied as they are, without a conversion of their own.
        head.resize(lastLine + name.size());
        char* out = head.data() + lastLine;
        bool ascii = true;
        for (const QChar c : name) {
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
            *out++ = char(c.unicode());
        }
        if (!ascii) {
            head.truncate(lastLine);
            head += name.toUtf8();
        }
        head += "\r\n";
    }
    return head;
}

QByteArray PadsListBlock(const TPadEntry& pad)
{
    const QString text = u'[' + pad.Name + QStringLiteral("]\r\nname=") + pad.Name + QStringLiteral("\r\nfilename=") +
                         pad.fn + QStringLiteral("\r\ncolor=") + QString::number(pad.color) + QStringLiteral("\r\nx=") +
                         QString::number(pad._x) + QStringLiteral("\r\ny=") + QString::number(pad._y) +
                         QStringLiteral("\r\nwidth=") + QString::number(pad._w) + QStringLiteral("\r\nheight=") +
                         QString::number(pad._h) + QStringLiteral("\r\nfont=") + FontToText(pad.font) +
                         QStringLiteral("\r\nstate=") + QString::number(pad.State) + QStringLiteral("\r\nvisible=") +
                         (pad.visible ? u'1' : u'0') + QStringLiteral("\r\n");
    QByteArray bytes = text.toUtf8();
    // The conversion leaves room for three bytes a character: 20,000 blocks would hold several times
    // the list's size.
    bytes.squeeze();
    return bytes;
}
