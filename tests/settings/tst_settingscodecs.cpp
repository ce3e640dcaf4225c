/*
 * Checks the pure helpers behind the settings file: escaping of multi-line values, splitting of
 * "component.property" entries, the text codecs for numbers, check states, dates, column widths
 * and list-view items, and the naming and case repair of settings files. Each data-driven slot
 * pairs a `_data` table with a body that fetches the columns and compares, so QTest runs the body
 * once per row. Only exactFileNameCase touches the disk, in the data folder of the TestEnv built
 * once in initTestCase.
 */
#include "common/textfiles.h"
#include "settings/listviewitems.h"
#include "settings/settingsescape.h"
#include "settings/settingsfilenames.h"
#include "settings/valuecodecs.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestSettingsCodecs : public QObject
{
    Q_OBJECT

private slots:
    // Built once for the whole class; exactFileNameCase needs it for resetDataFolder.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // Each line gets a ">" prefix and lines are joined with CRLF. An empty value stays empty, with
    // no ">". Reading back gives CRLF line ends, so "a\n\nb" returns as "a\r\n\r\nb", not as the
    // input.
    void escape_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("one line") << "abc"
                                  << ">abc"
                                  << "abc";
        QTest::newRow("empty line inside") << "a\n\nb"
                                           << ">a\r\n>\r\n>b"
                                           << "a\r\n\r\nb";
        // A value shaped like a section header is prefixed too, so a reader cannot take it for a
        // "[component.property]" line.
        QTest::newRow("header-like text") << "[x.Checked]"
                                          << ">[x.Checked]"
                                          << "[x.Checked]";
        // Only one leading ">" is removed per line on reading, so a value that starts with ">"
        // survives as ">>quoted".
        QTest::newRow("leading >") << ">quoted"
                                   << ">>quoted"
                                   << ">quoted";
        // The whole value is trimmed, not each line: "  \n a \n\n" trims to "a" and is written as
        // ">a". The "inner indentation kept" row shows inner lines keep their spaces.
        QTest::newRow("outer blanks trimmed") << "  \n a \n\n"
                                              << ">a"
                                              << "a";
        // A lone CR and a lone LF each count as one line break.
        QTest::newRow("cr and lf line ends") << "a\rb\nc"
                                             << ">a\r\n>b\r\n>c"
                                             << "a\r\nb\r\nc";
        QTest::newRow("inner indentation kept") << "a\n  b"
                                                << ">a\r\n>  b"
                                                << "a\r\n  b";
    }
    void escape()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QFETCH(QString, readBack);
        // The round trip is checked in two steps because readBack differs from value wherever line
        // ends are normalised.
        QCOMPARE(EscapeSettingsValue(value), escaped);
        QCOMPARE(UnescapeSettingsValue(escaped), readBack);
    }

    // Text written by hand need not follow the escape form. Lines without ">" are taken as they
    // are.
    void unescapeForeignText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("value");
        QTest::newRow("lines without >") << "plain\r\n>x"
                                         << "plain\r\nx";
        // The whole text is trimmed before ">" is stripped. The first line's space goes, so its
        // ">" is removed. The second line starts with spaces, so its ">" stays.
        QTest::newRow("indented >") << " >a\r\n  >b"
                                    << "a\r\n  >b";
        // One ">" is one empty line, which gives the empty value.
        QTest::newRow("only >") << ">"
                                << "";
    }
    void unescapeForeignText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, value);
        QCOMPARE(UnescapeSettingsValue(stored), value);
    }

    void propertyKinds()
    {
        // Names match case-sensitively: "checked" is Unknown, as is a name with no kind, like
        // "Caption".
        QCOMPARE(PropertyKindOf("Checked"), PropertyKind::Checked);
        QCOMPARE(PropertyKindOf("Columns"), PropertyKind::Columns);
        QCOMPARE(PropertyKindOf("checked"), PropertyKind::Unknown);
        QCOMPARE(PropertyKindOf("Caption"), PropertyKind::Unknown);
        // Lines, Text and Items are stored escaped; Date is not.
        QVERIFY(IsEscapedKind(PropertyKind::Lines) && IsEscapedKind(PropertyKind::Text) &&
                IsEscapedKind(PropertyKind::Items));
        QVERIFY(!IsEscapedKind(PropertyKind::Date));
    }

    // An entry is valid only if it splits at "." into exactly two parts. "." gives two empty parts
    // and still passes; blank text and a second dot fail.
    void splitEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("property");
        QTest::newRow("plain") << "cbX.Checked" << true << "cbX"
                               << "Checked";
        QTest::newRow("blank") << "   " << false << ""
                               << "";
        QTest::newRow("no dot") << "cbX" << false << ""
                                << "";
        QTest::newRow("two dots") << "a.b.Checked" << false << ""
                                  << "";
        QTest::newRow("empty parts are still two") << "." << true << ""
                                                   << "";
    }
    void splitEntry()
    {
        QFETCH(QString, entry);
        QFETCH(bool, valid);
        QString component;
        QString property;
        QCOMPARE(SplitPropertyEntry(entry, component, property), valid);
        // Outputs are checked only on success, since the rows give nothing to expect after a
        // failure.
        if (valid) {
            QTEST(component, "component");
            QTEST(property, "property");
        }
    }

    // One text goes through all four decoders. An item index of -1 and 0 for the others mark text
    // that cannot be parsed.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("itemIndex");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("checked");
        QTest::newRow("empty") << "" << -1 << qint64(0) << 0.0 << false;
        QTest::newRow("one") << "1" << 1 << qint64(1) << 1.0 << true;
        QTest::newRow("zero") << "0" << 0 << qint64(0) << 0.0 << false;
        QTest::newRow("negative") << "-7" << -7 << qint64(-7) << -7.0 << false;
        QTest::newRow("fraction") << "2.50000" << -1 << qint64(0) << 2.5 << false;
        // Only "." is a decimal point, so "2,5" fails every decoder.
        QTest::newRow("comma decimal") << "2,5" << -1 << qint64(0) << 0.0 << false;
        QTest::newRow("words") << "abc" << -1 << qint64(0) << 0.0 << false;
        // 5000000000 does not fit an int, so the item index falls back to -1 while the 64-bit
        // integer decoder accepts it.
        QTest::newRow("beyond int") << "5000000000" << -1 << qint64(5000000000) << 5e9 << false;
        QTest::newRow("not finite") << "inf" << -1 << qint64(0) << 0.0 << false;
        // Only a text that decodes to 1 counts as checked; "-7" and "true" are both false.
        QTest::newRow("true is not checked") << "true" << -1 << qint64(0) << 0.0 << false;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(int, itemIndex);
        QFETCH(qint64, integer);
        QFETCH(double, value);
        QFETCH(bool, checked);
        QCOMPARE(DecodeItemIndex(text), itemIndex);
        QCOMPARE(DecodeInteger(text), integer);
        QCOMPARE(DecodeFloatValue(text), value);
        QCOMPARE(DecodeChecked(text), checked);
    }

    void encodings()
    {
        QCOMPARE(EncodeChecked(true), QString("1"));
        QCOMPARE(EncodeChecked(false), QString("0"));
        QCOMPARE(EncodeItemIndex(-1), QString("-1"));
        // Single precision, five decimals, "." whatever the locale.
        QCOMPARE(EncodeFloatValue(1.1), QString("1.10000"));
        QCOMPARE(EncodeFloatValue(-0.125), QString("-0.12500"));
        // 16777217 is one past the range of whole numbers a float holds exactly, so it is written
        // as 16777216.
        QCOMPARE(EncodeFloatValue(16777217.0), QString("16777216.00000"));
    }

    // Dates are written with milliseconds and read back exactly. Text that cannot be parsed, empty
    // text included, gives midnight at the start of the day of `now`.
    void dates()
    {
        const QDateTime now(QDate(2024, 3, 5), QTime(14, 30, 1));
        const QDateTime stored(QDate(2023, 12, 31), QTime(23, 59, 58, 123));
        QCOMPARE(EncodeDate(stored), QString("2023-12-31 23:59:58.123"));
        QCOMPARE(DecodeDate(EncodeDate(stored), now), stored);
        QCOMPARE(DecodeDate("yesterday", now), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        QCOMPARE(DecodeDate("", now), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    }

    void columns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("empty") << "" << QList<int>{};
        QTest::newRow("three") << "120,80,200" << QList<int>{120, 80, 200};
        // Widths that do not parse as positive numbers become 0 instead of being dropped, so later
        // widths keep their positions. "x", "", "0" and "-5" all give 0, and " 40 " with spaces
        // gives 40.
        QTest::newRow("garbage kept as skip") << "120,x,,0,-5, 40 " << QList<int>{120, 0, 0, 0, 0, 40};
    }
    void columns()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, widths);
        QCOMPARE(DecodeColumns(text), widths);
    }
    // Widths are joined with commas and no spaces.
    void columnsEncode() { QCOMPARE(EncodeColumns({120, 80, 200}), QString("120,80,200")); }

    void listViewItems()
    {
        const QList<ListViewItemData> items{
            {"first", true, false, {"a", "b"}}, {"second", false, false, {}}, {"", false, false, {"", "only sub"}}};
        const QString text = EncodeListViewItems(items);
        // Each item takes one line: "<checked>", then the state, then "<caption>", then the
        // caption, then each sub-item after "<FF>".
        QCOMPARE(SplitTextLines(text).value(0), QString("<checked>1<caption>first<FF>a<FF>b"));
        QCOMPARE(DecodeListViewItems(text), items);
        // Escaped and unescaped as one value, as in the file.
        QCOMPARE(DecodeListViewItems(UnescapeSettingsValue(EscapeSettingsValue(text))), items);
    }

    // In the older line form, the caption, checked and selected parts are separated by "#", with
    // sub-items after "<FF>". A line with only a caption is unchecked and unselected.
    void listViewItemsOlderForm_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("subItems");
        QTest::newRow("old form") << "cap#1#1<FF>s1"
                                  << "cap" << true << true << QStringList{"s1"};
        QTest::newRow("old form caption only") << "cap"
                                               << "cap" << false << false << QStringList{};
        QTest::newRow("unchecked new form") << "<checked>0<caption>x"
                                            << "x" << false << false << QStringList{};
        // In the newer form, "#" is part of the caption, so it splits fields only in the older
        // form.
        QTest::newRow("caption with hash") << "<checked>1<caption>a#b"
                                           << "a#b" << true << false << QStringList{};
    }
    void listViewItemsOlderForm()
    {
        QFETCH(QString, line);
        const QList<ListViewItemData> items = DecodeListViewItems(line);
        QCOMPARE(items.size(), 1);
        QTEST(items.at(0).caption, "caption");
        QTEST(items.at(0).checked, "checked");
        QTEST(items.at(0).selected, "selected");
        QTEST(items.at(0).subItems, "subItems");
    }

    // Line breaks in a caption or sub-item become one space each on encoding, and CRLF counts as
    // one break, so "x\r\ny" becomes "x y" and the item stays on one line.
    void listViewLineBreaksStayInOneItem()
    {
        const QString text = EncodeListViewItems({{"two\nlines", false, false, {"x\r\ny"}}});
        const QList<ListViewItemData> items = DecodeListViewItems(text);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0).caption, QString("two lines"));
        QCOMPARE(items.at(0).subItems, QStringList{"x y"});
    }

    // A trailing ".exe" in any case is replaced, and otherwise the suffix is appended. ".exe"
    // inside the name is kept. Only the old positions name lowercases the base.
    void fileNames_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("positions");
        QTest::newRow("linux") << "tasks"
                               << "tasks.ini"
                               << "tasks.Session.ini"
                               << "tasks.positions.ini";
        QTest::newRow("windows") << "Rizoz.exe"
                                 << "Rizoz.ini"
                                 << "Rizoz.Session.ini"
                                 << "rizoz.positions.ini";
        QTest::newRow("upper EXE") << "Tasks.EXE"
                                   << "Tasks.ini"
                                   << "Tasks.Session.ini"
                                   << "tasks.positions.ini";
        QTest::newRow("exe inside name") << "my.exe.tool"
                                         << "my.exe.tool.ini"
                                         << "my.exe.tool.Session.ini"
                                         << "my.exe.tool.positions.ini";
    }
    void fileNames()
    {
        QFETCH(QString, exe);
        QTEST(SettingsFileName(exe), "settings");
        QTEST(SessionFileName(exe), "session");
        QTEST(OldPositionsFileName(exe), "positions");
    }

    // A file whose name differs only in case is renamed to the exact name. The result is true when
    // the exact name exists afterwards and false when no variant exists at all.
    void exactFileNameCase()
    {
        const QString folder = m_env->resetDataFolder();
        QDir().mkpath(folder);
        // QVERIFY inside the lambda returns from the lambda alone, so a failed open is recorded
        // but the test goes on.
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(folder + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write("TASKS.ini", "old");
        // A file that shares the name plus ".temp" belongs to the user and must keep its bytes.
        write("TASKS.ini.temp", "the user's own"); // never taken for a temporary file
        QVERIFY(EnsureExactFileNameCase(folder + "tasks.ini"));
        QVERIFY(QFile::exists(folder + "tasks.ini"));
        QVERIFY(!QFile::exists(folder + "TASKS.ini"));
        QCOMPARE(ReadBytes(folder + "TASKS.ini.temp"), QByteArray("the user's own"));

        // An exact name present is left alone, even beside a case variant.
        write("Tasks.INI", "other");
        QVERIFY(EnsureExactFileNameCase(folder + "tasks.ini"));
        QVERIFY(QFile::exists(folder + "Tasks.INI"));

        QVERIFY(!EnsureExactFileNameCase(folder + "absent.ini"));
    }

private:
    // Holds the environment that gives exactFileNameCase its data folder.
    std::unique_ptr<TestEnv> m_env;
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSettingsCodecs)
#include "tst_settingscodecs.moc"
