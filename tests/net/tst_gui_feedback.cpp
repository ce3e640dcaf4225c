/*
 * Drives the feedback window TFormFeedback against a LoopbackServer whose address is given as the
 * "server=" command-line parameter, while ScriptedDialogs records each message box and answers it
 * from a queue. One test sends feedback and checks that the multipart request matches the preview
 * field by field and in order; another runs failing answers and checks the numbered error, the
 * locked controls during sending and their release afterwards. Others cover the question before
 * closing with typed text and the window without a server. cleanup() clears the parameters after
 * each test, so a server set by one test never leaks into the next.
 */
#include "common/cmdline.h"
#include "loopbackserver.h"
#include "net/answerrules.h"
#include "net/ui/formfeedback.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {
// Reads one multipart form field: finds the marker name="x" followed by the blank line and returns
// the text up to the next CRLF. Example: a body holding name="email", CRLF CRLF, "me@x", CRLF
// gives "me@x"; values with bare \n line breaks, as the comments field, are kept whole.
QString fieldOf(const QByteArray& body, const QByteArray& name)
{
    const QByteArray marker = "name=\"" + name + "\"\r\n\r\n";
    const qsizetype from = body.indexOf(marker) + marker.size();
    return QString::fromUtf8(body.mid(from, body.indexOf("\r\n", from) - from));
}
} // namespace

