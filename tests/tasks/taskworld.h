#pragma once

#include "listview/tdblistmodel.h"
#include "support/testenv.h"
#include "tasks/categories.h"
#include "tasks/categoryoperations.h"
#include "tasks/sqldates.h"
#include "tasks/taskdatabase.h"
#include "tasks/tasklist.h"
#include "tasks/taskoperations.h"

#include <memory>

// The task page's data side without a window: a fresh database and categories file, the list model
// with the columns the page shows, and the operations on them.
struct TaskWorld
{
    explicit TaskWorld(TestEnv& env)
        : db(env.resetDataFolder()), categories(db.dataFolder()), list(db, model), ops(db, categories, list),
          categoryOps(categories, db, list)
    {
        db.createIfMissing();
        model.setColumns(TaskList::WithoutColumns(TaskList::DesignColumns(), TaskList::kColumnsRemovedAtStart));
    }

    // Inserts a task as it was stored earlier; priority defaults to the id.
    void insert(int id, const QString& category, const QString& description = {}, std::optional<int> priority = {},
                bool completed = false)
    {
        TaskRecord task;
        task.id = id;
        task.category = category;
        task.description = description.isEmpty() ? QStringLiteral("task %1").arg(id) : description;
        task.inputDate = QDateTime(QDate(2024, 1, 1), QTime(9, 0)).addSecs(id * 60);
        task.completionDate = completed ? task.inputDate.addDays(1) : QDateTime();
        task.priority = priority ? priority : std::optional<int>(id);
        db.insertTask(task);
    }

    // As at the first show: highest id, categories, list loaded, "All" and "Open".
    void start(TaskStatus status = TaskStatus::Open)
    {
        db.readHighestId();
        categories.load();
        categoryOps.recount();
        list.setCategoryFilter(kAllCategories);
        list.setStatusFilter(status);
        list.reopen();
        list.filterChange();
    }

    QList<int> visibleIds() const
    {
        QList<int> ids;
        for (int row = 0; row < list.rowCount(); ++row) {
            ids << *list.idAt(row);
        }
        return ids;
    }

    QVariant field(int id, const QString& column)
    {
        return db.db().scalar(QStringLiteral("select ") + column + QStringLiteral(" from tasks where id = ?"), {id});
    }

    TaskDatabase db;
    CategoryList categories;
    TDBListModel model;
    TaskList list;
    TaskOperations ops;
    CategoryOperations categoryOps;
};
