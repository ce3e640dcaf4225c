#pragma once

#include "app/ui/formtasks.h"
#include "listview/linedata.h"
#include "listview/ui/tdblistview.h"
#include "tasks/taskdatabase.h"
#include "tasks/ui/taskspage.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <memory>

// The main window as the task page's window tests open it: a data folder written first, then the
// window shown and active, with the task page and its list at hand.

// A task as these tests store it: "task <id>", entered on 1 January 2024 at 9:00 and, when
// completed, completed a month later.
inline TaskRecord TestTask(int id, const QString& category, int priority, bool completed = false)
{
    TaskRecord record;
    record.id = id;
    record.category = category;
    record.description = QStringLiteral("task %1").arg(id);
    record.inputDate = QDateTime(QDate(2024, 1, 1), QTime(9, 0));
    record.completionDate = completed ? QDateTime(QDate(2024, 2, 1), QTime(9, 0)) : QDateTime();
    record.priority = priority;
    return record;
}

// A new task database in folder holding the tasks.
inline void WriteTestTasks(const QString& folder, const QList<TaskRecord>& tasks)
{
    TaskDatabase db(folder);
    db.createIfMissing();
    for (const TaskRecord& task : tasks) {
        db.insertTask(task);
    }
}

// Shows a new main window, waits until it is active and finds the task page and its list.
inline void OpenTaskWindow(std::unique_ptr<TFormTasks>& window, TasksPage*& page, TDBListView*& list)
{
    window = std::make_unique<TFormTasks>();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    page = window->findChild<TasksPage*>();
    list = window->findChild<TDBListView*>("TasksDbListView1");
    QVERIFY(page && list);
}

// The ids of the rows the list shows, top to bottom.
inline QList<int> ShownIds(const TDBListView* list)
{
    QList<int> ids;
    for (int row = 0; row < list->listModel()->rowCount(); ++row) {
        ids << list->GetDataLineByLV(row)->key();
    }
    return ids;
}

// The id of the selected row; -1 when none is.
inline int SelectedId(const TDBListView* list)
{
    const TLineData* line = list->selectedLine();
    return line ? line->key() : -1;
}

// Whether the box is wide enough to show the text whole, by its own font and style.
inline bool ShowsWhole(const QLineEdit* box, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2 >= box->fontMetrics().horizontalAdvance(text);
}
