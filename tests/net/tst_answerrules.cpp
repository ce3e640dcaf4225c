/*
 * Checks the rules the network clients apply to server answers. These are which addresses count as
 * secure, which redirects are followed and which URLs count as web URLs; how ContentDecoder
 * unpacks a body fed in pieces and where it refuses; the header size limits; and how
 * VerifyBuildSignature judges a build file against a signature and a public key written in several
 * forms. Most checks pair a _data table with a slot that runs every row. The signature rows sign
 * with TestSigningKey, and one test runs the openssl command line itself, skipping when openssl
 * cannot make Ed25519 keys.
 */
#include "loopbackserver.h"
#include "net/answerrules.h"
#include "net/buildsignature.h"
#include "support/testenv.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

namespace {
// 200 copies of a 19-byte line, 3800 bytes: long enough that pieces of 1, 7 and 4096 bytes cut it
// in many different places, and repetitive, so its packed forms are short.
const QByteArray kText = QByteArray("release notes line\n").repeated(200);
} // namespace

class TestAnswerRules : public QObject
{
    Q_OBJECT

private slots:
    // One TestEnv serves every slot; it stays alive in m_env until the test object is destroyed.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // "secure" is the verdict of IsSecureTransferUrl on the target alone, "redirect" that of
    // IsAllowedRedirect from the first URL to the second. The two can differ: going from https to
    // loopback http gives a target that is secure and a step that is refused.
    void addresses_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<bool>("redirect");
        QTest::newRow("https") << "https://a.example/x"
                               << "https://b.example/y" << true << true;
        QTest::newRow("plain http elsewhere") << "https://a.example/x"
                                              << "http://b.example/y" << false << false;
        QTest::newRow("loopback http") << "http://127.0.0.1:8/x"
                                       << "http://127.0.0.1:9/y" << true << true;
        QTest::newRow("localhost") << "http://localhost/x"
                                   << "http://localhost/y" << true << true;
        QTest::newRow("https down to loopback http") << "https://127.0.0.1/x"
                                                     << "http://127.0.0.1/y" << true << false;
        QTest::newRow("local file") << "https://a.example/x"
                                    << "file:///bin/sh" << false << false;
        // The host merely starts with the loopback digits; it must be judged by the whole name, so
        // it is neither secure nor an allowed redirect.
        QTest::newRow("host named like loopback") << "http://127.0.0.1/x"
                                                  << "http://127.0.0.1.evil.example/" << false << false;
    }
    void addresses()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, secure);
        QFETCH(bool, redirect);
        QCOMPARE(IsSecureTransferUrl(QUrl(to)), secure);
        QCOMPARE(IsAllowedRedirect(QUrl(from), QUrl(to)), redirect);
    }

    // Only the http and https schemes, in any letter case, pass; a bare path, file, javascript and
    // smb do not.
    void webUrls()
    {
        QVERIFY(IsWebUrl(QUrl("http://example.org/dl")));
        QVERIFY(IsWebUrl(QUrl("HTTPS://example.org/dl")));
        QVERIFY(!IsWebUrl(QUrl("/usr/bin/xterm")));
        QVERIFY(!IsWebUrl(QUrl("file:///usr/bin/xterm")));
        QVERIFY(!IsWebUrl(QUrl("javascript:alert(1)")));
        QVERIFY(!IsWebUrl(QUrl("smb://host/share")));
    }

    // Bodies unpack by their Content-Encoding, in pieces of any size; anything else is refused.
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("limit");
        // An empty result means the body is refused; on a refused row an empty error text means it
        // was refused for its size, which decoding() checks through tooLarge().
        QTest::addColumn<QByteArray>("result"); // empty: refused
        QTest::addColumn<QString>("error");
        QTest::newRow("identity") << QByteArray("identity") << kText << qint64(0) << kText << "";
        // Without any Content-Encoding the bytes pass through unchanged, even when they are gzip
        // data.
        QTest::newRow("none, gzip bytes kept as sent")
            << QByteArray() << GzipBytes(kText) << qint64(0) << GzipBytes(kText) << "";
        QTest::newRow("gzip") << QByteArray("gzip") << GzipBytes(kText) << qint64(0) << kText << "";
        QTest::newRow("x-gzip") << QByteArray("X-Gzip") << GzipBytes(kText) << qint64(0) << kText << "";
        QTest::newRow("deflate, zlib format")
            << QByteArray("deflate") << DeflateBytes(kText, 15) << qint64(0) << kText << "";
        QTest::newRow("deflate, raw") << QByteArray("deflate") << DeflateBytes(kText, -15) << qint64(0) << kText << "";
        // The refusal names the encoding it did not know.
        QTest::newRow("unknown") << QByteArray("br") << kText << qint64(0) << QByteArray()
                                 << "The server sent its answer packed in a way this program cannot read (br), so "
                                    "it was not used.";
        QTest::newRow("corrupt gzip") << QByteArray("gzip") << QByteArray("\x1f\x8b\x08\x00garbage garbage")
                                      << qint64(0) << QByteArray()
                                      << "The server's packed answer could not be unpacked, so it was not used.";
        // Bytes after the end of the gzip member make the whole body refused, not silently
        // dropped.
        QTest::newRow("data after the end")
            << QByteArray("gzip") << GzipBytes(kText) + "tail" << qint64(0) << QByteArray()
            << "The server's packed answer could not be unpacked, so it was not used.";
        // A small body that unpacks to far more than allowed stops at the limit.
        QTest::newRow("packed beyond the limit") << QByteArray("gzip") << GzipBytes(QByteArray(10 * 1024 * 1024, 'a'))
                                                 << qint64(64 * 1024) << QByteArray() << "";
    }
    void decoding()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, body);
        QFETCH(qint64, limit);
        QFETCH(QByteArray, result);
        QFETCH(QString, error);
        // Every row is fed in pieces of 1, 7 and 4096 bytes and then in one piece. Example: the
        // 3800-byte identity body with pieces of 7 takes 543 feeds, the last carrying 6 bytes.
        for (const int piece : {1, 7, 4096, int(body.size())}) {
            // A new decoder for each piece size, so no state of an earlier pass carries over.
            ContentDecoder decoder(encoding);
            QByteArray out;
            // An unusable decoder (such as for "br") is never fed or finished, so ok stays false.
            bool ok = decoder.usable();
            for (qsizetype i = 0; ok && i < body.size(); i += piece) {
                // The limit goes with every feed; a limit of 0 lets the identity and gzip rows
                // produce their whole 3800 bytes.
                ok = decoder.feed(body.constData() + i, qMin<qsizetype>(piece, body.size() - i), out, limit);
            }
            // finish() is asked only after every feed succeeded; it is where a stream that ends
            // too early or has bytes after its end is refused.
            ok = ok && decoder.finish();
            QCOMPARE(ok, !result.isEmpty());
            if (ok) {
                QCOMPARE(out, result);
            } else {
                QCOMPARE(decoder.error(), error);
                // A refusal counts as too large exactly when the row expects no error text.
                QCOMPARE(decoder.tooLarge(), error.isEmpty());
                // Even when refused for size, no more than the limit was written to out.
                QVERIFY(limit == 0 || out.size() <= limit);
            }
        }
    }

    // A stream cut short is not finished: the caller never takes it for the whole answer.
    void truncatedStreamIsNotFinished()
    {
        const QByteArray packed = GzipBytes(kText);
        ContentDecoder decoder("gzip");
        QByteArray out;
        // Feeding all but the last 10 bytes succeeds, yet finished() stays false; a caller must
        // ask finished() rather than trust feed's result.
        QVERIFY(decoder.feed(packed.constData(), packed.size() - 10, out, 0));
        QVERIFY(!decoder.finished());
    }

    void headerLimits()
    {
        // One field passes; adding kHeaderFieldsLimit more gives limit + 1 fields, which is
        // refused. A single value of kHeaderBytesLimit bytes, with its name added, exceeds the
        // byte limit, and an empty header list is refused with the same text.
        QList<QPair<QByteArray, QByteArray>> headers{{"Content-Length", "10"}};
        QCOMPARE(HeaderProblem(headers), QString());
        for (int i = 0; i < kHeaderFieldsLimit; ++i) {
            headers.append({"X-" + QByteArray::number(i), "v"});
        }
        QCOMPARE(HeaderProblem(headers), HeaderTooLargeText());
        QCOMPARE(HeaderProblem({{"X-Big", QByteArray(kHeaderBytesLimit, 'v')}}), HeaderTooLargeText());
        QCOMPARE(HeaderProblem({}), HeaderTooLargeText());
    }

    // The signature check: only the file the key's owner signed passes, in either written form.
    void signatures_data()
    {
        // keyForm picks how the vendor's public key is written (der, pem, raw, none, garbage,
        // rsa); change picks what is altered: the file, the signature, the signer, base64 wrapping
        // of the signature, or a missing file.
        QTest::addColumn<QString>("keyForm");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("verdict");
        QTest::newRow("good, DER key") << "der"
                                       << "" << int(SignatureVerdict::Valid);
        QTest::newRow("good, PEM key") << "pem"
                                       << "" << int(SignatureVerdict::Valid);
        QTest::newRow("good, raw key") << "raw"
                                       << "" << int(SignatureVerdict::Valid);
        QTest::newRow("good, base64 signature file") << "der"
                                                     << "base64" << int(SignatureVerdict::Valid);
        QTest::newRow("file changed") << "der"
                                      << "file" << int(SignatureVerdict::Invalid);
        QTest::newRow("signature changed") << "der"
                                           << "signature" << int(SignatureVerdict::Invalid);
        QTest::newRow("another key's signature") << "der"
                                                 << "signer" << int(SignatureVerdict::Invalid);
        QTest::newRow("no key") << "none"
                                << "" << int(SignatureVerdict::NoKey);
        QTest::newRow("garbage key") << "garbage"
                                     << "" << int(SignatureVerdict::NoKey);
        QTest::newRow("an RSA key") << "rsa"
                                    << "" << int(SignatureVerdict::NoKey);
        QTest::newRow("missing file") << "der"
                                      << "missing" << int(SignatureVerdict::Unreadable);
    }
    void signatures()
    {
        QFETCH(QString, keyForm);
        QFETCH(QString, change);
        QFETCH(int, verdict);
        // Static, so the two key pairs are made once for all rows; stranger signs only in the
        // "signer" row.
        static TestSigningKey vendor;
        static TestSigningKey stranger;
        QTemporaryDir dir;
        const QString file = dir.filePath("tasks_setup");
        // 25 bytes repeated 1000 times, 25000 bytes; the signature is taken before the "file" row
        // alters byte 100, so that row checks a changed file against the original's signature.
        QByteArray build = QByteArray("#!/bin/sh\necho new build\n").repeated(1000);
        const QByteArray signature = (change == "signer" ? stranger : vendor).sign(build);
        QByteArray sigFile = change == "base64" ? signature.toBase64() + "\n" : signature;
        if (change == "file") {
            build[100] = 'X';
        } else if (change == "signature") {
            // Flips the lowest bit of byte 10, leaving the signature its length but not its value.
            sigFile[10] = char(sigFile[10] ^ 1);
        }
        // In the "missing" row the file is never written, so the verdict must be Unreadable rather
        // than Invalid.
        if (change != "missing") {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(build);
        }
        const QByteArray der = QByteArray::fromBase64(vendor.publicKeyText().toLatin1());
        // For "none" the key stays an empty string, which must give NoKey.
        QString key;
        if (keyForm == "der") {
            key = vendor.publicKeyText();
        } else if (keyForm == "pem") {
            key = "-----BEGIN PUBLIC KEY-----\n" + vendor.publicKeyText() + "\n-----END PUBLIC KEY-----\n";
        } else if (keyForm == "raw") {
            key = QString::fromLatin1(der.right(32).toBase64()); // the key bytes end the DER form
        } else if (keyForm == "garbage") {
            key = "not a key";
        } else if (keyForm == "rsa") {
            key =
                "MFwwDQYJKoZIhvcNAQEBBQADSwAwSAJBAMi1lTVWcdXhvpWWUmKIgqRbLFGsQLwFkdnxoSJxk2zmFXFtpMrSL7TumPNOsEAvPsXDZ"
                "umvE5BSRv9ocRWL9D0CAwEAAQ==";
        }
        // ParseSignature gets the signature file's bytes as they would be read, raw or as base64
        // with a newline.
        QCOMPARE(int(VerifyBuildSignature(file, ParseSignature(sigFile), key)), verdict);
    }

    // The vendor's commands from the README make a key and a signature this program accepts.
    void readmeSigningCommands()
    {
        QTemporaryDir dir;
        // Returns openssl's standard output only when it finished within 30 seconds with exit code
        // 0, otherwise an empty array; so an empty public key below means openssl is absent or
        // lacks Ed25519.
        const auto run = [&](const QStringList& arguments) {
            QProcess openssl;
            openssl.setWorkingDirectory(dir.path());
            openssl.start("openssl", arguments);
            return openssl.waitForFinished(30000) && openssl.exitCode() == 0 ? openssl.readAllStandardOutput()
                                                                             : QByteArray();
        };
        run({"genpkey", "-algorithm", "ed25519", "-out", "vendor.pem"});
        const QByteArray pem = run({"pkey", "-in", "vendor.pem", "-pubout"});
        if (pem.isEmpty()) {
            QSKIP("openssl cannot make Ed25519 keys here");
        }
        QFile build(dir.filePath("tasks_setup"));
        QVERIFY(build.open(QIODevice::WriteOnly));
        build.write(kText);
        build.close();
        // The result is not checked here; if signing failed the .sig file is missing and the open
        // below fails the test.
        run({"pkeyutl", "-sign", "-rawin", "-inkey", "vendor.pem", "-in", "tasks_setup", "-out", "tasks_setup.sig"});
        QFile sig(dir.filePath("tasks_setup.sig"));
        QVERIFY(sig.open(QIODevice::ReadOnly));
        // Element 1 of the split output is the base64 line between the BEGIN and END lines; an
        // Ed25519 public key fits on that one line.
        const QString keyLine = QString::fromLatin1(pem.split('\n').value(1));
        QCOMPARE(VerifyBuildSignature(build.fileName(), ParseSignature(sig.readAll()), keyLine),
                 SignatureVerdict::Valid);
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

// A test main with a QCoreApplication only, since no widget is made here.
QTEST_GUILESS_MAIN(TestAnswerRules)
#include "tst_answerrules.moc"
