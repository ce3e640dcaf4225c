/*
 * Runs a local HTTP or HTTPS server for network tests and provides helpers that make certificates,
 * deflate or gzip bodies, and Ed25519 signatures. The server object moves itself to its own
 * thread, where it creates and owns the listening server and its sockets. Each connection's bytes
 * are parsed into HttpRequest records, which are stored under m_mutex so the test thread can read
 * them. The handler passed in answers each request, usually through reply or replyChunked.
 * Certificates come from the openssl command-line tool; the signing key uses OpenSSL's EVP API.
 */
#include "loopbackserver.h"

#include <QFile>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <zlib.h>

// Plain HTTP: m_cert stays null, which url() reads to choose "http".
LoopbackServer::LoopbackServer(Handler handler) : m_handler(std::move(handler))
{
    start(false);
}

LoopbackServer::LoopbackServer(Handler handler, const QSslCertificate& cert, const QSslKey& key)
    : m_handler(std::move(handler)), m_cert(cert), m_key(key)
{
    start(true);
}

// Deletes the listening server on the worker thread that created it and blocks until that is done,
// then stops the thread. The destructor must therefore run on another thread, or the blocking call
// could not be served.
LoopbackServer::~LoopbackServer()
{
    QMetaObject::invokeMethod(
        m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void LoopbackServer::start(bool tls)
{
    // The thread is started and this object moved to it before the queued call, so the lambda
    // below runs on m_thread.
    m_thread.start();
    moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        this,
        [this, tls] {
            if (tls) {
                auto* server = new QSslServer;
                QSslConfiguration config = QSslConfiguration::defaultConfiguration();
                config.setLocalCertificate(m_cert);
                config.setPrivateKey(m_key);
                config.setPeerVerifyMode(QSslSocket::VerifyNone);
                server->setSslConfiguration(config);
                m_server = server;
            } else {
                m_server = new QTcpServer;
            }
            // The slot runs on the worker thread and drains every pending socket per signal; for
            // QSslServer the signal comes once the handshake is done.
            QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, m_server, [this] {
                while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                    onConnection(socket);
                }
            });
            // Port 0 lets the system pick a free port, which serverPort() then reports.
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        },
        Qt::QueuedConnection);
    // Wait until it listens.
    while (m_port == 0) {
        QThread::msleep(1);
    }
}

QString LoopbackServer::url(const QString& path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_cert.isNull() ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(port())
        .arg(path);
}

// Returns a copy taken under the lock, so the caller can read it while requests keep arriving.
QList<HttpRequest> LoopbackServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int LoopbackServer::connections() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

void LoopbackServer::onConnection(QTcpSocket* socket)
{
    int number = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Connections are numbered from 1 in the order they are accepted.
        number = ++m_connections;
    }
    // A per-connection buffer, shared with the lambda, gathers partial reads across readyRead
    // signals.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, number] {
        *buffer += socket->readAll();
        // Loops so that several requests arriving in one read are each handled.
        for (;;) {
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            // The header block is not complete yet; wait for more data.
            if (end < 0) {
                return;
            }
            HttpRequest request;
            request.connection = number;
            // Splitting on '\n' leaves a '\r' on each line, which trimmed() removes; "GET /x
            // HTTP/1.1" gives method "GET" and target "/x".
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0) {
                    // Header names are stored in lower case, so the content-length lookup below
                    // works whatever case the client used.
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
                }
            }
            // With no Content-Length the length is 0, and the body is empty.
            const qsizetype length = request.headers.value("content-length").toLongLong();
            // With the header end at 100 and length 10, 114 bytes are needed; with fewer, the
            // headers are parsed again on the next read.
            if (buffer->size() < end + 4 + length) {
                return;
            }
            request.body = buffer->mid(end + 4, length);
            request.raw = buffer->left(end + 4 + length);
            // Drops the consumed request so the next pass starts at the following one.
            buffer->remove(0, end + 4 + length);
            {
                QMutexLocker lock(&m_mutex);
                m_requests.append(request);
            }
            // The record is stored before the handler runs, so the handler already sees it in
            // requests(); the handler runs on the worker thread.
            m_handler(request, socket);
        }
    });
}

void LoopbackServer::reply(QTcpSocket* socket, int status, const QByteArray& reason, const QByteArray& body,
                           const QList<QByteArray>& headers)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    bool hasLength = false;
    for (const QByteArray& h : headers) {
        out += h + "\r\n";
        // A Content-Length supplied by the caller (any case) replaces the one computed from the
        // body, which lets a test send a length that does not match.
        hasLength = hasLength || h.toLower().startsWith("content-length:");
    }
    if (!hasLength) {
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    out += "\r\n" + body;
    socket->write(out);
}

