#pragma once

#include "listview/listdataset.h"

#include <QList>
#include <QVariant>

#include <functional>

// A dataset held in memory: fixed fields, rows of values, and an optional record filter that hides
// rows while it is switched on.
class MemoryDataSet : public ListDataSet
{
public:
    struct Field
    {
        QString name;
        FieldType type;
    };

    MemoryDataSet() = default;
    explicit MemoryDataSet(QList<Field> fields) : m_fields(std::move(fields)) {}

    void setFields(QList<Field> fields) { m_fields = std::move(fields); }
    // Values in field order; missing trailing values are null.
    void appendRow(QVariantList values) { m_rows.append(std::move(values)); }
    void clearRows() { m_rows.clear(); }
    int rowCount() const { return int(m_rows.size()); }
    void setActive(bool active) { m_active = active; }
    // Rows the filter rejects are skipped while the filter is on.
    void setFilter(std::function<bool(const QVariantList&)> accept) { m_filter = std::move(accept); }

    bool isActive() const override { return m_active; }
    void open() override { m_active = true; }
    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.at(field).name; }
    FieldType fieldType(int field) const override { return m_fields.at(field).type; }

    void first() override;
    bool eof() const override { return m_pos >= m_rows.size(); }
    void next() override;
    QVariant value(int field) const override;

    bool filtered() const override { return m_filtered; }
    void setFiltered(bool on) override;

private:
    void skipRejected();

    QList<Field> m_fields;
    QList<QVariantList> m_rows;
    std::function<bool(const QVariantList&)> m_filter;
    qsizetype m_pos = 0;
    bool m_active = true;
    bool m_filtered = false;
};