class TestGuiFeedback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    // Without this the next test's window would still see the server set here, whose port is
    // closed by then.
    void cleanup() { SetCommandLineParameters({}); }

    // What the user sees in the preview is what goes out, in this order.
    void sendAccepted()
    {
        // Every request is answered 200 with the accepted text.
        LoopbackServer server(
            [](const HttpRequest&, QTcpSocket* s) { LoopbackServer::reply(s, 200, "OK", "FEEDBACK_OK"); });
        SetCommandLineParameters({"server=" + server.url("")});
        ScriptedDialogs dialogs;
        QPointer<TFormFeedback> w = new TFormFeedback;
        w->show();
        // A name with a non-ASCII character, given as UTF-8 bytes, so the encoding of the request
        // is checked too.
        w->findChild<QLineEdit*>("edName")->setText(QString::fromUtf8("J\xC3\xB6rg"));
        w->findChild<QPlainTextEdit*>("edComments")->setPlainText("line 1\nline 2");
        // Read before sending, then compared with what the server actually received.
        const QString preview = w->findChild<QPlainTextEdit*>("memoWillSend")->toPlainText();
        QTest::mouseClick(w->findChild<QPushButton*>("bSendFeedback"), Qt::LeftButton);

        // Success is shown by the page TabSheetX2 with no dialog at all.
        QCOMPARE(w->findChild<QStackedWidget*>()->currentWidget()->objectName(), QString("TabSheetX2"));
        QVERIFY(dialogs.shown().isEmpty());
        const HttpRequest r = server.requests().value(0);
        QCOMPARE(r.target, QByteArray("/upgrades/feedback.aspx"));
        // Rebuilds the preview from the received request: a "to:" line with the address, then
        // "name: value" for each field; it must equal the preview exactly.
        QStringList sent{"to: " + server.url("/upgrades/feedback.aspx")};
        qsizetype last = -1;
        for (const char* name : {"name", "username", "email", "comments", "version", "program_id"}) {
            const qsizetype at = r.body.indexOf(QByteArray("name=\"" + QByteArray(name) + "\""));
            // Each field must start after the previous one; since last begins at -1, a missing
            // field (index -1) fails too.
            QVERIFY2(at > last, name); // present, in order
            last = at;
            sent.append(QString::fromLatin1(name) + ": " + fieldOf(r.body, name));
        }
        QCOMPARE(fieldOf(r.body, "comments"), QString("line 1\nline 2"));
        QCOMPARE(sent.join('\n'), preview);

        // Back shows the first page with the texts as they were.
        QTest::mouseClick(w->findChild<QPushButton*>("bBack"), Qt::LeftButton);
        QCOMPARE(w->findChild<QLineEdit*>("edName")->text(), QString::fromUtf8("J\xC3\xB6rg"));
        QTest::mouseClick(w->findChild<QPushButton*>("bSendFeedback"), Qt::LeftButton);
        // Sending again from the first page makes a second request, not a repeat of the first
        // answer.
        QCOMPARE(server.requests().size(), 2);
        QTest::mouseClick(w->findChild<QPushButton*>("bClose2"), Qt::LeftButton);
        // The window deletes itself after closing; QTRY_VERIFY waits until the QPointer turns
        // null.
        QTRY_VERIFY(!w);
    }

    // message is the number shown in the error: 1 for an answer that starts as an acceptance but
    // carries more, 2 for an unrecognised answer, 3 when no answer is read. Example: "feedback_ok"
    // padded to 100 KiB exceeds kTextAnswerLimit, so it gives 3 and a detail line.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("detail");
        QTest::newRow("refused") << QByteArray("feedback_ok, warning: slow") << true << 1 << "";
        QTest::newRow("unrecognised") << QByteArray("<html>thanks</html>") << true << 2 << "";
        QTest::newRow("no connection") << QByteArray() << false << 3 << "";
        // An oversized answer is not read, let alone taken for an acceptance.
        QTest::newRow("oversized") << QByteArray("feedback_ok").leftJustified(100 * 1024, ' ') << true << 3
                                   << AnswerTooLargeText(kTextAnswerLimit);
    }
    void answers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, serverUp);
        QFETCH(int, message);
        QFETCH(QString, detail);
        auto server = std::make_unique<LoopbackServer>(
            [answer](const HttpRequest&, QTcpSocket* s) { LoopbackServer::reply(s, 200, "OK", answer); });
        SetCommandLineParameters({"server=" + server->url("")});
        // The server is destroyed after its address was set, so the send finds nothing listening
        // there.
        if (!serverUp) {
            server.reset();
        }
        ScriptedDialogs dialogs;
        QPointer<TFormFeedback> w = new TFormFeedback;
        w->show();
        w->findChild<QPlainTextEdit*>("edComments")->setPlainText("text");
        // While the request runs the controls are locked and the spinner runs.
        bool lockedWhileSending = false;
        // This fires only if the send below handles events while it waits, which is when the
        // locked controls, the visible spinner label and the running rotation timer can be seen.
        QTimer::singleShot(0, w, [&] {
            lockedWhileSending = !w->findChild<QPlainTextEdit*>("edComments")->isEnabled() &&
                                 w->findChild<QLabel*>("Label4")->isVisible() &&
                                 w->findChild<QTimer*>("TimerRotate")->isActive();
        });
        w->bSendFeedbackClick();
        // The one dialog carries the number and, when the row has a detail, a second line after
        // CRLF.
        QCOMPARE(dialogs.texts(), QStringList{QString("An error occured while sending your feedback.\r\nPlease try "
                                                      "again later. (%1)")
                                                  .arg(message) +
                                              (detail.isEmpty() ? QString() : "\r\n" + detail)});
        QVERIFY(lockedWhileSending);
        // After a failure the typed text is kept and the controls are enabled again.
        QCOMPARE(w->findChild<QPlainTextEdit*>("edComments")->toPlainText(), QString("text"));
        QVERIFY(w->findChild<QPlainTextEdit*>("edComments")->isEnabled());
        QVERIFY(!w->findChild<QLabel*>("Label4")->isVisible());
        // The comments field still has text, so closing asks first; the queued Yes lets it close.
        dialogs.queueAnswer(true);
        w->close();
        QTRY_VERIFY(!w);
    }

    // Closing with anything typed asks first; Cancel keeps the window and the text.
    void closeAsksWhenTyped()
    {
        ScriptedDialogs dialogs;
        QPointer<TFormFeedback> w = new TFormFeedback;
        w->show();
        w->findChild<QLineEdit*>("edEmail")->setText("me@example.org");
        // The first close is answered No, which must keep the window open.
        dialogs.queueAnswer(false);
        QTest::mouseClick(w->findChild<QPushButton*>("bClose"), Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{"If you close the form, you will lose the comments that you entered."});
        QVERIFY(w && w->isVisible());
        dialogs.queueAnswer(true);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);
    }

    // Without a server the window says so in one line and cannot send.
    void noServer()
    {
        ScriptedDialogs dialogs;
        QPointer<TFormFeedback> w = new TFormFeedback;
        w->show();
        QVERIFY(w->findChild<QLabel*>("labelNoServer")->isVisible());
        QVERIFY(!w->findChild<QPushButton*>("bSendFeedback")->isEnabled());
        // Called directly despite the disabled button; it must neither send nor show a dialog.
        w->bSendFeedbackClick();
        QVERIFY(dialogs.shown().isEmpty());
        QTest::mouseClick(w->findChild<QPushButton*>("bClose"), Qt::LeftButton);
        QTRY_VERIFY(!w);
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

// A test main with a QApplication, needed for the widgets.
QTEST_MAIN(TestGuiFeedback)
#include "tst_gui_feedback.moc"
