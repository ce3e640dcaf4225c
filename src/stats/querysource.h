#pragma once

#include "data/clientdataset.h"
#include "tasks/sqlquery.h"

// The rows of a select as a source for TClientDataSetK::LoadFromDataset; the caller names the
// field types, since an expression column carries none.
class QuerySource : public CdsSource
{
public:
    QuerySource(const SqlQuery& query, CdsFieldDefs fields) : m_query(query), m_fields(std::move(fields)) {}

    int fieldCount() const override { return int(m_fields.size()); }
    CdsFieldDef fieldDef(int field) const override { return m_fields.at(field); }
    void first() override { m_row = 0; }
    bool eof() const override { return m_row >= m_query.recordCount(); }
    void next() override { ++m_row; }
    QVariant value(int field) const override;

private:
    const SqlQuery& m_query;
    CdsFieldDefs m_fields;
    int m_row = 0;
};

// Rows computed in memory (one QVariantList per row, in field order) as a source for LoadFromDataset.
class RowsSource : public CdsSource
{
public:
    RowsSource(const QList<QVariantList>& rows, CdsFieldDefs fields) : m_rows(rows), m_fields(std::move(fields)) {}

    int fieldCount() const override { return int(m_fields.size()); }
    CdsFieldDef fieldDef(int field) const override { return m_fields.at(field); }
    void first() override { m_row = 0; }
    bool eof() const override { return m_row >= m_rows.size(); }
    void next() override { ++m_row; }
    QVariant value(int field) const override { return m_rows.at(m_row).value(field); }

private:
    const QList<QVariantList>& m_rows;
    CdsFieldDefs m_fields;
    qsizetype m_row = 0;
};
