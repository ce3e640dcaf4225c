/*
 * Carries out the category page's user actions: adding, renaming or merging, deleting and
 * recolouring categories, while keeping the task table, the CategoryList with its file and the
 * task list view in step. Name changes ask through the dialog helpers, change the table and the
 * list, then recount entries from the table, save the categories file and let the filter follow. A
 * rename to a free name goes through renameWhole, which ties the table update to the file save. A
 * name that another category already holds goes through mergeInto, which moves the tasks in one
 * committed transaction with an undo step and only then updates the lists.
 */
#include "categoryoperations.h"

#include "common/apperror.h"
#include "common/dialogservice.h"
#include "listview/tdblistmodel.h"
#include "sqlengine.h"
#include "taskdatabase.h"
#include "tasklist.h"
#include "taskundo.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

CategoryOperations::CategoryOperations(CategoryList& categories, TaskDatabase& db, TaskList& list)
    : m_categories(categories), m_db(db), m_list(list)
{}

void CategoryOperations::recount()
{
    // Every EntriesCount is replaced by the table's counts; categories found only in the table are
    // added to the list.
    m_categories.recount(CountTasksPerCategory(m_db));
}

TCategoryRecord* CategoryOperations::addCategory()
{
    // Asks again until the name is usable or the user cancels; a name that is empty after cleaning
    // asks again without a message.
    for (;;) {
        QString answer;
        if (!InputText(QCoreApplication::translate("CategoryOperations", "New category"),
                       QCoreApplication::translate("CategoryOperations", "New category name"), answer)) {
            return nullptr;
        }
        const QString name = CleanCategoryName(answer);
        if (name.isEmpty()) {
            continue;
        }
        // find ignores letter case, so "work" is refused while "Work" exists.
        if (m_categories.find(name)) {
            ShowInfo(CategoryMessages::NameTaken());
            continue;
        }
        if (IsReservedCategoryName(name)) {
            ShowInfo(CategoryMessages::ReservedName(name));
            continue;
        }
        // registerCategory returns only a bool, so the new record is fetched again by name.
        m_categories.registerCategory(name);
        return m_categories.find(name);
    }
}

QString CategoryOperations::RenameQuestion(int entries, const QString& oldName, const QString& newName)
{
    return QCoreApplication::translate("CategoryOperations",
                                       "You are about to rename %n entries from \"%1\" to \"%2\"\rClick OK to continue",
                                       nullptr, entries)
        .arg(oldName, newName);
}

