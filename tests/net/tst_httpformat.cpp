/*
 * Tests the HTTP formatting helpers as pure functions with no network: form and multipart body
 * building, decompression and charset decoding of response bodies, response header parsing,
 * request header lines and error code texts. Each slot feeds literal input to one helper and
 * compares the exact result, so any change in spacing, escaping or ordering shows up here. The
 * data-driven slots pair a _data function, which adds named rows, with a slot that fetches each
 * row's columns by name and runs once per row.
 */
#include "common/apperror.h"
#include "loopbackserver.h"
#include "net/httpformat.h"

#include <QTest>

#include <zlib.h>

class TestHttpFormat : public QObject
{
    Q_OBJECT

private slots:
    void formBody()
    {
        QList<TVariable> vars;
        SetVariable(vars, "q", "a b&c");
        SetVariable(vars, "name x", QString::fromUtf8("\xC3\xBC"));
        SetVariable(vars, "q", "second"); // replaces in place
        // Pairs stay in insertion order, so q keeps first place after its value is replaced. The
        // space in the name "name x" goes out as is, while the non-ASCII value is percent-encoded
        // byte by byte.
        QCOMPARE(BuildFormBody(vars), QByteArray("q=second&name x=%C3%BC"));
        SetVariable(vars, "q", "a b&c");
        // Only the first nine bytes are compared, which cover the new value of q: the space inside
        // a value becomes %20.
        QCOMPARE(BuildFormBody(vars).left(9), QByteArray("q=a%20b&c"));
        // An empty list yields an empty body rather than an error, unlike the multipart builder
        // below.
        QVERIFY(BuildFormBody({}).isEmpty());
    }

