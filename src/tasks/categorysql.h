#pragma once

#include <QString>
#include <QVariantList>

class SqlDatabase;

// The condition on the column "category" that selects the tasks of a category exactly as the task
// list's filter does (SameCategory, categories.h), for statements that should not read every row:
// the names as the table stores them are read first (through its category index), compared here, and
// the matching ones bound. Returns " and (...)" to append to a where clause, adding its values; an
// empty text for "All".
QString CategoryCondition(SqlDatabase& db, const QString& category, QVariantList& values);
