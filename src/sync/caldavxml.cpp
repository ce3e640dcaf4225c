#include "caldavclient.h"
#include "caldavclient_p.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <algorithm>

namespace {
const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

int statusOfLine(const QString& line)
{
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.simplified().split(u' ');
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

// A character XML allows in a document.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The answer is UTF-8 (as CalDAV answers are) unless its declaration or byte order mark says otherwise.
bool isUtf8Answer(const QByteArray& xml)
{
    if (xml.startsWith("\xFE\xFF") || xml.startsWith("\xFF\xFE")) {
        return false;
    }
    const QByteArray start = xml.left(xml.startsWith("<?xml") ? xml.indexOf("?>") + 1 : 0).toLower();
    const qsizetype at = start.indexOf("encoding");
    return at < 0 || start.mid(at).contains("utf-8");
}

// An answer a careless server spoiled in its texts, made well-formed again: bytes that are no UTF-8,
// control characters and character references XML does not allow become U+FFFD, and an "&" that
// starts no reference XML defines stands for itself (an entity nobody declared is kept as its name,
// never expanded). Markup itself is not mended.
QByteArray cleanedXml(const QByteArray& xml)
{
    const QString text = QString::fromUtf8(xml);
    QString out;
    out.reserve(text.size() + text.size() / 8);
    bool cdata = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView rest = QStringView(text).sliced(i);
        if (!cdata && rest.startsWith(u"<![CDATA[")) {
            cdata = true;
            out += u"<![CDATA[";
            i += 8;
            continue;
        }
        if (cdata && rest.startsWith(u"]]>")) {
            cdata = false;
            out += u"]]>";
            i += 2;
            continue;
        }
        const char16_t c = text.at(i).unicode();
        if (!QChar::isSurrogate(c) && !isXmlChar(c)) {
            out += QChar(QChar::ReplacementCharacter);
            continue;
        }
        if (c != u'&' || cdata) {
            out += text.at(i);
            continue;
        }
        // A reference: the name or number up to its ';', a short way on.
        const qsizetype semicolon = rest.left(34).indexOf(u';');
        const QStringView ref = semicolon > 1 ? rest.sliced(1, semicolon - 1) : QStringView();
        static const QStringList predefined{QStringLiteral("amp"), QStringLiteral("lt"), QStringLiteral("gt"),
                                            QStringLiteral("quot"), QStringLiteral("apos")};
        if (predefined.contains(ref)) {
            out += rest.left(semicolon + 1);
        } else if (ref.startsWith(u'#')) {
            const bool hex = ref.startsWith(u"#x");
            bool ok = false;
            const uint code = ref.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            out += ok && isXmlChar(code) ? rest.left(semicolon + 1) : QStringView(u"&#xFFFD;");
        } else {
            out += u"&amp;";
            continue;
        }
        i += semicolon;
    }
    return out.toUtf8();
}

// An href that bytes spoiled: no address to ask for or to write.
bool isUnreadableHref(const QString& href)
{
    return std::any_of(href.cbegin(), href.cend(), [](QChar c) {
        return c == QChar(QChar::ReplacementCharacter) || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

struct MultiStatusRead
{
    DavMultiStatus result;
    QXmlStreamReader::Error error = QXmlStreamReader::NoError;
    bool refused = false; // a document type
};

MultiStatusRead readMultiStatus(const QByteArray& xml, bool mended);
} // namespace

QByteArray xmlEscape(const QString& s)
{
    return s.toHtmlEscaped().toUtf8();
}

DavMultiStatus ParseMultiStatus(const QByteArray& xml)
{
    MultiStatusRead read = readMultiStatus(xml, false);
    // Bytes no XML may hold in one member's text stop the reader there: read again, once, with them
    // replaced, so that they cost that member and no other.
    if (read.error == QXmlStreamReader::NotWellFormedError && !read.refused && isUtf8Answer(xml)) {
        const QByteArray cleaned = cleanedXml(xml);
        if (cleaned != xml) {
            read = readMultiStatus(cleaned, true);
        }
    }
    DavMultiStatus& result = read.result;
    if (read.error != QXmlStreamReader::NoError && !read.refused && result.valid) {
        // The members read whole before the reader stopped are kept; those after it are unknown, so the
        // answer counts as cut short.
        result.truncated = true;
    }
    return result;
}

namespace {
MultiStatusRead readMultiStatus(const QByteArray& xml, bool mended)
{
    MultiStatusRead read;
    DavMultiStatus& result = read.result;
    QXmlStreamReader r(xml);
    DavProps response;
    DavProps found; // the properties of the current propstat
    int propstatStatus = 0;
    QStringList path; // element names from the root, "ns|name"
    bool inPropstat = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            // A document type may declare entities, whose expansion can be made to take any amount of
            // memory; no CalDAV server sends one.
            result.valid = false;
            result.error = QCoreApplication::translate(
                "CalDavClient", "it declares a document type (DTD), which no CalDAV answer holds");
            read.refused = true;
            read.error = QXmlStreamReader::NotWellFormedError;
            return read;
        }
        if (token == QXmlStreamReader::StartElement) {
            const QString ns = r.namespaceUri().toString();
            const QString name = r.name().toString();
            path << ns + u'|' + name;
            if (path.size() == 1) {
                result.valid = ns == kDav && name == u"multistatus";
                if (!result.valid) {
                    result.error =
                        QCoreApplication::translate("CalDavClient", "its root element is <%1>, not a DAV multistatus")
                            .arg(name.left(60));
                    read.refused = true;
                    read.error = QXmlStreamReader::CustomError;
                    return read;
                }
            } else if (ns == kDav && name == u"number-of-matches-within-limits") {
                result.truncated = true;
            } else if (ns == kDav && name == u"response" && path.size() == 2) {
                response = DavProps();
            } else if (ns == kDav && name == u"propstat") {
                inPropstat = true;
                found = DavProps();
                propstatStatus = 0;
            } else if (ns == kDav && name == u"collection") {
                found.collection = true;
            } else if (ns == kCalDav && name == u"calendar" && path.size() >= 2 &&
                       path.at(path.size() - 2) == kDav + u"|resourcetype") {
                found.calendar = true;
            } else if (ns == kCalDav && name == u"supported-calendar-component-set") {
                found.supportsTodo = false;
            } else if (ns == kCalDav && name == u"comp") {
                if (r.attributes().value(QStringLiteral("name")).toString().compare(u"VTODO", Qt::CaseInsensitive) ==
                    0) {
                    found.supportsTodo = true;
                }
            } else if (ns == kDav && name == u"href" && path.size() >= 2) {
                const QString parent = path.at(path.size() - 2);
                const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                path.removeLast();
                if (parent == kDav + u"|response") {
                    response.href = text;
                } else if (parent == kDav + u"|current-user-principal") {
                    found.principal = text;
                } else if (parent == kCalDav + u"|calendar-home-set") {
                    found.calendarHome = text;
                }
            } else if (ns == kDav &&
                       (name == u"getetag" || name == u"displayname" || name == u"status" || name == u"sync-token")) {
                const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                path.removeLast();
                if (name == u"getetag") {
                    found.etag = text;
                } else if (name == u"displayname") {
                    found.displayName = text;
                } else if (name == u"sync-token") {
                    if (path.size() == 1) {
                        result.syncToken = text;
                    }
                } else if (inPropstat) {
                    propstatStatus = statusOfLine(text);
                } else {
                    response.status = statusOfLine(text);
                }
                if (statusOfLine(text) == 507) {
                    result.truncated = true;
                }
            } else if (ns == kCalDav && name == u"calendar-data") {
                found.calendarData = r.readElementText(QXmlStreamReader::IncludeChildElements).toUtf8();
                path.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QString name = r.name().toString();
            const QString ns = r.namespaceUri().toString();
            if (ns == kDav && name == u"propstat") {
                inPropstat = false;
                if (propstatStatus >= 200 && propstatStatus < 300) {
                    response.etag = found.etag.isEmpty() ? response.etag : found.etag;
                    response.collection = response.collection || found.collection;
                    response.calendar = response.calendar || found.calendar;
                    response.supportsTodo = found.supportsTodo;
                    if (!found.displayName.isEmpty()) {
                        response.displayName = found.displayName;
                    }
                    if (!found.calendarData.isEmpty()) {
                        response.calendarData = found.calendarData;
                    }
                    if (!found.principal.isEmpty()) {
                        response.principal = found.principal;
                    }
                    if (!found.calendarHome.isEmpty()) {
                        response.calendarHome = found.calendarHome;
                    }
                }
            } else if (ns == kDav && name == u"response" && path.size() == 2) {
                if (isUnreadableHref(response.href)) {
                    result.unreadable << response.href.left(300);
                } else {
                    // Replaced bytes in the texts of a member of a mended answer: said with the member.
                    response.mended = mended && (response.calendarData.contains("\xEF\xBF\xBD") ||
                                                 response.etag.contains(QChar(QChar::ReplacementCharacter)) ||
                                                 response.displayName.contains(QChar(QChar::ReplacementCharacter)));
                    result.responses << response;
                }
            }
            if (!path.isEmpty()) {
                path.removeLast();
            }
        }
    }
    if (r.hasError()) {
        read.error = r.error();
        result.error = QCoreApplication::translate("CalDavClient", "%1 (line %2)")
                           .arg(r.errorString().left(200), QString::number(r.lineNumber()));
    } else if (!result.valid) {
        result.error = QCoreApplication::translate("CalDavClient", "it holds no XML element");
    }
    return read;
}
} // namespace
