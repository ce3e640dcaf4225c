#include "data/clientdataset.h"

#include "common/apperror.h"
#include "common/cmdline.h"
#include "common/dates.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "data/clientdataset_p.h"
#include "data/streamlines.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <atomic>

namespace {
// The counter is shared across all instances; each constructed table takes the next number,
// starting at 1, as its InstanceId.
std::atomic<int> g_instances{0};

// Export text of a value that is neither a date, a time nor a number: line breaks and tabs marked.
QString markBreaks(QString s)
{
    // CRLF becomes "\r\r" and then a single "\r", so it yields one <ln>, and two bare line feeds
    // in a row collapse the same way. Example: "a\r\nb\tc" gives "a<ln>b<tab>c".
    s.replace('\n', '\r');
    s.replace("\r\r", "\r");
    s.replace("\r", "<ln>");
    s.replace("\t", "<tab>");
    return s;
}

} // namespace

// --- TClientDataSetK ---------------------------------------------------------------------------

TClientDataSetK::TClientDataSetK(const QString& aName) : name(aName), InstanceId(++g_instances)
{}

TClientDataSetK::~TClientDataSetK() = default;

// Linear search that ignores case; the first match wins, and -1 is returned when nothing matches.
int TClientDataSetK::fieldIndex(const QString& fieldName) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(fieldName, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// A row outside the table gives null, and a field index outside the row also gives a null QVariant
// through QList::value.
QVariant TClientDataSetK::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size()) {
        return {};
    }
    return m_rows.at(row).value(field);
}

// Reads from the current row m_pos; an unknown name throws instead of returning null.
QVariant TClientDataSetK::fieldByName(const QString& fieldName) const
{
    const int field = fieldIndex(fieldName);
    if (field < 0) {
        throw AppError(QCoreApplication::translate("ClientDataSet", "%1: Field '%2' not found").arg(name, fieldName));
    }
    return value(int(m_pos), field);
}

QString TClientDataSetK::rowError(int lineNumber, const CdsFieldDef& field, const QString& why) const
{
    const QString what = QCoreApplication::translate("ClientDataSet", "line %1, field \"%2\" (%3): %4")
                             .arg(QString::number(lineNumber), field.name, typeLabel(field.type), why);
    return sourceName.isEmpty() ? what : QCoreApplication::translate("ClientDataSet", "%1: %2").arg(sourceName, what);
}

// Leaves the table empty and closed; setting fInitialized is left to the caller.
void TClientDataSetK::ResetDataSet()
{
    m_fields.clear();
    m_rows.clear();
    m_pos = 0;
    m_open = false;
}

