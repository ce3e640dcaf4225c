#include "taskoperations.h"

#include "categories.h"
#include "common/clock.h"
#include "common/dialogservice.h"
#include "listview/tdblistmodel.h"
#include "sqldates.h"
#include "sqlengine.h"
#include "taskcompletion.h"
#include "taskdatabase.h"
#include "taskextras.h"
#include "taskundo.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Reads the rows before a write and records the step once the write went through; without a history
// it does nothing.
class UndoRecord
{
public:
    UndoRecord(TaskUndo* undo, const QString& operation, const QList<int>& ids) : m_undo(undo)
    {
        if (m_undo) {
            m_step = m_undo->begin(operation, ids);
        }
    }
    void commit()
    {
        if (m_undo) {
            m_undo->commit(std::move(m_step));
        }
    }

private:
    TaskUndo* m_undo;
    TaskUndo::Step m_step;
};

// TaskMessages' texts for the translation.
[[maybe_unused]] const char* const kMessageTexts[] = {
    QT_TRANSLATE_NOOP("TaskMessages", "Category is too long"),
    QT_TRANSLATE_NOOP("TaskMessages", "Description is too long"),
    QT_TRANSLATE_NOOP("TaskMessages", "This record is already closed"),
    QT_TRANSLATE_NOOP("TaskMessages", "Are you sure you want to mark this record as processed?"),
    QT_TRANSLATE_NOOP("TaskMessages", "Are you sure you want to delete this record?"),
    QT_TRANSLATE_NOOP("TaskMessages", "Category was not added: "),
    QT_TRANSLATE_NOOP("TaskMessages", "Type a description first: a task needs one."),
};
} // namespace

QString TaskMessages::Shown(const QString& message)
{
    return QCoreApplication::translate("TaskMessages", message.toUtf8().constData());
}

QString TaskMessages::CategoryTooLongFor(qsizetype length)
{
    return QCoreApplication::translate("TaskMessages", "Category is too long: %1 characters, at most %2 fit.")
        .arg(length)
        .arg(TaskOperations::kMaxNewCategoryLength);
}

QString TaskMessages::DescriptionTooLongFor(qsizetype length)
{
    return QCoreApplication::translate("TaskMessages", "Description is too long: %1 characters, at most %2 fit.")
        .arg(length)
        .arg(TaskOperations::kMaxDescriptionLength);
}

TaskOperations::TaskOperations(TaskDatabase& db, CategoryList& categories, TaskList& list)
    : m_db(db), m_categories(categories), m_list(list)
{}

NewTaskCheck TaskOperations::checkNewTask(const QString& categoryText, const QString& description) const
{
    if (categoryText.size() > kMaxNewCategoryLength) {
        ShowInfo(TaskMessages::CategoryTooLongFor(categoryText.size()));
        return NewTaskCheck::Refused;
    }
    if (description.trimmed().isEmpty()) {
        return NewTaskCheck::Ignored;
    }
    if (description.size() > kMaxDescriptionLength) {
        ShowInfo(TaskMessages::DescriptionTooLongFor(description.size()));
        return NewTaskCheck::Refused;
    }
    return NewTaskCheck::Ok;
}

QString TaskOperations::NewTaskCategory(const QString& categoryText)
{
    // Cleaned before the test, so "[" alone or "[All" cannot leave an empty or an "All" category behind.
    const QString category = CleanCategoryName(categoryText);
    if (category.isEmpty() || category.compare(kAllCategories, Qt::CaseInsensitive) == 0) {
        return kGeneralCategory;
    }
    return category;
}

TaskChange TaskOperations::add(const QString& categoryText, const QString& description, bool keepFilter)
{
    return add(categoryText, description, TaskExtras(), keepFilter);
}

TaskChange TaskOperations::add(const QString& categoryText, const QString& description, const TaskExtras& extras,
                               bool keepFilter)
{
    const QString category = NewTaskCategory(categoryText);
    if (const QString problem = TaskExtrasProblem(extras); !problem.isEmpty()) {
        throw AppError(QCoreApplication::translate("TaskOperations", "The task was not added.\n%1").arg(problem));
    }
    int id = 0;
    try {
        // The id is known only once the row is in (another program may have added tasks meanwhile).
        id = m_db.addTask(category, description, appClock().now(), extras);
    } catch (const SqlError& error) {
        throw AppError(
            QCoreApplication::translate("TaskOperations", "The task was not added.\n%1").arg(error.message()));
    }
    if (m_undo) {
        // An add's step: no row before, the new row after.
        m_undo->commit(TaskUndo::Step{TaskUndo::kAdd, {id}, {TaskUndo::Row()}, {}});
    }

    // The task is stored: whatever fails from here on is reported with the change, which stands (the
    // caller empties the new-entry box, so the task is not added a second time).
    TaskChange change;
    change.done = true;
    change.selectId = id;
    try {
        registerCategory(category, change);
        if (keepFilter) {
            m_list.taskChanged(id);
        } else {
            m_list.setCategoryFilter(category);
            m_list.setKeyword(QString());
            // Filter by the new category and sort by priority: the new task is the top row.
            m_list.taskAdded(id);
        }
        if (writeBackupSnapshot) {
            writeBackupSnapshot();
        }
    } catch (const AppError& error) {
        change.problem = change.problem.isEmpty() ? error.message() : change.problem + u'\n' + error.message();
    }
    return change;
}

