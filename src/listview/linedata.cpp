/*
 * Implements TLineData's accessors. Each one forwards to the owning TDBListModel with the line's
 * index.
 */
#include "linedata.h"

#include "tdblistmodel.h"

int TLineData::count() const
{
    return int(lv->dataColumns().size());
}

qint32 TLineData::key() const
{
    // QList::value gives 0 for an index out of range.
    return lv->primaryKeys().value(m_index);
}

QStringView TLineData::cell(int dataColumn) const
{
    return lv->cellView(m_index, dataColumn);
}

QString TLineData::GetValueXY_bydata(const QString& dataColumn) const
{
    return cell(lv->GetDataColumnIdx(dataColumn)).toString();
}

QString TLineData::GetValueXY_bylv(int lvColumnIdx) const
{
    return cell(lv->dataColumnOf(lvColumnIdx)).toString();
}
