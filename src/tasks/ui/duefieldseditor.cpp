/*
 * An editor for a task's due date, reminder and repeat rule, and a dialog that edits one of these
 * for a task. The two line edits and the editable repeat box are read through ParseWhen and the
 * rule reader. Each change refreshes a label that says in words what was understood, or gives the
 * first error. read() builds TaskExtras on top of the extras last given to setExtras, so values
 * without a box keep what was stored. The boxes ask for the width of their longest sample texts
 * and shrink toward the width of a date in a narrow window.
 */
#include "duefieldseditor.h"

#include "common/clock.h"
#include "common/dialogservice.h"
#include "tasks/datephrases.h"
#include "tasks/repeatrule.h"
#include "tasks/sqldates.h"
#include "tasks/ui/repeatruledialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {
// The date (and time) of a preview line, put into a sentence such as "Due %1"; the weekday's name is the
// locale's.
QString describe(const QString& sentence, const ParsedWhen& when)
{
    // "ddd" puts the locale's short weekday name before the ISO date, for example "Fri 2027-01-15"
    // in an English locale.
    QString text = QLocale().toString(when.date, QStringLiteral("ddd yyyy-MM-dd"));
    // A value without a time, such as an all-day due date, shows only the date.
    if (when.time) {
        text += u' ' + when.time->toString(QStringLiteral("HH:mm"));
    }
    return sentence.arg(text);
}

// The ready-made rules of the repeat box: the words the rule reader understands, shown translated. A
// translated choice is read as its English words.
const char* const kRepeatChoices[] = {
    QT_TRANSLATE_NOOP("DueFieldsEditor", "daily"),  QT_TRANSLATE_NOOP("DueFieldsEditor", "weekdays"),
    QT_TRANSLATE_NOOP("DueFieldsEditor", "weekly"), QT_TRANSLATE_NOOP("DueFieldsEditor", "monthly"),
    QT_TRANSLATE_NOOP("DueFieldsEditor", "yearly"), QT_TRANSLATE_NOOP("DueFieldsEditor", "every 2 weeks"),
};

// The separator between the parts of a preview line.
QString partSeparator()
{
    return QStringLiteral(" \u00b7 ");
}

// A box that asks for the width of its longest values, and may be given less (down to its minimum
// width) when the window is too narrow for that.
template <typename Box> class PreferredWidthBox : public Box
{
public:
    using Box::Box;
    // Zero means no preferred width, and the base class's hint is used.
    int preferredWidth = 0;
    QSize sizeHint() const override
    {
        QSize hint = Box::sizeHint();
        if (preferredWidth > 0) {
            hint.setWidth(preferredWidth);
        }
        return hint;
    }
};

void SetWidths(QWidget* box, int narrow, int preferred)
{
    // Only boxes created as PreferredWidthBox take the preferred width; any other widget only gets
    // the minimum.
    if (auto* line = dynamic_cast<PreferredWidthBox<QLineEdit>*>(box)) {
        line->preferredWidth = preferred;
    } else if (auto* combo = dynamic_cast<PreferredWidthBox<QComboBox>*>(box)) {
        combo->preferredWidth = preferred;
    }
    // The minimum is the smaller of the two widths, so a narrow width larger than the preferred
    // one can never push the minimum above the hint.
    box->setMinimumWidth(std::min(narrow, preferred));
    // The preferred width is read only in sizeHint, so the layout must be told that the hint
    // changed.
    box->updateGeometry();
}

// The width a one-line box needs to show each of these texts whole, by the box's own font and style.
int LineEditWidthFor(const QLineEdit* box, const QStringList& texts)
{
    const QFontMetrics metrics = box->fontMetrics();
    int widest = 0;
    for (const QString& text : texts) {
        // Widths are measured in the box's own font, so they follow a larger system font.
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    const QMargins margins = box->textMargins();
    // The line edit keeps a margin of 2 pixels each side of its text, and the cursor a pixel more.
    const QSize contents(widest + margins.left() + margins.right() + 2 * 2 + 1, metrics.height());
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = QRect(QPoint(), contents);
    // The style's frame width is counted only when the box draws a frame.
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    // The style adds its frame and padding around the text size, so the result matches how this
    // style draws a line edit.
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, box).width();
}