void LoopbackServer::replyChunked(QTcpSocket* socket, const QList<QByteArray>& chunks, const QList<QByteArray>& headers)
{
    QByteArray out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n";
    for (const QByteArray& h : headers) {
        out += h + "\r\n";
    }
    out += "\r\n";
    for (const QByteArray& c : chunks) {
        // Each chunk is its size in hex, e.g. "1a" for 26 bytes, then the data; an empty chunk
        // would write "0" and end the body early.
        out += QByteArray::number(c.size(), 16) + "\r\n" + c + "\r\n";
    }
    // The zero-size chunk and blank line end the chunked body.
    out += "0\r\n\r\n";
    socket->write(out);
}

bool MakeSelfSignedCertificate(const QString& folder, QSslCertificate& cert, QSslKey& key)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-keyout",
                   folder + "/key.pem", "-out", folder + "/cert.pem"});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        return false;
    }
    QFile certFile(folder + "/cert.pem");
    QFile keyFile(folder + "/key.pem");
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        return false;
    }
    cert = QSslCertificate(certFile.readAll());
    key = QSslKey(keyFile.readAll(), QSsl::Rsa);
    // Fails if either file does not parse as PEM.
    return !cert.isNull() && !key.isNull();
}

// windowBits selects zlib's format: 8–15 for a zlib wrapper, negative for raw deflate, and 16
// added for gzip.
QByteArray DeflateBytes(const QByteArray& data, int windowBits)
{
    z_stream s{};
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Sized from deflateBound plus slack, so one Z_FINISH call can finish; the output is trimmed
    // to total_out afterwards.
    QByteArray out(qsizetype(deflateBound(&s, uLong(data.size()))) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

QByteArray GzipBytes(const QByteArray& data)
{
    // 16 + MAX_WBITS asks zlib for a gzip header and trailer with the largest window.
    return DeflateBytes(data, 16 + MAX_WBITS);
}

namespace {
bool runOpenssl(const QStringList& arguments)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    // True only if the tool finishes within 60 seconds, exits normally and returns code 0.
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file yields empty bytes, which parse to a null certificate or key and so fail
    // the checks in MakeTestAuthority.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

bool MakeTestAuthority(const QString& folder, TestAuthority& authority)
{
    const QString ca = folder + "/ca";
    const QString server = folder + "/server";
    QFile ext(folder + "/ext.cnf");
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") < 0) {
        return false;
    }
    ext.close();
    // Elliptic-curve keys: made in milliseconds, where RSA keys take a while.
    const bool made =
        runOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                    "-subj", "/CN=Rizoz Test CA", "-keyout", ca + ".key", "-out", ca + ".pem"}) &&
        runOpenssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
                    "/CN=127.0.0.1", "-keyout", server + ".key", "-out", server + ".csr"}) &&
        runOpenssl({"x509", "-req", "-in", server + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                    "-CAcreateserial", "-days", "2", "-extfile", folder + "/ext.cnf", "-out", server + ".pem"});
    if (!made) {
        return false;
    }
    authority.ca = QSslCertificate(readAll(ca + ".pem"));
    authority.serverCert = QSslCertificate(readAll(server + ".pem"));
    authority.serverKey = QSslKey(readAll(server + ".key"), QSsl::Ec);
    return !authority.ca.isNull() && !authority.serverCert.isNull() && !authority.serverKey.isNull();
}

// Adds the CA to the process-wide default configuration, so sockets made afterwards with default
// settings accept the server certificate; the change stays for the rest of the process.
void TrustTestAuthority(const TestAuthority& authority)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificate(authority.ca);
    QSslConfiguration::setDefaultConfiguration(config);
}

TestSigningKey::TestSigningKey()
{
    // Generates an Ed25519 key; if generation fails, m_key stays null.
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* key = nullptr;
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1) {
        EVP_PKEY_keygen(ctx, &key);
    }
    EVP_PKEY_CTX_free(ctx);
    m_key = key;
}

TestSigningKey::~TestSigningKey()
{
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_key));
}

QString TestSigningKey::publicKeyText() const
{
    unsigned char* der = nullptr;
    // i2d_PUBKEY allocates the DER buffer itself when der is null; the encoded public key is
    // returned as Base64, or empty on failure.
    const int size = i2d_PUBKEY(static_cast<EVP_PKEY*>(m_key), &der);
    if (size <= 0) {
        return {};
    }
    const QByteArray bytes(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray TestSigningKey::sign(const QByteArray& data) const
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 signatures are 64 bytes, and size is reduced to the actual length.
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    // Ed25519 takes no digest, so init gets null for it and the data is signed in one
    // EVP_DigestSign call; any failure returns empty bytes.
    const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(m_key)) == 1 &&
                    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                                   reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) == 1;
    EVP_MD_CTX_free(ctx);
    return ok ? signature.left(qsizetype(size)) : QByteArray();
}
