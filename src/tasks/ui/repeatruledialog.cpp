/*
 * Edits a task's repeat rule with controls for frequency, interval, weekdays, day of month or nth
 * weekday, month and end. The constructor turns the stored rule (through RecurrenceOf with the due
 * date) into RuleParts, shows them, and reads them back to check that the controls can reproduce
 * the rule. When they cannot, the rule is custom: it is shown read-only and kept unless the user
 * ticks the replace box. parts() reads the controls and showParts() sets them; updateControls()
 * runs after every change to show the right groups and the rule in words. rule() gives the result,
 * returning the stored text unchanged when the controls still make the rule they opened on.
 */
#include "repeatruledialog.h"

#include "common/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The days of the week as the locale orders them, 1 (Monday) to 7 (Sunday).
QList<int> weekdaysInLocaleOrder()
{
    // The returned list holds day numbers 1 to 7 starting from the locale's first day. With Sunday
    // (7) first: (7-1+0)%7+1 = 7, then (6+1)%7+1 = 1, giving 7, 1, 2, 3, 4, 5, 6.
    const int first = int(QLocale().firstDayOfWeek());
    QList<int> days;
    for (int i = 0; i < 7; ++i) {
        days << (first - 1 + i) % 7 + 1;
    }
    return days;
}

// The unit after the interval box, for one and for more.
const char* const kUnits[][2] = {
    {QT_TRANSLATE_NOOP("RepeatRuleDialog", "day"), QT_TRANSLATE_NOOP("RepeatRuleDialog", "days")},
    {QT_TRANSLATE_NOOP("RepeatRuleDialog", "week"), QT_TRANSLATE_NOOP("RepeatRuleDialog", "weeks")},
    {QT_TRANSLATE_NOOP("RepeatRuleDialog", "month"), QT_TRANSLATE_NOOP("RepeatRuleDialog", "months")},
    {QT_TRANSLATE_NOOP("RepeatRuleDialog", "year"), QT_TRANSLATE_NOOP("RepeatRuleDialog", "years")},
};
} // namespace

