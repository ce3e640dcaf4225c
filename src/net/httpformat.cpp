/*
 * Holds the HTTP formatting the clients share: variable lists and the url-encoded or multipart
 * bodies built from them, decoding of compressed and charset-tagged bodies, parsing of raw
 * response headers and Set-Cookie values, the fixed-slot request header and WinInet error texts.
 * Both header types keep their standard fields in lists indexed by position in a static name
 * table. So knownNames() must stay in step with FValues, and names() with the Field enum. The
 * functions keep no state between calls.
 */
#include "httpformat.h"

#include "common/apperror.h"
#include "common/encodings.h"
#include "common/textfiles.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>

#include <zlib.h>

namespace {
// Linear, case-insensitive search: the first match's index, or -1 when there is none.
qsizetype indexOfCI(const QStringList& list, const QString& s)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].compare(s, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// Exact, case-sensitive match, so "Name" and "name" are kept as two different variables.
template <typename T> qsizetype indexOfName(const QList<T>& list, const QString& name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i]._name == name) {
            return i;
        }
    }
    return -1;
}

// Names are written as 8-bit text; anything outside Latin-1 becomes "?".
QByteArray nameBytes(const QString& name)
{
    return name.toLatin1();
}

// Decompresses the whole input in one call; windowBits picks the wrapper zlib expects. output is
// written only on success, so the caller's buffer is untouched when this fails, and empty input
// fails at once.
bool inflateWith(const QByteArray& input, int windowBits, QByteArray& output)
{
    if (input.isEmpty()) {
        return false;
    }
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = static_cast<uInt>(input.size());
    QByteArray out;
    // Output is drained in 32 KiB chunks, and the loop runs while inflate reports progress.
    char buffer[32768];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_OK || result == Z_STREAM_END) {
            out.append(buffer, static_cast<qsizetype>(sizeof(buffer) - stream.avail_out));
        }
        // With the input used up and room still left in the buffer, inflate can go no further
        // because the stream is cut short. result stays Z_OK, so the check below fails instead of
        // the loop spinning.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            break; // input ended before the stream did
        }
    }
    inflateEnd(&stream);
    // Anything but a complete stream counts as failure, Z_BUF_ERROR and Z_DATA_ERROR included.
    if (result != Z_STREAM_END) {
        return false;
    }
    output = out;
    return true;
}

bool unpack(const QByteArray& body, char method, QByteArray& out)
{
    if (method == 'G') {
        // 16 + MAX_WBITS tells zlib to expect a gzip header and trailer around the data.
        return inflateWith(body, 16 + MAX_WBITS, out);
    }
    // The 'Z' method skips the eight bytes IsCompressedBody matched and reads the rest as a
    // zlib-wrapped stream.
    return inflateWith(body.mid(8), MAX_WBITS, out);
}

QDateTime parseHttpDate(const QString& text)
{
    const QString t = text.trimmed();
    const QLocale c = QLocale::c();
    // The formats are tried in order and the first that parses wins. The C locale keeps the
    // English day and month names whatever the user's locale.
    for (const char* format : {"ddd, dd MMM yyyy HH:mm:ss 'GMT'", "dddd, dd-MMM-yy HH:mm:ss 'GMT'",
                               "ddd, dd-MMM-yyyy HH:mm:ss 'GMT'", "ddd MMM d HH:mm:ss yyyy"}) {
        QDateTime dt = c.toDateTime(t, QString::fromLatin1(format));
        if (dt.isValid()) {
            // The parsed clock time is taken as UTC, not local time.
            dt.setTimeSpec(Qt::UTC);
            // Two-digit years are read as 19yy, and those before 1970 move a century on:
            // "01-Jan-27" gives 2027, while "06-Nov-94" stays 1994.
            if (dt.date().year() < 1970) {
                dt = dt.addYears(100);
            }
            return dt;
        }
    }
    return {};
}
} // namespace

void SetVariable(QList<TVariable>& list, const QString& name, const QString& value)
{
    // Keeps the list's order with each name once. A name already present has its value replaced in
    // place; a new name goes to the end.
    const qsizetype i = indexOfName(list, name);
    if (i >= 0) {
        list[i]._value = value;
    } else {
        list.append({name, value});
    }
}

