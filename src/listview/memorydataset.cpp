/*
 * Walks the in-memory rows in order, skipping any row the filter rejects while filtering is
 * switched on.
 */
#include "memorydataset.h"

void MemoryDataSet::first()
{
    m_pos = 0;
    skipRejected();
}

void MemoryDataSet::next()
{
    ++m_pos;
    skipRejected();
}

QVariant MemoryDataSet::value(int field) const
{
    const QVariantList& row = m_rows.at(m_pos);
    return field < row.size() ? row.at(field) : QVariant();
}

void MemoryDataSet::setFiltered(bool on)
{
    m_filtered = on;
}

void MemoryDataSet::skipRejected()
{
    if (!m_filtered || !m_filter) {
        return;
    }
    // Stops at the first accepted row or at the end, which eof() then reports.
    while (m_pos < m_rows.size() && !m_filter(m_rows.at(m_pos))) {
        ++m_pos;
    }
}
