#pragma once

#include "categories.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class TaskDatabase;
class TaskList;

// Messages of the category management page, in the window's language.
namespace CategoryMessages {
inline QString NameTaken()
{
    return QCoreApplication::translate("CategoryMessages",
                                       "There is another category with that name. Please select another one");
}
inline QString CannotDelete()
{
    return QCoreApplication::translate("CategoryMessages",
                                       "Cannot delete this category, because some entries refer to it.\rPlease delete "
                                       "these entries or move them into another category and try again");
}
inline QString ReservedName(const QString& name)
{
    return QCoreApplication::translate("CategoryMessages",
                                       "\"%1\" is the name of a section of the categories file, so a category cannot "
                                       "be called so. Please choose another name")
        .arg(name);
}
inline QString ConfirmResetColors()
{
    return QCoreApplication::translate("CategoryMessages",
                                       "Are you sure you want to reset the colors for the selected category?");
}
} // namespace CategoryMessages

// Tasks per category name, deleted tasks left out. Names are compared as the table compares them
// (ignoring case), so one count covers every spelling of a name.
QList<CategoryCount> CountTasksPerCategory(TaskDatabase& db);
// Tasks whose category is this name (ignoring case); the name is a bound value.
int CountTasksOfCategory(TaskDatabase& db, const QString& name);

struct CategoryRename
{
    bool renamed = false;
    QString oldName;
    QString newName;
    // Tasks moved to the new name.
    int tasksRenamed = 0;
    // The category filter showed the old name and now shows the new one.
    bool filterFollowed = false;
    // The new name was an existing category's: the tasks joined it and the old category went.
    bool merged = false;
};

class TaskUndo;

// The operations on the category list: the recount against the task table and the management page's
// add, rename, delete and colours. Every change is saved to the categories file.
class CategoryOperations
{
public:
    static constexpr int kMaxNameLength = 50;

    CategoryOperations(CategoryList& categories, TaskDatabase& db, TaskList& list);

    CategoryList& categories() const { return m_categories; }

    // Sets every record's task count from the table; names found only in the table become records.
    void recount();

    // Asks for a name until it is new or the user cancels; registers and saves it. The new record, or
    // nullptr when cancelled.
    TCategoryRecord* addCategory();

    // Asks for the new name (at most 50 characters; letter case alone cannot change, and says so). The
    // name of another category offers to merge: after a confirmation the tasks filed under the old name
    // join that category in one transaction (one step of the undo history) and the old category goes. With tasks filed
    // under the old name the user confirms first; those tasks (exact spelling) then move to the new name, the record
    // takes it and the file is saved, all or nothing; then the task list is reloaded, the list recounted and the
    // category filter follows. The task backup snapshot is written last: its failure is raised with the rename done.
    CategoryRename renameCategory(TCategoryRecord& record);
    // "You are about to rename N entries from "old" to "new"\rClick OK to continue"
    static QString RenameQuestion(int entries, const QString& oldName, const QString& newName);
    static QString MergeQuestion(int entries, const QString& oldName, const QString& newName);

    // Merges go on this history (none: no history).
    void setUndo(TaskUndo* undo) { m_undo = undo; }

    // Deletes a category no task uses (after a recount says so); otherwise shows why not.
    bool deleteCategory(TCategoryRecord& record);

    // Colour dialog preset with the record's colour; cancelling changes nothing. A change refilters the
    // task list and is saved.
    bool selectTextColor(TCategoryRecord& record);
    bool selectRowColor(TCategoryRecord& record);
    // Back to the window's colours, after a confirmation.
    bool resetColor(TCategoryRecord& record);

private:
    // Moves the tasks (when any) and renames the record and the file as one step; on failure nothing
    // has changed and the error is raised.
    void renameWhole(TCategoryRecord& record, CategoryRename& result);
    void mergeInto(TCategoryRecord& record, const QString& target, CategoryRename& result);
    bool chooseColor(TColor& color);
    void colorsChanged();

    CategoryList& m_categories;
    TaskDatabase& m_db;
    TaskList& m_list;
    TaskUndo* m_undo = nullptr;
};