void SetBinaryVariable(QList<TBinaryVariable>& list, const QString& name, const QString& fileName,
                       const QByteArray& value)
{
    // Binary variables follow the same rule, and both the file name and the bytes are replaced.
    const qsizetype i = indexOfName(list, name);
    if (i >= 0) {
        list[i]._fileName = fileName;
        list[i]._value = value;
    } else {
        list.append({name, fileName, value});
    }
}

QByteArray BuildFormBody(const QList<TVariable>& vars)
{
    QByteArray body;
    for (const TVariable& v : vars) {
        // For example {a=1, b=2} gives "a=1&b=2", and an empty list gives an empty body.
        if (!body.isEmpty()) {
            body += '&';
        }
        // Only values are url-encoded; names go out unchanged as Latin-1 text.
        body += nameBytes(v._name) + '=' + UrlEncode(v._value).toLatin1();
    }
    return body;
}

QByteArray BuildMultipartBody(const QList<TVariable>& vars, const QList<TBinaryVariable>& binVars)
{
    if (vars.isEmpty() && binVars.isEmpty()) {
        throw AppError(QStringLiteral("multipart error: no variables to post"));
    }
    // Every part opens with "--" plus the boundary. Text parts always come before binary parts,
    // whatever order they were added in.
    const QByteArray separator = "--" + kMultipartBoundary.toLatin1() + kCrLf;
    QByteArray body;
    for (const TVariable& v : vars) {
        body += separator;
        body += "Content-Disposition: form-data; name=\"" + nameBytes(v._name) + '"' + kCrLf;
        body += kCrLf;
        // Text values are sent as UTF-8, while the binary values below go out byte for byte.
        body += v._value.toUtf8() + kCrLf;
    }
    for (const TBinaryVariable& v : binVars) {
        body += separator;
        body += "Content-Disposition: form-data; name=\"" + nameBytes(v._name) + "\"; filename=\"" +
                v._fileName.toUtf8() + '"' + kCrLf;
        body += "Content-Transfer-Encoding: binary" + kCrLf;
        body += kCrLf;
        body += v._value + kCrLf;
    }
    // The closing delimiter adds "--" after the boundary to end the body.
    body += "--" + kMultipartBoundary.toLatin1() + "--" + kCrLf;
    return body;
}

bool IsCompressedBody(const QByteArray& body)
{
    return body.startsWith(QByteArray::fromHex("1F8B080000000000"));
}

QByteArray DecodeBody(const QByteArray& body, char firstMethod)
{
    // Bodies without the fixed prefix pass through untouched.
    if (!IsCompressedBody(body)) {
        return body;
    }
    // Any method letter other than 'G' means 'Z' is tried first, with the other method as
    // fallback.
    const char first = firstMethod == 'G' ? 'G' : 'Z';
    const char second = first == 'G' ? 'Z' : 'G';
    QByteArray out;
    if (unpack(body, first, out) || unpack(body, second, out)) {
        return out;
    }
    // When neither method unpacks, the original bytes are returned rather than an empty array.
    return body;
}

