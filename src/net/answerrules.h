#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

// What every answer from a server has to keep to before the program uses it: where it may come
// from, how large it may be, and how its body is unpacked. Both HTTP clients apply these rules.

// The most a text answer (update check, feedback, report upload) may hold once unpacked.
constexpr qint64 kTextAnswerLimit = 64 * 1024;
// The most the header of an answer may hold, in bytes and in fields.
constexpr qint64 kHeaderBytesLimit = 32 * 1024;
// (The network layer itself stops reading a header after 100 fields without ending the reply.)
constexpr int kHeaderFieldsLimit = 64;
// How many redirects a request follows.
constexpr int kRedirectLimit = 5;

// A plain-http address of this machine (a test server); nothing else travels unencrypted.
bool IsLoopbackHttpUrl(const QUrl& url);
// https, or http to this machine.
bool IsSecureTransferUrl(const QUrl& url);
// A redirect from `from` to `to` is followed only to a secure address and never from https to http.
bool IsAllowedRedirect(const QUrl& from, const QUrl& to);
// Only web pages are ever handed to the browser.
bool IsWebUrl(const QUrl& url);

// The messages the user reads when an answer breaks a rule (plain words, no codes).
QString AnswerTooLargeText(qint64 limitBytes);
QString HeaderTooLargeText();
QString AnswerTimeoutText(qint64 timeoutMs);
// The time-out struck before the header was complete (a stalled or an endless header).
QString HeaderTimeoutText(qint64 timeoutMs);
QString UnknownEncodingText(const QByteArray& encoding);
QString CorruptEncodingText();
QString RedirectRefusedText(const QUrl& to);
QString InsecureUrlText(const QUrl& url);
QString HttpStatusText(int status, const QString& reason);

// "" when the header keeps within the limits; otherwise HeaderTooLargeText(). A header without
// any field counts as unreadable.
QString HeaderProblem(const QList<QPair<QByteArray, QByteArray>>& headers);

// Unpacks a body by its Content-Encoding as it arrives: identity (or none), gzip (x-gzip) and
// deflate (the zlib format, or the raw deflate data some servers send under that name). Any other
// encoding is refused.
class ContentDecoder
{
public:
    explicit ContentDecoder(const QByteArray& contentEncoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // False for an encoding this program cannot read (error() says which).
    bool usable() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    // Appends what the bytes unpack to; false (and error() set) when the data is corrupt or
    // when `out` would grow beyond `limit` bytes (then error() is empty and tooLarge() true).
    bool feed(const char* data, qint64 size, QByteArray& out, qint64 limit);
    // True when the body ended where its compressed stream ends (always for identity).
    bool finished() const;
    // Called at the end of the body: false (and error() set) when the packed stream stopped short.
    bool finish();
    bool tooLarge() const { return m_tooLarge; }

private:
    struct Stream;
    bool inflateInto(const char* data, qint64 size, QByteArray& out, qint64 limit);

    enum class Kind
    {
        Identity,
        Gzip,
        Deflate
    } m_kind = Kind::Identity;
    std::unique_ptr<Stream> m_stream;
    QByteArray m_pending; // the first bytes of a deflate body, until its format is known
    bool m_ended = false;
    bool m_tooLarge = false;
    QString m_error;
};
