#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <functional>

// An HTTP server on 127.0.0.1 for the client tests, running on its own thread (so a client that
// blocks its caller still gets answers). Each request is handed to the handler with the socket to
// answer on; the raw requests are recorded. Optionally it speaks TLS with a given certificate.
struct HttpRequest
{
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
    QByteArray raw;
    int connection = 0; // which TCP connection carried it (1, 2, ...)
};

class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const HttpRequest&, QTcpSocket*)>;

    explicit LoopbackServer(Handler handler);
    // A TLS server with this certificate and key.
    LoopbackServer(Handler handler, const QSslCertificate& cert, const QSslKey& key);
    ~LoopbackServer() override;

    quint16 port() const { return m_port; }
    QString url(const QString& path) const;
    QList<HttpRequest> requests() const;
    int connections() const;

    // Answers: status line, headers and body (Content-Length added unless a header names one).
    static void reply(QTcpSocket* socket, int status, const QByteArray& reason, const QByteArray& body,
                      const QList<QByteArray>& headers = {});
    static void replyChunked(QTcpSocket* socket, const QList<QByteArray>& chunks,
                             const QList<QByteArray>& headers = {});

private:
    void start(bool tls);
    void onConnection(QTcpSocket* socket);

    Handler m_handler;
    QSslCertificate m_cert;
    QSslKey m_key;
    QThread m_thread;
    QTcpServer* m_server = nullptr;
    std::atomic<quint16> m_port{0};
    mutable QMutex m_mutex;
    QList<HttpRequest> m_requests;
    int m_connections = 0;
};

// A self-signed certificate for 127.0.0.1, made with openssl in folder. False when openssl failed.
bool MakeSelfSignedCertificate(const QString& folder, QSslCertificate& cert, QSslKey& key);

// A certificate authority of the tests and a server certificate it issued for 127.0.0.1, made
// with openssl in folder. TrustTestAuthority adds the authority to the process's trusted ones, so
// the clients (which check certificates as always) accept that server and no other.
struct TestAuthority
{
    QSslCertificate ca;
    QSslCertificate serverCert;
    QSslKey serverKey;
};
bool MakeTestAuthority(const QString& folder, TestAuthority& authority);
void TrustTestAuthority(const TestAuthority& authority);

// An Ed25519 key pair of the tests (made with OpenSSL): the public key as the setting holds it
// (base64 of its DER form) and detached signatures as the vendor's signing command makes them.
class TestSigningKey
{
public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;
    QString publicKeyText() const;
    QByteArray sign(const QByteArray& data) const;

private:
    void* m_key = nullptr; // EVP_PKEY
};
// data packed by zlib with windowBits as deflateInit2 takes them: 15 zlib-wrapped, -15 raw, 16 + 15 gzip.
QByteArray DeflateBytes(const QByteArray& data, int windowBits);
// A gzip member of data (zlib writes a zero time stamp, so the clients unpack it).
QByteArray GzipBytes(const QByteArray& data);
