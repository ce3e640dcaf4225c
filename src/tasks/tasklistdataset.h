#pragma once

#include "listview/listdataset.h"
#include "sqlengine.h"

#include <QList>

#include <unordered_map>

// A task's due date as the task list keeps it (TaskExtras::due and dueAllDay).
struct ListDueDate
{
    double day = 0;
    bool allDay = true;
    bool operator==(const ListDueDate&) const = default;
};
using ListDueDates = std::unordered_map<int, ListDueDate>;

// Offers the rows of a select to the data-bound list, read straight from the prepared statement while
// the list copies them: the list keeps its own copy, so holding the rows a second time would only cost
// time. Date columns are handed over as date-times built from the stored day numbers without time
// zone lookups.
class TaskListDataSet : public ListDataSet
{
public:
    TaskListDataSet() = default;

    // With due dates set (not owned; they must outlive the walks), prepare() adds the field "due" after
    // the select's own: the due date of the row's task, looked up by its "id", as a date-time.
    static inline const QString kDueField = QStringLiteral("due");
    void setDueDates(const ListDueDates* dueDates) { m_dueDates = dueDates; }

    // Prepares the select with its parameters; the dataset is active from then on. Raises SqlError.
    void prepare(SqlDatabase& db, const QString& sql, const QVariantList& parameters = {});
    void close();
    // Ends a walk early, so the statement holds no read lock (a finished walk ends by itself).
    void release();
    // Rows seen by the last complete walk.
    int recordCount() const { return m_rows; }

    bool isActive() const override { return m_statement.isValid(); }
    int fieldCount() const override { return int(m_names.size()); }
    QString fieldName(int field) const override { return m_names.value(field); }
    FieldType fieldType(int field) const override { return m_types.value(field, FieldType::Unknown); }

    void first() override;
    bool eof() const override { return m_eof; }
    void next() override;
    QVariant value(int field) const override;

private:
    SqlStatement m_statement;
    QStringList m_names;
    QList<FieldType> m_types;
    // The category column repeats a few names over and over: the last names seen are handed out again
    // instead of being decoded anew for every row.
    QVariant repeatedText(int field) const;
    int m_categoryField = -1;
    const ListDueDates* m_dueDates = nullptr;
    int m_idField = -1;
    int m_dueField = -1;
    mutable QList<QPair<QByteArray, QVariant>> m_recentTexts;
    bool m_eof = true;
    int m_rows = 0;
    int m_walked = 0;
};
