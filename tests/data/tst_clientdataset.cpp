/*
 * Qt Test cases for TClientDataSetK and its helper functions. Together they turn tab-separated
 * text with a typed header line into an in-memory table of fields and records, and write it back
 * out. Field specs are read as name:type:size:REQ, and field names are made unique. Cell texts
 * become XML row texts and QVariants, and dates go through a CdsDateReader that picks a mode from
 * the first text it reads. Loading also works from HTML cells, a bare stream, files with row
 * limits and any CdsSource. Warnings land in ScriptedDialogs, which init clears before each case,
 * and failures throw AppError with the exact messages checked here.
 */
#include "common/apperror.h"
#include "common/cmdline.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "data/clientdataset.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(CdsFieldType)

namespace {
// A fixed source for LoadFromDataset.
class RowsSource : public CdsSource
{
public:
    // A CdsSource over fixed lists. pos is the cursor, first rewinds it, and eof turns true once
    // pos passes the last row.
    CdsFieldDefs defs;
    QList<QVariantList> rows;
    qsizetype pos = 0;
    int fieldCount() const override { return int(defs.size()); }
    CdsFieldDef fieldDef(int field) const override { return defs.at(field); }
    void first() override { pos = 0; }
    bool eof() const override { return pos >= rows.size(); }
    void next() override { ++pos; }
    // QList::value gives an invalid QVariant when a row holds fewer values than there are fields,
    // so short rows read as null cells.
    QVariant value(int field) const override { return rows.at(pos).value(field); }
};

QStringList tsv(const char* text)
{
    // Splits on LF alone, so a trailing newline yields a final empty line, which the loaders are
    // expected to skip as blank.
    return QString::fromUtf8(text).split('\n');
}
} // namespace

class TestClientDataSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        // Fixes the default locale, so locale-dependent cases such as the date reader's locale
        // format do not vary with the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Clears the recorded dialogs before each case, so shown, texts and lastText only see that
    // case's warnings.
    void init() { m_dialogs.clear(); }

    void schemaSpecs_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<CdsFieldType>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("required");
        // Parts are trimmed, and type names match regardless of case except System names. A name
        // with no type is expected to give a wide string of size 200.
        QTest::newRow("name alone") << "title" << CdsFieldType::WideString << 200 << false;
        QTest::newRow("string MAX") << "t:string:MAX" << CdsFieldType::WideString << 20000 << false;
        QTest::newRow("memo MAX is 8-bit") << "t:memo:MAX" << CdsFieldType::String << 20000 << false;
        // A size too large for a string falls back to 2000, while 536870911 on nvarchar makes a
        // wide memo instead.
        QTest::newRow("huge size") << "t:nvarchar:2147483647" << CdsFieldType::WideString << 2000 << false;
        QTest::newRow("empty size") << "t:varchar: " << CdsFieldType::String << 2000 << false;
        // REQ in the size position marks the field required and leaves the default size of 2000.
        QTest::newRow("REQ as size") << "t:string:REQ" << CdsFieldType::WideString << 2000 << true;
        QTest::newRow("REQ after size") << " t : string : 40 :REQ" << CdsFieldType::WideString << 40 << true;
        QTest::newRow("memo size") << "t:nvarchar:536870911" << CdsFieldType::WideMemo << 536870911 << false;
        // The written size of 7 gives way to 100 for uniqueidentifier.
        QTest::newRow("uniqueidentifier") << "g:uniqueidentifier:7" << CdsFieldType::String << 100 << false;
        QTest::newRow("money is decimal") << "m:money" << CdsFieldType::BCD << 0 << false;
        QTest::newRow("char is wide") << "c:CHAR:3" << CdsFieldType::WideString << 3 << false;
        // Numeric and other fixed types keep size 0 whatever size is written.
        QTest::newRow("int ignores size") << "n:int:20" << CdsFieldType::Integer << 0 << false;
        QTest::newRow("System names exact") << "n:System.Int64" << CdsFieldType::LargeInt << 0 << false;
        QTest::newRow("geography") << "g:sys.geography" << CdsFieldType::WideString << 200 << false;
        QTest::newRow("word") << "w:word" << CdsFieldType::Word << 0 << false;
        QTest::newRow("bit") << "b:BIT" << CdsFieldType::Boolean << 0 << false;
        QTest::newRow("timestamp is blob") << "b:timestamp" << CdsFieldType::Blob << 0 << false;
    }
    void schemaSpecs()
    {
        QFETCH(QString, spec);
        QFETCH(CdsFieldType, type);
        QFETCH(int, size);
        QFETCH(bool, required);
        const CdsFieldDef field = ParseFieldSpec(spec);
        QCOMPARE(field.type, type);
        QCOMPARE(field.size, size);
        QCOMPARE(field.required, required);
    }

    void schemaErrors_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << "x:varcharr"
                                 << "Unknown field type \"varcharr\" in function StringToDataType";
        // Only the exact case of a System name is known.
        QTest::newRow("System in lower case") << "x:system.int32"
                                              << "Unknown field type \"system.int32\" in function StringToDataType";
        QTest::newRow("text MAX") << "x:text:MAX"
                                  << "unknown fieldtype for nvarchar(MAX)";
        QTest::newRow("size not a number") << "x:string:wide"
                                           << "Field size \"wide\" is not a number in the field \"x:string:wide\"";
    }
    void schemaErrors()
    {
        QFETCH(QString, spec);
        QFETCH(QString, message);
        try {
            ParseFieldSpec(spec);
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    void schemaLine()
    {
        // The empty field between the two tabs is skipped and " A " is trimmed. Names clash
        // regardless of case, so A becomes A_1, and the second a becomes a_1_1 because a_1 is
        // already taken.
        const CdsFieldDefs fields = ParseSchemaLine("a:integer\t\t A :string\ta\tp:decimal:10:2\tq:decimal:x:2");
        QCOMPARE(fields.size(), 5);
        QCOMPARE(fields[0].name, QString("a"));
        QCOMPARE(fields[1].name, QString("A_1"));
        QCOMPARE(fields[2].name, QString("a_1_1"));
        QCOMPARE(fields[3].precision, 10);
        QCOMPARE(fields[3].scale, 2);
        // A precision that is not a number falls back to 19 with a scale of 4.
        QCOMPARE(fields[4].precision, 19);
        QCOMPARE(fields[4].scale, 4);
        // Names already made from a name stay taken; a made name written later is taken too.
        const CdsFieldDefs repeated = ParseSchemaLine("x\tx_1\tX\tx\tx_1_1_1\tx");
        QStringList names;
        for (const CdsFieldDef& f : repeated) {
            names << f.name;
        }
        // Trace: x and x_1 stand as written. X clashes with x and x_1, so it becomes X_1_1. The
        // next x passes x, x_1 and X_1_1 and becomes x_1_1_1. The written x_1_1_1 is then taken
        // and becomes x_1_1_1_1, and the last x goes one step further.
        QCOMPARE(names, (QStringList{"x", "x_1", "X_1_1", "x_1_1_1", "x_1_1_1_1", "x_1_1_1_1_1"}));
        // A line of hundreds of one name is quick; one with more fields than any table is refused.
        QCOMPARE(ParseSchemaLine(QStringList(500, "t").join(u'\t')).last().name, "t" + QString("_1").repeated(499));
        QVERIFY_THROWS_EXCEPTION(AppError, ParseSchemaLine(QStringList(kMaxSchemaFields + 1, "t").join(u'\t')));
        QVERIFY_THROWS_EXCEPTION(AppError, DataTypeToString(CdsFieldType::Blob));
        QVERIFY_THROWS_EXCEPTION(AppError, DataTypeToXMLString(CdsFieldType::AutoInc, 0));
        // A header may name any width an int holds: its width in bytes does not overflow.
        QCOMPARE(
            DataTypeToXMLString(CdsFieldType::String, ParseSchemaLine("a:String:1621555395").first().size).attributes,
            QString(" WIDTH=\"3243110790\""));
    }

    void rowValueTexts_data()
    {
        QTest::addColumn<CdsFieldType>("type");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        // The comma becomes a dot in the row text, while blanks and sign stay; the value is the
        // parsed number.
        QTest::newRow("float comma") << CdsFieldType::Float << "0,125"
                                     << "0.125" << QVariant(0.125);
        QTest::newRow("float blanks, plus, exponent") << CdsFieldType::Float << " +1,5e2 "
                                                      << " +1.5e2 " << QVariant(150.0);
        QTest::newRow("float negative") << CdsFieldType::Float << "-0.5"
                                        << "-0.5" << QVariant(-0.5);
        QTest::newRow("currency") << CdsFieldType::Currency << "12.5"
                                  << "12.5" << QVariant(12.5);
        // Boolean cells turn 1 into TRUE and False into FALSE. Any other text gives an empty row
        // text and a null value, without an error.
        QTest::newRow("bool 1") << CdsFieldType::Boolean << "1"
                                << "TRUE" << QVariant(true);
        QTest::newRow("bool False") << CdsFieldType::Boolean << "False"
                                    << "FALSE" << QVariant(false);
        QTest::newRow("bool other") << CdsFieldType::Boolean << "yes"
                                    << "" << QVariant();
        // An empty cell is null, not 0.
        QTest::newRow("empty int") << CdsFieldType::Integer << ""
                                   << "" << QVariant();
        QTest::newRow("int") << CdsFieldType::Integer << "-42"
                             << "-42" << QVariant(qint64(-42));
        // The row text packs date and time as yyyymmddThh:mm:ss followed by three millisecond
        // digits, for example 20130405T10:15:02000.
        QTest::newRow("datetime") << CdsFieldType::DateTime << "2013-04-05 10:15:02"
                                  << "20130405T10:15:02000"
                                  << QVariant(QDateTime(QDate(2013, 4, 5), QTime(10, 15, 2), Qt::UTC));
        // The & and " characters are escaped, an existing &lt; or &gt; passes through unchanged,
        // and é and the CR LF become numeric references. The value holds the decoded text with
        // real < and >.
        QTest::newRow("string escapes") << CdsFieldType::WideString << "a&b \"q\" &lt;x&gt; é\r\n"
                                        << "a&amp;b &quot;q&quot; &lt;x&gt; &#233;&#013;&#010;"
                                        << QVariant(u"a&b \"q\" <x> é\r\n"_qs);
    }
    void rowValueTexts()
    {
        QFETCH(CdsFieldType, type);
        QFETCH(QString, cell);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        // A fresh reader for each row, so the date mode comes from this cell alone.
        CdsDateReader dates;
        QCOMPARE(CdsRowValueText(type, cell, dates), text);
        QString error;
        // The error text must stay empty for every row, including those that yield null.
        const QVariant got = CdsCellValue(type, cell, dates, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(got.isValid(), value.isValid());
        if (value.isValid()) {
            QCOMPARE(got, value);
        }
    }

    void dateModes_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDateTime>("last");
        // Format 0 lets the reader pick a mode from the first text; the mode column is the mode it
        // should settle on.
        QTest::newRow("iso") << 0 << QStringList{"2013-04-05 10:15:02"} << 4
                             << QDateTime(QDate(2013, 4, 5), QTime(10, 15, 2), Qt::UTC);
        // Read day first, 05/04/2013 is 5 April.
        QTest::newRow("day first") << 0 << QStringList{"05/04/2013"} << 2
                                   << QDateTime(QDate(2013, 4, 5), QTime(0, 0), Qt::UTC);
        // The first text fixes mode 4, and the second text, which has a fraction of a second, is
        // still read in that mode.
        QTest::newRow("first text decides") << 0 << QStringList{"2013-04-05", "2014-12-31 23:59:59.5"} << 4
                                            << QDateTime(QDate(2014, 12, 31), QTime(23, 59, 59, 500), Qt::UTC);
        QTest::newRow("month first with time")
            << 0 << QStringList{"04/05/2013 10:15:02"} << 3 << QDateTime(QDate(2013, 4, 5), QTime(10, 15, 2), Qt::UTC);
        QTest::newRow("am pm") << 0 << QStringList{" 4/5/2013 1:15:02 PM"} << 1
                               << QDateTime(QDate(2013, 4, 5), QTime(13, 15, 2), Qt::UTC);
        QTest::newRow("format 1") << 1 << QStringList{"4/5/13 10:15"} << 0
                                  << QDateTime(QDate(2013, 4, 5), QTime(10, 15), Qt::UTC);
        // Format 2 reads day first and maps the two-digit year 77 to 1977, giving 4 May.
        QTest::newRow("format 2 old year")
            << 2 << QStringList{"4/5/77"} << 0 << QDateTime(QDate(1977, 5, 4), QTime(0, 0), Qt::UTC);
        QTest::newRow("format 10") << 10 << QStringList{"2013-04-05T10:15:02.250"} << 0
                                   << QDateTime(QDate(2013, 4, 5), QTime(10, 15, 2, 250), Qt::UTC);
        // Format -1 reads through the default locale set in initTestCase.
        QTest::newRow("locale with month name")
            << -1 << QStringList{"Apr 5, 13"} << 0 << QDateTime(QDate(2013, 4, 5), QTime(0, 0), Qt::UTC);
    }
    void dateModes()
    {
        QFETCH(int, format);
        QFETCH(QStringList, texts);
        QFETCH(int, mode);
        QFETCH(QDateTime, last);
        // One reader for all the texts, so the mode chosen by the first text carries over to the
        // rest.
        CdsDateReader reader(format);
        QDateTime got;
        for (const QString& text : texts) {
            got = reader.read(text);
            QVERIFY2(got.isValid(), qPrintable(text + ": " + reader.error()));
        }
        QCOMPARE(reader.mode(), mode);
        QCOMPARE(got, last);
    }

    void dateErrors()
    {
        CdsDateReader slashed(1);
        // Format 1 needs slashes. Each failed read sets its own error text, replacing the previous
        // one.
        QVERIFY(!slashed.read("2013-04-05").isValid());
        QCOMPARE(slashed.error(), QString("k-Date format should contain a forward slash"));
        QVERIFY(!slashed.read("4/5").isValid());
        QCOMPARE(slashed.error(), QString("k-Date does not have 3 parts"));
        CdsDateReader other(7);
        QVERIFY(!other.read("4/5/2013").isValid());
        QCOMPARE(other.error(), QString("could not convert date: 4/5/2013"));
    }

    void loadTsv()
    {
        TClientDataSetK cds("people");
        cds.LoadFromSl_Tsv_ViaXml(tsv("// a comment\n\nid:integer\tname\tborn:datetime\tscore:float\n"
                                      "1\tAnn\t2013-04-05 10:15:02\t0,5\n\n"
                                      "2\tBob\t\t1.25\n"
                                      "3\tshort\n"
                                      "4\talso short\n"
                                      "5\tEve\t2020-01-02\t3\textra"));
        QVERIFY(cds.fInitialized);
        QCOMPARE(cds.SchemaFieldsCount, 4);
        // Both short lines are dropped, while Eve's line with an extra field is kept, so three
        // records remain and Eve is the third.
        QCOMPARE(cds.recordCount(), 3);
        QCOMPARE(cds.value(0, 1), QVariant("Ann"));
        QCOMPARE(cds.value(0, 3).toDouble(), 0.5);
        // Bob's empty born cell is null.
        QVERIFY(!cds.value(1, 2).isValid());
        QCOMPARE(cds.value(2, 0).toInt(), 5);
        // One warning for both short lines, one for the line with an extra field.
        QCOMPARE(m_dialogs.shown().size(), 2);
        QVERIFY(
            m_dialogs.texts().at(0).startsWith("Fields in header <> fields in data line\r\nschema line: id:integer"));
        QVERIFY(m_dialogs.texts().at(0).contains("sample data line: 3\tshort\r\n"));
        QVERIFY(m_dialogs.texts().at(1).contains("line 9 has 5 fields, the header 4"));
    }

    void loadErrors_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        // A list of only a comment and blank lines has no schema line, and the message names the
        // dataset.
        QTest::newRow("no schema") << QStringList{"// only", "", ""} << "no schema line for t";
        QTest::newRow("bad number") << tsv("a\tn:integer\nx\t1\ny\tten")
                                    << "line 3, field \"n\" (Integer): \"ten\" is not a whole number";
        QTest::newRow("small int range") << tsv("n:smallint\n40000")
                                         << "line 2, field \"n\" (SmallInt): \"40000\" is out of range for SmallInt";
        QTest::newRow("bad date") << tsv("d:date\n2013-02-30")
                                  << "line 2, field \"d\" (Date): \"2013-02-30\" is not a date (no such day)";
        QTest::newRow("bad float") << tsv("f:float\n1.2.3") << "line 2, field \"f\" (Float): \"1.2.3\" is not a number";
        QTest::newRow("float with two signs")
            << tsv("f:float\n+-1") << "line 2, field \"f\" (Float): \"+-1\" is not a number";
        QTest::newRow("unknown type") << tsv("f:flot\n1") << "Unknown field type \"flot\" in function StringToDataType";
        QTest::newRow("auto inc") << tsv("f:autoinc\n1") << "unknown field type in DataTypeToXMLString";
    }
    void loadErrors()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        TClientDataSetK cds("t");
        try {
            cds.LoadFromSl_Tsv_ViaXml(lines);
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), message);
        }
        // A failed load leaves the dataset uninitialised and without records.
        QVERIFY(!cds.fInitialized);
        QCOMPARE(cds.recordCount(), 0);
        // A null list is refused as well.
        QVERIFY_THROWS_EXCEPTION(AppError, cds.LoadFromSl_Tsv_ViaXml(nullptr));
    }

    void commentsAndBlankLinesBeforeTheSchema_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The schema may follow any mix of comment and blank lines, and the final newline leaves
        // an empty last line that must not become a record.
        QTest::newRow("comment, blank") << QByteArray("// made by hand\n\nid\tname\n1\tAnn\n");
        QTest::newRow("blank, comment") << QByteArray("\n// made by hand\nid\tname\n1\tAnn\n");
        QTest::newRow("comments between blanks") << QByteArray("\n// a\n\n// b\n\nid\tname\n1\tAnn\n");
    }

    void commentsAndBlankLinesBeforeTheSchema()
    {
        QFETCH(QByteArray, text);
        TClientDataSetK cds;
        cds.LoadFromSl_Tsv_ViaXml(tsv(text.constData()));
        QCOMPARE(cds.fieldCount(), 2);
        QCOMPARE(cds.fields().at(0).name, QString("id"));
        QCOMPARE(cds.recordCount(), 1);
        QCOMPARE(cds.value(0, 1), QVariant("Ann"));
    }

    void htmlAndSchemaForms()
    {
        TClientDataSetK cds;
        // The first cell row is the schema, and entities in data cells are decoded.
        cds.LoadFromSl_HtmlTd({"a<td>b:integer", "x &lt;y&gt;<td>7"});
        QCOMPARE(cds.value(0, 0), QVariant("x <y>"));
        QCOMPARE(cds.value(0, 1).toInt(), 7);
        // Loading a comma-separated schema replaces the fields and drops the records loaded
        // before.
        cds.LoadSchema_TD("p:integer,q:string:5");
        QCOMPARE(cds.fieldCount(), 2);
        QCOMPARE(cds.recordCount(), 0);
        // Type names are written back normalised, so integer returns as Integer, while string:5
        // keeps its size.
        QCOMPARE(cds.GenerateLineFromSchema_Html(), QString("p:Integer<td>q:string:5"));
    }

    void streamForm()
    {
        TClientDataSetK cds;
        // Without a schema line, the fields get generated names and string:255. The " , " line and
        // the empty line do not become records.
        cds.LoadFromSl_Tsv_Stream_ViaXml({"1\t2", " , ", "", "3\t4"}, false);
        QCOMPARE(cds.GenerateLineFromSchema_Tsv(), QString("field1:string:255\tfield2:string:255"));
        QCOMPARE(cds.recordCount(), 2);
        try {
            // With true, the first line is the schema, so its 3 fields against 2 data fields
            // throw.
            cds.LoadFromSl_Tsv_Stream_ViaXml({"a\tb\tc", "1\t2"}, true);
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.message(),
                     QString("Fields in schema line <> # of fields: Details: schema: 3 <> data: 2\r\na\tb\tc"));
        }
    }

    void exportRoundTrip()
    {
        TClientDataSetK cds;
        // This dataset only lends its field definitions to the source below.
        cds.LoadFromSl_Tsv_ViaXml(tsv("d:string:30\tn:integer\tf:float\tt:datetime\tok:boolean\n"
                                      "tab<tab>here\t1\t0,125\t2013-04-05 10:15:02\t1"));
        TClientDataSetK multi;
        RowsSource src;
        src.defs = cds.fields();
        // The text holds a real tab and CR LF, which the export must write as <tab> and <ln> so
        // the record stays on one TSV line.
        src.rows = {{u"a\tb\r\nc"_qs, 2, 1.5, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 6), Qt::UTC), false}};
        multi.LoadFromDataset(src, false);
        const QString path = QDir(m_env->root()).filePath("out.tsv");
        multi.ExportToTsv(path);
        const QByteArray bytes = ReadBytes(path);
        // The export begins with these three bytes, and the text after them is compared as UTF-8.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Type names come out normalised, the float with a dot, the date time with milliseconds,
        // and the boolean as False.
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), QString("d:string:30\tn:Integer\tf:Float\tt:DateTime\tok:boolean\r\n"
                                                          "a<tab>b<ln>c\t2\t1.5\t2020-01-02 03:04:05.006\tFalse\r\n"));
        // The header loads back as the same fields.
        TClientDataSetK back;
        back.ImportFromTsvFile_ViaXml(path);
        QCOMPARE(back.GenerateLineFromSchema_Tsv(), multi.GenerateLineFromSchema_Tsv());
        // Milliseconds survive the round trip through the file.
        QCOMPARE(back.value(0, 3).toDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 6), Qt::UTC));
    }

    void loadFromDataset()
    {
        RowsSource src;
        // The field named must is the required one.
        src.defs = {{"name", CdsFieldType::WideString, 50},
                    {"temp_x", CdsFieldType::Integer},
                    {"must", CdsFieldType::Integer, 0, true}};
        src.rows = {{"c", 9, 1}, {"a", 8, 2}, {"no value", 7, QVariant()}, {"b", 6, 3}};
        TClientDataSetK cds;
        // Passing true adds an autorowid field, so 3 source fields become 4.
        cds.LoadFromDataset(src, true);
        QCOMPARE(cds.fieldCount(), 4);
        // The row with a null required field is dropped with a warning, so 4 source rows give 3
        // records.
        QCOMPARE(cds.recordCount(), 3);
        const int id = cds.fieldIndex("autorowid");
        QCOMPARE(cds.value(0, id).toInt(), 1);
        // autorowid counts source rows, so b, the fourth source row, gets 4 although it is the
        // third record.
        QCOMPARE(cds.value(2, id).toInt(), 4);
        QCOMPARE(cds.value(2, 0), QVariant("b"));
        QVERIFY(!cds.value(0, 1).isValid()); // "temp_" fields are not copied
        QCOMPARE(m_dialogs.lastText(), QString("Field 'must' must have a value"));
    }

    void fileImportOptions()
    {
        const QString path = QDir(m_env->root()).filePath("big.tsv");
        QStringList lines{"id:integer\tname"};
        for (int i = 1; i <= 5000; ++i) {
            lines << QString("%1\tn%1").arg(i);
        }
        SaveLines(lines, path);
        TClientDataSetK cds;
        cds.ImportFromTsvFile_ViaXml(path, false, false, 10, false, "", 0);
        // The limit of 10 counts the header line, leaving 9 records.
        QCOMPARE(cds.recordCount(), 9);
        QCOMPARE(m_dialogs.lastText(), QString("Loading 10 first rows"));
        // The schema text passed in replaces the file's header, and the first record is still the
        // row with id 1.
        cds.ImportFromTsvFile_ViaXml(path, true, false, 3, false, "a:integer,b", 0);
        QCOMPARE(cds.GenerateLineFromSchema_Tsv(), QString("a:Integer\tb:string:200"));
        QCOMPARE(cds.value(0, 0).toInt(), 1);
        // This call loads the fields only, with no records.
        cds.ImportFromTsvFile_ViaXml(path, false, true, -1, false, "", 0);
        QCOMPARE(cds.fieldCount(), 2);
        QCOMPARE(cds.recordCount(), 0);
        // auto gives generated field names in place of the header.
        cds.ImportFromTsvFile_ViaXml(path, true, false, 2, false, "auto", 0);
        QCOMPARE(cds.GenerateLineFromSchema_Tsv(), QString("field1:string:255\tfield2:string:255"));

        // UTF-8 without a byte order mark reads the same with and without a row limit.
        const QString utf8 = QDir(m_env->root()).filePath("names.tsv");
        WriteBytesToNewFile(utf8, QString("name\nJosé\nZoë\nÅsa\n").toUtf8());
        cds.ImportFromTsvFile_ViaXml(utf8, false, false, 3, false, "", 0);
        QCOMPARE(cds.value(0, 0).toString(), QString("José"));
        cds.ImportFromTsvFile_ViaXml(utf8);
        QCOMPARE(cds.value(1, 0).toString(), QString("Zoë"));

        // The data line's third field is cut off and reported.
        cds.LoadFromSl_Tsv_ViaXml(QStringList{"a\tb", "1\t2\t3"});
        QVERIFY2(m_dialogs.lastText().contains("line 2 has 3 fields, the header 2; only its first 2 fields are loaded"),
                 qPrintable(m_dialogs.lastText()));

        const QString binary = QDir(m_env->root()).filePath("prog.exe");
        WriteBytesToNewFile(binary, QByteArray("MZ\x90\0\x03\0\0\0", 8));
        // The bytes written above must be refused by both the whole-file import and the
        // row-limited import.
        QVERIFY_THROWS_EXCEPTION(AppError, cds.ImportFromTsvFile_ViaXml(binary));
        QVERIFY_THROWS_EXCEPTION(AppError, cds.ImportFromTsvFile_ViaXml(binary, false, false, 5, false, "", 0));
    }

    void debugPacket()
    {
        // The debug parameter makes the load write its XML packet to _output.xml. Clearing it
        // right after keeps later loads from writing the packet.
        SetCommandLineParameters({"debug"});
        TClientDataSetK cds;
        cds.LoadFromSl_Tsv_ViaXml(tsv("a:string:4\tb:bcd\nx\"é\t1,5"));
        SetCommandLineParameters({});
        // Latin-1 is enough here, because é is written as the numeric reference &#233;.
        const QString packet = QString::fromLatin1(ReadBytes(ResolveDataPath("_output.xml")));
        // string:4 becomes string.uni of width 8, two bytes per character, and bcd becomes fixed
        // with 4 decimals and width 32; the 1,5 comma turns into a dot.
        QCOMPARE(packet, QString("<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n<DATAPACKET Version=\"2.0\">\r\n"
                                 "  <METADATA>\r\n    <FIELDS>\r\n"
                                 "<FIELD attrname=\"a\" fieldtype=\"string.uni\"  WIDTH=\"8\"/>\r\n"
                                 "<FIELD attrname=\"b\" fieldtype=\"fixed\"  DECIMALS=\"4\" WIDTH=\"32\"/>\r\n"
                                 "    </FIELDS>\r\n  </METADATA>\r\n<ROWDATA>\r\n"
                                 "<ROW a=\"x&quot;&#233;\" b=\"1.5\" />\r\n  </ROWDATA>\r\n</DATAPACKET>"));
    }

    void matchColumns_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("result");
        // A short line gets empty columns added, and a long one is cut after its last kept column,
        // with no trailing tab.
        QTest::newRow("short") << "a" << 3 << "a\t\t";
        QTest::newRow("long") << "a\tb\tc\td" << 2 << "a\tb";
        QTest::newRow("fits") << "a\tb" << 2 << "a\tb";
        // Cutting \tb\tc to one column leaves only the empty first column.
        QTest::newRow("leading tab cut to one") << "\tb\tc" << 1 << "";
    }
    void matchColumns()
    {
        QFETCH(QString, line);
        QFETCH(int, columns);
        QFETCH(QString, result);
        QStringList sl{line};
        TClientDataSetK::MatchColumns(sl, columns);
        QCOMPARE(sl.first(), result);
    }

    void fixedWidth()
    {
        QStringList sl{"", "id  name    city", "1   Ann     Oslo", "22  Bob"};
        // Column starts are found from the lines, and a tab goes in front of each later column
        // while the padding spaces stay. The empty first line stays empty, and the shorter last
        // line only gets the tabs for the columns it reaches.
        TClientDataSetK::ConvertFixedWidthToTsv(sl);
        QCOMPARE(sl, (QStringList{"", "id  \tname    \tcity", "1   \tAnn     \tOslo", "22  \tBob"}));
        QStringList none{"", ""};
        TClientDataSetK::ConvertFixedWidthToTsv(none);
        // Lines that are all empty only produce this warning.
        QCOMPARE(m_dialogs.lastText(), QString("cds: no lines to convert"));
    }

private:
    std::unique_ptr<TestEnv> m_env;
    // Records the dialogs raised by the code under test, so cases can read their texts.
    ScriptedDialogs m_dialogs;
};

// Runs without a GUI application, because no case here shows a widget.
QTEST_GUILESS_MAIN(TestClientDataSet)
#include "tst_clientdataset.moc"