int ComboBoxWidthFor(const QComboBox* box, const QStringList& texts)
{
    const QFontMetrics metrics = box->fontMetrics();
    int widest = 0;
    for (const QString& text : texts) {
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    // The editor inside an editable drop-down keeps the line edit's own margins.
    const QSize contents(widest + 2 * 2 + 1, metrics.height());
    // The style adds its frame and drop-down arrow around the text width.
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, box).width();
}
} // namespace

// Sample texts as wide as the longest values the due box is expected to show. They are only
// measured, never parsed.
QStringList DueFieldsEditor::LongestDueTexts()
{
    return {QStringLiteral("2027-12-28 23:58"), QStringLiteral("tomorrow at 18:00"),
            QStringLiteral("fri, +3d, 2027-01-15 9:00")};
}

QStringList DueFieldsEditor::LongestRemindTexts()
{
    return {QStringLiteral("2027-12-28 23:58"), QStringLiteral("tomorrow at 18:00"),
            QStringLiteral("9:00, tomorrow 8:30")};
}

QStringList DueFieldsEditor::LongestRepeatTexts()
{
    // As the box shows them, in the window's language: a choice, or a rule in words.
    return {tr("every 2 weeks"), DescribeRule(QStringLiteral("every 12 months")), tr("weekdays")};
}

QString DueFieldsEditor::NarrowText(Field field)
{
    // The two date boxes use a date alone and the repeat box uses a short choice word: the least
    // each box must still show whole in a narrow window.
    return field == Field::Repeat ? tr("weekdays") : QStringLiteral("2027-12-28");
}

// Summarises stored extras, joined by the dot separator. The due and reminder parts are always
// present, either as a date or as "no due date" / "no reminder", while the repeat part is added
// only when a rule is stored. Each stored day number is split into a date and milliseconds of the
// day.
QString DescribeTaskDates(const TaskExtras& extras)
{
    QStringList parts;
    const auto at = [](const QString& caption, double day, bool allDay) {
        const DayNumberParts stored = SplitDayNumber(day);
        ParsedWhen when;
        when.date = stored.date;
        if (!allDay) {
            // Reminders are always passed with allDay false, so they always show a time.
            when.time = QTime::fromMSecsSinceStartOfDay(stored.msecsOfDay);
        }
        return describe(caption, when);
    };
    parts << (extras.due ? at(DueFieldsEditor::tr("Due %1"), *extras.due, extras.dueAllDay)
                         : DueFieldsEditor::tr("no due date"));
    parts << (extras.remindAt ? at(DueFieldsEditor::tr("Remind %1"), *extras.remindAt, false)
                              : DueFieldsEditor::tr("no reminder"));
    if (!extras.repeat.isEmpty()) {
        const QString words = DescribeRule(extras.repeat);
        // When DescribeRule gives no words for a rule, the stored rule text is shown as it is.
        parts << DueFieldsEditor::tr("Repeat %1").arg(words.isEmpty() ? extras.repeat : words);
    }
    return parts.join(partSeparator());
}

