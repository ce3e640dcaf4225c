/*
 * Drives SearchInDocument through a table of find and replace cases on a plain QTextDocument. It
 * then checks the found flag, where the cursor ends, the text afterwards and whether the search
 * wrapped. Each row packs its options into a string of flag letters that search() turns into a
 * FindRequest, and a selection from anchor to position sets where the search starts. Two further
 * tests cover an invalid regular expression, which reports an error and leaves the cursor alone,
 * and a replace of several hits that one undo reverses.
 */
#include "search/textfind.h"
#include "support/testenv.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

class TestTextFind : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and kept for the life of the test object; no test here reads it
    // directly.
    std::unique_ptr<TestEnv> m_env;

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // flags: b backwards, c case-sensitive, w whole words, r regular expression, s selected text only,
    // a entire text (not from the caret), R replace with `with`.
    void search_data()
    {
        // The columns fix the order in which every row below must stream its values: anchor and
        // position give the selection before the call, and anchorAfter and positionAfter give the
        // cursor after it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("anchorAfter");
        QTest::addColumn<int>("positionAfter");
        QTest::addColumn<QString>("textAfter"); // empty: unchanged
        QTest::addColumn<bool>("wrapped");

        // A null QString, unlike "", which is empty but not null; as textAfter it makes search()
        // compare against the row's original text.
        const QString none;
        // clang-format off
        // Finding.
        QTest::newRow("letter case ignored") << "Milk and milk" << 0 << 0 << "MILK" << "" << none << true << 0 << 4 << none << false;
        // The selection 0..4 already covers the first milk, so the search starts after it and
        // lands on 9..13.
        QTest::newRow("next hit after the selected one") << "milk and milk" << 0 << 4 << "milk" << "" << none << true << 9 << 13 << none << false;
        QTest::newRow("case-sensitive") << "Milk and milk" << 0 << 0 << "milk" << "c" << none << true << 9 << 13 << none << false;
        QTest::newRow("whole words") << "milkshake milk" << 0 << 0 << "milk" << "w" << none << true << 10 << 14 << none << false;
        QTest::newRow("whole words beside punctuation") << "(milk)" << 0 << 0 << "milk" << "w" << none << true << 1 << 5 << none << false;
        QTest::newRow("whole words, none") << "milkshake" << 0 << 0 << "milk" << "w" << none << false << 0 << 0 << none << false;
        QTest::newRow("plain text is not a pattern") << "axb a.b" << 0 << 0 << "a.b" << "" << none << true << 4 << 7 << none << false;
        // The caret at 8 is the end of the text and no hit follows it, so the search wraps,
        // selects 0..4 and sets wrapped.
        QTest::newRow("wraps to the top") << "milk tea" << 8 << 8 << "milk" << "" << none << true << 0 << 4 << none << true;
        // On a miss the selection 0..3 collapses to its end, 3..3, and no wrap is reported.
        QTest::newRow("miss collapses to the end") << "abc def" << 0 << 3 << "zzz" << "" << none << false << 3 << 3 << none << false;
        QTest::newRow("entire text ignores the caret") << "one two one" << 11 << 11 << "one" << "a" << none << true << 0 << 3 << none << false;
        QTest::newRow("across lines") << "one\ntwo" << 1 << 1 << "two" << "" << none << true << 4 << 7 << none << false;
        // Backwards: the caret ends at the start of the hit.
        QTest::newRow("backwards") << "one two one two" << 15 << 15 << "one" << "b" << none << true << 11 << 8 << none << false;
        // The selected hit 8..11 is skipped, so the earlier one at 0..3 is taken.
        QTest::newRow("backwards past the selected hit") << "one two one two" << 8 << 11 << "one" << "b" << none << true << 3 << 0 << none << false;
        QTest::newRow("backwards wraps to the bottom") << "one two" << 0 << 0 << "two" << "b" << none << true << 7 << 4 << none << true;
        // A backwards miss collapses the selection 4..7 to its start, 4..4.
        QTest::newRow("backwards miss collapses to the start") << "abc def" << 4 << 7 << "zzz" << "b" << none << false << 4 << 4 << none << false;
        // Within the selection.
        QTest::newRow("selected only") << "one two one two" << 4 << 15 << "one" << "s" << none << true << 8 << 11 << none << false;
        // The selection 4..7 holds only two; the miss collapses to 7 and the one at 0 is not
        // reached by wrapping.
        QTest::newRow("selected only never wraps") << "one two one" << 4 << 7 << "one" << "s" << none << false << 7 << 7 << none << false;
        // Regular expressions.
        QTest::newRow("regex") << "a1 b22 c333" << 0 << 0 << "\\d{2,}" << "r" << none << true << 4 << 6 << none << false;
        QTest::newRow("regex line start") << "x foo\nfoo" << 0 << 0 << "^foo" << "r" << none << true << 6 << 9 << none << false;
        // x* matches the empty string at every position, but an empty match counts as no hit and
        // the cursor stays at 0.
        QTest::newRow("regex empty matches select nothing") << "abc" << 0 << 0 << "x*" << "r" << none << false << 0 << 0 << none << false;
        // cat\d? matches cat1 at 0..4 as a whole word, so the whole-word test applies to the full
        // regex match.
        QTest::newRow("regex whole words") << "cat1 cat" << 0 << 0 << "cat\\d?" << "rw" << none << true << 0 << 4 << none << false;
        // Backwards from 3, the hit chosen is 1..3, the later of the two overlapping ones, not
        // 0..2.
        QTest::newRow("backwards over overlapping hits") << "aaa" << 3 << 3 << "aa" << "b" << none << true << 3 << 1 << none << false;
        // Without c a regex ignores case as well, so [a-c]+ takes ABC at 2..5.
        QTest::newRow("regex, letters in any case") << "x ABC" << 0 << 0 << "[a-c]+" << "r" << none << true << 2 << 5 << none << false;
        // Accents ignored ("i"): plain letters find accented forms, combining accents included.
        QTest::newRow("accents ignored") << QString::fromUtf8("au CAF\xC3\x89 cafe") << 0 << 0 << "cafe" << "i" << none << true << 3 << 7 << none << false;
        // The hit 0..6 is one longer than the five-letter needle because the combining mark inside
        // the word is taken with it.
        QTest::newRow("combining accent ignored") << QString::fromUtf8("cafe\xCC\x81s") << 0 << 0 << "cafes" << "i" << none << true << 0 << 6 << none << false;
        // With c set as well, the accented word at 0 no longer matches and the plain one at 5..9
        // is found.
        QTest::newRow("accents count when case does") << QString::fromUtf8("caf\xC3\xA9 cafe") << 0 << 0 << "cafe" << "ic" << none << true << 5 << 9 << none << false;
        // An accented needle is matched as written, so the plain word at 0 is passed over.
        QTest::newRow("accented needle as written") << QString::fromUtf8("cafe caf\xC3\xA9") << 0 << 0 << QString::fromUtf8("caf\xC3\xA9") << "i" << none << true << 5 << 9 << none << false;
        // cafes at 0 is not a whole-word match for cafe, so the accented word at 6..10 is taken.
        QTest::newRow("accents ignored, whole words") << QString::fromUtf8("cafes caf\xC3\xA9") << 0 << 0 << "cafe" << "iw" << none << true << 6 << 10 << none << false;
        // Replacing every occurrence in scope, without asking.
        QTest::newRow("replace from the caret") << "cat cat cat" << 4 << 4 << "cat" << "R" << "dog" << true << 11 << 11 << "cat dog dog" << false;
        QTest::newRow("replace includes the selected hit") << "cat cat" << 4 << 7 << "cat" << "R" << "dog" << true << 7 << 7 << "cat dog" << false;
        // No hit lies after the caret at 7, so the replace wraps, changes the one at 0 and ends at
        // 3.
        QTest::newRow("replace wraps to the top") << "cat dog" << 7 << 7 << "cat" << "R" << "cow" << true << 3 << 3 << "cow dog" << true;
        // Each replacement adds two characters, so the hits at 0, 2 and 4 end up at 0, 4 and 8 and
        // the cursor ends at 11.
        QTest::newRow("replace with a longer text") << "a-a-a" << 0 << 0 << "a" << "aR" << "xyz" << true << 11 << 11 << "xyz-xyz-xyz" << false;
        // Only the hits inside 0..7 change; the cursor ends at 7, the end of the second dog.
        QTest::newRow("replace in the selection only") << "cat cat cat" << 0 << 7 << "cat" << "sR" << "dog" << true << 7 << 7 << "dog dog cat" << false;
        QTest::newRow("replace ignores case") << "Cat CAT" << 0 << 0 << "cat" << "aR" << "x" << true << 3 << 3 << "x x" << false;
        // With nothing replaced, found is false, the text stays as it was and the cursor stays at
        // 0.
        QTest::newRow("replace, nothing to replace") << "cat" << 0 << 0 << "dog" << "aR" << "x" << false << 0 << 0 << none << false;
        // Both $2 and \1 refer to capture groups in a regex replacement; the cursor ends at 11,
        // the length of the new text.
        QTest::newRow("regex replace with groups") << "John Smith" << 0 << 0 << "(\\w+) (\\w+)" << "raR" << "$2, \\1" << true << 11 << 11 << "Smith, John" << false;
        // Unlike a find, a replace acts on the empty match of ^ at each line start; the second
        // insertion ends at 6.
        QTest::newRow("regex replace at line starts") << "a\nb" << 0 << 0 << "^" << "raR" << "> " << true << 6 << 6 << "> a\n> b" << false;
        // Without r, $1 in the replacement text is inserted literally.
        QTest::newRow("plain replace keeps $1") << "a" << 0 << 0 << "a" << "aR" << "$1" << true << 2 << 2 << "$1" << false;
        // clang-format on
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, find);
        QFETCH(QString, flags);
        QFETCH(QString, with);

        // Each option is set exactly when its letter appears in flags.
        FindRequest request;
        request.text = find;
        request.backwards = flags.contains(u'b');
        request.caseSensitive = flags.contains(u'c');
        request.wholeWords = flags.contains(u'w');
        request.regularExpression = flags.contains(u'r');
        request.ignoreAccents = flags.contains(u'i');
        request.selectedOnly = flags.contains(u's');
        // fromCaret is inverted: starting from the caret is the default, and a turns it off.
        request.fromCaret = !flags.contains(u'a');
        request.replace = flags.contains(u'R');
        request.replaceText = with;

        QTextDocument document(text);
        QTextCursor cursor(&document);
        // Setting the anchor first and then the position with KeepAnchor lets a row give a
        // selection in either direction.
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        // SearchInDocument moves the cursor passed in, which is why the checks below read the
        // cursor rather than the result.
        const FindResult result = SearchInDocument(document, cursor, request);

        QTEST(result.found, "found");
        QTEST(cursor.anchor(), "anchorAfter");
        QTEST(cursor.position(), "positionAfter");
        QFETCH(QString, textAfter);
        // A null textAfter means the document must still hold the row's original text.
        QCOMPARE(document.toPlainText(), textAfter.isNull() ? text : textAfter);
        QTEST(result.wrapped, "wrapped");
        // No row in the table is expected to produce an error message.
        QVERIFY(result.error.isEmpty());
    }

    void invalidExpressionSearchesNothing()
    {
        QTextDocument document(QStringLiteral("a(b"));
        QTextCursor cursor(&document);
        cursor.setPosition(1);
        FindRequest request;
        // A lone ( is not a valid pattern, so nothing is found, error carries a message and the
        // caret at 1 does not move.
        request.text = QStringLiteral("(");
        request.regularExpression = true;
        const FindResult result = SearchInDocument(document, cursor, request);
        QVERIFY(!result.found);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(cursor.position(), 1);
    }

    // One undo brings back the text as it was before a replace of many occurrences.
    void replaceIsOneUndoStep()
    {
        QTextDocument document(QStringLiteral("x x x x"));
        QTextCursor cursor(&document);
        FindRequest request;
        request.text = QStringLiteral("x");
        request.replace = true;
        request.replaceText = QStringLiteral("yy");
        request.fromCaret = false;
        // replaced counts every hit changed; with fromCaret off all four are in scope.
        QCOMPARE(SearchInDocument(document, cursor, request).replaced, 4);
        QCOMPARE(document.toPlainText(), QStringLiteral("yy yy yy yy"));
        document.undo();
        QCOMPARE(document.toPlainText(), QStringLiteral("x x x x"));
    }
};

// Generates main(), which runs each private slot as a test, feeding each _data slot's rows to its
// test.
QTEST_MAIN(TestTextFind)
#include "tst_textfind.moc"
