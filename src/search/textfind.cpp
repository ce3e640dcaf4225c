/*
 * Finds and replaces text in a QTextDocument through one QRegularExpression built from the
 * request, run over a flat copy of the document text whose positions are document positions.
 * FindInDocument builds the expression, takes the scope from the cursor's selection and runs one
 * pass. SearchInDocument adds a second pass over the whole text and collapses the selection when
 * nothing is found. A find moves the caller's cursor onto the hit, and a replace rewrites every
 * hit in scope inside one edit block. An invalid pattern returns its error and leaves the cursor
 * as it was.
 */
#include "textfind.h"

#include "textneedle.h"

#include <QList>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace {
// A match's span in text positions, with the match kept so a replacement can read its groups.
struct Hit
{
    qsizetype start = 0;
    qsizetype end = 0;
    QRegularExpressionMatch match;
};

// The document's text with one character per document position: block ends become "\n".
QString documentText(const QTextDocument& document)
{
    // Changing the separators in place keeps the length, so positions still line up, while "\n",
    // "^" and "$" (MultilineOption) now see line ends.
    QString text = document.toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            c = u'\n';
        }
    }
    return text;
}

QRegularExpression buildExpression(const FindRequest& request)
{
    QString pattern = request.regularExpression ? request.text : QRegularExpression::escape(request.text);
    // AccentFreePattern gives an empty string for text with any character from U+0080 on, and the
    // escaped pattern then stays.
    if (request.ignoreAccents && !request.regularExpression && !request.caseSensitive) {
        if (const QString accentFree = AccentFreePattern(request.text); !accentFree.isEmpty()) {
            pattern = accentFree;
        }
    }
    if (request.wholeWords) {
        // The non-capturing group keeps an alternation such as "a|b" whole inside the word test
        // and adds no group, so "$1" still means the user's first group.
        pattern = QStringLiteral("(?<!\\w)(?:") + pattern + QStringLiteral(")(?!\\w)");
    }
    // Unicode properties let \w cover accented and non-Latin letters, so the whole-word test works
    // outside ASCII.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (request.regularExpression) {
        options |= QRegularExpression::MultilineOption;
    }
    if (!request.caseSensitive) {
        options |= QRegularExpression::CaseInsensitiveOption;
    }
    return QRegularExpression(pattern, options);
}

// The position after the character at pos; a surrogate pair is one character.
qsizetype nextPosition(const QString& text, qsizetype pos)
{
    if (pos + 1 < text.size() && text.at(pos).isHighSurrogate() && text.at(pos + 1).isLowSurrogate()) {
        return pos + 2;
    }
    return pos + 1;
}

// The first match that starts at or after from and ends by to; empty matches select nothing and
// are passed over.
std::optional<Hit> firstHit(const QRegularExpression& re, const QString& text, qsizetype from, qsizetype to)
{
    // An empty match moves the search one character past its start, as with "x*" on "abx": empty
    // at 0 and 1, then "x" at 2.
    for (qsizetype offset = from; offset <= to;) {
        QRegularExpressionMatch m = re.match(text, offset);
        if (!m.hasMatch() || m.capturedEnd() > to) {
            return std::nullopt;
        }
        if (m.capturedLength() > 0) {
            return Hit{m.capturedStart(), m.capturedEnd(), m};
        }
        offset = nextPosition(text, m.capturedStart());
    }
    return std::nullopt;
}

// The last non-empty match inside [from, to].
std::optional<Hit> lastHit(const QRegularExpression& re, const QString& text, qsizetype from, qsizetype to)
{
    std::optional<Hit> last;
    // The global iterator gives non-overlapping matches only. For "aa" in "aaa" it yields [0,2),
    // and the loop below then finds [1,3) from position 1, which becomes the last hit.
    QRegularExpressionMatchIterator it = re.globalMatch(text, from);
    while (it.hasNext()) {
        QRegularExpressionMatch m = it.next();
        if (m.capturedEnd() > to) {
            break;
        }
        if (m.capturedLength() > 0) {
            last = Hit{m.capturedStart(), m.capturedEnd(), m};
        }
    }
    // Matches found one after another skip overlapping ones; try the positions after the last too.
    for (qsizetype offset = nextPosition(text, last ? last->start : from); offset < to;) {
        std::optional<Hit> later = firstHit(re, text, offset, to);
        if (!later) {
            break;
        }
        last = later;
        offset = nextPosition(text, later->start);
    }
    return last;
}

// Every match inside [from, to], one after another; empty ones count here ("^" puts text at line starts).
QList<Hit> allHits(const QRegularExpression& re, const QString& text, qsizetype from, qsizetype to)
{
    // Replace takes its hits from here, so "^" replaced by "> " prefixes every line in scope.
    QList<Hit> hits;
    QRegularExpressionMatchIterator it = re.globalMatch(text, from);
    while (it.hasNext()) {
        QRegularExpressionMatch m = it.next();
        if (m.capturedEnd() > to) {
            break;
        }
        hits.append(Hit{m.capturedStart(), m.capturedEnd(), m});
    }
    return hits;
}

