/*
 * Holds the checks and user messages that apply to server answers, plus a streaming body decoder.
 * The URL predicates decide which addresses may be fetched, followed on redirect or opened as web
 * pages; the text functions build translated messages and cut server-supplied parts to a fixed
 * length; HeaderProblem weighs a header's fields and bytes against the limits. ContentDecoder
 * picks its kind once from Content-Encoding, then each feed() appends unpacked bytes to the
 * caller's buffer under a size limit, and finish() at the end of the body checks that the packed
 * stream really ended. After an error or a too-large result every later feed() returns false.
 */
#include "answerrules.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <utility>
#include <zlib.h>

bool IsLoopbackHttpUrl(const QUrl& url)
{
    if (url.scheme().toLower() != QStringLiteral("http")) {
        return false;
    }
    const QString host = url.host().toLower();
    if (host == QStringLiteral("localhost")) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool IsSecureTransferUrl(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme().toLower() == QStringLiteral("https") || IsLoopbackHttpUrl(url));
}

bool IsAllowedRedirect(const QUrl& from, const QUrl& to)
{
    if (!IsSecureTransferUrl(to)) {
        return false;
    }
    return !(from.scheme().toLower() == QStringLiteral("https") && to.scheme().toLower() != QStringLiteral("https"));
}

bool IsWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

// Whole units, rounded down: 65536 gives "64 KB", 1572864 gives "1 MB", and anything under 1024
// bytes gives "0 KB".
QString AnswerTooLargeText(qint64 limitBytes)
{
    const QString limit = limitBytes >= 1024 * 1024
                              ? QString::number(limitBytes / (1024 * 1024)) + QStringLiteral(" MB")
                              : QString::number(limitBytes / 1024) + QStringLiteral(" KB");
    return QCoreApplication::translate("AnswerRules",
                                       "The server's answer is too large (more than %1), so it was not used.")
        .arg(limit);
}

QString HeaderTooLargeText()
{
    return QCoreApplication::translate(
        "AnswerRules", "The server's answer header is too large or unreadable, so the answer was not used.");
}

QString AnswerTimeoutText(qint64 timeoutMs)
{
    // Milliseconds are rounded up to whole seconds, at least 1: 1500 gives 2, 1000 gives 1, and 0
    // gives 1.
    const qint64 seconds = qMax<qint64>(1, (timeoutMs + 999) / 1000);
    // One second has a sentence of its own, so the English text reads right without a translation.
    return seconds == 1 ? QCoreApplication::translate("AnswerRules",
                                                      "The server stopped answering (nothing arrived for 1 second).")
                        : QCoreApplication::translate("AnswerRules",
                                                      "The server stopped answering (nothing arrived for %n seconds).",
                                                      nullptr, int(seconds));
}

QString HeaderTimeoutText(qint64 timeoutMs)
{
    // Same rounding as AnswerTimeoutText, with the one-second sentence kept apart for the same
    // reason.
    const qint64 seconds = qMax<qint64>(1, (timeoutMs + 999) / 1000);
    return seconds == 1
               ? QCoreApplication::translate(
                     "AnswerRules", "The server did not send the complete header of its answer within 1 second, so "
                                    "the answer was not used.")
               : QCoreApplication::translate(
                     "AnswerRules",
                     "The server did not send the complete header of its answer within %n seconds, so "
                     "the answer was not used.",
                     nullptr, int(seconds));
}

// The encoding name is read as Latin-1 and cut to 40 characters, so a long header value cannot
// swamp the message.
QString UnknownEncodingText(const QByteArray& encoding)
{
    return QCoreApplication::translate(
               "AnswerRules", "The server sent its answer packed in a way this program cannot read (%1), so it "
                              "was not used.")
        .arg(QString::fromLatin1(encoding).left(40));
}

QString CorruptEncodingText()
{
    return QCoreApplication::translate("AnswerRules",
                                       "The server's packed answer could not be unpacked, so it was not used.");
}

