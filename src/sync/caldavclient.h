#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Where and as whom the tasks are synced.
struct SyncAccount
{
    // A server (found through /.well-known/caldav and the principal's calendar home) or a task list itself.
    QUrl url;
    QString user;
    QString password;
    // The task list by name or by the last part of its address; empty: the first task list, or a new
    // one named "Tasks" when there is none.
    QString collection;
    // Certificates trusted besides the system's (a server with its own authority); none in general.
    QList<QSslCertificate> caCertificates;
};

// Why a sync stopped, for the exit status and the message.
struct SyncFailure
{
    enum Kind
    {
        Network, // no answer, a dropped connection, a time-out
        Auth,    // the server refused the user name or password
        Server,  // an answer this program cannot use (an error status, no task list)
        Refused, // an address or answer that breaks the rules (insecure, too large)
        Canceled,
        Data // the task database could not be read or written
    };
    Kind kind;
    QString message;
};

// One calendar object resource of a task list.
struct DavResource
{
    QString href; // the path, percent-encoded as the server wrote it
    QString etag;
    QByteArray data;
    int status = 200; // 404 for a member removed since a sync token
    // Bytes no XML may hold were read as U+FFFD in the answer that brought it.
    bool mended = false;
};

struct DavListing
{
    QList<DavResource> items;
    QString syncToken;
    // The server answered the sync token with the changes since then only.
    bool incremental = false;
    // False when the server cut the listing short (507, a limit on the number of results) and it could not
    // be had whole: a member missing from it may still be there, so nothing is deleted for its absence. (A
    // list of changes cut short is replaced by the whole listing.)
    bool complete = true;
    // Members the server named that are not plain members of the task list (another folder, another
    // server, an encoded "/" or ".."): never requested, written or deleted. As the server wrote them.
    QStringList refused;
    // Members named by an href that bytes no address has spoiled, as read: left out.
    QStringList unreadable;
};

// How long the requests of a sync may take. Every answer has to be complete within requestMs of its
// request (a server that trickles bytes is stopped there), a connection silent for silenceMs is dropped,
// and no request starts after syncMs from the start of the sync (one under way is stopped then).
struct CalDavLimits
{
    int requestMs = 120 * 1000;
    int silenceMs = 30 * 1000;
    qint64 syncMs = 60 * 60 * 1000;
    // The most one answer may hold; a longer one is stopped as it arrives (see CalDavClient::kMaxAnswerBytes).
    qint64 answerBytes = 64 * 1024 * 1024;
    // Time a calendar-multiget may take for each task it asks for, besides the request and silence limits: a
    // server may make the whole answer before it sends a byte, and some take a minute for thousands of tasks.
    qint64 fetchMsPerTask = 50;
};

// The CalDAV requests of a sync, waited for (the caller is a worker thread or a command-line program); a
// batch of writes goes several requests at a time over the connections to the server. Every address must be https, or
// http to this machine; redirects are followed only within those rules; answers are capped in size and time;
// credentials go only to the account's own server. Failures that end a sync are raised as SyncFailure.
class CalDavClient
{
public:
    // The most one answer may hold by default (a full listing of a large task list, with its tasks).
    static constexpr qint64 kMaxAnswerBytes = CalDavLimits{}.answerBytes;
    // Requests of a batch under way at once: what Qt opens to one server, so none waits for a connection.
    static constexpr int kParallelRequests = 6;

    explicit CalDavClient(const SyncAccount& account, const std::atomic_bool* cancel = nullptr,
                          const CalDavLimits& limits = {});
    ~CalDavClient();

    struct Reply
    {
        int status = 0;
        QByteArray body;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QUrl url;                              // after redirects
        // The answer was longer than the limit and was stopped (only for a request that allows it): no
        // status, no body.
        bool tooLarge = false;
    };
    // One request. Network failures, 401/403 on the account's server, oversized answers and refused
    // addresses are raised; other statuses are returned.
    Reply send(const QByteArray& verb, const QUrl& url, const QByteArray& body = {},
               const QHash<QByteArray, QByteArray>& headers = {});

    struct Request
    {
        QByteArray verb;
        QUrl url;
        QByteArray body;
        QHash<QByteArray, QByteArray> headers;
        // An answer longer than the limit comes back as Reply::tooLarge instead of ending the sync: for a
        // request the caller can split or ask for another way.
        bool tooLargeAllowed = false;
        // Time the server may take besides the request and silence limits, for an answer it needs long to
        // make (many tasks asked for at once); the sync's own limit still holds.
        qint64 extraMs = 0;
    };
    Reply send(const Request& request);
    // Several requests, up to kParallelRequests under way at once; answered(index, reply) is called for each
    // as its answer arrives, in any order. After a failure (raised by a request or by answered) no further
    // request starts; those already sent are still answered, then the first failure is raised.
    void sendAll(const QList<Request>& requests, const std::function<void(qsizetype, Reply&)>& answered);

    // The task list's address: the account's address when it is one, else found (or made) below the
    // principal's calendar home. With taskLists, only lists the names of the task lists there (the
    // account's address alone when it is one) and makes nothing.
    QUrl findCollection(QStringList* taskLists = nullptr);

