/*
 * Checks that ContainsIgnoringCase gives the same answer as QString::contains with
 * Qt::CaseInsensitive. It runs first on hand-picked rows and then on 5000 random cases. The rows
 * aim at edges: matches past the first eight characters, symbols that differ from letters only in
 * bit 5, non-ASCII letters that must not match, and non-ASCII letters that Qt's case folding turns
 * into ASCII ones.
 */
#include "common/textsearch.h"

#include <QRandomGenerator>
#include <QTest>

// The quick case-insensitive search gives Qt's answer.
class TestTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void containsIgnoringCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("found");
        // Every row is also checked against Qt, so the expected column is itself tied to Qt's
        // answer.
        QTest::newRow("other case") << "Buy MILK today"
                                    << "milk" << true;
        QTest::newRow("absent") << "Buy mil k"
                                << "milk" << false;
        QTest::newRow("past eight characters") << "0123456789abcdefghijZEBRA"
                                               << "zebra" << true;
        QTest::newRow("at the end, short text") << "aZ"
                                                << "z" << true;
        // '{' and '[' are 0x20 apart, as 'a' and 'A' are, yet they are not letters, so they must
        // not match each other.
        QTest::newRow("bit 5 makes no letter") << "A{B"
                                               << "a[b" << false;
        QTest::newRow("letter beyond ASCII with the bit") << QString::fromUtf8("\xC5\x81"
                                                                               "b")
                                                          << "ab" << false;
        QTest::newRow("Kelvin sign is a k") << QString::fromUtf8("mil\xE2\x84\xAA") << "milk" << true;
        QTest::newRow("long s is an s") << QString::fromUtf8("\xC5\xBFun") << "sun" << true;
        QTest::newRow("accented needle") << QString::fromUtf8("CAF\xC3\x89") << QString::fromUtf8("caf\xC3\xA9")
                                         << true;
        // An empty needle counts as found in any text, as it does in Qt.
        QTest::newRow("empty needle") << "abc"
                                      << "" << true;
        QTest::newRow("needle longer than text") << "ab"
                                                 << "abc" << false;
    }
    void containsIgnoringCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(bool, found);
        QCOMPARE(text.contains(needle, Qt::CaseInsensitive), found);
        QCOMPARE(ContainsIgnoringCase(text, needle), found);
    }

    // Random texts over letters, their neighbours in the code table and a few non-ASCII letters.
    void agreesWithQt()
    {
        const QString alphabet = QString::fromUtf8("aAbB@[`{zZ \xC3\xA9\xC5\x81\xE2\x84\xAAkKsS\xC5\xBF");
        // The fixed seed 7 makes every run draw the same cases, so a failure can be reproduced.
        QRandomGenerator random(7);
        const auto pick = [&](int n) {
            QString s;
            for (int i = 0; i < n; ++i) {
                s += alphabet.at(random.bounded(int(alphabet.size())));
            }
            return s;
        };
        for (int round = 0; round < 5000; ++round) {
            const QString text = pick(random.bounded(0, 40));
            // bounded excludes its upper end, so texts are 0 to 39 characters long and needles 1
            // to 3.
            const QString needle = pick(random.bounded(1, 4));
            if (ContainsIgnoringCase(text, needle) != text.contains(needle, Qt::CaseInsensitive)) {
                // The message shows the needle and the text, so the failing case can be rerun by
                // hand.
                QFAIL(qPrintable(needle + QStringLiteral(" in ") + text));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