RepeatRuleDialog::RepeatRuleDialog(const QString& rule, const QDate& due, QWidget* parent)
    : QDialog(parent), m_original(rule)
{
    setObjectName(QStringLiteral("dlgRepeatRule"));
    setWindowTitle(tr("Repeat rule"));
    auto* layout = new QVBoxLayout(this);

    // A rule the controls cannot show: its text, and the choice to make another in its place.
    edCustomRule = new QLineEdit(this);
    edCustomRule->setObjectName(QStringLiteral("edCustomRule"));
    edCustomRule->setReadOnly(true);
    chkReplaceCustom = new QCheckBox(tr("Re&place it with a rule made here"), this);
    chkReplaceCustom->setObjectName(QStringLiteral("chkReplaceCustom"));
    layout->addWidget(edCustomRule);
    layout->addWidget(chkReplaceCustom);

    // All rule controls sit in this one widget, so a single setEnabled in updateControls locks
    // them while a custom rule is kept.
    m_editor = new QWidget(this);
    m_editor->setObjectName(QStringLiteral("wRuleEditor"));
    auto* form = new QFormLayout(m_editor);
    form->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);

    cbFrequency = new QComboBox(m_editor);
    cbFrequency->setObjectName(QStringLiteral("cbRuleFrequency"));
    // parts(), showParts() and the kUnits table all use the item index as the RuleParts::Frequency
    // value, so the items must stay in the enum's order.
    cbFrequency->addItems({tr("Daily"), tr("Weekly"), tr("Monthly"), tr("Yearly")});
    form->addRow(tr("&Repeats:"), cbFrequency);

    auto* intervalRow = new QHBoxLayout;
    sbInterval = new QSpinBox(m_editor);
    sbInterval->setObjectName(QStringLiteral("sbRuleInterval"));
    sbInterval->setRange(1, RepeatRule::kMaxInterval);
    lblUnit = new QLabel(m_editor);
    lblUnit->setObjectName(QStringLiteral("lblRuleUnit"));
    intervalRow->addWidget(sbInterval);
    intervalRow->addWidget(lblUnit, 1);
    auto* intervalLabel = new QLabel(tr("E&very:"), m_editor);
    intervalLabel->setBuddy(sbInterval);
    form->addRow(intervalLabel, intervalRow);

    gbWeekdays = new QGroupBox(tr("On &these days"), m_editor);
    gbWeekdays->setObjectName(QStringLiteral("gbRuleWeekdays"));
    auto* daysRow = new QHBoxLayout(gbWeekdays);
    // chkDays is filled with seven nulls first and then indexed by day - 1, so chkDays[i] is
    // always day i + 1 whatever order the boxes are shown in; parts() and showParts() rely on
    // this.
    for (int i = 0; i < 7; ++i) {
        chkDays << nullptr;
    }
    for (const int day : weekdaysInLocaleOrder()) {
        auto* box = new QCheckBox(QLocale().dayName(day, QLocale::ShortFormat), gbWeekdays);
        box->setObjectName(QStringLiteral("chkRuleDay%1").arg(day));
        chkDays[day - 1] = box;
        daysRow->addWidget(box);
    }
    form->addRow(gbWeekdays);

    gbMonthDay = new QGroupBox(tr("On which day"), m_editor);
    gbMonthDay->setObjectName(QStringLiteral("gbRuleMonthDay"));
    auto* dayGrid = new QGridLayout(gbMonthDay);
    rbSameDay = new QRadioButton(tr("The &same day as the due date"), gbMonthDay);
    rbSameDay->setObjectName(QStringLiteral("rbRuleSameDay"));
    rbOnDay = new QRadioButton(tr("On da&y"), gbMonthDay);
    rbOnDay->setObjectName(QStringLiteral("rbRuleOnDay"));
    sbMonthDay = new QSpinBox(gbMonthDay);
    sbMonthDay->setObjectName(QStringLiteral("sbRuleMonthDay"));
    // 0 stands for the last day of the month, whatever its length.
    sbMonthDay->setRange(0, 31);
    sbMonthDay->setSpecialValueText(tr("last"));
    rbOnNth = new QRadioButton(tr("On t&he"), gbMonthDay);
    rbOnNth->setObjectName(QStringLiteral("rbRuleOnNth"));
    cbNth = new QComboBox(gbMonthDay);
    cbNth->setObjectName(QStringLiteral("cbRuleNth"));
    const QStringList ordinals{tr("first"), tr("second"), tr("third"), tr("fourth")};
    // The item data is the ordinal, 1 to 4, and -1 for last; showParts finds the item by this
    // data, not by its position.
    for (int n = 1; n <= 4; ++n) {
        cbNth->addItem(ordinals.at(n - 1), n);
    }
    cbNth->addItem(tr("last"), -1);
    cbNthWeekday = new QComboBox(gbMonthDay);
    cbNthWeekday->setObjectName(QStringLiteral("cbRuleNthWeekday"));
    for (const int day : weekdaysInLocaleOrder()) {
        // The item data is the day number 1 to 7, not the position in the locale order.
        cbNthWeekday->addItem(QLocale().dayName(day), day);
    }
    dayGrid->addWidget(rbSameDay, 0, 0, 1, 3);
    dayGrid->addWidget(rbOnDay, 1, 0);
    dayGrid->addWidget(sbMonthDay, 1, 1);
    dayGrid->addWidget(rbOnNth, 2, 0);
    dayGrid->addWidget(cbNth, 2, 1);
    dayGrid->addWidget(cbNthWeekday, 2, 2);
    lblMonth = new QLabel(tr("In &month:"), gbMonthDay);
    cbMonth = new QComboBox(gbMonthDay);
    cbMonth->setObjectName(QStringLiteral("cbRuleMonth"));
    // Data 0 means the due date's own month; months 1 to 12 follow.
    cbMonth->addItem(tr("the due date's month"), 0);
    for (int month = 1; month <= 12; ++month) {
        cbMonth->addItem(QLocale().monthName(month), month);
    }
    lblMonth->setBuddy(cbMonth);
    dayGrid->addWidget(lblMonth, 3, 0);
    dayGrid->addWidget(cbMonth, 3, 1, 1, 2);
    form->addRow(gbMonthDay);

    auto* ends = new QGroupBox(tr("Ends"), m_editor);
    ends->setObjectName(QStringLiteral("gbRuleEnds"));
    auto* endGrid = new QGridLayout(ends);
    rbEndNever = new QRadioButton(tr("&Never"), ends);
    rbEndNever->setObjectName(QStringLiteral("rbRuleEndNever"));
    rbEndCount = new QRadioButton(tr("&After"), ends);
    rbEndCount->setObjectName(QStringLiteral("rbRuleEndCount"));
    sbCount = new QSpinBox(ends);
    sbCount->setObjectName(QStringLiteral("sbRuleCount"));
    sbCount->setRange(1, kMaxRuleSteps);
    sbCount->setSuffix(tr(" times"));
    rbEndUntil = new QRadioButton(tr("On a &date"), ends);
    rbEndUntil->setObjectName(QStringLiteral("rbRuleEndUntil"));
    deUntil = new QDateEdit(ends);
    deUntil->setObjectName(QStringLiteral("deRuleUntil"));
    deUntil->setCalendarPopup(true);
    deUntil->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    deUntil->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    // Without a valid due date, the default end date is one month from today.
    const QDate from = due.isValid() ? due : appClock().now().date();
    deUntil->setDate(from.addMonths(1));
    endGrid->addWidget(rbEndNever, 0, 0);
    endGrid->addWidget(rbEndCount, 1, 0);
    endGrid->addWidget(sbCount, 1, 1);
    endGrid->addWidget(rbEndUntil, 2, 0);
    endGrid->addWidget(deUntil, 2, 1);
    form->addRow(ends);

    lblRuleWords = new QLabel(this);
    lblRuleWords->setObjectName(QStringLiteral("lblRuleWords"));
    lblRuleWords->setTextFormat(Qt::PlainText);
    lblRuleWords->setWordWrap(true);
    layout->addWidget(lblRuleWords);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbRepeatRule"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bRepeatRuleOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bRepeatRuleCancel"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The rule opened on, read as the controls would make it; a stored rule in words is read as the RRULE
    // it names.
    const QString stored = RecurrenceOf(rule, due);
    // With no stored rule, the defaults of RuleParts are shown and the rule is never treated as
    // custom here.
    RuleParts start;
    if (!stored.isEmpty()) {
        const std::optional<RuleParts> read = PartsOfRule(stored);
        if (read) {
            start = *read;
        }
        showParts(start);
        // A rule that says more than the controls can (a fifth Monday, several days of a month) is kept.
        m_custom = !read || RuleFromParts(parts()) != RuleFromParts(*read);
        if (m_custom) {
            // Defaults are shown instead, so ticking replace starts from a plain rule rather than
            // from a partial copy of the custom one.
            showParts(RuleParts());
        }
    } else {
        showParts(start);
    }
    // The rule as the controls make it at opening; rule() compares against it to tell an unchanged
    // rule from an edited one. It is empty when the rule is custom or there was none.
    m_originalRule = m_custom || stored.isEmpty() ? QString() : RuleFromParts(parts());
    edCustomRule->setText(tr("custom rule: %1").arg(stored));
    edCustomRule->setVisible(m_custom);
    chkReplaceCustom->setVisible(m_custom);

    // Setting a value picks its choice.
    connect(sbMonthDay, &QSpinBox::valueChanged, rbOnDay, [this] { rbOnDay->setChecked(true); });
    connect(cbNth, &QComboBox::activated, rbOnNth, [this] { rbOnNth->setChecked(true); });
    connect(cbNthWeekday, &QComboBox::activated, rbOnNth, [this] { rbOnNth->setChecked(true); });
    connect(sbCount, &QSpinBox::valueChanged, rbEndCount, [this] { rbEndCount->setChecked(true); });
    connect(deUntil, &QDateEdit::dateChanged, rbEndUntil, [this] { rbEndUntil->setChecked(true); });

    // Every control refreshes the unit, the visible groups and the rule in words; the call after
    // the connections sets the first state.
    const auto changed = [this] { updateControls(); };
    connect(cbFrequency, &QComboBox::currentIndexChanged, this, changed);
    connect(sbInterval, &QSpinBox::valueChanged, this, changed);
    for (QCheckBox* box : chkDays) {
        connect(box, &QCheckBox::toggled, this, changed);
    }
    for (QRadioButton* button : {rbSameDay, rbOnDay, rbOnNth, rbEndNever, rbEndCount, rbEndUntil}) {
        connect(button, &QRadioButton::toggled, this, changed);
    }
    for (QComboBox* box : {cbNth, cbNthWeekday, cbMonth}) {
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    }
    connect(sbMonthDay, &QSpinBox::valueChanged, this, changed);
    connect(sbCount, &QSpinBox::valueChanged, this, changed);
    connect(deUntil, &QDateEdit::dateChanged, this, changed);
    connect(chkReplaceCustom, &QCheckBox::toggled, this, changed);
    updateControls();

    if (m_custom) {
        chkReplaceCustom->setFocus();
    } else {
        cbFrequency->setFocus();
    }
}

