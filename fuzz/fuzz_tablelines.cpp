// The in-memory table's text loaders (tab-separated and HTML table cells): whatever the lines hold,
// a load either refuses them with an error or loads exactly the rows the lines hold, and its
// export loads back as the same table.
#include "common/apperror.h"
#include "data/clientdataset.h"
#include "fuzzsupport.h"

namespace {
// The reference reading: comment lines ("//") and blank lines before the schema line are skipped,
// the schema line names the fields, every later line with at least as many cells is one row and
// lines with fewer are left out. Text cells read "&lt;" and "&gt;" as "<" and ">"; empty is null.
void checkRows(const TClientDataSetK& table, const QStringList& lines, const QString& separator)
{
    qsizetype i = 0;
    while (i < lines.size() && (lines.at(i).startsWith(QStringLiteral("//")) || lines.at(i).isEmpty())) {
        ++i;
    }
    const int fieldCount = table.fieldCount();
    int row = 0;
    for (++i; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty()) {
            continue;
        }
        const QStringList cells = lines.at(i).split(separator);
        if (cells.size() < fieldCount) {
            continue;
        }
        if (row >= table.recordCount()) {
            FuzzFail("table", QStringLiteral("line %1 was not loaded").arg(i + 1));
        }
        for (int f = 0; f < fieldCount; ++f) {
            const CdsFieldType type = table.fields().at(f).type;
            if (!IsStringType(type) && !IsMemoType(type)) {
                continue;
            }
            QString expected = cells.at(f);
            expected.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
            expected.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            const QVariant loaded = table.value(row, f);
            if (expected.isEmpty() ? !loaded.isNull() && loaded.isValid() : loaded.toString() != expected) {
                FuzzFail("table", QStringLiteral("line %1, field %2: \"%3\" loaded as \"%4\"")
                                      .arg(i + 1)
                                      .arg(f + 1)
                                      .arg(expected, loaded.toString()));
            }
        }
        ++row;
    }
    if (row != table.recordCount()) {
        FuzzFail("table", QStringLiteral("%1 rows loaded from %2 lines").arg(table.recordCount()).arg(row));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzRun();
    if (size == 0) {
        return 0;
    }
    // The first byte picks the loader.
    const bool html = (data[0] & 1) != 0;
    const QStringList lines = FuzzLines(data + 1, size - 1);
    TClientDataSetK table;
    try {
        if (html) {
            table.LoadFromSl_HtmlTd(lines);
        } else {
            table.LoadFromSl_Tsv_ViaXml(lines);
        }
    } catch (const AppError&) {
        return 0; // refused with a message
    }
    checkRows(table, lines, html ? QStringLiteral("<td>") : QStringLiteral("\t"));

    // A schema without fields (a line of blanks), of unnamed fields (a line of tabs) or whose first
    // field name starts with "//" (read as a comment line) has no export that reads back.
    if (table.fieldCount() == 0 || table.fields().first().name.startsWith(QStringLiteral("//"))) {
        return 0;
    }
    for (const CdsFieldDef& field : table.fields()) {
        if (field.name.trimmed().isEmpty()) {
            return 0;
        }
    }
    const QString exported = table.ExportText();
    TClientDataSetK again;
    try {
        again.LoadFromString_Tsv_ViaXml(exported);
    } catch (const AppError& e) {
        FuzzFail("table", QStringLiteral("the export does not load back: ") + e.message());
    }
    // The field names and every row read back the same. (The export names the field types in the
    // form its own loader reads, so a memo field comes back as a string field: the types may differ.)
    QStringList first = exported.split(QStringLiteral("\r\n"));
    QStringList second = again.ExportText().split(QStringLiteral("\r\n"));
    for (QStringList* side : {&first, &second}) {
        QStringList names;
        for (const QString& spec : side->first().split(u'\t')) {
            names << spec.section(u':', 0, 0);
        }
        side->first() = names.join(u'\t');
    }
    // A row whose only field is empty is an empty line, which a load skips as it skips blank lines.
    first.removeIf([](const QString& line) { return line.isEmpty(); });
    second.removeIf([](const QString& line) { return line.isEmpty(); });
    RequireSameLines(first, second, "table export");
    return 0;
}
