#pragma once

#include "listview/memorydataset.h"
#include "listview/tdblistmodel.h"

#include <QDateTime>

// A small task table: id, category, description, input_date, completion_date, priority.
inline MemoryDataSet TaskDataSet()
{
    MemoryDataSet ds({{"id", FieldType::Integer},
                      {"category", FieldType::WideString},
                      {"description", FieldType::WideString},
                      {"input_date", FieldType::DateTime},
                      {"completion_date", FieldType::DateTime},
                      {"priority", FieldType::SmallInt}});
    const QDateTime t0(QDate(2024, 3, 1), QTime(9, 15, 30, 250));
    ds.appendRow({1, "Work", "write report", t0, QVariant(), 3});
    ds.appendRow({2, "home", "water plants", t0.addDays(1), t0.addDays(2), 10});
    ds.appendRow({42, "Work", "call Bob", t0.addDays(-3), QVariant(), 9});
    ds.appendRow({7, "Garden", "cut hedge", t0.addDays(5), QDateTime(QDate(2024, 3, 9), QTime(0, 0)), 1});
    return ds;
}

// The captions of a list's columns, in order.
inline QStringList Captions(const TDBListModel& model)
{
    QStringList captions;
    for (const ListColumn& column : model.columns()) {
        captions << column.caption;
    }
    return captions;
}

// One data column's values over the visible lines, top to bottom.
inline QStringList VisibleValues(const TDBListModel& model, const QString& column)
{
    QStringList values;
    for (int row = 0; row < model.visibleCount(); ++row) {
        values << model.valueAt(row, column);
    }
    return values;
}

// A model bound to ds, columns built from its fields, loaded with key "id" and all lines shown.
inline void LoadAll(TDBListModel& model, MemoryDataSet& ds, const QString& key = QStringLiteral("id"))
{
    model.setDataSet(&ds);
    if (model.columns().isEmpty()) {
        model.InitColumns();
    }
    model.LoadDataIntoMemory(key);
    model.FillListView();
}
