#pragma once

#include "data/cdsdates.h"
#include "data/cdsfields.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// What LoadFromDataset reads from another dataset: its field definitions and a forward walk over
// its rows. A null value is an invalid QVariant.
class CdsSource
{
public:
    virtual ~CdsSource() = default;
    virtual void open() {}
    virtual void close() {}
    virtual int fieldCount() const = 0;
    virtual CdsFieldDef fieldDef(int field) const = 0;
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    virtual QVariant value(int field) const = 0;
    virtual void disableControls() {}
    virtual void enableControls() {}
};

// The typed value of a cell text for a field of the given type, read as a load reads it: "&lt;"
// and "&gt;" become "<" and ">", "," is the decimal point of float fields, an empty cell is null,
// booleans accept 1/0/true/false (anything else is null). Invalid QVariant with a reason in
// *error when a number or date cannot be read.
QVariant CdsCellValue(CdsFieldType type, const QString& cell, CdsDateReader& dates, QString* error);
// The text a cell has inside the XML data packet (the attribute value of its ROW).
QString CdsRowValueText(CdsFieldType type, const QString& cell, CdsDateReader& dates);

// The in-memory table: fields from a one-line schema, rows from tab-separated text, from HTML
// table cells or from another dataset, written out as tab-separated text. Loading errors raise
// AppError; problems that let the load go on are shown through the dialog service.
class TClientDataSetK : public CdsSource
{
public:
    explicit TClientDataSetK(const QString& name = {});
    ~TClientDataSetK() override;

    QString name;
    int InstanceId = 0;
    bool fInitialized = false;
    QString SchemaLine;
    int SchemaFieldsCount = 0;
    bool WarnSchemaDataCountInconcistency = true;
    int xDateFormat = 0;
    int _mssqlDateMode = 0;
    // Names the source in error texts ("file name: line 3 ..."); set by the file loaders.
    QString sourceName;

    // Loaders; each replaces fields and rows.
    void LoadFromSl_Tsv_ViaXml(const QStringList* sl);
    void LoadFromSl_Tsv_ViaXml(const QStringList& sl) { LoadFromSl_Tsv_ViaXml(&sl); }
    void LoadFromSl_HtmlTd(const QStringList& sl);
    void LoadFromString_Tsv_ViaXml(const QString& s);
    void ImportFromTsvFile_ViaXml(const QString& fn);
    void LoadFromFile_HtmlTd(const QString& fn);
    void LoadSchema_TD(const QString& s);
    void InitSchema(const QString& schemaLine);
    void LoadFromSl_Tsv_Stream_ViaXml(const QStringList& slIn, bool schemaInFirstLine);
    void ImportFromTsvFile_ViaXml(const QString& fn, bool ignoreFirstLine, bool loadSchemaOnly, int maxRows,
                                  bool convertFixedToCSV, const QString& customSchema, int dateformat);
    void LoadFromDataset(CdsSource& ds, bool createAutoRowid);
    void ImportFromDataSet(CdsSource& ds1) { LoadFromDataset(ds1, false); }

    void ResetDataSet();
    void ClearTableData();
    void DeleteAll();
    QString GenerateLineFromSchema_Tsv() const;
    QString GenerateLineFromSchema_Html() const;
    void ExportToTsv(const QString& fn);
    // The export text (header and rows, CR LF after each line), without the byte order mark.
    QString ExportText() const;

    static void MatchColumns(QStringList& sl, int columnsNo);
    static void MatchSchemaColumns(QStringList& sl);
    static void ConvertFixedWidthToTsv(QStringList& sl);

    // Table access.
    const CdsFieldDefs& fields() const { return m_fields; }
    int recordCount() const { return int(m_rows.size()); }
    // Case-insensitive; -1 when there is no such field.
    int fieldIndex(const QString& fieldName) const;
    QVariant value(int row, int field) const;
    QVariant fieldByName(const QString& fieldName) const;
    bool isOpen() const { return m_open; }
    void setOpen(bool open) { m_open = open; }
    // The XML data packet of the last text load (built only with the "debug" switch).
    const QString& lastPacket() const { return m_packet; }

    // CdsSource
    int fieldCount() const override { return int(m_fields.size()); }
    CdsFieldDef fieldDef(int field) const override { return m_fields.at(field); }
    void first() override { m_pos = 0; }
    bool eof() const override { return m_pos >= m_rows.size(); }
    void next() override { ++m_pos; }
    QVariant value(int field) const override { return value(int(m_pos), field); }
    void open() override { m_open = true; }
    void close() override { m_open = false; }

private:
    void loadLines(QStringList lines, const QString& separator, int firstLineNumber);
    QString rowError(int lineNumber, const CdsFieldDef& field, const QString& why) const;
    QStringList readFileLines(const QString& fn) const;
    // The first lines of a file (at most needed), decoded as readFileLines decodes the whole file.
    QStringList readFirstLines(const QString& fn, qsizetype needed) const;

    CdsFieldDefs m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_pos = 0;
    bool m_open = false;
    QString m_packet;
};

// A data source that owns its own table, named "auto_cds".
class TDataSourceK
{
public:
    TDataSourceK();
    TClientDataSetK* DataSet() const { return Fclientdatasetk.get(); }
    std::unique_ptr<TClientDataSetK> Fclientdatasetk;
};