void TClientDataSetK::loadLines(QStringList lines, const QString& separator, int firstLineNumber)
{
    int lineNumber = firstLineNumber;
    // Comment lines ("//") and blank lines before the schema line, in any order. (A comment after a
    // blank line must not become the schema: the field it named would be read as a comment when
    // the export is loaded again.)
    qsizetype start = 0;
    // Skips leading "//" lines and empty lines; a line holding only blanks is neither, so it
    // becomes the schema.
    while (start < lines.size() && (lines.at(start).startsWith("//") || lines.at(start).isEmpty())) {
        ++start;
    }
    // The table is emptied before the schema check, so a list with no schema line leaves an empty,
    // closed table.
    fInitialized = false;
    ResetDataSet();
    _mssqlDateMode = 0;
    // One date reader serves the whole load, so the first date text fixes the order for all later
    // ones.
    CdsDateReader dates(xDateFormat);
    if (start >= lines.size()) {
        throw AppError(QCoreApplication::translate("ClientDataSet", "no schema line for %1").arg(name));
    }
    lineNumber += int(start);
    SchemaLine = lines.at(start);
    // This lets an HTML <td> schema go through the same tab-based parser.
    SchemaLine.replace("<td>", "\t");
    m_fields = ParseSchemaLine(SchemaLine);
    for (const CdsFieldDef& field : std::as_const(m_fields)) {
        // AutoInc has no XML type, so a schema naming it throws here, before the table is marked
        // open.
        DataTypeToXMLString(field.type, field.size); // every type must be one the table can hold
    }
    m_open = true;
    // This member flag is reset at each load, so the short-line warning appears once per load.
    WarnSchemaDataCountInconcistency = true;
    bool warnExtraFields = true;
    SchemaFieldsCount = int(m_fields.size());

    // When HasSwitch("debug") holds, the whole load is also written as an XML data packet to
    // _output.xml in the data folder.
    const bool debug = HasSwitch("debug");
    m_packet.clear();
    if (debug) {
        m_packet = "<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n<DATAPACKET Version=\"2.0\">\r\n  <METADATA>\r\n"
                   "    <FIELDS>\r\n";
        for (const CdsFieldDef& field : std::as_const(m_fields)) {
            const CdsXmlType xml = DataTypeToXMLString(field.type, field.size);
            m_packet += QString("<FIELD attrname=\"%1\" fieldtype=\"%2\" %3/>\r\n")
                            .arg(field.name, xml.fieldType, xml.attributes);
        }
        m_packet += "    </FIELDS>\r\n  </METADATA>\r\n<ROWDATA>\r\n";
    }

    const int fieldCount = int(m_fields.size());
    m_rows.reserve(lines.size() - start);
    QString error;
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int thisLine = firstLineNumber + int(i);
        // Empty lines are skipped without a message; a line of blanks is split and checked like
        // any other line.
        if (line.isEmpty()) {
            continue;
        }
        // A one-character separator splits on that character, and a longer one, such as "<td>",
        // splits on the whole string.
        const QStringList parts = separator.size() == 1 ? line.split(separator.at(0)) : line.split(separator);
        // Short lines are dropped with a warning only for the first one; longer lines load their
        // first fieldCount cells, also with one warning per load.
        if (parts.size() < fieldCount) {
            if (WarnSchemaDataCountInconcistency) {
                ShowError(QCoreApplication::translate("ClientDataSet",
                                                      "Fields in header <> fields in data line\r\nschema line: %1\r\n"
                                                      "sample data line: %2\r\n"
                                                      "Similar problems will not be displayed for this dataset")
                              .arg(SchemaLine, line));
                WarnSchemaDataCountInconcistency = false;
            }
            continue;
        }
        if (parts.size() > fieldCount && warnExtraFields) {
            const QString what =
                QCoreApplication::translate("ClientDataSet",
                                            "line %1 has %2 fields, the header %3; only its first %3 fields are "
                                            "loaded\r\nSimilar problems will not be displayed for this dataset")
                    .arg(thisLine)
                    .arg(parts.size())
                    .arg(fieldCount);
            ShowError(sourceName.isEmpty()
                          ? what
                          : QCoreApplication::translate("ClientDataSet", "%1: %2").arg(sourceName, what));
            warnExtraFields = false;
        }
        QVariantList row;
        row.reserve(fieldCount);
        for (int f = 0; f < fieldCount; ++f) {
            const CdsFieldDef& field = m_fields.at(f);
            // String and memo cells bypass CdsCellValue: an empty cell is null, and anything else
            // is kept unescaped with no size check.
            if (IsStringType(field.type) || IsMemoType(field.type)) {
                row.append(parts.at(f).isEmpty() ? QVariant() : QVariant(unescapeAngles(parts.at(f))));
                continue;
            }
            QVariant v = CdsCellValue(field.type, parts.at(f), dates, &error);
            // One conversion error is fatal: the table is emptied, and the message names the line
            // and the field. The error string is reused across cells, which works because a
            // non-empty one always ends the load.
            if (!error.isEmpty()) {
                const QString message = rowError(thisLine, field, error);
                ResetDataSet();
                throw AppError(message);
            }
            row.append(std::move(v));
        }
        // For the packet, each cell text is converted once more, apart from the value already
        // stored in the row.
        if (debug) {
            m_packet += "<ROW ";
            for (int f = 0; f < fieldCount; ++f) {
                m_packet +=
                    m_fields.at(f).name + "=\"" + CdsRowValueText(m_fields.at(f).type, parts.at(f), dates) + "\" ";
            }
            m_packet += "/>\r\n";
        }
        m_rows.append(std::move(row));
    }
    // Records the date order the reader settled on after all rows were read.
    _mssqlDateMode = dates.mode();
    if (debug) {
        m_packet += "  </ROWDATA>\r\n</DATAPACKET>";
        WriteBytesToNewFile(ResolveDataPath("_output.xml"), m_packet.toLatin1());
    }
    // fInitialized is set only here, after every row has loaded.
    m_pos = 0;
    fInitialized = true;
    Q_UNUSED(lineNumber);
}