    // The exact bytes of a multipart body with text and binary parts (fixture written out by hand).
    void multipartBody()
    {
        QList<TVariable> vars;
        SetVariable(vars, "name", QString::fromUtf8("J\xC3\xB6rg"));
        SetVariable(vars, "comments", "two\r\nlines");
        QList<TBinaryVariable> bins;
        SetBinaryVariable(bins, "file", QString::fromUtf8("r\xC3\xA9sum\xC3\xA9.bin"), QByteArray("\x00\x01\xFF", 3));
        // The boundary is fixed rather than random, which is what lets the whole body be compared
        // byte for byte.
        const QByteArray b = "-----------------------------7cf87224d2020a";
        // Text values are copied raw, embedded CRLF included, and the binary part adds a filename
        // and a Content-Transfer-Encoding line before its bytes.
        const QByteArray expected =
            "--" + b + "\r\n" +
            "Content-Disposition: form-data; name=\"name\"\r\n\r\n"
            "J\xC3\xB6rg\r\n" +
            "--" + b + "\r\n" +
            "Content-Disposition: form-data; name=\"comments\"\r\n\r\n"
            "two\r\nlines\r\n" +
            "--" + b + "\r\n" +
            "Content-Disposition: form-data; name=\"file\"; filename=\"r\xC3\xA9sum\xC3\xA9.bin\"\r\n"
            "Content-Transfer-Encoding: binary\r\n\r\n" +
            QByteArray("\x00\x01\xFF", 3) + "\r\n" + "--" + b + "--\r\n";
        QCOMPARE(BuildMultipartBody(vars, bins), expected);
        QCOMPARE(b.size(), 43);
        // With no text and no binary variables the builder throws AppError instead of producing a
        // body.
        try {
            BuildMultipartBody({}, {});
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QString("multipart error: no variables to post"));
        }
    }

    // Each row gives a body, the format to try first ('Z' or 'G') and the expected output; input
    // that cannot be unpacked must come back unchanged.
    void decodeBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<char>("first");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray text = "hello hello hello, compressed";
        const QByteArray magic = QByteArray::fromHex("1F8B080000000000");
        QTest::newRow("plain") << text << 'Z' << text;
        QTest::newRow("gzip, Z tried first") << GzipBytes(text) << 'Z' << text;
        QTest::newRow("gzip, G first") << GzipBytes(text) << 'G' << text;
        // A zlib stream placed after the eight-byte header still decodes when 'G' is tried first.
        QTest::newRow("zlib after 8 bytes") << magic + DeflateBytes(text, MAX_WBITS) << 'G' << text;
        QByteArray stamped = GzipBytes(text);
        stamped[4] = 1; // a time stamp: not ours to unpack
        QTest::newRow("time stamp set") << stamped << 'Z' << stamped;
        const QByteArray broken = magic + "not compressed at all";
        QTest::newRow("magic, garbage") << broken << 'Z' << broken;
        QByteArray truncated = GzipBytes(text);
        // A stream cut short is returned exactly as received, not partly inflated.
        truncated.chop(12);
        QTest::newRow("truncated stream kept") << truncated << 'Z' << truncated;
    }
    void decodeBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(char, first);
        QFETCH(QByteArray, expected);
        QCOMPARE(DecodeBody(body, first), expected);
    }

    void bodyText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("expected");
        // The three-byte mark is dropped when text follows it, but with only one byte after it the
        // mark stays as U+FEFF.
        QTest::newRow("utf-8 mark dropped") << QByteArray("\xEF\xBB\xBFok!") << "text/plain; charset=utf-8"
                                            << "ok!";
        QTest::newRow("utf-8 short keeps mark")
            << QByteArray("\xEF\xBB\xBFo") << "text/plain; charset=UTF-8" << QString(QChar(0xFEFF)) + "o";
        // UTF-16 decoding stops at the first zero code unit, so the x after it is lost.
        QTest::newRow("utf-16 to zero") << QByteArray("h\0i\0\0\0x\0", 8) << "text/plain; charset=utf-16"
                                        << "hi";
        // With no charset the bytes are read as a single-byte encoding, one character per byte.
        QTest::newRow("8-bit") << QByteArray("caf\xE9") << "text/plain" << QString::fromUtf8("caf\xC3\xA9");
    }
    void bodyText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(QString, expected);
        QCOMPARE(DecodeBodyText(body, contentType), expected);
    }

    void responseHeader()
    {
        const QString raw = "HTTP/1.1 404 Not Found\r\n"
                            "content-type: text/html\r\n"
                            "Set-Cookie: sid=abc; Path=\"/app\"; Expires=Wed, 21 Oct 2026 07:28:00 GMT; Secure\r\n"
                            "Set-Cookie: bad=1; Expires=someday\r\n"
                            "X-Extra: yes\r\n\r\n";
        // Header names are matched without regard to case, and only headers with no field of their
        // own end up in FCustomHeaders.
        const TWinHTTPResponseHeader h = ParseResponseHeader(raw);
        QCOMPARE(h.FStatusCode, 404);
        QCOMPARE(h.FHttpProtocolVersion, QString("HTTP/1.1"));
        QCOMPARE(h.FReasonPhrase, QString("Not Found"));
        QCOMPARE(h.value("Content-Type"), QString("text/html"));
        QCOMPARE(h.FCustomHeaders, QStringList{"X-Extra: yes"});
        QCOMPARE(h.FCookies.size(), 2);
        QCOMPARE(h.FCookies[0].FName, QString("sid"));
        QCOMPARE(h.FCookies[0].FValue, QString("abc"));
        QCOMPARE(h.FCookies[0].FPath, QString("/app"));
        QCOMPARE(h.FCookies[0].FExpires, QDateTime(QDate(2026, 10, 21), QTime(7, 28), Qt::UTC));
        QVERIFY(h.FCookies[0].FSecure);
        // An Expires value that cannot be parsed leaves an invalid date, and a cookie with no Path
        // gets "/".
        QVERIFY(!h.FCookies[1].FExpires.isValid());
        QCOMPARE(h.FCookies[1].FPath, QString("/"));

        // A status line without a version, and a CGI-style "Status" header.
        QCOMPARE(ParseResponseHeader("302 Found\r\n").FStatusCode, 302);
        // The first line is not a status line, so the CGI-style Status header supplies the code
        // and the reason.
        const TWinHTTPResponseHeader cgi = ParseResponseHeader("garbage\r\nStatus: 503 Busy now\r\n");
        QCOMPARE(cgi.FStatusCode, 503);
        QCOMPARE(cgi.FReasonPhrase, QString("Busy now"));
    }

    void requestHeaderLines()
    {
        TWinHTTPRequestHeader h;
        h.setField(TWinHTTPRequestHeader::ContentType, "  text/plain ");
        h.FCustomHeaders = {"X-A:1", "X-Empty:", ":novalue"};
        h.FCookies = {"a=1", "b=2"};
        // A default Accept line comes first, values are trimmed, and custom headers get a space
        // after the colon. Entries with an empty value or an empty name are dropped, and the
        // cookies are joined into one Cookie line at the end.
        QCOMPARE(h.headerLines(),
                 (QStringList{"Accept: text/html, */*", "Content-Type: text/plain", "X-A: 1", "Cookie: a=1; b=2"}));
    }

    void errorTexts()
    {
        QCOMPARE(WinInetErrorText(12029), QString("(Cannot connect)"));
        // A code with no known text gets a generic text that carries the number.
        QCOMPARE(WinInetErrorText(4), QString("(Unknown WININET error # 4)"));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestHttpFormat)
#include "tst_httpformat.moc"
