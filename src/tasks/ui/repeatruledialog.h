#pragma once

#include "tasks/repeatrule.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// "Custom…" of the repeat box: a rule set piece by piece (how often, on which days, when it ends), with a
// line saying it in words as it changes. A rule these controls cannot show (one from another program with
// BYSETPOS, several months...) is shown as its text, read only, and kept unless the user chooses to
// replace it. OK (or Enter) accepts, Cancel (or Esc) leaves the rule as it was; the owner reads rule().
class RepeatRuleDialog : public QDialog
{
    Q_OBJECT

public:
    // Opens on this rule ("" for a new one); the due date gives the date an end date starts from.
    RepeatRuleDialog(const QString& rule, const QDate& due, QWidget* parent);

    // The RRULE text the controls say; the rule opened on while a rule they cannot show is kept.
    QString rule() const;
    // The rule opened on cannot be shown by the controls.
    bool isCustom() const { return m_custom; }

    QComboBox* cbFrequency;
    QSpinBox* sbInterval;
    QLabel* lblUnit;
    QGroupBox* gbWeekdays;
    // Monday (index 0) to Sunday, whatever order the locale shows them in.
    QList<QCheckBox*> chkDays;
    QGroupBox* gbMonthDay;
    QRadioButton* rbSameDay;
    QRadioButton* rbOnDay;
    QSpinBox* sbMonthDay;
    QRadioButton* rbOnNth;
    QComboBox* cbNth;
    QComboBox* cbNthWeekday;
    QLabel* lblMonth;
    QComboBox* cbMonth;
    QRadioButton* rbEndNever;
    QRadioButton* rbEndCount;
    QSpinBox* sbCount;
    QRadioButton* rbEndUntil;
    QDateEdit* deUntil;
    QLineEdit* edCustomRule;
    QCheckBox* chkReplaceCustom;
    QLabel* lblRuleWords;
    QDialogButtonBox* buttons;

private:
    RuleParts parts() const;
    void showParts(const RuleParts& parts);
    void updateControls();

    QString m_original;
    // The rule opened on as the controls make it: while they still make it, rule() keeps m_original.
    QString m_originalRule;
    bool m_custom = false;
    QWidget* m_editor;
};