void TClientDataSetK::LoadFromSl_Tsv_ViaXml(const QStringList* sl)
{
    if (sl == nullptr) {
        throw AppError(QCoreApplication::translate("ClientDataSet", "stream passed is empty"));
    }
    loadLines(*sl, "\t", 1);
}

void TClientDataSetK::LoadFromSl_HtmlTd(const QStringList& sl)
{
    loadLines(sl, "<td>", 1);
}

void TClientDataSetK::LoadFromString_Tsv_ViaXml(const QString& s)
{
    LoadFromSl_Tsv_ViaXml(SplitTextLines(s));
}

// Reads the whole file. The first 1000 bytes decide whether it is binary, which is refused, before
// DecodeLines turns the bytes into lines.
QStringList TClientDataSetK::readFileLines(const QString& fn) const
{
    const QByteArray bytes = ReadBytes(fn);
    if (!QFileInfo::exists(fn)) {
        throw AppError(QCoreApplication::translate("ClientDataSet", "File not found: %1").arg(fn));
    }
    if (DetectStreamBytesType(bytes.left(1000)) == StreamFileBinary) {
        throw AppError(QCoreApplication::translate("ClientDataSet", "%1 is not a text file").arg(fn));
    }
    return DecodeLines(bytes);
}

// Reads 64 KiB blocks until the bytes hold at least needed '\n' bytes or the file ends, then
// decodes them and keeps at most needed lines. For example, with needed 3 and a first block
// holding 500 breaks, reading stops after that block.
QStringList TClientDataSetK::readFirstLines(const QString& fn, qsizetype needed) const
{
    QFile file(fn);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QCoreApplication::translate("ClientDataSet", "Cannot read %1").arg(fn));
    }
    QByteArray bytes;
    qsizetype breaks = 0;
    while (breaks < needed) {
        const QByteArray part = file.read(64 * 1024);
        if (part.isEmpty()) {
            break;
        }
        breaks += part.count('\n');
        bytes += part;
    }
    if (DetectStreamBytesType(bytes.left(1000)) == StreamFileBinary) {
        throw AppError(QCoreApplication::translate("ClientDataSet", "%1 is not a text file").arg(fn));
    }
    // This runs only when reading stopped early: the bytes are cut just after the last line break.
    // For UTF-16 little-endian text (BOM FF FE), a break counts only at an even offset followed by
    // a zero byte, so the cut keeps both bytes of that code unit.
    if (!file.atEnd()) {
        // Up to the last whole line, so no character is cut in two.
        const bool utf16 = bytes.startsWith("\xFF\xFE");
        qsizetype cut = bytes.lastIndexOf('\n');
        while (utf16 && cut >= 0 && (cut % 2 != 0 || cut + 1 >= bytes.size() || bytes.at(cut + 1) != '\0')) {
            cut = cut > 0 ? bytes.lastIndexOf('\n', cut - 1) : -1;
        }
        if (cut >= 0) {
            bytes.truncate(cut + (utf16 ? 2 : 1));
        }
    }
    // The same decoding as a whole file: the first lines of a file read as the whole file would.
    QStringList lines = DecodeLines(bytes);
    // Whole lines beyond needed, which came from the rest of the last block, are dropped.
    if (lines.size() > needed) {
        lines.resize(needed);
    }
    return lines;
}

void TClientDataSetK::ImportFromTsvFile_ViaXml(const QString& fn)
{
    // The source name is set before loading, so conversion errors and warnings name the file.
    sourceName = fn;
    LoadFromSl_Tsv_ViaXml(readFileLines(fn));
}

void TClientDataSetK::LoadFromFile_HtmlTd(const QString& fn)
{
    sourceName = fn;
    LoadFromSl_HtmlTd(readFileLines(fn));
}