DueFieldsEditor::DueFieldsEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dueFieldsEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    column->addLayout(row);

    auto* dueLabel = new QLabel(tr("&Due:"), this);
    edDue = new PreferredWidthBox<QLineEdit>(this);
    edDue->setObjectName(QStringLiteral("edDue"));
    // The box reads these English words in every language: a translation keeps them and may say "e.g.".
    edDue->setPlaceholderText(tr("fri, +3d, 2027-01-15 9:00", "example of what the due box reads"));
    edDue->setToolTip(tr("Due date: today, tomorrow, a weekday (fri), +3d, +2w, +1m, or 2027-01-15, with a time "
                         "if you like (2027-01-15 9:00)."));
    dueLabel->setBuddy(edDue);
    bDueCalendar = new QToolButton(this);
    bDueCalendar->setObjectName(QStringLiteral("bDueCalendar"));
    bDueCalendar->setText(QStringLiteral("..."));
    bDueCalendar->setToolTip(tr("Pick the due date from a calendar"));
    // Read out in words, not as the dots it shows.
    bDueCalendar->setAccessibleName(tr("Calendar"));
    // InstantPopup opens the calendar menu on any click on the button.
    bDueCalendar->setPopupMode(QToolButton::InstantPopup);
    auto* calendarMenu = new QMenu(bDueCalendar);
    auto* calendar = new QCalendarWidget(calendarMenu);
    calendar->setObjectName(QStringLiteral("calDue"));
    auto* calendarAction = new QWidgetAction(calendarMenu);
    calendarAction->setDefaultWidget(calendar);
    calendarMenu->addAction(calendarAction);
    bDueCalendar->setMenu(calendarMenu);
    // Each time the calendar opens, it starts at the date the due box reads now, or at today when
    // the box yields no valid date.
    connect(calendarMenu, &QMenu::aboutToShow, this, [this, calendar] {
        const ParsedWhen when = ParseWhen(edDue->text(), appClock().now());
        calendar->setSelectedDate(when.isValid() ? when.date : appClock().now().date());
        calendar->setFocus();
    });
    // Picking a day keeps any time already read from the due box. For example, with "2027-01-15
    // 9:00" in the box, picking 2027-01-20 writes "2027-01-20 09:00".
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

    auto* remindLabel = new QLabel(tr("Re&mind:"), this);
    edRemind = new PreferredWidthBox<QLineEdit>(this);
    edRemind->setObjectName(QStringLiteral("edRemind"));
    edRemind->setPlaceholderText(tr("9:00, tomorrow 8:30", "example of what the reminder box reads"));
    edRemind->setToolTip(tr("Reminder: a time (on the due day, or today without one) or a date and time."));
    remindLabel->setBuddy(edRemind);

    auto* repeatLabel = new QLabel(tr("Re&peat:"), this);
    cbRepeat = createRepeatBox();
    repeatLabel->setBuddy(cbRepeat);

    // No stretch factors: a layout gives a stretched box its share from its minimum width rather than its
    // size hint. The boxes get their full widths first, then share what is left; a narrow window takes
    // from each down to its minimum.
    cbRepeat->setSizePolicy(QSizePolicy::Expanding, cbRepeat->sizePolicy().verticalPolicy());
    row->addWidget(dueLabel);
    row->addWidget(edDue);
    row->addWidget(bDueCalendar);
    row->addWidget(remindLabel);
    row->addWidget(edRemind);
    row->addWidget(repeatLabel);
    row->addWidget(cbRepeat);
    // The three groups let showOnly hide a field together with its label and, for the due date,
    // its calendar button.
    m_dueWidgets = {dueLabel, edDue, bDueCalendar};
    m_remindWidgets = {remindLabel, edRemind};
    m_repeatWidgets = {repeatLabel, cbRepeat};
    sizeBoxes();

    lblUnderstood = new QLabel(this);
    lblUnderstood->setObjectName(QStringLiteral("lblUnderstood"));
    lblUnderstood->setTextFormat(Qt::PlainText);
    lblUnderstood->setWordWrap(true);
    column->addWidget(lblUnderstood);

    for (QLineEdit* box : {edDue, edRemind}) {
        // Typing in either date box refreshes the preview and reports the edit.
        connect(box, &QLineEdit::textChanged, this, [this] {
            updatePreview();
            emit edited();
        });
    }
    for (QLineEdit* box : {edDue, edRemind, cbRepeat->lineEdit()}) {
        // Enter in any of the three boxes emits submitted; the dialog connects this to trySave.
        connect(box, &QLineEdit::returnPressed, this, &DueFieldsEditor::submitted);
    }
    connect(cbRepeat, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // Selecting the custom entry must not overwrite m_repeatText, which the activated handler
        // puts back into the box.
        if (text == CustomRepeatText()) {
            return; // the choice opens the dialog and puts the text back
        }
        m_repeatText = text;
        updatePreview();
        emit edited();
    });
    // activated comes only from a choice made in the list. The custom entry restores the last kept
    // text and opens the rule dialog, whose result setRule puts in.
    connect(cbRepeat, &QComboBox::activated, this, [this](int index) {
        if (cbRepeat->itemText(index) == CustomRepeatText()) {
            cbRepeat->setEditText(m_repeatText);
            openRuleDialog();
        }
    });
    updatePreview();
}