CategoryRename CategoryOperations::renameCategory(TCategoryRecord& record)
{
    CategoryRename result;
    result.oldName = record.Category;
    // The dialog starts from the last typed text, so after a message the user can correct it.
    QString answer = record.Category;
    for (;;) {
        if (!InputText(QCoreApplication::translate("CategoryOperations", "Rename category"),
                       QCoreApplication::translate("CategoryOperations", "New category name"), answer)) {
            return result;
        }
        // The length is checked on the raw answer, so blanks and "[" removed later still count.
        if (answer.size() > kMaxNameLength) {
            ShowInfo(QCoreApplication::translate("CategoryOperations", "Category is too long"));
            continue;
        }
        // Names reach the table as bound values, so quotes are kept: "Bob's" is a fine name.
        const QString name = CleanCategoryName(answer);
        // This comparison keeps letter case: "Work" to "work" passes here, and find then returns
        // this same record.
        if (name == result.oldName.trimmed()) {
            return result; // the name as it is: nothing to rename
        }
        if (name.isEmpty()) {
            continue;
        }
        // Example: renaming "Work" to " home " while "Home" exists; the cleaned "home" finds
        // "Home", and the merge target is the stored spelling "Home".
        if (const TCategoryRecord* existing = m_categories.find(name)) {
            if (existing == &record) {
                ShowInfo(QCoreApplication::translate("CategoryOperations",
                                                     "\"%1\" differs from the category's name only in letter case, "
                                                     "which cannot change. Choose another name.")
                             .arg(name));
                continue;
            }
            // The name of another category: the two become one.
            const QString target = existing->Category;
            if (!AskOkCancel(MergeQuestion(record.EntriesCount, result.oldName, target))) {
                return result;
            }
            // mergeInto sets result.merged only after the tasks' transaction is committed, so the
            // catch can tell the user whether tasks moved.
            try {
                mergeInto(record, target, result);
            } catch (const AppError& error) {
                if (result.merged) {
                    // The tasks moved; only bringing the lists and the file up to date failed.
                    throw AppError(QCoreApplication::translate("CategoryOperations",
                                                               "The category \"%1\" was merged into \"%2\", but the "
                                                               "lists could not be brought up to date.\n%3")
                                       .arg(result.oldName, target, error.message()));
                }
                throw AppError(QCoreApplication::translate("CategoryOperations",
                                                           "The category \"%1\" was not merged into \"%2\"; nothing "
                                                           "was changed.\n%3")
                                   .arg(result.oldName, target, error.message()));
            }
            return result;
        }
        if (IsReservedCategoryName(name)) {
            ShowInfo(CategoryMessages::ReservedName(name));
            continue;
        }
        result.newName = name;
        break;
    }

    // Without tasks there is no question, and renameWhole touches only the record and the file.
    const bool moveTasks = record.EntriesCount > 0;
    if (moveTasks && !AskOkCancel(RenameQuestion(record.EntriesCount, result.oldName, result.newName))) {
        return result;
    }
    try {
        renameWhole(record, result);
    } catch (const AppError& error) {
        // Table, record and file are as they were.
        throw AppError(QCoreApplication::translate("CategoryOperations",
                                                   "The category \"%1\" was not renamed; nothing was changed.\n%2")
                           .arg(result.oldName, error.message()));
    }
    result.renamed = true;

    if (moveTasks) {
        m_list.refresh();
        // This count has no deletion_date condition, so tasks marked deleted, which the update
        // skipped, are counted too and reported.
        const int left = CountTasksOfCategory(m_db, result.oldName);
        if (left != 0) {
            ShowInfo(QCoreApplication::translate("CategoryOperations", "old: %1, records: %2")
                         .arg(result.oldName, QString::number(left)));
        }
    }
    // recount may add categories found in the table, so the file is saved again after it.
    recount();
    m_categories.save();
    // The filter follows only when it held exactly the old name, letter case included.
    if (m_list.filter().category == result.oldName) {
        m_list.setCategoryFilter(result.newName);
        result.filterFollowed = true;
    }
    m_list.filterChange();
    // The backup snapshot comes last: when it fails, the rename is already complete everywhere.
    if (moveTasks) {
        emit m_db.afterPost();
    }
    return result;
}

QString CategoryOperations::MergeQuestion(int entries, const QString& oldName, const QString& newName)
{
    // %1 is the target and %2 the category that disappears; %n picks the plural form for the entry
    // count.
    return QCoreApplication::translate("CategoryOperations",
                                       "The category \"%1\" exists already.\rMove the %n entries of \"%2\" into "
                                       "\"%1\" and remove \"%2\"?\rClick OK to merge (Ctrl+Z on the task list takes "
                                       "it back)",
                                       nullptr, entries)
        .arg(newName, oldName);
}

