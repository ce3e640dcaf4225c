#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What both HTTP clients share: request variables, the form and multipart bodies, the decoding of
// a response body and the parsing of response headers.

// The boundary of every multipart body we send (29 hyphens and a fixed tail).
inline const QString kMultipartBoundary = QStringLiteral("-----------------------------7cf87224d2020a");
inline const QString kMultipartContentType = QStringLiteral("multipart/form-data; boundary=") + kMultipartBoundary;
inline const QString kFormContentType = QStringLiteral("application/x-www-form-urlencoded");

struct TVariable
{
    QString _name;
    QString _value;
};

struct TBinaryVariable
{
    QString _name;
    QString _fileName;
    QByteArray _value;
};

// Ordered variable lists holding each name once: adding a present name replaces it in place.
void SetVariable(QList<TVariable>& list, const QString& name, const QString& value);
void SetBinaryVariable(QList<TBinaryVariable>& list, const QString& name, const QString& fileName,
                       const QByteArray& value);

// name=UrlEncode(value) pairs joined by "&"; names go out as they are.
QByteArray BuildFormBody(const QList<TVariable>& vars);
// The multipart body; raises AppError "multipart error: no variables to post" when both lists are
// empty.
QByteArray BuildMultipartBody(const QList<TVariable>& vars, const QList<TBinaryVariable>& binVars);

// A body counts as compressed only when it starts 1F 8B 08 00 00 00 00 00.
bool IsCompressedBody(const QByteArray& body);
// 'Z': a zlib stream from byte 8 on; 'G': the whole body as a gzip member. The other method is
// tried when the first fails; a body neither unpacks stays as it was.
QByteArray DecodeBody(const QByteArray& body, char firstMethod);
// The text of a body: UTF-8 (a leading byte order mark dropped when the text is longer than 2
// characters) or UTF-16 (up to the first zero character) by the charset named in contentType;
// otherwise as the text files are read without a byte order mark.
QString DecodeBodyText(const QByteArray& body, const QString& contentType);

struct TWinHTTPResponseCookie
{
    QString FName;
    QString FValue;
    QString FPath = QStringLiteral("/");
    QString FDomain;
    QDateTime FExpires; // invalid: none
    bool FSecure = false;
};

// The response header: the 28 known fields by name, the cookies, the status and what remains.
struct TWinHTTPResponseHeader
{
    static const QStringList& knownNames();

    QString value(const QString& name) const; // a known field, ignoring case
    QStringList FValues;                      // in the order of knownNames()
    QString FRawHeaderText;
    QStringList FCustomHeaders;
    QList<TWinHTTPResponseCookie> FCookies;
    int FStatusCode = 0;
    QString FHttpProtocolVersion;
    QString FReasonPhrase;
};
TWinHTTPResponseHeader ParseResponseHeader(const QString& rawText);
TWinHTTPResponseCookie ParseSetCookie(const QString& value);

// The request header of TWinHttpX: 38 fixed fields by index, custom "name:value" lines and
// cookie lines.
class TWinHTTPRequestHeader
{
public:
    enum Field
    {
        Accept = 0,
        AcceptEncoding = 2,
        ContentLength = 10,
        ContentType = 14,
        Referer = 30,
        UserAgent = 35,
        FieldCount = 38
    };
    static const QStringList& names();

    TWinHTTPRequestHeader();
    QString field(int index) const { return m_values.value(index); }
    // True when the value changed.
    bool setField(int index, const QString& value);
    void clear();
    QStringList FCustomHeaders;
    QStringList FCookies;
    // "Name: value" lines in their fixed order, then custom headers, then one cookie line.
    QStringList headerLines() const;

private:
    QStringList m_values;
};

// The text of a WinInet-style error code ("(Cannot connect)"; unknown codes get a generic text).
QString WinInetErrorText(int code);