QComboBox* DueFieldsEditor::createRepeatBox()
{
    auto* box = new PreferredWidthBox<QComboBox>(this);
    box->setObjectName(QStringLiteral("cbRepeat"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The empty first item lets the user pick "no repeat" from the list.
    box->addItem(QString());
    for (const char* choice : kRepeatChoices) {
        // The items hold translated words; repeatRule maps them back to the English words the rule
        // reader takes.
        box->addItem(tr(choice));
    }
    box->addItem(CustomRepeatText());
    box->setToolTip(RepeatRuleHelp());
    return box;
}

void DueFieldsEditor::sizeBoxes()
{
    // As wide as the longest value each box shows, so "2027-01-15 09:00" never reads "-15 09:00", where
    // the window has the room; a narrow window still shows a date or a short rule whole.
    SetWidths(edDue, LineEditWidthFor(edDue, {NarrowText(Field::Due)}), LineEditWidthFor(edDue, LongestDueTexts()));
    SetWidths(edRemind, LineEditWidthFor(edRemind, {NarrowText(Field::Remind)}),
              LineEditWidthFor(edRemind, LongestRemindTexts()));
    SetWidths(cbRepeat, ComboBoxWidthFor(cbRepeat, {NarrowText(Field::Repeat)}),
              ComboBoxWidthFor(cbRepeat, LongestRepeatTexts()));
}

// Field::All shows every group, and any other value shows only that field's group. m_field also
// limits the preview to the field shown.
void DueFieldsEditor::showOnly(Field field)
{
    m_field = field;
    for (QWidget* widget : m_dueWidgets) {
        widget->setVisible(field == Field::All || field == Field::Due);
    }
    for (QWidget* widget : m_remindWidgets) {
        widget->setVisible(field == Field::All || field == Field::Remind);
    }
    for (QWidget* widget : m_repeatWidgets) {
        widget->setVisible(field == Field::All || field == Field::Repeat);
    }
    updatePreview();
}

bool DueFieldsEditor::boxHasFocus() const
{
    // The repeat box's inner line edit is checked as well, because focus in an editable combo can
    // rest on it.
    return edDue->hasFocus() || edRemind->hasFocus() || cbRepeat->hasFocus() || cbRepeat->lineEdit()->hasFocus();
}

void DueFieldsEditor::setExtras(const TaskExtras& extras)
{
    // m_base keeps every extra that has no box here (uid, priority, annotations, the reminder's
    // shown flag), and read() starts from it.
    m_base = extras;
    edDue->setText(extras.due ? WhenText(*extras.due, extras.dueAllDay) : QString());
    edRemind->setText(extras.remindAt ? WhenText(*extras.remindAt, false) : QString());
    setRule(extras.repeat);
    updatePreview();
}

void DueFieldsEditor::setRule(const QString& rule)
{
    // Both the stored rule and its words are kept; repeatRule returns the stored rule unchanged as
    // long as the box still shows exactly these words.
    m_rule = rule;
    m_ruleWords = DescribeRule(rule);
    cbRepeat->setEditText(m_ruleWords);
}

std::optional<QString> DueFieldsEditor::repeatRule(const QDate& due, QString& error) const
{
    QString text = cbRepeat->currentText().trimmed();
    // When the words are unchanged, the stored rule comes back as it is and is not rebuilt from
    // the words.
    if (!m_rule.isEmpty() && text == m_ruleWords) {
        return m_rule;
    }
    for (const char* choice : kRepeatChoices) {
        // A translated choice, matched without regard to case, becomes its English words; for
        // example, "Weekly" typed in an English window is read as "weekly".
        if (text.compare(tr(choice), Qt::CaseInsensitive) == 0) {
            text = QString::fromLatin1(choice);
        }
    }
    // An empty box means no repeat: an empty rule, not an error.
    if (text.isEmpty()) {
        return QString();
    }
    std::optional<QString> rule = RecurrenceOfInput(text, due);
    if (!rule) {
        // The echoed text is cut to 40 characters so that a long entry does not swamp the message.
        error = tr("Repeat: \"%1\" is not understood. %2").arg(text.left(40), RepeatRuleHelp());
    }
    return rule;
}

void DueFieldsEditor::openRuleDialog()
{
    // The rule dialog is anchored on the day the due box reads now.
    const QDate due = ParseWhen(edDue->text(), appClock().now()).date;
    QString ignored;
    // A repeat text that cannot be read opens the dialog with an empty rule, and its error is
    // dropped.
    const QString rule = repeatRule(due, ignored).value_or(QString());
    auto* dialog = new RepeatRuleDialog(rule, due, this);
    // The dialog deletes itself on close, since it is opened without being waited for.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // Only an accepted dialog changes the rule; cancelling leaves the text the activated
        // handler put back.
        setRule(dialog->rule());
        cbRepeat->setFocus();
    });
    // Window-modal and not waited for, as the one-field windows are.
    dialog->open();
}

