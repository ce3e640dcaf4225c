/*
 * Exercises the string helpers from common/strings.h and common/encodings.h. It covers searching,
 * replacing, splitting, indexed formatting, number parsing and formatting, size texts,
 * hex/Base64/URL encoding and byte scrambling. Each data-driven slot pairs a _data method, which
 * declares columns and adds rows, with a test method that reads them through QFETCH; QtTest runs
 * the test method once per row. initTestCase runs before every other slot and sets the default
 * locale. The expected float, grouped and boolean texts are written to match that locale.
 */
#include "common/encodings.h"
#include "common/strings.h"
#include "support/testenv.h"

#include <QLocale>
#include <QTest>

class TestStrings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Held in m_env, so the environment lives until the test object is destroyed after the
        // last slot.
        m_env = std::make_unique<TestEnv>();
        // The expected texts below use a dot for decimals and commas for thousands, as in
        // 1,234,567.89, which match this locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void searching()
    {
        // StrEndsWith needs the whole suffix at the very end: "b" is shorter than "ab", so it
        // gives false.
        QVERIFY(StrEndsWith("abcab", "ab"));
        QVERIFY(!StrEndsWith("b", "ab"));
        // An empty needle never counts as found here, for StrEndsWith or for StrContains below,
        // while QString::endsWith and contains return true for it.
        QVERIFY(!StrEndsWith("abc", ""));
        QVERIFY(StrStartsWith("abc", "ab"));
        QVERIFY(!StrStartsWith("abc", "b"));
        QVERIFY(StrContains("abc", "bc"));
        // StrContains is case-sensitive; StrContainsCI is the variant that ignores case.
        QVERIFY(!StrContains("abc", "BC"));
        QVERIFY(StrContainsCI("abc", "BC"));
        QVERIFY(!StrContains("abc", ""));
        // StrLastPos reports a 1-based position. The last "ab" in "abcab" starts at index 3,
        // reported as 4, so 0 can mean not found.
        QCOMPARE(StrLastPos("abcab", "ab"), 4);
        QCOMPARE(StrLastPos("abc", "x"), 0);
        // StrAfter and StrBefore cut at the first delimiter, so "a=b" keeps its own '='. When the
        // delimiter is absent, both return the whole text rather than an empty string.
        QCOMPARE(StrAfter("key=a=b", "="), QString("a=b"));
        QCOMPARE(StrBefore("key=a=b", "="), QString("key"));
        QCOMPARE(StrAfter("plain", "="), QString("plain"));
        QCOMPARE(StrBefore("plain", "="), QString("plain"));
        // StrInListCI trims the probe (" Work " matches "WORK") but compares whole entries, so
        // "wor" does not match "work".
        QVERIFY(StrInListCI(" Work ", {"home", "WORK"}));
        QVERIFY(!StrInListCI("wor", {"work"}));
        // LineListIndexCI trims the entries as well and returns the first hit, so " B " at index 1
        // wins over "b" at index 2; -1 means absent.
        QCOMPARE(LineListIndexCI({"a", " B ", "b"}, "b"), 1);
        QCOMPARE(LineListIndexCI({"a"}, "c"), -1);
    }

    void replacing()
    {
        QCOMPARE(StrReplaceAll("aXbXc", "X", "--"), QString("a--b--c"));
        // An empty search text leaves the input unchanged instead of inserting the replacement
        // around each character.
        QCOMPARE(StrReplaceAll("abc", "", "-"), QString("abc"));
        QCOMPARE(StrReplaceAllCI("Hello hELLo World", "hello", "bye"), QString("bye bye World"));
        // Text around the matches keeps its case; the match is found in the original positions.
        QCOMPARE(StrReplaceAllCI("ABC", "b", "x"), QString("AxC"));
        // Both the text and the suffix are trimmed before comparing, so "  notes.txt " minus "
        // .txt" gives "notes". The suffix must end the text, so ".txt" inside "a.txt.bak" stays.
        QCOMPARE(StrRemoveSuffix("  notes.txt ", " .txt"), QString("notes"));
        QCOMPARE(StrRemoveSuffix("a.txt.bak", ".txt"), QString("a.txt.bak"));
        // PadLeftZeros sets a minimum width and never truncates: "1234" is already longer than 3,
        // so it comes back unchanged.
        QCOMPARE(PadLeftZeros("7", 3), QString("007"));
        QCOMPARE(PadLeftZeros("1234", 3), QString("1234"));
        // Only digits survive, so the comma, space and unit are dropped. Text without a single
        // digit gives the string "-1" rather than an empty one.
        QCOMPARE(DigitsOnly("1,234 KB"), QString("1234"));
        QCOMPARE(DigitsOnly("none"), QString("-1"));
    }

    // Columns are the text, the delimiter, the trim flag and the expected pieces. Empty pieces are
    // kept, including the one after a trailing delimiter, but an empty text yields no pieces at
    // all.
    void split_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("delim");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("inner empty piece") << "a==b"
                                           << "=" << false << QStringList{"a", "", "b"};
        QTest::newRow("trailing empty piece") << "a="
                                              << "=" << false << QStringList{"a", ""};
        QTest::newRow("no delimiter") << "a"
                                      << "=" << false << QStringList{"a"};
        QTest::newRow("empty text") << ""
                                    << "=" << false << QStringList{};
        QTest::newRow("only delimiter") << "="
                                        << "=" << false << QStringList{"", ""};
        // A two-character delimiter is matched as a unit: "a<>b<>" gives "a", "b" and a trailing
        // empty piece.
        QTest::newRow("long delimiter") << "a<>b<>"
                                        << "<>" << false << QStringList{"a", "b", ""};
        // With trim set, every piece loses its surrounding spaces, so " a = b " gives "a" and "b".
        QTest::newRow("trimmed") << " a = b "
                                 << "=" << true << QStringList{"a", "b"};
        // An empty delimiter does not split: the text comes back as a single piece.
        QTest::newRow("empty delimiter") << "ab"
                                         << "" << false << QStringList{"ab"};
    }
    void split()
    {
        QFETCH(QString, s);
        QFETCH(QString, delim);
        QFETCH(bool, trim);
        QFETCH(QStringList, pieces);
        QCOMPARE(StrSplit(s, delim, trim), pieces);
    }

    // {n} takes the nth value of the list, and each value kind has its own text. A qint64 keeps
    // its full width (1 << 40 = 1099511627776), bools are capitalised, a double gets two decimals
    // (1.5 -> 1.50) and a QChar gives its character.
    void formatIndexed_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kinds") << "{0}|{1}|{2}|{3}|{4}" << QVariantList{42, qint64(1) << 40, true, 1.5, QChar('x')}
                               << "42|1099511627776|True|1.50|x";
        QTest::newRow("repeated and out of order") << "{1}{0}{1}" << QVariantList{"a", "b"} << "bab";
        QTest::newRow("value text is not expanded again") << "{0}{1}" << QVariantList{"{1}", "x"} << "{1}x";
        // A placeholder without a value stays as written. That covers an index past the list ({5}
        // with one value) and a non-number ({x}).
        QTest::newRow("missing value stays") << "{0} {5} {x}" << QVariantList{false} << "False {5} {x}";
        // A value type the formatter does not convert, here a QPoint, is printed as "Unknown".
        QTest::newRow("unconvertible value")
            << "[{0}]" << QVariantList{QVariant::fromValue(QPoint(1, 2))} << "[Unknown]";
    }
    void formatIndexed()
    {
        QFETCH(QString, pattern);
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);
        QCOMPARE(StrFormatIndexed(pattern, values), expected);
    }

    void numbers()
    {
        // StrToFloatDef0 trims before parsing and falls back to 0 for empty or non-numeric text.
        QCOMPARE(StrToFloatDef0(" 2.5 "), 2.5);
        QCOMPARE(StrToFloatDef0("abc"), 0.0);
        QCOMPARE(StrToFloatDef0(""), 0.0);
        // FloatText rounds to the given number of decimals: 1234.5678 at 3 decimals gives
        // 1234.568.
        QCOMPARE(FloatText(1234.5678, 3), QString("1234.568"));
        QCOMPARE(FloatTextGrouped(1234567.891, 2), QString("1,234,567.89"));
        // SafeDivide(4, 10) is 2.5, so the first argument is the divisor. A divisor of 0.000001
        // gives 0 rather than 10,000,000, so tiny divisors count as zero.
        QCOMPARE(SafeDivide(4, 10), 2.5);
        QCOMPARE(SafeDivide(0.000001, 10), 0.0);
        // The ints are compared first, and the texts only on a tie. For 1 vs 1 the texts decide
        // ("b" after "A" gives 1); for 1 vs 2 the result is -1 whatever the texts.
        QCOMPARE(CompareIntsThenTexts(1, 1, "b", "A"), 1);
        QCOMPARE(CompareIntsThenTexts(1, 2, "b", "A"), -1);
        QCOMPARE(CompareFloats(0.5, 0.5), 0);
        // ToInt and ToInt64 read what toInt and toLongLong read, their quick path included.
        for (const char* text : {"0",
                                 "-0",
                                 "007",
                                 "123456789",
                                 "-123456789",
                                 "1234567890",
                                 "2147483647",
                                 "2147483648",
                                 "-2147483648",
                                 "-2147483649",
                                 "999999999999999999",
                                 "9223372036854775807",
                                 "9223372036854775808",
                                 " 12",
                                 "12 ",
                                 "+5",
                                 "",
                                 "-",
                                 "--1",
                                 "1a",
                                 "1.0",
                                 "\u0661\u0662",
                                 "\uFF11"}) {
            // Qt reads each text first; the helpers must return the same value when Qt reports ok
            // and std::nullopt when it does not. This ties overflow edges, signs, spaces, empty
            // input and non-ASCII characters all to Qt's rules.
            bool ok = false;
            const int value = QString::fromUtf8(text).toInt(&ok);
            QCOMPARE(ToInt(QString::fromUtf8(text)), ok ? std::optional<int>(value) : std::nullopt);
            const qint64 wide = QString::fromUtf8(text).toLongLong(&ok);
            QCOMPARE(ToInt64(QString::fromUtf8(text)), ok ? std::optional<qint64>(wide) : std::nullopt);
        }
    }

    // Units step by 1024, with two decimals from KB up. For example, 1536 / 1024 = 1.50KB, and
    // 2684354560 bytes is 2.50GB. Below 1024 the plain count is shown with a lower-case b.
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(1023) << "1023b";
        QTest::newRow("kilobytes") << qint64(1536) << "1.50KB";
        QTest::newRow("megabytes") << qint64(3) * 1024 * 1024 << "3.00MB";
        // The cast comes first, so the product is computed in 64 bits; 5 * 1024^3 alone would
        // overflow int.
        QTest::newRow("gigabytes") << qint64(5) * 1024 * 1024 * 1024 / 2 << "2.50GB";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(SizeText(bytes), text);
    }

    void hexAndBase64()
    {
        // The explicit length 3 keeps the leading zero byte, which a plain C-string constructor
        // would stop at. The expected text shows upper-case hex, two digits per byte.
        QCOMPARE(HexEncode(QByteArray("\x00\x1f\xab", 3)), QString("001FAB"));
        // HexDecode accepts lower-case and upper-case digits alike.
        QCOMPARE(HexDecode("001fAB"), QByteArray("\x00\x1f\xab", 3));
        // Invalid input does not throw: the test expects a single zero byte for "zz1", not an
        // error or an empty array.
        QCOMPARE(HexDecode("zz1"), QByteArray("\x00", 1));
        // RFC 4648 test vectors.
        QCOMPARE(Base64Encode("f"), QString("Zg=="));
        QCOMPARE(Base64Encode("fo"), QString("Zm8="));
        QCOMPARE(Base64Encode("foobar"), QString("Zm9vYmFy"));
        // 130 = 64 + 64 + 2, so there are two full lines and a two-character rest. Splitting on
        // '\r' alone shows each break is a bare carriage return, since a following line feed would
        // start the next piece and fail the comparison.
        const QString text(130, u'A');
        const QString wrapped = WrapEvery64(text);
        QCOMPARE(wrapped.split(u'\r'), (QStringList{QString(64, u'A'), QString(64, u'A'), "AA"}));
        // é comes out as its two-byte UTF-8 form.
        QCOMPARE(Utf8Encode(QString::fromUtf8("é")), QByteArray("\xC3\xA9"));
    }

    void urlEncode_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("encoded");
        // Letters, digits and the listed punctuation pass through unchanged. Everything else,
        // space and ':' included, becomes %XX with upper-case hex of each UTF-8 byte.
        QTest::newRow("kept characters") << "Az09&+-.=?@_~"
                                         << "Az09&+-.=?@_~";
        QTest::newRow("space") << "build: 12"
                               << "build%3A%2012";
        // '%' is escaped like any other reserved character, so it becomes %25.
        QTest::newRow("percent encoded once") << "100%"
                                              << "100%25";
        QTest::newRow("reserved ascii") << "a/b#c\""
                                        << "a%2Fb%23c%22";
        QTest::newRow("control character") << "a\tb"
                                           << "a%09b";
        QTest::newRow("two-byte utf8") << QString::fromUtf8("é") << "%C3%A9";
        // The QString stores this character as two UTF-16 units. The four expected escapes show
        // the pair is encoded as one character, not unit by unit.
        QTest::newRow("surrogate pair") << QString::fromUtf8("\xF0\x9F\x98\x80") << "%F0%9F%98%80";
    }
    void urlEncode()
    {
        QFETCH(QString, s);
        QFETCH(QString, encoded);
        QCOMPARE(UrlEncode(s), encoded);
    }

    void scramble_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("hex");
        // Worked by hand: 273958 mod 65536 = 0x2E26; 'A' ^ 0x2E = 0x6F, state (0x6F + 0x2E26) * 52 + 22
        // = 620122 mod 65536 = 0x765A; 'B' ^ 0x76 = 0x34, state 0x14EE; 'C' ^ 0x14 = 0x57.
        QTest::newRow("usage key") << QByteArray("ABC") << qint64(273958) << "6F3457";
        // Key 0: state 0 -> 22 -> 22 * 53 = 1166 (0x048E), so the third zero byte becomes 0x04.
        QTest::newRow("zero key") << QByteArray(3, '\0') << qint64(0) << "000004";
        // Empty input gives empty output, whatever the key.
        QTest::newRow("empty") << QByteArray() << qint64(273958) << "";
    }
    void scramble()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, key);
        QFETCH(QString, hex);
        // Both entry points must agree: ScrambleToHex on the bytes read as UTF-8 text gives the
        // same hex as ScrambleBytes followed by HexEncode.
        QCOMPARE(HexEncode(ScrambleBytes(bytes, key)), hex);
        QCOMPARE(ScrambleToHex(QString::fromUtf8(bytes), key), hex);
    }

private:
    // Owned by the test object, so the environment built in initTestCase outlasts every slot.
    std::unique_ptr<TestEnv> m_env;
};

// Builds a main that runs the private slots without a GUI application; the .moc include supplies
// the meta-object code for a Q_OBJECT class defined in a .cpp.
QTEST_GUILESS_MAIN(TestStrings)
#include "tst_strings.moc"
