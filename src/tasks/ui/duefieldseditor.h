#pragma once

#include "tasks/taskextras.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QDialogButtonBox;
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
    // The boxes of one field, for an editor of that field alone.
    enum class Field
    {
        All,
        Due,
        Remind,
        Repeat
    };

    explicit DueFieldsEditor(QWidget* parent);

    // Shows only the boxes of this field (with its label), and only its part of what was understood; the
    // other fields keep the values last set and are read back unchanged.
    void showOnly(Field field);
    Field shownField() const { return m_field; }

    // The longest texts a box is sized to show whole, whatever the font: a stored value, the phrases a
    // user types, the placeholder.
    static QStringList LongestDueTexts();
    static QStringList LongestRemindTexts();
    static QStringList LongestRepeatTexts();
    // What a box still shows whole in a narrow window, where it gives up the width of its longest texts
    // so that the row fits: a date (due, reminder), a short rule (repeat).
    static QString NarrowText(Field field);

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

    // The last choice of the repeat box: opens the rule dialog.
    static QString CustomRepeatText() { return tr("Custom…"); }
    // Puts this rule (RRULE text) in the repeat box, shown in words; read() gives it back as it is while
    // the box still shows those words.
    void setRule(const QString& rule);
    // Opens the rule dialog on the repeat box's rule (not waited for); OK puts its rule in the box.
    void openRuleDialog();

signals:
    void edited();
    // Enter in the due, reminder or repeat box: the owner adds or saves, as Ctrl+Enter does.
    void submitted();

private:
    // The one place the repeat rule is chosen: every editor of a task's dates (the new-entry row, the
    // edit panel, the Repeat editor) gets its box from here.
    QComboBox* createRepeatBox();
    void sizeBoxes();
    void updatePreview();
    // The rule the repeat box holds: the rule set while its words show, else the rule typed (words or
    // RRULE); nullopt with error set when the text is no rule.
    std::optional<QString> repeatRule(const QDate& due, QString& error) const;

    TaskExtras m_base;
    QString m_preview;
    Field m_field = Field::All;
    // The rule set in the repeat box and the words it shows for it; a rule from a server that cannot be
    // read ("custom rule") is kept byte for byte while the words stand.
    QString m_rule;
    QString m_ruleWords;
    // The box's text before "Custom…" was chosen, put back while the dialog is open.
    QString m_repeatText;
    QList<QWidget*> m_dueWidgets;
    QList<QWidget*> m_remindWidgets;
    QList<QWidget*> m_repeatWidgets;
};

// A task's stored dates in words, as the preview says them: "Due Fri 2027-01-15 · Remind Fri 2027-01-15
// 09:00 · Repeat weekly"; "no due date, no reminder" when there are none.
QString DescribeTaskDates(const TaskExtras& extras);

// "Due date…", "Reminder…" and "Repeat…" of a task in the list: a small window with the box of that
// one field (the same box, preview and messages as the new-entry row). OK or Enter in the box accepts;
// the owner reads values() and saves.
class DueFieldDialog : public QDialog
{
    Q_OBJECT

public:
    DueFieldDialog(DueFieldsEditor::Field field, int taskId, const QString& description, const TaskExtras& stored,
                   QWidget* parent);

    int taskId() const { return m_taskId; }
    DueFieldsEditor::Field field() const { return m_field; }
    // The task's dates with this field as typed; nullopt with error set when the box holds what cannot
    // be stored.
    std::optional<TaskExtras> values(QString& error) const { return fields->read(error); }

    DueFieldsEditor* fields;
    QDialogButtonBox* buttons;

signals:
    // OK (or Enter) with a value that can be stored; a value that cannot keeps the window open and says
    // why under the box.
    void saveRequested();

private:
    void trySave();

    DueFieldsEditor::Field m_field;
    int m_taskId;
};