// One digit follows "$" or "\": "$12" is group 1 followed by "2". Any other backslash pair and a
// trailing "$" are copied as written.
QString expandReplacement(const QString& replacement, const QRegularExpressionMatch& match)
{
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        const QChar next = i + 1 < replacement.size() ? replacement.at(i + 1) : QChar();
        if ((c == u'$' || c == u'\\') && next.isDigit()) {
            out += match.captured(next.digitValue());
            ++i;
        } else if (c == u'\\' && next == u'n') {
            out += u'\n';
            ++i;
        } else if (c == u'\\' && next == u't') {
            out += u'\t';
            ++i;
        } else if (c == u'\\' && next == u'\\') {
            out += u'\\';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

struct Range
{
    qsizetype start;
    qsizetype end;
};

// The part of the text one pass looks at.
Range searchRange(const FindRequest& request, const QTextCursor& cursor, qsizetype length)
{
    // A backward search from the caret ends at selStart, which leaves the current hit out so it is
    // not found again.
    const qsizetype selStart = cursor.selectionStart();
    const qsizetype selEnd = cursor.selectionEnd();
    if (request.selectedOnly && cursor.hasSelection()) {
        return {selStart, selEnd};
    }
    if (!request.fromCaret) {
        return {0, length};
    }
    if (request.backwards) {
        return {0, selStart};
    }
    // A find goes past the current hit; a replace includes the selection it starts from.
    return {request.replace ? selStart : selEnd, length};
}

FindResult findInRange(QTextDocument& document, QTextCursor& cursor, const FindRequest& request,
                       const QRegularExpression& re, const QString& text, Range range)
{
    FindResult result;
    if (request.replace) {
        const QList<Hit> hits = allHits(re, text, range.start, range.end);
        if (hits.isEmpty()) {
            return result;
        }
        QTextCursor edit(&document);
        edit.beginEditBlock();
        // growth is the total length change of the earlier replacements, so lastEnd lands in the
        // new text. For hits [2,5) and [8,9) replaced by "xy": lastEnd 4, growth -1, then lastEnd
        // 8-1+2 = 9, growth 0.
        qsizetype growth = 0;
        qsizetype lastEnd = 0;
        QList<QString> replacements;
        replacements.reserve(hits.size());
        for (const Hit& hit : hits) {
            replacements.append(request.regularExpression ? expandReplacement(request.replaceText, hit.match)
                                                          : request.replaceText);
            lastEnd = hit.start + growth + replacements.last().size();
            growth += replacements.last().size() - (hit.end - hit.start);
        }
        // From the last to the first, so the positions of the earlier hits stay valid.
        for (qsizetype i = hits.size() - 1; i >= 0; --i) {
            edit.setPosition(int(hits[i].start));
            edit.setPosition(int(hits[i].end), QTextCursor::KeepAnchor);
            edit.insertText(replacements[i]);
        }
        edit.endEditBlock();
        // A fresh cursor is used because the old selection may span replaced text. The caret then
        // sits after the last replacement.
        cursor = QTextCursor(&document);
        cursor.setPosition(int(lastEnd));
        result.found = true;
        result.replaced = int(hits.size());
        return result;
    }
    const std::optional<Hit> hit =
        request.backwards ? lastHit(re, text, range.start, range.end) : firstHit(re, text, range.start, range.end);
    if (!hit) {
        return result;
    }
    // The anchor is at the end and the caret at the start, so the next backward pass, bounded by
    // selStart, goes on before this hit.
    if (request.backwards) {
        cursor.setPosition(int(hit->end));
        cursor.setPosition(int(hit->start), QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(int(hit->start));
        cursor.setPosition(int(hit->end), QTextCursor::KeepAnchor);
    }
    result.found = true;
    return result;
}
} // namespace

FindResult FindInDocument(QTextDocument& document, QTextCursor& cursor, const FindRequest& request)
{
    FindResult result;
    // An empty text finds nothing and sets no error, and the cursor stays untouched.
    if (request.text.isEmpty()) {
        return result;
    }
    const QRegularExpression re = buildExpression(request);
    if (!re.isValid()) {
        result.error = re.errorString();
        return result;
    }
    const QString text = documentText(document);
    return findInRange(document, cursor, request, re, text, searchRange(request, cursor, text.size()));
}

FindResult SearchInDocument(QTextDocument& document, QTextCursor& cursor, const FindRequest& request)
{
    FindResult result;
    if (!request.text.isEmpty()) {
        const QRegularExpression re = buildExpression(request);
        if (!re.isValid()) {
            result.error = re.errorString();
            return result;
        }
        const QString text = documentText(document);
        const Range range = searchRange(request, cursor, text.size());
        // Searching within the selection never wraps: the selection is the whole scope.
        const bool coveredAll =
            (request.selectedOnly && cursor.hasSelection()) || (range.start == 0 && range.end == text.size());
        result = findInRange(document, cursor, request, re, text, range);
        if (!result.found && !coveredAll) {
            // Wrap around: once more over the whole text; a miss leaves the selection as it was.
            result = findInRange(document, cursor, request, re, text, Range{0, text.size()});
            // wrapped is set only when the second pass was run and found something.
            result.wrapped = result.found;
        }
    }
    // This also runs for an empty search text. After an invalid pattern the function has already
    // returned, so the selection stays.
    if (!result.found && result.error.isEmpty()) {
        const int collapseTo = request.backwards ? cursor.selectionStart() : cursor.selectionEnd();
        cursor.setPosition(collapseTo);
    }
    return result;
}