void TaskOperations::registerCategory(const QString& name, TaskChange& change)
{
    try {
        change.categoriesChanged = m_categories.registerCategory(name);
    } catch (const AppError& error) {
        // The record is in the list already; only the file is behind, and the next save catches up.
        change.categoriesChanged = m_categories.find(name) != nullptr;
        change.problem = error.message();
    }
}

TaskChange TaskOperations::saveEdit(int id, const QString& description)
{
    if (description.size() > kMaxDescriptionLength) {
        ShowInfo(TaskMessages::DescriptionTooLongFor(description.size()));
        return {};
    }
    UndoRecord record(m_undo, TaskUndo::kEdit, {id});
    m_db.setField(id, QStringLiteral("description"), description);
    record.commit();
    m_list.taskChanged(id);
    TaskChange change;
    change.done = true;
    change.selectId = id;
    return change;
}

std::optional<TaskExtras> TaskOperations::mergedDates(int id, const TaskExtras& dates) const
{
    TaskExtras extras = LoadTaskExtras(m_db.db().handle(), id);
    // A reminder set anew fires again; one left as it was does not.
    if (extras.remindAt != dates.remindAt) {
        extras.remindDone = false;
    }
    extras.due = dates.due;
    extras.dueAllDay = dates.dueAllDay;
    extras.remindAt = dates.remindAt;
    extras.repeat = dates.repeat;
    if (const QString problem = TaskExtrasProblem(extras); !problem.isEmpty()) {
        ShowInfo(problem);
        return std::nullopt;
    }
    return extras;
}

TaskChange TaskOperations::saveDates(int id, const TaskExtras& dates)
{
    return saveWithDates(id, std::nullopt, dates);
}

TaskChange TaskOperations::saveEdit(int id, const QString& description, const TaskExtras& dates)
{
    return saveWithDates(id, description, dates);
}

TaskChange TaskOperations::saveWithDates(int id, const std::optional<QString>& description, const TaskExtras& dates)
{
    if (description && description->size() > kMaxDescriptionLength) {
        ShowInfo(TaskMessages::DescriptionTooLongFor(description->size()));
        return {};
    }
    const std::optional<TaskExtras> extras = mergedDates(id, dates);
    if (!extras) {
        return {};
    }
    UndoRecord record(m_undo, TaskUndo::kEdit, {id});
    {
        SqlTransaction transaction(m_db.db());
        if (description) {
            m_db.setField(id, QStringLiteral("description"), *description);
        }
        SaveTaskExtras(m_db.db().handle(), id, *extras);
        transaction.commit();
    }
    record.commit();
    m_list.taskChanged(id);
    TaskChange change;
    change.done = true;
    change.selectId = id;
    return change;
}

TaskChange TaskOperations::keepPosition(int row) const
{
    TaskChange change;
    change.done = true;
    const int rows = m_list.rowCount();
    change.selectRow = rows == 0 ? -1 : std::min(row, rows - 1);
    return change;
}

TaskChange TaskOperations::markCompleted(int row, bool ask)
{
    const std::optional<int> id = m_list.idAt(row);
    if (!id) {
        return {};
    }
    if (!m_list.valueAt(row, QStringLiteral("completion_date")).isEmpty()) {
        ShowInfo(TaskMessages::Shown(TaskMessages::AlreadyClosed));
        return {};
    }
    if (ask && !AskYesNoCancel(TaskMessages::Shown(TaskMessages::ConfirmComplete))) {
        return {};
    }
    const int next = completeWithRepeat(*id);
    m_list.tasksChanged(next > 0 ? QList<int>{*id, next} : QList<int>{*id});
    return keepPosition(row);
}

