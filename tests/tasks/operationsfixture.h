#pragma once

#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "tasks/sqlengine.h"
#include "tasks/taskundo.h"
#include "taskworld.h"

#include <memory>

// The operations the tests run on a shown row.
enum class TaskOp
{
    Add,
    Edit,
    Complete,
    Delete,
    ChangeCategory,
    MoveUp,
    MoveDown
};
Q_DECLARE_METATYPE(TaskOp)

// A TaskWorld whose operations go on an undo history.
struct UndoWorld : TaskWorld
{
    explicit UndoWorld(TestEnv& env) : TaskWorld(env), undo(db, list) { ops.setUndo(&undo); }
    TaskUndo undo;
};

// The rows the query gives, every column as stored ("NULL" for none) joined by "|".
inline QStringList StoredRows(TaskDatabase& db, const QString& sql)
{
    QStringList rows;
    SqlStatement statement = db.db().prepare(sql);
    while (statement.step()) {
        QStringList values;
        for (int column = 0; column < statement.columnCount(); ++column) {
            const QVariant value = statement.rawValue(column);
            values << (value.isValid() ? value.toString() : QStringLiteral("NULL"));
        }
        rows << values.join(u'|');
    }
    return rows;
}

// What a test of the task operations keeps across its functions: the test folders and a clock that
// stands still, made once, and dialogs that answer yes, fresh for every function. The test's
// initTestCase, init and cleanup slots call the three functions below.
class OperationsFixture
{
protected:
    void startTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = std::make_unique<FakeClock>();
    }
    void startFunction()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_dialogs->defaultAnswer = true;
    }
    void endFunction() { m_dialogs.reset(); }

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};
