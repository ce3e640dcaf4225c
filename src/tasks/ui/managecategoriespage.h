#pragma once

#include "tasks/categoryoperations.h"

#include <QWidget>

class QTreeWidget;
class TTovanaLinkLabel;

// The page "Manage Categories" of the settings panel: the category list lvCategories (name, number of
// tasks, a colour sample) and six links above it for add, rename, delete and the colours.
class ManageCategoriesPage : public QWidget
{
    Q_OBJECT

public:
    enum Column
    {
        NameColumn,
        CountColumn,
        ColorColumn
    };
    static inline const QString kSample = QStringLiteral("<sample>");

    ManageCategoriesPage(CategoryOperations& operations, QWidget* parent);

    // One row per listed category, sorted ignoring case; the selected category stays selected.
    void fill();
    // The live record of the selected row; nullptr without a selection or when the row's category is
    // gone (the list was reloaded since the last fill).
    TCategoryRecord* selectedRecord() const;
    // Selects, focuses and scrolls to the record's row.
    void selectRecord(const TCategoryRecord* record);

    void addCategory();
    void renameCategory();
    void deleteCategory();
    void selectTextColor();
    void selectRowColor();
    void resetColor();

    QTreeWidget* lvCategories;
    TTovanaLinkLabel* bCategory_Add;
    TTovanaLinkLabel* bRenameCategory;
    TTovanaLinkLabel* bDeleteCategory;
    TTovanaLinkLabel* bCategory_SelectTextColor;
    TTovanaLinkLabel* bCategory_SelectRowColor;
    TTovanaLinkLabel* bCategory_ResetColor;

signals:
    // Names were added, renamed or deleted: the drop-downs need refilling.
    void namesChanged();
    void categoryRenamed(const CategoryRename& rename);
    // Colours changed: the task list repaints.
    void colorsChanged();

private:
    // fill, with the row of this record selected (when it is listed).
    void fillSelecting(const TCategoryRecord* selected);
    // Runs an operation on the selected record; nothing without a selection. Errors are shown.
    void onSelected(const std::function<void(TCategoryRecord&)>& operation);

    CategoryOperations& m_operations;
};