void DueFieldsEditor::clear()
{
    // Clearing goes through setExtras with default extras, so m_base is reset too.
    setExtras(TaskExtras());
}

// Reads the due date, then the reminder, then the repeat rule. The first error found fills error,
// and no extras are returned.
std::optional<TaskExtras> DueFieldsEditor::read(QString& error) const
{
    const QDateTime now = appClock().now();
    TaskExtras extras = m_base;
    const ParsedWhen due = ParseWhen(edDue->text(), now);
    if (!due.error.isEmpty()) {
        error = tr("Due date: %1").arg(due.error);
        return std::nullopt;
    }
    // A box that yields no valid date gives no due date.
    extras.due = due.isValid() ? std::optional<double>(due.dayNumber()) : std::nullopt;
    // A due date without a time is stored as all-day.
    extras.dueAllDay = !due.time;

    ParsedWhen remind = ParseWhen(edRemind->text(), now);
    if (!remind.error.isEmpty()) {
        error = tr("Reminder: %1").arg(remind.error);
        return std::nullopt;
    }
    // A time alone is on the due day.
    const QString remindText = edRemind->text().trimmed();
    // A reminder text that starts with a digit and has no '-' is taken as a time alone and moved
    // onto the due day. For example, due "2027-01-15" and remind "9:00" give 2027-01-15 09:00,
    // while "2027-01-14 9:00" keeps its own date because of the dash.
    if (remind.isValid() && due.isValid() && !remindText.isEmpty() && remindText.at(0).isDigit() &&
        !remindText.contains(u'-')) {
        remind.date = due.date;
    }
    const std::optional<double> remindAt = remind.isValid() ? std::optional<double>(remind.dayNumber()) : std::nullopt;
    // Any change to the reminder's moment resets the shown flag; an unchanged reminder keeps it.
    if (remindAt != extras.remindAt) {
        extras.remindDone = false;
    }
    extras.remindAt = remindAt;

    // The rule set (a custom rule of a server, the anchor day of a stored rule) stays while the box shows
    // its words unchanged.
    const std::optional<QString> rule = repeatRule(due.date, error);
    if (!rule) {
        return std::nullopt;
    }
    extras.repeat = *rule;
    return extras;
}

void DueFieldsEditor::setPreview(const QString& text)
{
    // m_preview is an extra line from the owner, shown above the editor's own summary.
    m_preview = text;
    updatePreview();
}