QString RedirectRefusedText(const QUrl& to)
{
    return QCoreApplication::translate(
               "AnswerRules", "The server sent the request on to %1, which is not a secure (https) address, so it "
                              "was not followed.")
        .arg(to.toDisplayString().left(200));
}

QString InsecureUrlText(const QUrl& url)
{
    return QCoreApplication::translate(
               "AnswerRules", "The address %1 is not a secure (https) address, so nothing was downloaded from it.")
        .arg(url.toDisplayString().left(200));
}

// A reason that is blank after trimming is left out; otherwise it is trimmed and cut to 100
// characters: (404, " Not Found ") gives "The server answered 404 Not Found.".
QString HttpStatusText(int status, const QString& reason)
{
    return reason.trimmed().isEmpty()
               ? QCoreApplication::translate("AnswerRules", "The server answered %1.").arg(status)
               : QCoreApplication::translate("AnswerRules", "The server answered %1 %2.")
                     .arg(QString::number(status), reason.trimmed().left(100));
}

QString HeaderProblem(const QList<QPair<QByteArray, QByteArray>>& headers)
{
    // Each field counts its name plus its value plus 4 bytes, so a field "Host" with the value "x"
    // counts 4 + 1 + 4 = 9 bytes.
    qint64 bytes = 0;
    for (const auto& pair : headers) {
        bytes += pair.first.size() + pair.second.size() + 4;
    }
    // No field at all is what the network layer reports for a header it gave up reading (after
    // 100 fields or a very long one); it then takes the rest of the header for the body.
    return headers.isEmpty() || headers.size() > kHeaderFieldsLimit || bytes > kHeaderBytesLimit ? HeaderTooLargeText()
                                                                                                 : QString();
}

// Owns the zlib stream; open is set only after inflateInit2 succeeds, so inflateEnd runs only on a
// stream that was set up.
struct ContentDecoder::Stream
{
    z_stream z{};
    bool open = false;
    ~Stream()
    {
        if (open) {
            inflateEnd(&z);
        }
    }
};

