#pragma once

#include "taskextras.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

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
    // save for a task the caller has just added in its transaction (the side table drops any row of a
    // new task's id): the same stored form, checks and errors, without reading back what cannot be there.
    void saveNewTask(int id, const TaskExtras& extras);
    // saveNewTask for several new tasks (task id and fields) in one statement, where one each costs most of a
    // large import's time: all are written or, raising as saveNewTask raises (though not always for the row
    // it would have named first), none. Each row takes kRowParameters of the statement's parameters.
    void saveNewTasks(const QList<std::pair<int, TaskExtras>>& rows);
    static constexpr int kRowParameters = 9;
    void remove(int id);
    // For many new tasks written in the caller's transaction (an import of thousands): the side table's insert
    // trigger, which clears the row a new task's id could inherit, runs a statement for each task. This drops it
    // and clears at once every row above highestId, where the new ids are to be; restoreInsertTrigger puts it back
    // as it stood, before the commit (a rollback puts it back too). Nothing when the table has no such trigger.
    void setAsideInsertTrigger(int highestId);
    void restoreInsertTrigger();
    std::optional<int> findByUid(const QString& uid);
    // Whether any task has an external id (an import into a table without one matches nothing).
    bool anyUid();

private:
    struct Statements;
    // The statement, prepared at its first use; every use resets it when done (ResetAfter).
    SqlStatement& ready(SqlStatement& statement, const QString& sql);
    // Writes the row in its stored form, checked (raises as save does).
    void write(int id, const TaskExtras& extras);

    sqlite3* m_db;
    bool m_hasTable;
    // The rows of the statement in Statements::several.
    qsizetype m_severalRows = 0;
    // The insert trigger's statement while it is set aside.
    QString m_insertTrigger;
    std::unique_ptr<Statements> m_statements;
};

// The side table's columns with the table's alias, read back by ReadTaskExtrasColumns from the first of them:
// for a select of one's own that reads a task's fields with something else.
QString TaskExtrasColumns(const QString& alias);
TaskExtras ReadTaskExtrasColumns(const SqlStatement& statement, int first);

// The rows that have a due date, a reminder or a repeat rule, by task id: what a task list shows of the
// side table (a task left out reads as empty extras there). Without the side table: none.
std::unordered_map<int, TaskExtras> LoadScheduleExtras(sqlite3* db);