// Weekly collects the ticked days in day order 1 to 7, whatever order they are shown in. With
// "same day" checked, dayOfMonth and nthWeekday keep the values RuleParts starts with. The spin
// box's 0 ("last") becomes -1. The month is read only for Yearly, where 0 means the due date's
// month. "Never" leaves count and until unset.
RuleParts RepeatRuleDialog::parts() const
{
    RuleParts p;
    p.frequency = RuleParts::Frequency(cbFrequency->currentIndex());
    p.interval = sbInterval->value();
    switch (p.frequency) {
    case RuleParts::Frequency::Daily:
        break;
    case RuleParts::Frequency::Weekly:
        for (int day = 1; day <= 7; ++day) {
            if (chkDays.at(day - 1)->isChecked()) {
                p.weekdays << day;
            }
        }
        break;
    case RuleParts::Frequency::Monthly:
    case RuleParts::Frequency::Yearly:
        if (rbOnDay->isChecked()) {
            p.dayOfMonth = sbMonthDay->value() == 0 ? -1 : sbMonthDay->value();
        } else if (rbOnNth->isChecked()) {
            p.weekdays = {cbNthWeekday->currentData().toInt()};
            p.nthWeekday = cbNth->currentData().toInt();
        }
        if (p.frequency == RuleParts::Frequency::Yearly) {
            p.month = cbMonth->currentData().toInt();
        }
        break;
    }
    if (rbEndCount->isChecked()) {
        p.count = sbCount->value();
    } else if (rbEndUntil->isChecked()) {
        p.until = deUntil->date();
    }
    return p;
}