// A comma list becomes a one-line <td> schema, so the table gets its fields and no rows.
void TClientDataSetK::LoadSchema_TD(const QString& s)
{
    QString line = s;
    line.replace(",", "<td>");
    LoadFromSl_HtmlTd(QStringList{line});
}

// Loads a one-line list, so the table gets the fields of schemaLine and no rows.
void TClientDataSetK::InitSchema(const QString& schemaLine)
{
    LoadFromSl_Tsv_ViaXml(QStringList{schemaLine});
}

// Keeps the lines that are not blank and not a lone ","; with schemaInFirstLine, the first line is
// the schema and is not treated as data.
void TClientDataSetK::LoadFromSl_Tsv_Stream_ViaXml(const QStringList& slIn, bool schemaInFirstLine)
{
    QStringList data;
    for (qsizetype i = schemaInFirstLine ? 1 : 0; i < slIn.size(); ++i) {
        const QString trimmed = slIn.at(i).trimmed();
        if (trimmed.isEmpty() || trimmed == ",") {
            continue;
        }
        data.append(slIn.at(i));
    }
    // The cell count of the last kept line sets the width; with no data lines it is 0.
    const int n = data.isEmpty() ? 0 : int(data.last().split('\t').size());
    QString schema;
    if (schemaInFirstLine) {
        schema = slIn.value(0);
    } else {
        QStringList specs;
        // Without a schema line, each cell of the last data line gets one String field of size
        // 255. For example, three cells give "field1:String:255", "field2:String:255" and
        // "field3:String:255", joined by tabs.
        for (int i = 1; i <= n; ++i) {
            specs << QString("field%1:String:255").arg(i);
        }
        schema = specs.join('\t');
    }
    const int schemaParts = int(schema.split('\t').size());
    // Only the last data line is compared with the schema, and the check is skipped when there is
    // no data; other lines are left to loadLines.
    if (n > 0 && schemaParts != n) {
        throw AppError(QCoreApplication::translate("ClientDataSet",
                                                   "Fields in schema line <> # of fields: Details: schema: %1 <> "
                                                   "data: %2\r\n%3")
                           .arg(schemaParts)
                           .arg(n)
                           .arg(schema));
    }
    data.prepend(schema);
    LoadFromSl_Tsv_ViaXml(data);
}

// The order of steps matters. Lines are read, cut to one line for schema-only loads, converted
// from fixed width to tabs if asked, stripped of their first line, given a custom schema in front,
// cut again, and finally limited to maxRows.
void TClientDataSetK::ImportFromTsvFile_ViaXml(const QString& fn, bool ignoreFirstLine, bool loadSchemaOnly,
                                               int maxRows, bool convertFixedToCSV, const QString& customSchema,
                                               int dateformat)
{
    QStringList lines;
    // The whole file is read only when there is neither a row limit nor a schema-only load; a
    // limit of 100 reads at most 102 lines.
    if (maxRows == -1 && !loadSchemaOnly) {
        lines = readFileLines(fn);
    } else {
        // Only as many lines as are needed are read from a large file.
        lines = readFirstLines(fn, loadSchemaOnly ? 1 : qsizetype(maxRows) + 2);
    }
    sourceName = fn;
    if (loadSchemaOnly) {
        // The list is cut both before and after the custom schema is added, so with a custom
        // schema only that schema line remains.
        lines = lines.mid(0, 1);
    }
    if (convertFixedToCSV) {
        ConvertFixedWidthToTsv(lines);
    }
    if (ignoreFirstLine && !lines.isEmpty()) {
        lines.removeFirst();
    }
    if (!customSchema.isEmpty() && customSchema != "auto") {
        QString schema = customSchema;
        schema.replace(",", "\t");
        schema.replace("<td>", "\t");
        lines.prepend(schema);
    }
    if (loadSchemaOnly) {
        lines = lines.mid(0, 1);
    }
    // Stored before the load, because loadLines builds its date reader from xDateFormat.
    xDateFormat = dateformat;
    // With nothing left to load, it returns without touching the current fields and rows.
    if (lines.isEmpty()) {
        return;
    }
    // The limit counts every line, schema included; e.g. maxRows 100 keeps 100 lines, the first
    // being the schema when that comes from the file.
    if (maxRows != -1 && maxRows < lines.size()) {
        ShowInfo(QCoreApplication::translate("ClientDataSet", "Loading %L1 first rows").arg(maxRows));
        while (lines.size() > maxRows) {
            lines.removeLast();
        }
    }
    // "auto" builds a generic schema from the cell count; any other non-empty value was already
    // put in front as the schema line.
    if (customSchema == "auto") {
        LoadFromSl_Tsv_Stream_ViaXml(lines, false);
    } else {
        LoadFromSl_Tsv_ViaXml(lines);
    }
}

