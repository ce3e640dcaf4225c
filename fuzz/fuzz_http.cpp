// HTTP answers as the clients read them: the response header (known fields, cookies, status line),
// a Set-Cookie value, the body's content encoding and its charset. Whatever the bytes hold, the
// readers end, and the header's fields are the ones its lines name.
#include "fuzzsupport.h"
#include "net/httpformat.h"

namespace {
// The reference reading of the known fields: the value of the last "Name: value" line naming it,
// and one cookie per Set-Cookie line with a value.
void checkHeader(const QString& text)
{
    const TWinHTTPResponseHeader header = ParseResponseHeader(text);
    const QStringList& known = TWinHTTPResponseHeader::knownNames();
    if (header.FValues.size() != known.size()) {
        FuzzFail("header", QStringLiteral("%1 field values").arg(header.FValues.size()));
    }
    QStringList expected(known.size(), QString());
    int cookies = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0) {
            continue;
        }
        const QString name = line.left(colon).trimmed();
        for (qsizetype i = 0; i < known.size(); ++i) {
            if (known.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                expected[i] = line.mid(colon + 1).trimmed();
            }
        }
        if (name.compare(QStringLiteral("Set-Cookie"), Qt::CaseInsensitive) == 0 &&
            !line.mid(colon + 1).trimmed().isEmpty()) {
            ++cookies;
        }
    }
    RequireSameLines(expected, header.FValues, "header fields");
    if (header.FCookies.size() != cookies) {
        FuzzFail("header", QStringLiteral("%1 cookies read from %2 lines").arg(header.FCookies.size()).arg(cookies));
    }
    for (const QString& known1 : known) {
        if (header.value(known1) != header.value(known1.toUpper())) {
            FuzzFail("header", QStringLiteral("field names are not read regardless of case"));
        }
    }
}

void checkCookie(const QString& text)
{
    const TWinHTTPResponseCookie cookie = ParseSetCookie(text);
    // The name and value are the first attribute's; the later ones never leak into them.
    const QString first = text.section(u';', 0, 0).trimmed();
    if ((!cookie.FName.isEmpty() && !first.startsWith(cookie.FName)) || cookie.FName.contains(u';') ||
        cookie.FValue.contains(u';') || cookie.FPath.contains(u';') || cookie.FDomain.contains(u';')) {
        FuzzFail("cookie",
                 QStringLiteral("\"%1\" read as name \"%2\" value \"%3\"").arg(text, cookie.FName, cookie.FValue));
    }
}

void checkBody(const QByteArray& body, char method)
{
    const QByteArray decoded = DecodeBody(body, method);
    if (!IsCompressedBody(body) && decoded != body) {
        FuzzFail("body", QStringLiteral("a body without the compression mark was changed"));
    }
    // The text of whatever came out, in each charset the clients know.
    for (const QString& type : {QStringLiteral("text/plain; charset=utf-8"),
                                QStringLiteral("text/html; charset=UTF-16"), QStringLiteral("text/plain")}) {
        const QString text = DecodeBodyText(decoded, type);
        if (type.contains(QStringLiteral("16")) && text.contains(QChar(0))) {
            FuzzFail("body", QStringLiteral("UTF-16 text runs past its first zero character"));
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzRun();
    if (size == 0) {
        return 0;
    }
    const QByteArray bytes = FuzzBytes(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        checkHeader(QString::fromUtf8(bytes));
        break;
    case 1:
        checkCookie(QString::fromUtf8(bytes));
        break;
    case 2:
        // A compressed body needs its mark: put it in front so the unpacking is reached.
        checkBody(QByteArray::fromRawData("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8) + bytes, 'G');
        checkBody(QByteArray::fromRawData("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8) + bytes, 'Z');
        break;
    default:
        checkBody(bytes, 'Z');
        break;
    }
    return 0;
}