// Values are clamped into the controls' ranges: the interval is at least 1, -1 shows as "last"
// (0), and any other day is held to 1 to 31. An ordinal or weekday that is not listed falls back
// to the first item, since findData then gives -1.
void RepeatRuleDialog::showParts(const RuleParts& p)
{
    cbFrequency->setCurrentIndex(int(p.frequency));
    sbInterval->setValue(std::max(1, p.interval));
    for (int day = 1; day <= 7; ++day) {
        chkDays.at(day - 1)->setChecked(p.frequency == RuleParts::Frequency::Weekly && p.weekdays.contains(day));
    }
    sbMonthDay->setValue(p.dayOfMonth == -1 ? 0 : std::clamp(p.dayOfMonth, 1, 31));
    if (p.nthWeekday != 0) {
        cbNth->setCurrentIndex(std::max(0, cbNth->findData(p.nthWeekday)));
    }
    if (p.weekdays.size() == 1) {
        cbNthWeekday->setCurrentIndex(std::max(0, cbNthWeekday->findData(p.weekdays.first())));
    }
    cbMonth->setCurrentIndex(std::max(0, cbMonth->findData(p.month)));
    // Radios last: setting a value above picks its choice.
    if (p.nthWeekday != 0 && p.weekdays.size() == 1) {
        rbOnNth->setChecked(true);
    } else if (p.dayOfMonth != 0) {
        rbOnDay->setChecked(true);
    } else {
        rbSameDay->setChecked(true);
    }
    // The count and end date are written only when set, so the boxes keep their defaults (at least
    // 1, one month ahead) for a later choice.
    if (p.count > 0) {
        sbCount->setValue(p.count);
    }
    if (p.until.isValid()) {
        deUntil->setDate(p.until);
    }
    if (p.count > 0) {
        rbEndCount->setChecked(true);
    } else if (p.until.isValid()) {
        rbEndUntil->setChecked(true);
    } else {
        rbEndNever->setChecked(true);
    }
}

// A custom rule that is not being replaced comes back exactly as stored. Otherwise the rule is
// built from the controls; if it equals the one shown at opening (for example the interval was
// raised and set back), the stored text is returned instead.
QString RepeatRuleDialog::rule() const
{
    if (m_custom && !chkReplaceCustom->isChecked()) {
        return m_original;
    }
    const QString made = RuleFromParts(parts());
    // Unchanged, the rule keeps its own text (the order and letters another program wrote it in).
    return made == m_originalRule ? m_original : made;
}

// The editor is enabled unless a custom rule is kept, and the groups shown follow the frequency.
// The unit takes the plural from 2 up: Weekly with interval 1 reads "week", with 3 "weeks". The
// words come from rule(), so they describe exactly what OK would return.
void RepeatRuleDialog::updateControls()
{
    m_editor->setEnabled(!m_custom || chkReplaceCustom->isChecked());
    const auto frequency = RuleParts::Frequency(cbFrequency->currentIndex());
    const int unit = int(frequency);
    lblUnit->setText(tr(kUnits[unit][sbInterval->value() > 1 ? 1 : 0]));
    gbWeekdays->setVisible(frequency == RuleParts::Frequency::Weekly);
    gbMonthDay->setVisible(frequency == RuleParts::Frequency::Monthly || frequency == RuleParts::Frequency::Yearly);
    lblMonth->setVisible(frequency == RuleParts::Frequency::Yearly);
    cbMonth->setVisible(frequency == RuleParts::Frequency::Yearly);
    const QString kept = rule();
    lblRuleWords->setText(m_custom && !chkReplaceCustom->isChecked() ? tr("Kept as it is: custom rule")
                                                                     : tr("Repeats %1").arg(DescribeRule(kept)));
}
