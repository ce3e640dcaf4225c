#pragma once

#include "tasks/taskextras.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// Due date, reminder and repeat rule of a task as three boxes in a row, with a line under them saying
// what was understood. The date boxes take typed phrases ("fri", "+3d", "2027-01-15 9:00"); the button
// beside the due box opens a calendar.
class DueFieldsEditor : public QWidget
{
    Q_OBJECT

public:
    explicit DueFieldsEditor(QWidget* parent);

    // Shows the stored values (the rest of the extras is kept for read()).
    void setExtras(const TaskExtras& extras);
    void clear();
    // The values of the boxes over the extras last set; nullopt with error set when a box holds what
    // cannot be stored.
    std::optional<TaskExtras> read(QString& error) const;
    // Shows this line under the boxes instead of what they say (the new-entry row's own preview).
    void setPreview(const QString& text);
    // What the boxes say, for the preview: "Due Fri 2027-01-15 · Remind ..."; the problem when one is
    // not understood.
    QString understood() const;

    QLineEdit* edDue;
    QToolButton* bDueCalendar;
    QLineEdit* edRemind;
    QComboBox* cbRepeat;
    QLabel* lblUnderstood;

    // Whether one of the boxes has the keyboard focus.
    bool boxHasFocus() const;

signals:
    void edited();
    // Enter in the due, reminder or repeat box: the owner adds or saves, as Ctrl+Enter does.
    void submitted();

private:
    void updatePreview();

    TaskExtras m_base;
    QString m_preview;
};
