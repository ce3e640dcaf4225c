#pragma once

#include "tasks/taskextras.h"

#include <QGroupBox>

#include <functional>
#include <optional>

class DueFieldsEditor;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The task page's new-entry strip: the category and the description of the new task, its due date,
// reminder and repeat, whether words typed at the end of the description are read as those fields (with
// the preview of what they say), and "Add entry". The page stores the task; the strip says what was
// typed.
class NewTaskStrip : public QGroupBox
{
    Q_OBJECT

public:
    explicit NewTaskStrip(QWidget* parent = nullptr);

    // The category names a "#Name" typed in the description is matched against.
    std::function<QStringList()> categoryNames;

    // What the strip holds, with the fields typed in the description taken out of it.
    struct Entry
    {
        QString categoryText;
        QString description;
        TaskExtras extras;
    };
    // nullopt (with the problem in words) when a date box holds something that is not a date.
    std::optional<Entry> read(QString& problem) const;
    // A category and description typed elsewhere (the quick capture), read as the description box reads them.
    Entry readTyped(const QString& categoryText, const QString& description) const;
    // What the fields typed at the end of a description say; empty when they are not read.
    QString previewOf(const QString& description) const;

    QStringList categories() const;
    QString category() const;
    // The description box or a date box has the keys.
    bool entryHasFocus() const;
    // After an add: the boxes empty (Ctrl+Z in the description box brings its text back); from a date
    // box the description box takes the keys for the next task.
    void clearAfterAdd();

    QComboBox* cbNewCategory;
    QLineEdit* edDescription;
    QPushButton* bAddEntry;
    // Due date, reminder and repeat of the new task, and whether "due:", "remind:", "repeat:" and
    // "#Category" at the end of the description are read as fields.
    DueFieldsEditor* newDueFields;
    QCheckBox* cbEntryFields;

signals:
    // "Add entry" (fromCommand false) or Enter in a date box (as Ctrl+Enter: fromCommand true).
    void addRequested(bool fromCommand);

private:
    void updatePreview();
    QStringList knownCategories() const;
};
