#pragma once

#include "taskoperations.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <deque>
#include <optional>

class TaskDatabase;
class TaskList;

// The undo and redo history of the task operations, kept in memory for the session. Each step holds the
// rows the operation touched as they were before and after it (every column, as stored); undoing writes
// the rows back as they were before in one transaction, redoing as they were after, and the list then
// follows through its in-place update. A step is only replayed onto rows that still hold what the step
// left: rows changed in the meantime by other means (a category rename, tasks-cli) clear the history
// rather than being overwritten.
class TaskUndo
{
public:
    static constexpr int kMaxSteps = 100;

    // The names of the operations, as the steps keep them (English, also compared); OperationText() gives
    // them in the window's language.
    static inline const QString kAdd = QStringLiteral("Add entry");
    static inline const QString kEdit = QStringLiteral("Edit");
    static inline const QString kComplete = QStringLiteral("Mark completed");
    static inline const QString kDelete = QStringLiteral("Delete");
    static inline const QString kChangeCategory = QStringLiteral("Change category");
    static inline const QString kMoveUp = QStringLiteral("Move up");
    static inline const QString kMoveDown = QStringLiteral("Move down");
    static inline const QString kMergeCategories = QStringLiteral("Merge categories");

    // A task's stored columns; none when the table has no row with its id.
    using Row = std::optional<QVariantList>;

    struct Step
    {
        QString operation;
        // The first id is the task the operation was made on: it is selected afterwards.
        QList<int> ids;
        QList<Row> before;
        QList<Row> after;
    };

    TaskUndo(TaskDatabase& db, TaskList& list);

    // Reads the rows an operation is about to change.
    Step begin(const QString& operation, const QList<int>& ids) const;
    // The operation went through: reads the rows again and puts the step on the history; the redo
    // steps are dropped. The oldest step goes beyond kMaxSteps.
    void commit(Step step);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // "Undo Delete", "Redo Move up" in the window's language; empty when there is nothing.
    QString undoText() const;
    QString redoText() const;
    // The kept name of the operation the next undo (redo) replays; empty when there is nothing.
    QString undoOperation() const { return m_undo.empty() ? QString() : m_undo.back().operation; }
    QString redoOperation() const { return m_redo.empty() ? QString() : m_redo.back().operation; }
    // An operation's name (kAdd...) in the window's language.
    static QString OperationText(const QString& operation);
    int undoCount() const { return static_cast<int>(m_undo.size()); }

    // Writes the rows back and updates the list; the change selects the task when it is shown, else
    // the row at its former position. Not done with an empty history. Raises AppError and clears the
    // history when the rows are no longer as the step left them; when the database refuses the write,
    // raises AppError with nothing written and the step still to be done.
    TaskChange undo();
    TaskChange redo();

    void clear();

    // Steps recorded on another connection to the same database (a sync on its own thread): taken from
    // that history, oldest first, and put on this one as they are.
    QList<Step> takeSteps();
    void push(QList<Step> steps);

private:
    Row readRow(int id) const;
    // Writes the target rows in one transaction after checking the expected ones; returns the row the
    // step's task is shown at beforehand (-1: not shown).
    int write(const Step& step, const QList<Row>& expected, const QList<Row>& target);
    // Updates the list and says what to select.
    TaskChange follow(const Step& step, int rowBefore);

    TaskDatabase& m_db;
    TaskList& m_list;
    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
};
