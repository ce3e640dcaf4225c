#pragma once

#include <QString>
#include <QStringView>

class TDBListModel;

// One loaded record: its cell texts, one per data column, kept by the owning list. A line stays valid
// until the list loads again or is cleared.
class TLineData
{
public:
    TLineData(const TDBListModel* owner, int index) : lv(owner), m_index(index) {}

    // The owning list, which turns column names into indexes.
    const TDBListModel* lv;

    // Position in the list's loaded lines (load order).
    int index() const { return m_index; }
    int count() const;
    qint32 key() const;

    // The cell of a data column, without a copy; empty for an index out of range.
    QStringView cell(int dataColumn) const;

    QString GetValueXY_bydata(int dataColumn) const { return cell(dataColumn).toString(); }
    // By data column name, ignoring case; empty when there is no such column.
    QString GetValueXY_bydata(const QString& dataColumn) const;
    // The value of the data column shown in that list column.
    QString GetValueXY_bylv(int lvColumnIdx) const;
    QString GetValueXY_bylv(const QString& columnStr) const { return GetValueXY_bydata(columnStr); }

private:
    // Line edits renumber the lines after a removed one.
    friend class TDBListModel;
    int m_index;
};