QString DecodeBodyText(const QByteArray& body, const QString& contentType)
{
    const QString type = contentType.toLower();
    if (type.contains(QStringLiteral("charset=utf-8"))) {
        // ConvertInitialBom keeps a leading byte order mark as U+FEFF instead of dropping it, so
        // the length test below decides. "\xEF\xBB\xBFok" decodes to 3 characters and loses the
        // mark, while "\xEF\xBB\xBFa" decodes to 2 and keeps it.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        QString text = decoder(body);
        if (text.size() > 2 && text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        return text;
    }
    if (type.contains(QStringLiteral("charset=utf-16"))) {
        // UTF-16 is always read little-endian, and the text is cut at its first zero character.
        QStringDecoder decoder(QStringConverter::Utf16LE);
        QString text = decoder(body);
        const qsizetype zero = text.indexOf(QChar(0));
        return zero >= 0 ? text.left(zero) : text;
    }
    // When no known charset is named, the bytes go to DecodeText.
    return DecodeText(body);
}

const QStringList& TWinHTTPResponseHeader::knownNames()
{
    // A name's position here is its slot in FValues, and ParseResponseHeader sizes FValues from
    // this list.
    static const QStringList names = {"Accept-Ranges",
                                      "Age",
                                      "Allow",
                                      "Cache-Control",
                                      "Connection",
                                      "Content-Encoding",
                                      "Content-Language",
                                      "Content-Length",
                                      "Content-Location",
                                      "Content-MD5",
                                      "Content-Range",
                                      "Content-Type",
                                      "Date",
                                      "ETag",
                                      "Expires",
                                      "Last-Modified",
                                      "Location",
                                      "Pragma",
                                      "Proxy-Authenticate",
                                      "Retry-After",
                                      "Server",
                                      "Trailer",
                                      "Transfer-Encoding",
                                      "Upgrade",
                                      "Vary",
                                      "Via",
                                      "Warning",
                                      "WWW-Authenticate"};
    return names;
}

QString TWinHTTPResponseHeader::value(const QString& name) const
{
    const qsizetype i = indexOfCI(knownNames(), name);
    // QList::value gives an empty string when FValues is shorter, as in a header not built by
    // ParseResponseHeader. Unknown names give an empty string too.
    return i >= 0 ? FValues.value(i) : QString();
}

TWinHTTPResponseCookie ParseSetCookie(const QString& value)
{
    TWinHTTPResponseCookie cookie;
    // The first segment is the cookie's own name=value; the later segments are attributes, matched
    // case-insensitively.
    const QStringList parts = value.split(u';');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        const qsizetype eq = part.indexOf(u'=');
        // A segment without "=" is all key with an empty value, which is how "Secure" is
        // recognised.
        const QString key = eq >= 0 ? part.left(eq).trimmed() : part;
        const QString val = eq >= 0 ? part.mid(eq + 1).trimmed() : QString();
        if (i == 0) {
            cookie.FName = key;
            cookie.FValue = val;
            continue;
        }
        // Attributes other than Path, Expires, Domain and Secure are ignored.
        const QString upper = key.toUpper();
        if (upper == QStringLiteral("PATH")) {
            QString path = val;
            // Surrounding double quotes are stripped, so "\"/app\"" becomes "/app". Without a Path
            // attribute the struct's default "/" stays.
            if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) {
                path = path.mid(1, path.size() - 2);
            }
            cookie.FPath = path;
        } else if (upper == QStringLiteral("EXPIRES")) {
            cookie.FExpires = parseHttpDate(val);
        } else if (upper == QStringLiteral("DOMAIN")) {
            cookie.FDomain = val;
        } else if (upper == QStringLiteral("SECURE")) {
            cookie.FSecure = true;
        }
    }
    return cookie;
}

TWinHTTPResponseHeader ParseResponseHeader(const QString& rawText)
{
    TWinHTTPResponseHeader header;
    header.FRawHeaderText = rawText;
    const QStringList& known = TWinHTTPResponseHeader::knownNames();
    // Every known field starts with an empty slot, so value() works for each name in knownNames().
    header.FValues = QStringList(known.size(), QString());
    QStringList lines = rawText.split(QStringLiteral("\r\n"));
    QStringList rest;
    for (const QString& line : std::as_const(lines)) {
        // Only lines with a colon after their first character are read as fields. A repeated known
        // field overwrites the earlier value.
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0) {
            const QString name = line.left(colon).trimmed();
            const QString value = line.mid(colon + 1).trimmed();
            const qsizetype i = indexOfCI(known, name);
            if (i >= 0) {
                header.FValues[i] = value;
                continue;
            }
            if (name.compare(QStringLiteral("Set-Cookie"), Qt::CaseInsensitive) == 0) {
                // Set-Cookie lines with an empty value are dropped.
                if (!value.isEmpty()) {
                    header.FCookies.append(ParseSetCookie(value));
                }
                continue;
            }
        }
        // Unknown fields, the status line and lines without a colon are kept for the status search
        // and FCustomHeaders.
        rest.append(line);
    }
    // The first remaining line is the status line.
    bool numeric = false;
    if (!rest.isEmpty()) {
        const QString statusLine = rest.first().trimmed();
        const QStringList words = statusLine.split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty()) {
            // In "HTTP/1.1 404 Not Found" the first word fails toInt, so it becomes the version,
            // and the second gives code 404 with reason "Not Found". A line starting "200 OK"
            // gives 200 and no version.
            int code = words[0].toInt(&numeric);
            qsizetype reasonFrom = 1;
            if (!numeric) {
                header.FHttpProtocolVersion = words[0];
                code = words.value(1).toInt(&numeric);
                reasonFrom = 2;
            }
            if (numeric) {
                header.FStatusCode = code;
                header.FReasonPhrase = words.mid(reasonFrom).join(u' ');
            }
        }
        if (numeric) {
            // Only a parsed status line is removed; otherwise the first line stays and ends up
            // among the custom headers.
            rest.removeFirst();
        }
    }
    // Without a numeric status line, a "Status: 302 Found" field supplies code 302 and reason
    // "Found", and that field also stays in FCustomHeaders. The version is cleared because the
    // first word was not one.
    if (!numeric) {
        header.FHttpProtocolVersion.clear();
        for (const QString& line : std::as_const(rest)) {
            if (line.section(u':', 0, 0).trimmed().compare(QStringLiteral("Status"), Qt::CaseInsensitive) == 0) {
                const QString value = line.section(u':', 1).trimmed();
                header.FStatusCode = value.section(u' ', 0, 0).toInt();
                header.FReasonPhrase = value.section(u' ', 1);
                break;
            }
        }
    }
    for (const QString& line : std::as_const(rest)) {
        // Blank lines, such as the empty one ending a header block, are not kept.
        if (!line.trimmed().isEmpty()) {
            header.FCustomHeaders.append(line);
        }
    }
    return header;
}