// Copies the source's fields and rows, and source field i stays at index i. The optional AutoRowId
// Integer field comes last and is numbered from 1 in reading order; a number is used up even by a
// row that is then left out.
void TClientDataSetK::LoadFromDataset(CdsSource& ds, bool createAutoRowid)
{
    fInitialized = false;
    ResetDataSet();
    ds.open();
    for (int i = 0; i < ds.fieldCount(); ++i) {
        m_fields.append(ds.fieldDef(i));
    }
    int autoRowIdField = -1;
    if (createAutoRowid) {
        CdsFieldDef autoRowId;
        autoRowId.name = "AutoRowId";
        autoRowId.type = CdsFieldType::Integer;
        autoRowIdField = int(m_fields.size());
        m_fields.append(autoRowId);
    }
    SchemaFieldsCount = int(m_fields.size());
    m_open = true;
    // Fields whose names start with "temp_" keep their slot in m_fields, but their cells stay
    // null.
    QList<int> copied;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        if (!ds.fieldDef(i).name.startsWith("temp_")) {
            copied << i;
        }
    }
    ds.disableControls();
    int rowId = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        QVariantList row(m_fields.size());
        if (autoRowIdField >= 0) {
            row[autoRowIdField] = ++rowId;
        }
        for (const int i : std::as_const(copied)) {
            row[i] = ds.value(i);
        }
        QString missing;
        // The first required field whose cell is still invalid drops the row; this includes a cell
        // left null because its name starts with "temp_".
        for (int f = 0; f < m_fields.size() && missing.isEmpty(); ++f) {
            if (m_fields.at(f).required && !row.at(f).isValid()) {
                missing = QCoreApplication::translate("ClientDataSet", "Field '%1' must have a value")
                              .arg(m_fields.at(f).name);
            }
        }
        if (!missing.isEmpty()) {
            ShowError(missing); // the row is left out, the copy goes on
            continue;
        }
        m_rows.append(std::move(row));
    }
    ds.enableControls();
    ds.close();
    m_pos = 0;
    fInitialized = true;
}

// Reloads the table from its own generated schema line, so the fields stay and the rows go. A Blob
// or AutoInc field makes DataTypeToString throw.
void TClientDataSetK::ClearTableData()
{
    LoadFromSl_Tsv_ViaXml(QStringList{GenerateLineFromSchema_Tsv()});
}

// Does nothing on a closed table, and the fields stay in either case.
void TClientDataSetK::DeleteAll()
{
    if (m_open) {
        m_rows.clear();
        m_pos = 0;
    }
}

// Writes name:type for each field and adds the size only for string types. When this line is read
// back, memos get size 200 and BCD fields get precision 19 and scale 4.
QString TClientDataSetK::GenerateLineFromSchema_Tsv() const
{
    QStringList specs;
    for (const CdsFieldDef& field : m_fields) {
        QString spec = field.name + ":" + DataTypeToString(field.type);
        if (IsStringType(field.type)) {
            spec += ":" + QString::number(field.size);
        }
        specs << spec;
    }
    return specs.join('\t');
}

QString TClientDataSetK::GenerateLineFromSchema_Html() const
{
    return GenerateLineFromSchema_Tsv().replace("\t", "<td>");
}

