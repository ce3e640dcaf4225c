#include "taskundo.h"

#include "sqlengine.h"
#include "taskdatabase.h"
#include "taskextras.h"
#include "tasklist.h"

#include <QCoreApplication>

namespace {
const QString kSelectRow = QStringLiteral("select ") + TaskDatabase::columnNames().join(QStringLiteral(", ")) +
                           QStringLiteral(" from tasks where id = ?");
const QString kInsertRow = QStringLiteral("insert into tasks (") +
                           TaskDatabase::columnNames().join(QStringLiteral(", ")) +
                           QStringLiteral(") values (?, ?, ?, ?, ?, ?, ?)");
QString updateRowSql()
{
    QStringList assignments;
    for (const QString& column : TaskDatabase::columnNames()) {
        assignments << column + QStringLiteral(" = ?");
    }
    return QStringLiteral("update tasks set ") + assignments.join(QStringLiteral(", ")) +
           QStringLiteral(" where id = ?");
}
const QString kUpdateRow = updateRowSql();

// A row of the step is the task's columns followed by its extras (due date, reminder, repeat rule...),
// so undo and redo restore both in the same transaction.
const int kTaskColumns = static_cast<int>(TaskDatabase::columnNames().size());
enum ExtrasField
{
    kDue,
    kDueAllDay,
    kRemindAt,
    kRemindDone,
    kRepeat,
    kUid,
    kPriority,
    kAnnotations,
    kExtrasFields
};

QVariant optionalNumber(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

void appendExtras(QVariantList& row, const TaskExtras& e)
{
    row << optionalNumber(e.due) << e.dueAllDay << optionalNumber(e.remindAt) << e.remindDone << e.repeat << e.uid
        << e.priority << e.annotations;
}

TaskExtras extrasOf(const QVariantList& row)
{
    TaskExtras e;
    if (row.size() < kTaskColumns + kExtrasFields) {
        return e;
    }
    const auto at = [&row](int field) { return row.at(kTaskColumns + field); };
    const auto number = [](const QVariant& v) {
        return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
    };
    e.due = number(at(kDue));
    e.dueAllDay = at(kDueAllDay).toBool();
    e.remindAt = number(at(kRemindAt));
    e.remindDone = at(kRemindDone).toBool();
    e.repeat = at(kRepeat).toString();
    e.uid = at(kUid).toString();
    e.priority = at(kPriority).toString();
    e.annotations = at(kAnnotations).toString();
    return e;
}

// Whether the reminder was shown is not part of what a step changes: a reminder that fired after the
// step neither blocks its undo nor fires again after it.
TaskUndo::Row withoutReminderShown(TaskUndo::Row row)
{
    if (row && row->size() == kTaskColumns + kExtrasFields) {
        (*row)[kTaskColumns + kRemindDone] = QVariant();
    }
    return row;
}

// The rows are no longer as the step left them.
class StepConflict : public AppError
{
public:
    using AppError::AppError;
};
} // namespace

TaskUndo::TaskUndo(TaskDatabase& db, TaskList& list) : m_db(db), m_list(list)
{}

TaskUndo::Row TaskUndo::readRow(int id) const
{
    SqlStatement statement = m_db.db().prepare(kSelectRow);
    statement.bind(1, id);
    if (!statement.step()) {
        return std::nullopt;
    }
    QVariantList values;
    values.reserve(statement.columnCount());
    // Raw values: dates stay the stored day numbers, so a row written back is the row that was read.
    for (int column = 0; column < statement.columnCount(); ++column) {
        values << statement.rawValue(column);
    }
    appendExtras(values, LoadTaskExtras(m_db.db().handle(), id));
    return values;
}

TaskUndo::Step TaskUndo::begin(const QString& operation, const QList<int>& ids) const
{
    Step step;
    step.operation = operation;
    step.ids = ids;
    for (int id : ids) {
        step.before << readRow(id);
    }
    return step;
}

void TaskUndo::commit(Step step)
{
    step.after.clear();
    for (int id : step.ids) {
        step.after << readRow(id);
    }
    m_redo.clear();
    m_undo.push_back(std::move(step));
    while (m_undo.size() > kMaxSteps) {
        m_undo.pop_front();
    }
}

namespace {
// The operations' names for the translation (the steps keep them as TaskUndo's constants).
[[maybe_unused]] const char* const kOperationNames[] = {
    QT_TRANSLATE_NOOP("TaskUndo", "Add entry"),       QT_TRANSLATE_NOOP("TaskUndo", "Edit"),
    QT_TRANSLATE_NOOP("TaskUndo", "Mark completed"),  QT_TRANSLATE_NOOP("TaskUndo", "Delete"),
    QT_TRANSLATE_NOOP("TaskUndo", "Change category"), QT_TRANSLATE_NOOP("TaskUndo", "Move up"),
    QT_TRANSLATE_NOOP("TaskUndo", "Move down"),       QT_TRANSLATE_NOOP("TaskUndo", "Merge categories"),
};
} // namespace

QString TaskUndo::OperationText(const QString& operation)
{
    return QCoreApplication::translate("TaskUndo", operation.toUtf8().constData());
}

QString TaskUndo::undoText() const
{
    return m_undo.empty()
               ? QString()
               : QCoreApplication::translate("TaskUndo", "Undo %1").arg(OperationText(m_undo.back().operation));
}

QString TaskUndo::redoText() const
{
    return m_redo.empty()
               ? QString()
               : QCoreApplication::translate("TaskUndo", "Redo %1").arg(OperationText(m_redo.back().operation));
}

void TaskUndo::clear()
{
    m_undo.clear();
    m_redo.clear();
}

QList<TaskUndo::Step> TaskUndo::takeSteps()
{
    QList<Step> steps(std::make_move_iterator(m_undo.begin()), std::make_move_iterator(m_undo.end()));
    clear();
    return steps;
}

void TaskUndo::push(QList<Step> steps)
{
    if (steps.isEmpty()) {
        return;
    }
    m_redo.clear();
    for (Step& step : steps) {
        m_undo.push_back(std::move(step));
    }
    while (m_undo.size() > kMaxSteps) {
        m_undo.pop_front();
    }
}

TaskChange TaskUndo::undo()
{
    if (m_undo.empty()) {
        return {};
    }
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    int row = -1;
    try {
        row = write(step, step.after, step.before);
    } catch (const StepConflict&) {
        clear();
        throw;
    } catch (const SqlError& error) {
        // Nothing was written (the transaction rolled back): the step can be tried again.
        const QString operation = step.operation;
        m_undo.push_back(std::move(step));
        throw AppError(QCoreApplication::translate("TaskUndo", "Undo %1 was not done; nothing was changed.\n%2")
                           .arg(OperationText(operation), error.message()));
    } catch (const AppError&) {
        m_undo.push_back(std::move(step));
        throw;
    }
    m_redo.push_back(step);
    return follow(step, row);
}

TaskChange TaskUndo::redo()
{
    if (m_redo.empty()) {
        return {};
    }
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    int row = -1;
    try {
        row = write(step, step.before, step.after);
    } catch (const StepConflict&) {
        clear();
        throw;
    } catch (const SqlError& error) {
        const QString operation = step.operation;
        m_redo.push_back(std::move(step));
        throw AppError(QCoreApplication::translate("TaskUndo", "Redo %1 was not done; nothing was changed.\n%2")
                           .arg(OperationText(operation), error.message()));
    } catch (const AppError&) {
        m_redo.push_back(std::move(step));
        throw;
    }
    m_undo.push_back(step);
    return follow(step, row);
}

int TaskUndo::write(const Step& step, const QList<Row>& expected, const QList<Row>& target)
{
    // Where the task stands now: when the replay takes it out of the list, the selection stays at
    // that position, as after a delete by hand.
    const int primary = step.ids.value(0, -1);
    const int rowBefore = m_list.rowOfId(primary);
    {
        SqlTransaction transaction(m_db.db());
        for (qsizetype i = 0; i < step.ids.size(); ++i) {
            if (withoutReminderShown(readRow(step.ids.at(i))) != withoutReminderShown(expected.at(i))) {
                throw StepConflict(QCoreApplication::translate("TaskUndo", "The task with id %1 was changed since, so "
                                                                           "this step cannot be replayed. The undo "
                                                                           "history was cleared.")
                                       .arg(step.ids.at(i)));
            }
        }
        for (qsizetype i = 0; i < step.ids.size(); ++i) {
            const int id = step.ids.at(i);
            const Row& row = target.at(i);
            if (!row) {
                // The task's extras go with it (a trigger of the table).
                m_db.db().execute(QStringLiteral("delete from tasks where id = ?"), {id});
                continue;
            }
            const QVariantList columns = row->mid(0, kTaskColumns);
            TaskExtras extras = extrasOf(*row);
            if (expected.at(i)) {
                // Updated where it stands: the table's order, which the list loads in, is kept.
                m_db.db().execute(kUpdateRow, columns + QVariantList{id});
                // A reminder already shown at the same time stays shown.
                const TaskExtras now = LoadTaskExtras(m_db.db().handle(), id);
                if (now.remindAt == extras.remindAt) {
                    extras.remindDone = now.remindDone;
                }
            } else {
                m_db.db().execute(kInsertRow, columns);
            }
            SaveTaskExtras(m_db.db().handle(), id, extras);
        }
        transaction.commit();
    }
    return rowBefore;
}

TaskChange TaskUndo::follow(const Step& step, int rowBefore)
{
    const int primary = step.ids.value(0, -1);
    m_list.tasksChanged(step.ids);

    TaskChange change;
    change.done = true;
    if (m_list.rowOfId(primary) >= 0) {
        change.selectId = primary;
    } else {
        const int rows = m_list.rowCount();
        change.selectRow = rows == 0 ? -1 : std::clamp(rowBefore < 0 ? 0 : rowBefore, 0, rows - 1);
    }
    return change;
}