const QStringList& TWinHTTPRequestHeader::names()
{
    // 38 names, where a name's position is its field index. The Field enum values (Accept 0,
    // ContentType 14, UserAgent 35 and so on) and FieldCount rely on it.
    static const QStringList names = {"Accept",
                                      "Accept-Charset",
                                      "Accept-Encoding",
                                      "Accept-Language",
                                      "Allow",
                                      "Authorization",
                                      "Cache-Control",
                                      "Connection",
                                      "Content-Encoding",
                                      "Content-Language",
                                      "Content-Length",
                                      "Content-Location",
                                      "Content-MD5",
                                      "Content-Range",
                                      "Content-Type",
                                      "Date",
                                      "Expect",
                                      "Expires",
                                      "From",
                                      "Host",
                                      "If-Match",
                                      "If-Modified-Since",
                                      "If-None-Match",
                                      "If-Range",
                                      "If-Unmodified-Since",
                                      "Last-Modified",
                                      "Max-Forwards",
                                      "Pragma",
                                      "Proxy-Authorization",
                                      "Range",
                                      "Referer",
                                      "TE",
                                      "Trailer",
                                      "Transfer-Encoding",
                                      "Upgrade",
                                      "User-Agent",
                                      "Via",
                                      "Warning"};
    return names;
}

TWinHTTPRequestHeader::TWinHTTPRequestHeader()
{
    // clear() sizes m_values to FieldCount, which setField and headerLines index into. The Accept
    // value is the only default.
    clear();
    m_values[Accept] = QStringLiteral("text/html, */*");
}

bool TWinHTTPRequestHeader::setField(int index, const QString& value)
{
    // Out-of-range indices and unchanged values both return false and leave the header as it was.
    if (index < 0 || index >= FieldCount || m_values[index] == value) {
        return false;
    }
    m_values[index] = value;
    return true;
}

void TWinHTTPRequestHeader::clear()
{
    m_values = QStringList(FieldCount, QString());
    FCustomHeaders.clear();
    FCookies.clear();
}

QStringList TWinHTTPRequestHeader::headerLines() const
{
    QStringList lines;
    for (int i = 0; i < FieldCount; ++i) {
        // Values are trimmed, and a field that is empty or only whitespace is not sent.
        const QString value = m_values[i].trimmed();
        if (!value.isEmpty()) {
            lines.append(names()[i] + QStringLiteral(": ") + value);
        }
    }
    for (const QString& custom : FCustomHeaders) {
        // Custom lines split at their first colon, so "X-A: b:c" gives name "X-A" and value "b:c".
        // A line with no name or no value is dropped.
        const QString name = custom.section(u':', 0, 0).trimmed();
        const QString value = custom.section(u':', 1).trimmed();
        if (!name.isEmpty() && !value.isEmpty()) {
            lines.append(name + QStringLiteral(": ") + value);
        }
    }
    if (!FCookies.isEmpty()) {
        // All cookies share one line: {"a=1","b=2"} gives "Cookie: a=1; b=2".
        lines.append(QStringLiteral("Cookie: ") + FCookies.join(QStringLiteral("; ")));
    }
    return lines;
}