// Writes the schema line, then one CRLF-ended line per row with tab-separated cells; a null or
// invalid value leaves its cell empty. Numbers use up to 15 significant digits, e.g. 0.1 gives
// "0.1".
QString TClientDataSetK::ExportText() const
{
    QString out = GenerateLineFromSchema_Tsv() + "\r\n";
    for (const QVariantList& row : m_rows) {
        for (int f = 0; f < m_fields.size(); ++f) {
            if (f > 0) {
                out += '\t';
            }
            const QVariant& v = row.at(f);
            if (!v.isValid() || v.isNull()) {
                continue;
            }
            switch (m_fields.at(f).type) {
            case CdsFieldType::Date:
            case CdsFieldType::DateTime:
                out += DateTimeTextMs(v.toDateTime());
                break;
            case CdsFieldType::Time:
                out += v.toDateTime().time().toString("hh:mm:ss.zzz");
                break;
            case CdsFieldType::Float:
            case CdsFieldType::Currency:
            case CdsFieldType::BCD:
                out += QString::number(v.toDouble(), 'g', 15);
                break;
            case CdsFieldType::Boolean:
                out += v.toBool() ? "True" : "False";
                break;
            default:
                // Other values go through markBreaks, so line breaks and tabs inside a cell do not
                // split the exported row.
                out += markBreaks(v.toString());
                break;
            }
        }
        out += "\r\n";
    }
    return out;
}

// An existing file that cannot be written gives an error, and nothing is written. The text is
// UTF-8 with a byte order mark.
void TClientDataSetK::ExportToTsv(const QString& fn)
{
    const QFileInfo info(fn);
    if (info.exists() && !info.isWritable()) {
        ShowError(QCoreApplication::translate("ClientDataSet", "File already exists, and could not be deleted"));
        return;
    }
    // Written to a new file that replaces the old one only once complete.
    WriteBytesToNewFile(fn, QByteArray("\xEF\xBB\xBF") + ExportText().toUtf8());
}

// Pads each line with tabs, or drops trailing cells, until it has columnsNo cells. With 3, "a"
// becomes "a\t\t" and "a\tb\tc\td" becomes "a\tb\tc".
void TClientDataSetK::MatchColumns(QStringList& sl, int columnsNo)
{
    for (QString& line : sl) {
        qsizetype columns = line.count('\t') + 1;
        if (columns < columnsNo) {
            line += QString(columnsNo - columns, '\t');
            continue;
        }
        while (columns > columnsNo) {
            line.truncate(line.lastIndexOf('\t'));
            --columns;
        }
    }
}

// Fits every line, the first included, to the cell count of the first line; an empty list is left
// alone.
void TClientDataSetK::MatchSchemaColumns(QStringList& sl)
{
    if (!sl.isEmpty()) {
        MatchColumns(sl, int(sl.first().count('\t') + 1));
    }
}

// Column starts are taken from the first non-empty line: every non-blank character that follows a
// space or tab. "Name  Age City" gives 6 and 10, and each line gets a tab there, becoming "Name
// \tAge \tCity"; the blanks stay in the cells.
void TClientDataSetK::ConvertFixedWidthToTsv(QStringList& sl)
{
    const auto first = std::find_if(sl.cbegin(), sl.cend(), [](const QString& s) { return !s.isEmpty(); });
    if (first == sl.cend()) {
        ShowError(QCoreApplication::translate("ClientDataSet", "cds: no lines to convert"));
        return;
    }
    QList<qsizetype> starts; // 0-based positions
    const QString& head = *first;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const bool blank = head.at(i) == ' ' || head.at(i) == '\t';
        const bool prevBlank = head.at(i - 1) == ' ' || head.at(i - 1) == '\t';
        if (!blank && prevBlank) {
            starts << i;
        }
    }
    for (QString& line : sl) {
        if (line.isEmpty()) {
            continue;
        }
        // Tabs are inserted from the last position backwards, so earlier positions are not
        // shifted. A line shorter than a position gets no tab there, and a line exactly that long
        // gets one at its end.
        for (qsizetype k = starts.size() - 1; k >= 0; --k) {
            if (starts.at(k) <= line.size()) {
                line.insert(starts.at(k), '\t');
            }
        }
    }
}

// The data source owns its table, which is named "auto_cds".
TDataSourceK::TDataSourceK() : Fclientdatasetk(std::make_unique<TClientDataSetK>("auto_cds"))
{}
