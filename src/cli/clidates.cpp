/*
 * Turns the --due, --remind and --repeat options into a task's TaskExtras fields, and formats
 * those fields back as text for output. The options are applied in the order due, remind, repeat,
 * because the reminder and the repeat rule read the due day just set. The combined fields are
 * checked once at the end. That check throws only when at least one of the options was given, so a
 * stored combination is not rejected when none of them was passed.
 */
#include "clidates.h"

#include "clisession.h"
#include "common/dates.h"
#include "tasks/datephrases.h"
#include "tasks/repeatrule.h"
#include "tasks/sqldates.h"
#include "tasks/taskdatabase.h"

namespace cli {
namespace {
bool clears(const QString& value)
{
    // Example: "  None " trims to "None", which matches case-insensitively and clears the field.
    const QString v = value.trimmed();
    return v.isEmpty() || v.compare(u"none", Qt::CaseInsensitive) == 0;
}

ParsedWhen when(const QString& option, const QString& value, const QDateTime& now)
{
    const ParsedWhen read = ParseWhen(value, now);
    // A message from ParseWhen is passed on as it is; the example hint below is used only when the
    // parse gave no message but no valid date either.
    if (!read.error.isEmpty()) {
        throw UserError{option + QStringLiteral(": ") + read.error};
    }
    if (!read.date.isValid()) {
        throw UserError{option + QStringLiteral(": \"") + value +
                        QStringLiteral("\" is no date (try today, tomorrow, fri, +3d or 2027-01-15 9:00)")};
    }
    return read;
}
} // namespace

bool ApplyDateOptions(const Arguments& args, TaskExtras& extras, const QDateTime& now)
{
    const QString dueOption = QStringLiteral("--due");
    const QString remindOption = QStringLiteral("--remind");
    const QString repeatOption = QStringLiteral("--repeat");
    bool given = false;
    if (args.values.contains(dueOption)) {
        given = true;
        const QString value = args.value(dueOption);
        if (clears(value)) {
            // A cleared due date also goes back to all-day.
            extras.due.reset();
            extras.dueAllDay = true;
        } else {
            const ParsedWhen due = when(dueOption, value, now);
            extras.due = due.dayNumber();
            // Example: "fri" has no time, so the task is due all day; "2027-01-15 9:00" has a
            // time, so it is not all-day.
            extras.dueAllDay = !due.time;
        }
    }
    if (args.values.contains(remindOption)) {
        given = true;
        const QString value = args.value(remindOption).trimmed();
        std::optional<double> remindAt;
        if (!clears(value)) {
            ParsedWhen remind = when(remindOption, value, now);
            // "9:00" with a due date: at 9:00 on the due day.
            if (extras.due && value.at(0).isDigit() && !value.contains(u'-')) {
                // Example: with --due 2027-01-15 and --remind 9:00, the value starts with a digit
                // and has no '-', so the reminder takes the due day and keeps 9:00. "2027-01-20
                // 8:00" contains '-' and keeps its own day. The trimmed value cannot be empty
                // here, because clears rejected it.
                remind.date = SplitDayNumber(*extras.due).date;
            }
            remindAt = remind.dayNumber();
        }
        // A new or cleared reminder resets remindDone so that it can fire again; setting the same
        // time again keeps the done mark.
        if (remindAt != extras.remindAt) {
            extras.remindDone = false;
        }
        extras.remindAt = remindAt;
    }
    if (args.values.contains(repeatOption)) {
        given = true;
        const QString value = args.value(repeatOption);
        // Words, day lists ("every mon,wed", "last fri monthly") or an RRULE, stored as RRULE text.
        const std::optional<QString> rule = RecurrenceOfInput(clears(value) ? QString() : value,
                                                              extras.due ? SplitDayNumber(*extras.due).date : QDate());
        // A cleared value is passed as an empty string; nullopt means the text was not understood.
        if (!rule) {
            throw UserError{QStringLiteral("--repeat: \"%1\" is not a repeat rule. ").arg(value) + RepeatRuleHelp()};
        }
        extras.repeat = *rule;
    }
    if (const QString problem = TaskExtrasProblem(extras); given && !problem.isEmpty()) {
        throw UserError{problem};
    }
    return given;
}

std::unordered_map<int, TaskExtras> AllTaskExtras(TaskDatabase& db)
{
    return LoadAllTaskExtras(db.db().handle());
}

QString DueText(const TaskExtras& extras)
{
    // Empty when the task has no due date.
    return extras.due ? WhenText(*extras.due, extras.dueAllDay) : QString();
}

QString RemindText(const TaskExtras& extras)
{
    return extras.remindAt ? WhenText(*extras.remindAt, false) : QString();
}

QDate DueDay(const TaskExtras& extras)
{
    return extras.due ? SplitDayNumber(*extras.due).date : QDate();
}

} // namespace cli
