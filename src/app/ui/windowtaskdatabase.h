#pragma once

#include <QObject>
#include <QString>

#include <functional>

class TaskDatabase;
class TaskList;
class TaskSnapshotWriter;
class TasksPage;

// The task backup snapshots of the main window: one after every change the database posts, and one
// after a task was added, each written off this thread while the option asks for them.
class TaskBackups : public QObject
{
    Q_OBJECT

public:
    TaskBackups(TaskDatabase& db, QObject* parent);

    // The maintenance page's "backup of the tasks" option.
    std::function<bool()> wanted;
    // The status bar's short note of a written snapshot ("Saved (12 ms)").
    std::function<void(const QString& text)> showSaveNote;

    // A snapshot read from the table.
    void write();
    // The same after a task was added: taken from the task list's lines, which mirror the table then.
    void writeOfList(const TaskList& list);
    // Every snapshot asked for is on disk (or reported) when this returns.
    void finish();

private:
    bool isWanted() const { return wanted && wanted(); }

    TaskSnapshotWriter* m_writer;
};

// The first show's opening of the task database and loading of the task page. Empty when it worked;
// otherwise the problem in words (the database is closed again so the next try starts afresh).
QString OpenTaskDatabase(TaskDatabase& db, TasksPage& page);