TaskChange TaskOperations::completeById(int id)
{
    const QVariant open = m_db.db().scalar(
        QStringLiteral("select 1 from tasks where id = ? and completion_date is null and deletion_date is null"), {id});
    if (!open.isValid()) {
        ShowInfo(TaskMessages::Shown(TaskMessages::AlreadyClosed));
        return {};
    }
    const CompletedTask result = completeAsOneStep(id);
    m_list.tasksChanged(result.nextId > 0 ? QList<int>{id, result.nextId} : QList<int>{id});
    TaskChange change;
    change.done = true;
    // The open occurrence: a series with an external id moves on under its own id while the task added is
    // the occurrence done; a task known only here is followed by the task added.
    change.selectId = result.openId > 0 ? result.openId : result.nextId > 0 ? result.nextId : id;
    return change;
}

int TaskOperations::completeWithRepeat(int id)
{
    return completeAsOneStep(id).nextId;
}

CompletedTask TaskOperations::completeAsOneStep(int id)
{
    TaskUndo::Step step;
    if (m_undo) {
        step = m_undo->begin(TaskUndo::kComplete, {id});
    }
    const CompletedTask result = CompleteTask(m_db, id, appClock().now());
    if (m_undo && result.completed) {
        if (result.nextId > 0) {
            step.ids << result.nextId;
            step.before << TaskUndo::Row();
        }
        m_undo->commit(std::move(step));
    }
    return result;
}

TaskChange TaskOperations::deleteTask(int row)
{
    const std::optional<int> id = m_list.idAt(row);
    if (!id) {
        return {};
    }
    if (!AskYesNoCancel(TaskMessages::Shown(TaskMessages::ConfirmDelete))) {
        return {};
    }
    UndoRecord record(m_undo, TaskUndo::kDelete, {*id});
    m_db.deleteTask(*id);
    record.commit();
    m_list.taskChanged(*id);
    return keepPosition(row);
}

QString TaskOperations::ChangeCategoryQuestion(const QString& oldName, const QString& newName)
{
    return QCoreApplication::translate("TaskOperations",
                                       "Are you sure you want to change the category from \"%1\" to \"%2\"?")
        .arg(oldName, newName);
}

TaskChange TaskOperations::changeCategory(int id, const QString& oldText, const QString& newText)
{
    QString newName = newText.trimmed();
    if (newName.isEmpty()) {
        return {};
    }
    newName = CleanCategoryName(newName);
    // Only "[" characters: nothing usable is left.
    if (newName.isEmpty()) {
        return {};
    }
    if (CategoryKey(newName).isEmpty()) {
        // "All" lists every category, so a task filed under it could not be listed on its own.
        TaskChange refused;
        refused.problem =
            QCoreApplication::translate("TaskOperations", "\"%1\" cannot be a category: the filters use it. Choose "
                                                          "another name.")
                .arg(newName);
        return refused;
    }
    const QString oldName = oldText.trimmed();
    if (const TCategoryRecord* existing = m_categories.find(newName)) {
        newName = existing->Category;
    }
    if (!AskYesNoCancel(ChangeCategoryQuestion(oldName, newName))) {
        return {};
    }
    UndoRecord record(m_undo, TaskUndo::kChangeCategory, {id});
    m_db.setField(id, QStringLiteral("category"), newName);
    record.commit();
    m_list.taskChanged(id);

    TaskChange change;
    change.done = true;
    change.selectId = id;
    registerCategory(newName, change);
    // A name the drop-downs leave out (a category called "All") is said so, rather than vanishing.
    if (!m_categories.sortedNames().contains(newName, Qt::CaseInsensitive)) {
        ShowInfo(QCoreApplication::translate("TaskOperations", "Category was not added: %1").arg(newName));
    }
    return change;
}

TaskChange TaskOperations::move(std::optional<int> id, MoveDirection direction)
{
    m_list.ensureSortedByPriority();
    if (!id) {
        return {};
    }
    const std::optional<MovePartner> partner = m_list.findMovePartner(*id, direction);
    if (!partner) {
        return {};
    }
    const int own = m_list.model().GetValueXYByPK(*id, TaskList::kPriorityColumn).toInt();
    {
        UndoRecord record(m_undo, direction == MoveDirection::Up ? TaskUndo::kMoveUp : TaskUndo::kMoveDown,
                          {*id, partner->id});
        // Both priorities change or neither does.
        SqlTransaction transaction(m_db.db());
        m_db.setField(*id, TaskList::kPriorityColumn, partner->priority);
        m_db.setField(partner->id, TaskList::kPriorityColumn, own);
        transaction.commit();
        record.commit();
    }
    // The list is sorted by priority already; the two lines move to their new places.
    m_list.tasksChanged({*id, partner->id});
    TaskChange change;
    change.done = true;
    change.selectId = *id;
    return change;
}