QString WinInetErrorText(int code)
{
    // QT_TRANSLATE_NOOP only marks the texts for translation; they are translated at lookup under
    // the same "WinInet" context.
    static const QHash<int, const char*> texts = {
        {12001, QT_TRANSLATE_NOOP("WinInet", "(Out of handles)")},
        {12002, QT_TRANSLATE_NOOP("WinInet", "(Timeout)")},
        {12004, QT_TRANSLATE_NOOP("WinInet", "(Internal Error)")},
        {12005, QT_TRANSLATE_NOOP("WinInet", "(Invalid URL)")},
        {12006, QT_TRANSLATE_NOOP("WinInet", "(Unrecognized Scheme)")},
        {12007, QT_TRANSLATE_NOOP("WinInet", "(Service Name Not Resolved)")},
        {12008, QT_TRANSLATE_NOOP("WinInet", "(Protocol Not Found)")},
        {12013, QT_TRANSLATE_NOOP("WinInet", "(Incorrect User Name)")},
        {12014, QT_TRANSLATE_NOOP("WinInet", "(Incorrect Password)")},
        {12015, QT_TRANSLATE_NOOP("WinInet", "(Login Failure)")},
        {12016, QT_TRANSLATE_NOOP("WinInet", "(Invalid Operation)")},
        {12017, QT_TRANSLATE_NOOP("WinInet", "(Operation Canceled)")},
        {12020, QT_TRANSLATE_NOOP("WinInet", "(Not Proxy Request)")},
        {12023, QT_TRANSLATE_NOOP("WinInet", "(No Direct Access)")},
        {12026, QT_TRANSLATE_NOOP("WinInet", "(Request Pending)")},
        {12027, QT_TRANSLATE_NOOP("WinInet", "(Incorrect Format)")},
        {12028, QT_TRANSLATE_NOOP("WinInet", "(Item not found)")},
        {12029, QT_TRANSLATE_NOOP("WinInet", "(Cannot connect)")},
        {12030, QT_TRANSLATE_NOOP("WinInet", "(Connection Aborted)")},
        {12031, QT_TRANSLATE_NOOP("WinInet", "(Connection Reset)")},
        {12033, QT_TRANSLATE_NOOP("WinInet", "(Invalid Proxy Request)")},
        {12034, QT_TRANSLATE_NOOP("WinInet", "(Need UI)")},
        {12035, QT_TRANSLATE_NOOP("WinInet", "(Sec Cert Date Invalid)")},
        {12038, QT_TRANSLATE_NOOP("WinInet", "(Sec Cert CN Invalid)")},
        {12044, QT_TRANSLATE_NOOP("WinInet", "(Client Auth Cert Needed)")},
        {12045, QT_TRANSLATE_NOOP("WinInet", "(Invalid CA Cert)")},
        {12046, QT_TRANSLATE_NOOP("WinInet", "(Client Auth Not Setup)")},
        {12150, QT_TRANSLATE_NOOP("WinInet", "(HTTP Header Not Found)")},
        {12152, QT_TRANSLATE_NOOP("WinInet", "(Invalid HTTP Server Response)")},
        {12153, QT_TRANSLATE_NOOP("WinInet", "(Invalid HTTP Header)")},
        {12154, QT_TRANSLATE_NOOP("WinInet", "(Invalid Query Request)")},
        {12156, QT_TRANSLATE_NOOP("WinInet", "(Redirect Failed)")},
        {12159, QT_TRANSLATE_NOOP("WinInet", "(TCP/IP not installed)")},
    };
    const auto it = texts.constFind(code);
    if (it != texts.constEnd()) {
        return QCoreApplication::translate("WinInet", it.value());
    }
    // Codes outside the table get a generic text with the number, so 99 gives "(Unknown WININET
    // error # 99)".
    return QCoreApplication::translate("WinInet", "(Unknown WININET error # %1)").arg(code);
}
