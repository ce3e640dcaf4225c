#include "duefieldseditor.h"

#include "common/clock.h"
#include "tasks/datephrases.h"
#include "tasks/repeatrule.h"
#include "tasks/sqldates.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {
QString describe(const QString& caption, const ParsedWhen& when)
{
    QString text = caption + u' ' + QLocale::c().toString(when.date, QStringLiteral("ddd yyyy-MM-dd"));
    if (when.time) {
        text += u' ' + when.time->toString(QStringLiteral("HH:mm"));
    }
    return text;
}
} // namespace

DueFieldsEditor::DueFieldsEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dueFieldsEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    column->addLayout(row);

    auto* dueLabel = new QLabel(QStringLiteral("&Due:"), this);
    edDue = new QLineEdit(this);
    edDue->setObjectName(QStringLiteral("edDue"));
    edDue->setPlaceholderText(QStringLiteral("fri, +3d, 2027-01-15 9:00"));
    edDue->setToolTip(QStringLiteral("Due date: today, tomorrow, a weekday (fri), +3d, +2w, +1m, or 2027-01-15, "
                                     "with a time if you like (2027-01-15 9:00)."));
    dueLabel->setBuddy(edDue);
    bDueCalendar = new QToolButton(this);
    bDueCalendar->setObjectName(QStringLiteral("bDueCalendar"));
    bDueCalendar->setText(QStringLiteral("..."));
    bDueCalendar->setToolTip(QStringLiteral("Pick the due date from a calendar"));
    bDueCalendar->setPopupMode(QToolButton::InstantPopup);
    auto* calendarMenu = new QMenu(bDueCalendar);
    auto* calendar = new QCalendarWidget(calendarMenu);
    calendar->setObjectName(QStringLiteral("calDue"));
    auto* calendarAction = new QWidgetAction(calendarMenu);
    calendarAction->setDefaultWidget(calendar);
    calendarMenu->addAction(calendarAction);
    bDueCalendar->setMenu(calendarMenu);
    connect(calendarMenu, &QMenu::aboutToShow, this, [this, calendar] {
        const ParsedWhen when = ParseWhen(edDue->text(), appClock().now());
        calendar->setSelectedDate(when.isValid() ? when.date : appClock().now().date());
        calendar->setFocus();
    });
    connect(calendar, &QCalendarWidget::activated, this, [this, calendarMenu](QDate date) {
        const ParsedWhen when = ParseWhen(edDue->text(), appClock().now());
        QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
        if (when.isValid() && when.time) {
            text += u' ' + when.time->toString(QStringLiteral("HH:mm"));
        }
        edDue->setText(text);
        calendarMenu->close();
        edDue->setFocus();
    });

    auto* remindLabel = new QLabel(QStringLiteral("Re&mind:"), this);
    edRemind = new QLineEdit(this);
    edRemind->setObjectName(QStringLiteral("edRemind"));
    edRemind->setPlaceholderText(QStringLiteral("9:00, tomorrow 8:30"));
    edRemind->setToolTip(QStringLiteral("Reminder: a time (on the due day, or today without one) or a date and "
                                        "time."));
    remindLabel->setBuddy(edRemind);

    auto* repeatLabel = new QLabel(QStringLiteral("Re&peat:"), this);
    cbRepeat = new QComboBox(this);
    cbRepeat->setObjectName(QStringLiteral("cbRepeat"));
    cbRepeat->setEditable(true);
    cbRepeat->setInsertPolicy(QComboBox::NoInsert);
    cbRepeat->addItems({QString(), QStringLiteral("daily"), QStringLiteral("weekdays"), QStringLiteral("weekly"),
                        QStringLiteral("monthly"), QStringLiteral("yearly"), QStringLiteral("every 2 weeks")});
    cbRepeat->setToolTip(RepeatRuleHelp());
    repeatLabel->setBuddy(cbRepeat);

    row->addWidget(dueLabel);
    row->addWidget(edDue, 2);
    row->addWidget(bDueCalendar);
    row->addWidget(remindLabel);
    row->addWidget(edRemind, 1);
    row->addWidget(repeatLabel);
    row->addWidget(cbRepeat, 1);

    lblUnderstood = new QLabel(this);
    lblUnderstood->setObjectName(QStringLiteral("lblUnderstood"));
    lblUnderstood->setTextFormat(Qt::PlainText);
    lblUnderstood->setWordWrap(true);
    column->addWidget(lblUnderstood);

    for (QLineEdit* box : {edDue, edRemind}) {
        connect(box, &QLineEdit::textChanged, this, [this] {
            updatePreview();
            emit edited();
        });
    }
    for (QLineEdit* box : {edDue, edRemind, cbRepeat->lineEdit()}) {
        connect(box, &QLineEdit::returnPressed, this, &DueFieldsEditor::submitted);
    }
    connect(cbRepeat, &QComboBox::currentTextChanged, this, [this] {
        updatePreview();
        emit edited();
    });
    updatePreview();
}

