#pragma once

#include "taskcompletion.h"
#include "taskextras.h"
#include "tasklist.h"

#include <QString>

#include <functional>

class CategoryList;
class TaskDatabase;
class TaskUndo;

// Messages of the task operations, in English as tasks-cli writes them; Shown() gives one in the window's
// language.
namespace TaskMessages {
inline const QString CategoryTooLong = QStringLiteral("Category is too long");
inline const QString DescriptionTooLong = QStringLiteral("Description is too long");
inline const QString AlreadyClosed = QStringLiteral("This record is already closed");
inline const QString ConfirmComplete = QStringLiteral("Are you sure you want to mark this record as processed?");
inline const QString ConfirmDelete = QStringLiteral("Are you sure you want to delete this record?");
inline const QString CategoryNotAdded = QStringLiteral("Category was not added: ");
inline const QString DescriptionEmpty = QStringLiteral("Type a description first: a task needs one.");
// The window's messages name the limit and how far the text is over it.
QString CategoryTooLongFor(qsizetype length);
QString DescriptionTooLongFor(qsizetype length);
// One of the messages above in the window's language.
QString Shown(const QString& message);
} // namespace TaskMessages

// The category tasks get when the user gives none (or types "All").
inline const QString kGeneralCategory = QStringLiteral(">>general");

// What an operation did and which row to select afterwards.
struct TaskChange
{
    // The database was changed and the list refreshed.
    bool done = false;
    // Select the task with this id (-1: not by id).
    int selectId = -1;
    // Or select the row at this position (-1: none).
    int selectRow = -1;
    // Categories were added: the drop-downs need refilling.
    bool categoriesChanged = false;
    // A secondary step failed after the task was stored (the categories file could not be written): the
    // change stands and the list is refreshed; this says what went wrong.
    QString problem;
};

enum class NewTaskCheck
{
    Ok,
    // A description of blanks only: nothing happens, no message.
    Ignored,
    // A message was shown.
    Refused
};

// Adding, editing, completing, deleting, re-categorising and moving tasks: each writes the database,
// then refreshes the task list. Messages and confirmations go through the dialog service; database
// errors are raised (AppError), after which the list is as the last completed step left it.
class TaskOperations
{
public:
    static constexpr int kMaxNewCategoryLength = 50;
    static constexpr int kMaxDescriptionLength = 200;

    TaskOperations(TaskDatabase& db, CategoryList& categories, TaskList& list);

    // Called after a task was added and the list shows it: writes the backup snapshot when that option
    // is on.
    std::function<void()> writeBackupSnapshot;

    // Every operation that goes through is put on this history (none: no history).
    void setUndo(TaskUndo* undo) { m_undo = undo; }

    // The lengths of a new task as typed; shows "Category is too long" / "Description is too long".
    NewTaskCheck checkNewTask(const QString& categoryText, const QString& description) const;
    // The category a new task is filed under: trimmed, every "[" removed; nothing left, or "All" in any
    // letter case, gives ">>general".
    static QString NewTaskCategory(const QString& categoryText);

    // Inserts the task (the description as typed), registers its category, sets the category filter to
    // it and clears the keyword, then refreshes sorted by priority: the new task is the top row. Raises
    // AppError naming the cause when the table refuses the row; the list is left as it was. Once the row
    // is stored the add is done: a later step that fails (the list, the snapshot) is in change.problem.
    // With keepFilter (a task typed outside the page) the list's filters stay as they are and the new task
    // shows only when they let it.
    TaskChange add(const QString& categoryText, const QString& description, bool keepFilter = false);
    // The same with a due date, reminder or repeat rule, stored in the same transaction as the task.
    TaskChange add(const QString& categoryText, const QString& description, const TaskExtras& extras,
                   bool keepFilter = false);

    // Sets the task's due date, reminder and repeat rule (the other extras are kept as stored). A value
    // that cannot be stored is refused with a message and nothing is written.
    TaskChange saveDates(int id, const TaskExtras& dates);

    // The description editor's save: "Description is too long" above 200 characters (line breaks
    // count), otherwise the text exactly, an empty one too.
    TaskChange saveEdit(int id, const QString& description);
    // The edit panel's save with the due date, reminder and repeat rule: one step, one transaction.
    TaskChange saveEdit(int id, const QString& description, const TaskExtras& dates);

    // On the task of a visible row, after a confirmation (unless ask is false); the row position is kept. A
    // repeating task is completed and its next occurrence added (completeWithRepeat) as one step.
    TaskChange markCompleted(int row, bool ask = true);
    // Completes the task now (CompleteTask, as tasks-cli does): a repeating task's next occurrence is
    // added in the same transaction. Returns the new task's id (0: none). One undo step reverses both; a
    // task completed already is left as it is, with no step.
    int completeWithRepeat(int id);
    // Completes the task with this id without asking (a reminder's "Mark completed"); "This record is
    // already closed" when it is completed or gone. Selects the open occurrence when the task repeats.
    TaskChange completeById(int id);
    TaskChange deleteTask(int row);

    // The change-category panel's OK. The new name is trimmed and loses every "["; an existing category
    // of that name (ignoring case) lends its spelling. Confirmed before anything is written.
    TaskChange changeCategory(int id, const QString& oldText, const QString& newText);
    // "Are you sure you want to change the category from "old" to "new"?"
    static QString ChangeCategoryQuestion(const QString& oldName, const QString& newName);

    // Sorts the list by priority, then swaps the task's priority with its nearest shown neighbour.
    // Not done when there is no neighbour (or no task).
    TaskChange move(std::optional<int> id, MoveDirection direction);

private:
    TaskChange keepPosition(int row) const;
    // completeWithRepeat with all that the completion did.
    CompletedTask completeAsOneStep(int id);
    // The stored extras of the task with the dates replaced; a message when they cannot be stored.
    std::optional<TaskExtras> mergedDates(int id, const TaskExtras& dates) const;
    // Stores the dates, and the description when one is given, as one step in one transaction.
    TaskChange saveWithDates(int id, const std::optional<QString>& description, const TaskExtras& dates);
    // Registers the category; a file that cannot be written is noted in change.problem.
    void registerCategory(const QString& name, TaskChange& change);

    TaskDatabase& m_db;
    CategoryList& m_categories;
    TaskList& m_list;
    TaskUndo* m_undo = nullptr;
};
