#pragma once

#include "listview/listdataset.h"

#include <QList>

class SqlQuery;

// Offers the rows of an open SqlQuery to the data-bound list. Date columns are handed over as the
// list's fixed date-time text, made straight from the stored day numbers (building a local QDateTime
// for every cell would cost more than the rest of a load). The query is not owned and must outlive
// the dataset's use.
class TaskListDataSet : public ListDataSet
{
public:
    TaskListDataSet() = default;
    explicit TaskListDataSet(const SqlQuery* query) { setQuery(query); }

    // Binds another query (or none) and rereads its field types.
    void setQuery(const SqlQuery* query);
    const SqlQuery* query() const { return m_query; }

    bool isActive() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    FieldType fieldType(int field) const override;

    void first() override { m_row = 0; }
    bool eof() const override;
    void next() override { ++m_row; }
    QVariant value(int field) const override;

private:
    const SqlQuery* m_query = nullptr;
    QList<FieldType> m_types;
    int m_row = 0;
};