QString DueFieldsEditor::understood() const
{
    const QDateTime now = appClock().now();
    QStringList parts;
    // A due error is reported even when only another field is shown, because the reminder and the
    // rule both depend on the due date.
    const ParsedWhen due = ParseWhen(edDue->text(), now);
    if (!due.error.isEmpty()) {
        return tr("Due date: %1").arg(due.error);
    }
    const auto shows = [this](Field field) { return m_field == Field::All || m_field == field; };
    if (due.isValid() && shows(Field::Due)) {
        parts << describe(tr("Due %1"), due);
    }
    QString error;
    // The rest comes from read(), so the preview shows what saving would store, such as a reminder
    // time moved onto the due day.
    const std::optional<TaskExtras> extras = read(error);
    if (!extras) {
        return error;
    }
    if (extras->remindAt && shows(Field::Remind)) {
        const DayNumberParts stored = SplitDayNumber(*extras->remindAt);
        ParsedWhen at;
        at.date = stored.date;
        // A reminder always shows its time, rebuilt from the milliseconds of the day.
        at.time = QTime::fromMSecsSinceStartOfDay(stored.msecsOfDay);
        parts << describe(tr("Remind %1"), at);
    }
    if (!extras->repeat.isEmpty() && shows(Field::Repeat)) {
        parts << tr("Repeat %1").arg(DescribeRule(extras->repeat));
    }
    return parts.join(partSeparator());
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
    // The lines are joined with newlines, and the label hides when both are empty so that no blank
    // gap stays under the boxes.
    lblUnderstood->setText(lines.join(u'\n'));
    lblUnderstood->setVisible(!lblUnderstood->text().isEmpty());
}

namespace {
QString fieldCaption(DueFieldsEditor::Field field)
{
    switch (field) {
    case DueFieldsEditor::Field::Remind:
        return DueFieldDialog::tr("Reminder - %1");
    case DueFieldsEditor::Field::Repeat:
        return DueFieldDialog::tr("Repeat - %1");
    // Field::All and Field::Due both use the due-date caption.
    default:
        return DueFieldDialog::tr("Due date - %1");
    }
}
} // namespace

DueFieldDialog::DueFieldDialog(DueFieldsEditor::Field field, int taskId, const QString& description,
                               const TaskExtras& stored, QWidget* parent)
    : QDialog(parent), m_field(field), m_taskId(taskId)
{
    setObjectName(QStringLiteral("DueFieldDialog"));
    // The title uses the task text with runs of whitespace collapsed, cut to 60 characters.
    setWindowTitle(fieldCaption(field).arg(description.simplified().left(60)));
    auto* layout = new QVBoxLayout(this);
    auto* task = new QLabel(description.simplified(), this);
    task->setObjectName(QStringLiteral("lblDueFieldTask"));
    task->setTextFormat(Qt::PlainText);
    task->setWordWrap(true);
    layout->addWidget(task);
    fields = new DueFieldsEditor(this);
    fields->setObjectName(QStringLiteral("fieldDueFields"));
    // The stored values fill every box, hidden ones included, before showOnly runs, so saving one
    // field keeps the others as stored.
    fields->setExtras(stored);
    fields->showOnly(field);
    layout->addWidget(fields);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbDueField"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bDueFieldOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bDueFieldCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DueFieldDialog::trySave);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK and Enter in a box both go through trySave, so both check the values first.
    connect(fields, &DueFieldsEditor::submitted, this, &DueFieldDialog::trySave);

    QWidget* box = field == DueFieldsEditor::Field::Remind   ? static_cast<QWidget*>(fields->edRemind)
                   : field == DueFieldsEditor::Field::Repeat ? static_cast<QWidget*>(fields->cbRepeat)
                                                             : static_cast<QWidget*>(fields->edDue);
    box->setFocus();
    // The due and reminder boxes are line edits and get their text selected. For the repeat box,
    // the combo's inner line edit is selected instead, so typing replaces the value.
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        edit->selectAll();
    } else if (fields->cbRepeat->lineEdit()) {
        fields->cbRepeat->lineEdit()->selectAll();
    }
}

void DueFieldDialog::trySave()
{
    QString error;
    if (!values(error)) {
        // The line under the box already says why; the window stays for another try.
        ShowInfo(error);
        return;
    }
    // The dialog does not close here; saveRequested leaves saving and closing to the owner.
    emit saveRequested();
}
