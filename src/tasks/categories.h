#pragma once

#include "tasks/colortable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One category of the program's own list: its name and the colours of its cells in the task list.
class TCategoryRecord
{
public:
    // An empty name marks a category deleted in this run.
    QString Category;
    // Tasks with this category, from the last recount.
    qint32 EntriesCount = 0;
    TColor RowBackColor = clWindow;
    TColor FontColor = clWindowText;

    bool isDeleted() const { return Category.trimmed().isEmpty(); }
};

// Tasks per category as the task table counts them.
struct CategoryCount
{
    QString category;
    qint32 count = 0;
};

// The name of the filter entry that stands for every category.
inline const QString kAllCategories = QStringLiteral("All");
inline const QString kCategoriesFileName = QStringLiteral("DoderAzudezidar.ini");
// The settings file of earlier versions, whose section "[edCategoriesList.Lines]" held the categories.
inline const QString kLegacySettingsFileName = QStringLiteral("Rizoz.ini");

// The name under which reports show tasks without a usable category (blank, or "All", which the filters
// take for every category); as a filter it lists exactly those tasks.
inline const QString kNoCategoryName = QStringLiteral("(no category)");

// When two category names are the same category, everywhere: the filters, the category list, the
// statistics. Blanks around the name do not count, nor does letter case (Unicode case folding, so
// "Café" and "CAFÉ" are one category). A blank name, "All" and kNoCategoryName are the no-category
// group, whose key is empty.
QString CategoryKey(QStringView name);
bool SameCategory(QStringView a, QStringView b);
// The name a report shows for a group: the name trimmed, or kNoCategoryName for the no-category group.
QString ReportCategoryName(const QString& name);

// A name typed by the user, made fit for the list: trimmed, every "[" removed (a name starting with "["
// would end the list section of the categories file).
QString CleanCategoryName(const QString& name);
// The names of the categories file's own sections ("categories list", "categories Count", any case):
// a category of that name would share its section header with them.
bool IsReservedCategoryName(const QString& name);

// The categories of the program in the order they were added, with their colours, kept in the file
// "DoderAzudezidar.ini" of the data folder. Records are never removed while the program runs: deleting a
// category empties its name, so pointers to records stay valid until the next load (which replaces them;
// views keep names, not pointers). Names are looked up through an index, so loading and recounting stay
// linear in the number of categories; a record's name therefore changes only through rename() and
// deleteCategory().
class CategoryList
{
public:
    explicit CategoryList(QString dataFolder);

    QString filePath() const;

    // Every record, deleted ones included, in list order.
    const std::vector<std::unique_ptr<TCategoryRecord>>& records() const { return m_records; }

    // The record whose name equals name, both trimmed, letter case ignored; nullptr when none. Deleted
    // records are never found: a blank name finds nothing.
    TCategoryRecord* find(const QString& name) const;
    // find, or a new record with the default colours holding name unchanged.
    TCategoryRecord& findOrAdd(const QString& name);
    // Gives the record a new name (the caller has checked that find does not know it).
    void rename(TCategoryRecord& record, const QString& newName);
    // Deletes the category unless tasks still use it (EntriesCount above 0); true when deleted.
    bool deleteCategory(TCategoryRecord& record);

    // Reads the categories file; without one, the categories of the legacy settings file, and then writes
    // the categories file so it exists from now on. Raises AppError when a file cannot be read.
    void load();
    // Replaces the categories file. Raises AppError when it cannot be written; the old file stays.
    void save() const;
    // The file's lines, and building the list from them (the list is emptied first).
    QStringList toLines() const;
    void loadFromLines(const QStringList& lines);

    // Adds a category not known yet and saves; false (and nothing done) when find knows it.
    bool registerCategory(const QString& name);

    // Sets every EntriesCount from the counts; categories found only in the counts are added with the
    // default colours (they reach the file with the next save).
    void recount(const QList<CategoryCount>& counts);

    // Names for the new-task drop-down: non-deleted names sorted ignoring case, without "All".
    QStringList sortedNames() const;
    // Names for the filter drop-downs: "All", then sortedNames().
    QStringList filterNames() const;
    // The records behind sortedNames(), in the same order (the rows of the management list).
    QList<TCategoryRecord*> sortedRecords() const;

private:
    static QString lookupKey(const QString& name);

    QString m_dataFolder;
    std::vector<std::unique_ptr<TCategoryRecord>> m_records;
    // Live records by lookupKey of their name.
    QHash<QString, TCategoryRecord*> m_byName;
};
