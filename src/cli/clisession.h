#pragma once

#include "tasks/taskextras.h"
#include "tasks/taskfilter.h"
#include "taskscli.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class CategoryList;
class TaskDatabase;

namespace cli {

enum ExitStatus
{
    Success = 0,
    UserFailure = 1,
    DataFailure = 2,
    // Done, but some of the input was left out (an import that skipped rows).
    PartlyDone = 3
};

// A mistake in what was asked: one line on the error stream, exit status 1.
struct UserError
{
    QString text;
};

// The command line split into the subcommand, its words, the options with a value and the flags.
struct Arguments
{
    QString command;
    QStringList words;
    QHash<QString, QString> values;
    QSet<QString> flags;

    bool has(const QString& flag) const { return flags.contains(flag); }
    QString value(const QString& option, const QString& fallback = {}) const { return values.value(option, fallback); }
};

// Throws UserError for an unknown option or an option without its value.
Arguments ParseArguments(const QStringList& arguments);

int ParseId(const QString& text);
TaskStatus ParseStatus(const QString& text);
// A day number as YYYY-MM-DD.
QString ShortDate(double days);

// One row of the task list.
struct ListRow
{
    int id = 0;
    QString category;
    QString description;
    double input = 0;
    std::optional<double> completion;
    std::optional<int> priority;
};

// What every subcommand shares: the arguments, the console and the data folder's task table and
// category list, opened on first use (a subcommand that does not need them creates no file).
class CliSession
{
public:
    CliSession(const Arguments& args, CliConsole& console);
    ~CliSession();

    const Arguments& args() const { return m_args; }
    QTextStream& out() { return m_console.out; }
    QTextStream& err() { return m_console.err; }
    // Columns of the terminal; 0 when the output is no terminal.
    int width() const { return m_console.width; }
    void warn(const QString& text);

    // The data folder, with a trailing slash.
    QString folder() const;
    TaskDatabase& database();
    // Null until database() was called.
    const TaskDatabase* openedDatabase() const { return m_db.get(); }
    CategoryList& categories();

    // Throws the subcommand's usage line unless it got between least and most words (-1: no limit).
    void requireWords(qsizetype least, qsizetype most = -1) const;
    // The rows the filter shows (only the task with that id when one is given), in list order.
    QList<ListRow> listRows(const TaskFilter& filter, std::optional<int> id = std::nullopt);
    // What a list shows of the side table (due date, reminder, repeat rule), by task id. Tasks with none
    // of the three are left out: the list reads them as empty extras.
    std::unordered_map<int, TaskExtras> listedExtras();
    // --category, --status, --keyword, --from and --to as a task filter.
    TaskFilter filterFromOptions() const;
    // The day an option names (YYYY-MM-DD); an invalid date when the option is absent.
    QDate dayOption(const QString& option) const;
    void setDayRange(TaskFilter& filter, const QString& column, const QString& fromOption,
                     const QString& toOption) const;
    // The category drop-down's items as the statistics page has them: "All", then the categories.
    QStringList categoryItems();
    // The task with that id (deleted or not); throws UserError when there is none.
    ListRow rowOf(int id);
    // Runs change on the task of every id given; an unknown id is reported and the rest go on.
    int forEachTask(const std::function<void(const ListRow&)>& change);
    // What the program does after every change of the table: the backup snapshot, when switched on.
    void afterChange();

private:
    QString narrowedListQuery(const TaskFilter& filter, std::optional<int> id, QVariantList& values);
    bool backupOptionOn() const;

    const Arguments& m_args;
    CliConsole& m_console;
    std::unique_ptr<TaskDatabase> m_db;
    std::unique_ptr<CategoryList> m_categories;
};

} // namespace cli
