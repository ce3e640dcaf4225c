/*
 * Tests the pure helpers behind quick capture: how text added to the draft pad is joined and
 * normalised, how command-line switches pick a capture request, and how a request survives the
 * word one running copy sends another. The first two are data-driven; each row sets the
 * command-line parameters before asking for the request.
 */
#include "app/quickcapture.h"
#include "common/cmdline.h"

#include <QTest>

class TestQuickCapture : public QObject
{
    Q_OBJECT

private slots:
    void draftPadAppendix_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("appendix");
        QTest::newRow("empty pad") << ""
                                   << "milk"
                                   << "milk\n";
        // When the pad's last line has no break, a newline closes it before the added text, so "a"
        // plus "milk" gives "a\nmilk\n".
        QTest::newRow("last line open") << "a"
                                        << "milk"
                                        << "\nmilk\n";
        QTest::newRow("last line closed") << "a\n"
                                          << "milk"
                                          << "milk\n";
        // CRLF and lone CR in the added text both become LF, and a final LF is added.
        QTest::newRow("several lines, CRLF and CR") << "a"
                                                    << "x\r\ny\rz"
                                                    << "\nx\ny\nz\n";
        QTest::newRow("added ends in a break") << "a\n"
                                               << "x\n"
                                               << "x\n";
        // Added text made only of blanks appends nothing, not even a line break.
        QTest::newRow("blanks only: nothing") << "a"
                                              << " \n\t"
                                              << "";
    }
    void draftPadAppendix()
    {
        QFETCH(QString, existing);
        QFETCH(QString, added);
        QFETCH(QString, appendix);
        QCOMPARE(DraftPadAppendix(existing, added), appendix);
    }

    void requestFromSwitches_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<int>("request");
        // A parameter that is no capture switch leaves the default, Show.
        QTest::newRow("none") << QStringList{"debug"} << int(CaptureRequest::Show);
        QTest::newRow("newtask") << QStringList{"newtask"} << int(CaptureRequest::NewTask);
        QTest::newRow("/appenddraft") << QStringList{"/appenddraft"} << int(CaptureRequest::AppendDraft);
        QTest::newRow("the first given wins")
            << QStringList{"appenddraft", "newtask"} << int(CaptureRequest::AppendDraft);
        // Switch names are matched case-sensitively, so "NewTask" falls back to Show.
        QTest::newRow("case matters") << QStringList{"NewTask"} << int(CaptureRequest::Show);
    }
    void requestFromSwitches()
    {
        QFETCH(QStringList, parameters);
        QFETCH(int, request);
        SetCommandLineParameters(parameters);
        QCOMPARE(int(CaptureRequestFromSwitches()), request);
    }

    // What one copy sends, the other reads back; a word it does not know shows the window.
    void requestWords()
    {
        for (CaptureRequest request : {CaptureRequest::Show, CaptureRequest::NewTask, CaptureRequest::AppendDraft}) {
            // The trailing "\r" checks that the reader ignores a carriage return left from a line
            // ending.
            QCOMPARE(CaptureRequestFromWord(CaptureRequestWord(request) + "\r"), request);
        }
        QCOMPARE(CaptureRequestFromWord("somethingnew"), CaptureRequest::Show);
    }
};

QTEST_GUILESS_MAIN(TestQuickCapture)
#include "tst_quickcapture.moc"
