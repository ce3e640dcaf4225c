#pragma once

#include "taskextras.h"

#include <memory>
#include <optional>

class SqlStatement;

// The side-table functions of taskextras.h for many tasks in a row (an import of thousands of tasks):
// each statement is prepared once and run again for every task, where every call of the free functions
// prepares its own. The same checks, stored form and errors as LoadTaskExtras, SaveTaskExtras,
// DeleteTaskExtras and FindTaskByUid (which run through one of these). Whether the side table exists is
// read when the writer is made; it must not outlive the connection.
class TaskExtrasWriter
{
public:
    explicit TaskExtrasWriter(sqlite3* db);
    ~TaskExtrasWriter();
    TaskExtrasWriter(const TaskExtrasWriter&) = delete;
    TaskExtrasWriter& operator=(const TaskExtrasWriter&) = delete;

    bool hasTable() const { return m_hasTable; }
    TaskExtras load(int id);
    void save(int id, const TaskExtras& extras, ReminderMove reminder = ReminderMove::FollowsDue);
    void remove(int id);
    std::optional<int> findByUid(const QString& uid);

private:
    struct Statements;
    // The statement, prepared at its first use, reset and ready to bind.
    SqlStatement& ready(SqlStatement& statement, const QString& sql);

    sqlite3* m_db;
    bool m_hasTable;
    std::unique_ptr<Statements> m_statements;
};