    // All members of the task list with their ETags, through sync-collection where the server offers it
    // (the changes since the token when one is given and still valid), else PROPFIND. A listing cut short
    // is continued or asked for again another way; see DavListing::complete. withData (for a task list new
    // here, whose every member is wanted): the whole listing asks for each member's calendar data too, and
    // the members come with it where the server sends it (one answer in place of a listing and its
    // fetches); a listing with data too large for one answer is asked for again without.
    DavListing list(const QUrl& collection, const QString& syncToken, bool withData = false);
    // The resources of these hrefs with their data (calendar-multiget, up to kFetchBatch hrefs a request; a
    // batch whose answer is too large is asked for in halves; those the answers leave out are asked for one
    // by one). Status 404: gone; 200 with data; any other status: not received.
    QList<DavResource> fetch(const QUrl& collection, const QStringList& hrefs);
    // Every member of the task list with its data, by one calendar-query (the answer given time for the
    // members expected, as calendar-multiget is); empty when the server refuses it or the answer is longer
    // than the limit. Members named outside the task list are left out; hrefs as list() gives them.
    QList<DavResource> query(const QUrl& collection, qsizetype expected);
    // hrefs per calendar-multiget request: the first download of a large task list in one.
    static constexpr int kFetchBatch = 5000;

    // The address of a member href (as the server wrote it, percent-encoded) of the collection, or an
    // invalid QUrl when it is no plain member: another scheme, host or port, a query, or a path that, once
    // decoded and its dot segments resolved, is not directly inside the collection.
    static QUrl MemberUrl(const QUrl& collection, const QString& href);

    // PUT with If-Match (etag given) or If-None-Match: * (a new resource). Returns the status (412: the
    // server's copy changed or already exists) and the new ETag when the server gave one.
    struct WriteResult
    {
        int status = 0;
        QString etag;
    };
    WriteResult put(const QUrl& url, const QByteArray& data, const QString& ifMatch);
    struct Write
    {
        QUrl url;
        QByteArray data;
        QString ifMatch;
    };
    // The writes as put() does them, several at a time (see sendAll); written(index, result) for each.
    void putAll(const QList<Write>& writes, const std::function<void(qsizetype, const WriteResult&)>& written);
    // DELETE with If-Match; 404 counts as done. Returns the status (412: the server's copy changed).
    int remove(const QUrl& url, const QString& ifMatch);
    struct Removal
    {
        QUrl url;
        QString ifMatch;
    };
    // The deletions as remove() does them, several at a time (see sendAll); removed(index, status) for each.
    void removeAll(const QList<Removal>& removals, const std::function<void(qsizetype, int)>& removed);

    // The number of requests sent so far.
    int requestCount() const { return m_requests; }

    // Why a reply was stopped before its end.
    enum class Stop
    {
        None,
        TooLarge,
        RequestTime,
        SyncTime
    };

private:
    QNetworkReply* begin(const Request& request, const QUrl& url);
    // The answer of a finished reply; a redirect to follow is returned in redirectTo.
    Reply conclude(QNetworkReply* reply, const Request& request, const QUrl& url, QByteArray answer, Stop stop,
                   int redirects, QUrl* redirectTo);
    QUrl resolveHref(const QUrl& base, const QString& href) const;
    bool sameServer(const QUrl& url) const;
    // Raises when a URL made from the server's words leads off the account's server.
    void requireSameServer(const QUrl& url, const QString& what) const;
    qint64 syncTimeLeft() const;

    SyncAccount m_account;
    const std::atomic_bool* m_cancel;
    CalDavLimits m_limits;
    QElapsedTimer m_started;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    int m_requests = 0;
};

// The multistatus answer of PROPFIND and REPORT, as far as the sync reads it.
struct DavProps
{
    QString href;
    int status = 0; // the response's own status (sync-collection's 404), else 0
    QString etag;
    bool collection = false;
    bool calendar = false;
    bool supportsTodo = true; // no supported-calendar-component-set means any
    QString displayName;
    QByteArray calendarData;
    QString principal;
    QString calendarHome;
    // Bytes of its texts that no XML may hold were read as U+FFFD.
    bool mended = false;
};
struct DavMultiStatus
{
    QList<DavProps> responses;
    QString syncToken;
    bool valid = false;
    // Why it is not valid, in plain words.
    QString error;
    // The server said it left results out: a 507 status anywhere, or DAV:number-of-matches-within-limits;
    // or the body stops being XML part way (the members read whole before are kept).
    bool truncated = false;
    // Members whose href holds bytes no address has, as read (with U+FFFD): left out.
    QStringList unreadable;
};
// Reads a multistatus body; never raises. Only properties under a 2xx propstat are taken. Entities are
// never expanded: a body that declares a document type is not valid. Bytes no XML may hold in a text
// (bytes that are no UTF-8, control characters, references to them or to undeclared entities) cost
// only the member holding them: they are read as U+FFFD (an entity as its name), and a member whose
// href they spoil is left out and named.
DavMultiStatus ParseMultiStatus(const QByteArray& xml);