bool DueFieldsEditor::boxHasFocus() const
{
    return edDue->hasFocus() || edRemind->hasFocus() || cbRepeat->hasFocus() || cbRepeat->lineEdit()->hasFocus();
}

void DueFieldsEditor::setExtras(const TaskExtras& extras)
{
    m_base = extras;
    edDue->setText(extras.due ? WhenText(*extras.due, extras.dueAllDay) : QString());
    edRemind->setText(extras.remindAt ? WhenText(*extras.remindAt, false) : QString());
    cbRepeat->setEditText(extras.repeat);
    updatePreview();
}

void DueFieldsEditor::clear()
{
    setExtras(TaskExtras());
}

std::optional<TaskExtras> DueFieldsEditor::read(QString& error) const
{
    const QDateTime now = appClock().now();
    TaskExtras extras = m_base;
    const ParsedWhen due = ParseWhen(edDue->text(), now);
    if (!due.error.isEmpty()) {
        error = QStringLiteral("Due date: ") + due.error;
        return std::nullopt;
    }
    extras.due = due.isValid() ? std::optional<double>(due.dayNumber()) : std::nullopt;
    extras.dueAllDay = !due.time;

    ParsedWhen remind = ParseWhen(edRemind->text(), now);
    if (!remind.error.isEmpty()) {
        error = QStringLiteral("Reminder: ") + remind.error;
        return std::nullopt;
    }
    // A time alone is on the due day.
    const QString remindText = edRemind->text().trimmed();
    if (remind.isValid() && due.isValid() && !remindText.isEmpty() && remindText.at(0).isDigit() &&
        !remindText.contains(u'-')) {
        remind.date = due.date;
    }
    const std::optional<double> remindAt = remind.isValid() ? std::optional<double>(remind.dayNumber()) : std::nullopt;
    if (remindAt != extras.remindAt) {
        extras.remindDone = false;
    }
    extras.remindAt = remindAt;

    const std::optional<RepeatRule> rule = RepeatRule::Parse(cbRepeat->currentText());
    if (!rule) {
        error = QStringLiteral("Repeat: \"%1\" is not understood. ").arg(cbRepeat->currentText().left(40)) +
                RepeatRuleHelp();
        return std::nullopt;
    }
    // The anchor day of a stored rule stays while the box shows it unchanged.
    extras.repeat = rule->text();
    return extras;
}

void DueFieldsEditor::setPreview(const QString& text)
{
    m_preview = text;
    updatePreview();
}

QString DueFieldsEditor::understood() const
{
    const QDateTime now = appClock().now();
    QStringList parts;
    const ParsedWhen due = ParseWhen(edDue->text(), now);
    if (!due.error.isEmpty()) {
        return QStringLiteral("Due date: ") + due.error;
    }
    if (due.isValid()) {
        parts << describe(QStringLiteral("Due"), due);
    }
    QString error;
    const std::optional<TaskExtras> extras = read(error);
    if (!extras) {
        return error;
    }
    if (extras->remindAt) {
        const DayNumberParts stored = SplitDayNumber(*extras->remindAt);
        ParsedWhen at;
        at.date = stored.date;
        at.time = QTime::fromMSecsSinceStartOfDay(stored.msecsOfDay);
        parts << describe(QStringLiteral("Remind"), at);
    }
    if (!extras->repeat.isEmpty()) {
        parts << QStringLiteral("Repeat ") + extras->repeat;
    }
    return parts.join(QStringLiteral(" · "));
}

void DueFieldsEditor::updatePreview()
{
    const QString own = understood();
    QStringList lines;
    if (!m_preview.isEmpty()) {
        lines << m_preview;
    }
    if (!own.isEmpty()) {
        lines << own;
    }
    lblUnderstood->setText(lines.join(u'\n'));
    lblUnderstood->setVisible(!lblUnderstood->text().isEmpty());
}