ContentDecoder::ContentDecoder(const QByteArray& contentEncoding)
{
    // Matched after trimming and lower-casing, so " GZIP " counts as gzip. An unknown name leaves
    // m_kind at Identity but sets m_error, which makes usable() false and makes every feed() and
    // finish() fail.
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    if (encoding.isEmpty() || encoding == "identity") {
        m_kind = Kind::Identity;
    } else if (encoding == "gzip" || encoding == "x-gzip") {
        m_kind = Kind::Gzip;
    } else if (encoding == "deflate") {
        m_kind = Kind::Deflate;
    } else {
        m_error = UnknownEncodingText(contentEncoding.trimmed());
    }
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::finished() const
{
    // Identity has no end marker and counts as finished at once; gzip and deflate count as
    // finished only once inflate has reported the stream's end.
    return m_kind == Kind::Identity || m_ended;
}

bool ContentDecoder::finish()
{
    // A stream that never reached its end is called corrupt only when no other failure is
    // recorded, so an earlier error or a too-large result keeps its own report.
    if (!finished() && m_error.isEmpty() && !m_tooLarge) {
        m_error = CorruptEncodingText();
    }
    return finished() && m_error.isEmpty() && !m_tooLarge;
}

bool ContentDecoder::feed(const char* data, qint64 size, QByteArray& out, qint64 limit)
{
    // Once a decoder has failed it stays failed; nothing more is appended to out.
    if (!m_error.isEmpty() || m_tooLarge) {
        return false;
    }
    if (m_kind == Kind::Identity) {
        // A limit of 0 or less means no limit. With limit 100 and 90 bytes already in out, a
        // 20-byte chunk is refused whole and none of it is appended.
        if (limit > 0 && out.size() + size > limit) {
            m_tooLarge = true;
            return false;
        }
        out.append(data, size);
        return true;
    }
    if (!m_stream) {
        // For inflateInit2, 16 + MAX_WBITS expects a gzip wrapper, MAX_WBITS alone a zlib wrapper,
        // and -MAX_WBITS raw deflate data.
        int windowBits = 16 + MAX_WBITS; // gzip
        if (m_kind == Kind::Deflate) {
            // The zlib format starts with two bytes whose value is a multiple of 31; anything
            // else is taken for raw deflate data.
            m_pending.append(data, size);
            // With fewer than two bytes so far the format cannot be told; they wait in m_pending
            // and the call reports success.
            if (m_pending.size() < 2) {
                return true;
            }
            const auto b0 = static_cast<unsigned char>(m_pending[0]);
            const auto b1 = static_cast<unsigned char>(m_pending[1]);
            // The low four bits of the first byte must equal Z_DEFLATED, and the two bytes read as
            // a big-endian number must divide by 31: 0x78 0x9C gives 30876 = 31 × 996, so it is
            // taken for zlib.
            const bool zlibFormat = (b0 & 0x0F) == Z_DEFLATED && (b0 * 256 + b1) % 31 == 0;
            windowBits = zlibFormat ? MAX_WBITS : -MAX_WBITS;
        }
        m_stream = std::make_unique<Stream>();
        // On a failed init the Stream stays allocated with open false, so its destructor skips
        // inflateEnd; m_error then stops later feeds before m_stream is used.
        if (inflateInit2(&m_stream->z, windowBits) != Z_OK) {
            m_error = CorruptEncodingText();
            return false;
        }
        m_stream->open = true;
        // For deflate the current chunk was already added to m_pending, so inflating the pending
        // bytes covers it, and the early return keeps the last line from feeding it a second time.
        if (!m_pending.isEmpty()) {
            const QByteArray pending = std::exchange(m_pending, QByteArray());
            return inflateInto(pending.constData(), pending.size(), out, limit);
        }
    }
    return inflateInto(data, size, out, limit);
}

bool ContentDecoder::inflateInto(const char* data, qint64 size, QByteArray& out, qint64 limit)
{
    z_stream& z = m_stream->z;
    char buffer[16384];
    qint64 offset = 0;
    while (offset < size) {
        if (m_ended) {
            // Bytes after the end of the compressed stream: the body is not what it claims.
            m_error = CorruptEncodingText();
            return false;
        }
        // Input goes to inflate in steps of at most 1 MiB so the count fits avail_in; each step is
        // unpacked through a 16 KiB stack buffer that is appended to out one fill at a time.
        const qint64 step = qMin<qint64>(size - offset, 1 << 20);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + offset));
        z.avail_in = static_cast<uInt>(step);
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof(buffer);
            const int rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress was possible this round and is not taken for
            // corruption; any code other than it, Z_OK and Z_STREAM_END is.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                m_error = CorruptEncodingText();
                return false;
            }
            const qint64 produced = qint64(sizeof(buffer)) - z.avail_out;
            // The limit is checked per buffer fill: with limit 20000, 10000 bytes in out and 16384
            // just produced, the call fails and those bytes are dropped, while fills appended
            // earlier in the same call stay in out.
            if (limit > 0 && out.size() + produced > limit) {
                m_tooLarge = true;
                return false;
            }
            out.append(buffer, produced);
            if (rc == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            // No output and no progress: the inner loop stops, and the input check below decides
            // whether that was corruption.
            if (rc == Z_BUF_ERROR && produced == 0) {
                break;
            }
        } while (z.avail_in > 0 || z.avail_out == 0);
        // Advances by what inflate actually consumed from this step.
        offset += step - z.avail_in;
        // Input left after the stream end within this step is corrupt; input arriving in a later
        // step or call is caught at the top of the loop.
        if (m_ended && z.avail_in > 0) {
            m_error = CorruptEncodingText();
            return false;
        }
        if (!m_ended && z.avail_in > 0) {
            // inflate took nothing more although input was left: corrupt.
            m_error = CorruptEncodingText();
            return false;
        }
    }
    return true;
}