void CategoryOperations::mergeInto(TCategoryRecord& record, const QString& target, CategoryRename& result)
{
    // The tasks move in one transaction, read before and after for the undo history.
    QList<int> ids;
    {
        // The same condition as the update below, binary collation included, so the undo step
        // holds exactly the tasks that move.
        SqlStatement statement = m_db.db().prepare(
            QStringLiteral("select id from tasks where deletion_date is null and category = ? collate binary "
                           "order by id"));
        statement.bindAll({result.oldName});
        while (statement.step()) {
            ids.append(static_cast<int>(statement.int64Value(0)));
        }
    }
    std::optional<TaskUndo::Step> step;
    // No undo step is recorded when no undo history is set or no task matches.
    if (m_undo && !ids.isEmpty()) {
        step = m_undo->begin(TaskUndo::kMergeCategories, ids);
    }
    {
        SqlTransaction transaction(m_db.db());
        result.tasksRenamed = m_db.db().execute(
            QStringLiteral("update tasks set category = ? where deletion_date is null and category = ? "
                           "collate binary"),
            {target, result.oldName});
        transaction.commit();
    }
    // The result fields are set only after the commit; renameCategory's error message depends on
    // merged.
    result.newName = target;
    result.renamed = true;
    result.merged = true;
    if (step) {
        m_undo->commit(std::move(*step));
    }

    // The tasks are moved: what follows only brings the lists up to date.
    m_list.refresh();
    recount();
    // Tasks whose category differs from the old name only in letter case are not moved by the
    // binary match, yet recount counts them for this record, which then stays.
    if (record.EntriesCount == 0) {
        m_categories.deleteCategory(record);
    }
    m_categories.save();
    if (m_list.filter().category == result.oldName) {
        m_list.setCategoryFilter(target);
        result.filterFollowed = true;
    }
    m_list.filterChange();
    if (result.tasksRenamed > 0) {
        emit m_db.afterPost();
    }
}

void CategoryOperations::renameWhole(TCategoryRecord& record, CategoryRename& result)
{
    // The table, the record and the categories file change together or not at all: the table's
    // transaction is committed only once the file holds the new name.
    std::optional<SqlTransaction> transaction;
    // A transaction is opened only when tasks carry the old name.
    if (record.EntriesCount > 0) {
        transaction.emplace(m_db.db());
        result.tasksRenamed = m_db.db().execute(
            QStringLiteral("update tasks set category = ? where deletion_date is null and category = ? "
                           "collate binary"),
            {result.newName, result.oldName});
    }
    // The record is renamed before the save, so the file holds the new name before the table's
    // transaction commits.
    m_categories.rename(record, result.newName);
    bool fileSaved = false;
    try {
        m_categories.save();
        fileSaved = true;
        if (transaction) {
            transaction->commit();
        }
    } catch (...) {
        m_categories.rename(record, result.oldName);
        result.tasksRenamed = 0;
        if (fileSaved) {
            try {
                m_categories.save();
            } catch (const AppError&) {
                // The first error is the one to report; the file is rewritten at the next save.
            }
        }
        // The original error is passed on.
        throw;
    }
}

bool CategoryOperations::deleteCategory(TCategoryRecord& record)
{
    // CategoryList refuses while EntriesCount, from the last recount, is above 0.
    if (!m_categories.deleteCategory(record)) {
        ShowError(CategoryMessages::CannotDelete());
        return false;
    }
    recount();
    m_categories.save();
    return true;
}

bool CategoryOperations::chooseColor(TColor& color)
{
    // The application palette is passed so the dialog starts from the colour as it is shown.
    QColor chosen = ToQColor(color, QGuiApplication::palette());
    if (!dialogs().chooseColor(chosen)) {
        return false;
    }
    color = FromQColor(chosen);
    return true;
}

void CategoryOperations::colorsChanged()
{
    // The list is filtered and sorted again so that its rows show the new colours; the file is
    // saved last.
    m_list.applyFilter();
    m_list.model().ReSort_last();
    m_categories.save();
}

bool CategoryOperations::selectTextColor(TCategoryRecord& record)
{
    if (!chooseColor(record.FontColor)) {
        return false;
    }
    colorsChanged();
    return true;
}

bool CategoryOperations::selectRowColor(TCategoryRecord& record)
{
    if (!chooseColor(record.RowBackColor)) {
        return false;
    }
    colorsChanged();
    return true;
}

bool CategoryOperations::resetColor(TCategoryRecord& record)
{
    // Anything but a yes answer leaves the colours unchanged.
    if (!AskYesNoCancel(CategoryMessages::ConfirmResetColors())) {
        return false;
    }
    // These are the defaults that a new TCategoryRecord gets.
    record.FontColor = clWindowText;
    record.RowBackColor = clWindow;
    colorsChanged();
    return true;
}
