/*
 * Converts capture requests to and from command-line switches and socket words, and builds the
 * text appended to the draft pad. A single table pairs each request with its word.
 */
#include "quickcapture.h"

#include "common/cmdline.h"

namespace {
struct Word
{
    CaptureRequest request;
    const char* word;
};
constexpr Word kWords[] = {
    {CaptureRequest::Show, "show"},
    {CaptureRequest::NewTask, "newtask"},
    {CaptureRequest::AppendDraft, "appenddraft"},
};
} // namespace

CaptureRequest CaptureRequestFromSwitches()
{
    int best = -1;
    CaptureRequest result = CaptureRequest::Show;
    for (const Word& word : kWords) {
        // Show has no switch of its own, so it is never picked here. With "newtask" at index 3 and
        // "appenddraft" at index 1, AppendDraft wins.
        const int index = word.request == CaptureRequest::Show ? -1 : SwitchIndex(QLatin1String(word.word));
        if (index >= 0 && (best < 0 || index < best)) {
            best = index;
            result = word.request;
        }
    }
    return result;
}

QByteArray CaptureRequestWord(CaptureRequest request)
{
    for (const Word& word : kWords) {
        if (word.request == request) {
            return QByteArray(word.word);
        }
    }
    return QByteArrayLiteral("show");
}

CaptureRequest CaptureRequestFromWord(const QByteArray& word)
{
    const QByteArray trimmed = word.trimmed();
    for (const Word& known : kWords) {
        // The match is exact and case-sensitive once surrounding blanks are trimmed.
        if (trimmed == known.word) {
            return known.request;
        }
    }
    return CaptureRequest::Show;
}

QString DraftPadAppendix(const QString& existing, const QString& added)
{
    if (added.trimmed().isEmpty()) {
        return QString();
    }
    QString lines = added;
    // CRLF is replaced first so "a\r\nb" becomes "a\nb" and not "a\n\nb". For example, existing
    // "x" and added "y\r" give "\ny\n".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    QString result;
    if (!existing.isEmpty() && !existing.endsWith(u'\n')) {
        result += u'\n';
    }
    result += lines;
    if (!result.endsWith(u'\n')) {
        result += u'\n';
    }
    return result;
}
