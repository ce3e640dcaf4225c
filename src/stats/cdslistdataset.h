/*
 * Wraps a table given at construction or by setTable and walks its rows with a row counter that
 * first, next and eof move and test; value, fieldName and fieldType read the table at that row.
 */
#pragma once

#include "data/clientdataset.h"
#include "listview/listdataset.h"

// An in-memory table as the dataset of a data-bound list.
class CdsListDataSet : public ListDataSet
{
public:
    explicit CdsListDataSet(TClientDataSetK* cds = nullptr) : m_cds(cds) {}
    void setTable(TClientDataSetK* cds) { m_cds = cds; }
    TClientDataSetK* table() const { return m_cds; }

    bool isActive() const override { return m_cds != nullptr && m_cds->isOpen(); }
    void open() override;
    int fieldCount() const override { return m_cds ? m_cds->fieldCount() : 0; }
    QString fieldName(int field) const override { return m_cds->fieldDef(field).name; }
    FieldType fieldType(int field) const override;
    void first() override { m_row = 0; }
    // With no table, eof is true at once, so a loop over the rows does nothing.
    bool eof() const override { return !m_cds || m_row >= m_cds->recordCount(); }
    void next() override { ++m_row; }
    QVariant value(int field) const override { return m_cds->value(m_row, field); }

private:
    TClientDataSetK* m_cds;
    int m_row = 0;
};

FieldType ListFieldTypeOf(CdsFieldType type);
