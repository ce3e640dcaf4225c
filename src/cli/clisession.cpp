/*
 * Parses tasks-cli's command line and carries one subcommand's run. ParseArguments runs first and
 * knows the options of every subcommand, so options may come before the subcommand's name.
 * CliSession opens the task database and the category list on first use, turns the filter options
 * into a TaskFilter, and reads the matching rows. After a change it writes the backup snapshot
 * when the window's option asks for it. forEachTask applies one change to each id given, warns
 * about each failure, and writes at most one snapshot for the batch.
 */
#include "clisession.h"

#include "clicommands.h"
#include "common/apperror.h"
#include "common/dates.h"
#include "common/paths.h"
#include "common/sections.h"
#include "common/textfiles.h"
#include "tasks/categories.h"
#include "tasks/categoryoperations.h"
#include "tasks/categorysql.h"
#include "tasks/sqldates.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextraswriter.h"
#include "tasks/taskoperations.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace cli {
namespace {
// Every option any subcommand takes: whether a word takes the next one as its value is known before
// the subcommand is (options may come first).
QStringList valueOptions()
{
    // --data is accepted by every subcommand, so it is added once here.
    QStringList options{QStringLiteral("--data")};
    for (const CliCommand* c : CliCommands()) {
        options += c->options;
    }
    return options;
}

QStringList flagOptions()
{
    // -h is accepted as a flag and is stored as --help further down.
    QStringList flags{QStringLiteral("--help"), QStringLiteral("-h")};
    for (const CliCommand* c : CliCommands()) {
        flags += c->flags;
    }
    return flags;
}
} // namespace

Arguments ParseArguments(const QStringList& arguments)
{
    // Both lists are built once per process, on the first parse.
    static const QStringList kValueOptions = valueOptions();
    static const QStringList kFlags = flagOptions();
    Arguments a;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString word = arguments.at(i);
        // After "--", every word is taken as a word, even one that starts with '-'.
        if (!optionsEnded && word == u"--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" has size 1 and falls through as a word.
        if (!optionsEnded && word.startsWith(u'-') && word.size() > 1) {
            QString value;
            const qsizetype eq = word.indexOf(u'=');
            // Example: "--due=fri" splits into the option "--due" and the value "fri".
            const bool inlineValue = eq > 0;
            if (inlineValue) {
                value = word.mid(eq + 1);
                word = word.left(eq);
            }
            if (kValueOptions.contains(word)) {
                if (!inlineValue) {
                    if (i + 1 >= arguments.size()) {
                        throw UserError{QStringLiteral("the option %1 needs a value").arg(word)};
                    }
                    // Without '=', the next argument is the value: "--due fri" consumes "fri", and
                    // a trailing "--due" throws.
                    value = arguments.at(++i);
                }
                a.values.insert(word, value);
                continue;
            }
            // A flag given a value, such as "--help=x", falls through to the unknown-option error.
            if (kFlags.contains(word) && !inlineValue) {
                a.flags.insert(word == u"-h" ? QStringLiteral("--help") : word);
                continue;
            }
            throw UserError{QStringLiteral("unknown option %1 (see --help)").arg(word)};
        }
        // The first word that is not an option is the subcommand; every later one is a word for
        // it, whatever options come between.
        if (a.command.isEmpty()) {
            a.command = word;
        } else {
            a.words.append(word);
        }
    }
    return a;
}

int ParseId(const QString& text)
{
    bool ok = false;
    // Text that is not a whole integer, or does not fit in int, fails and is reported as no task
    // id.
    const int id = text.toInt(&ok);
    if (!ok) {
        throw UserError{QStringLiteral("\"%1\" is not a task id").arg(text)};
    }
    return id;
}

TaskStatus ParseStatus(const QString& text)
{
    // The match ignores case; a missing or empty status means open.
    const QString s = text.toLower();
    if (s.isEmpty() || s == u"open") {
        return TaskStatus::Open;
    }
    if (s == u"closed") {
        return TaskStatus::Closed;
    }
    if (s == u"both") {
        return TaskStatus::Both;
    }
    throw UserError{QStringLiteral("the status must be open, closed or both, not \"%1\"").arg(text)};
}

QString ShortDate(double days)
{
    const QDateTime time = FromDayNumber(days);
    int year = 0;
    int month = 0;
    int day = 0;
    time.date().getDate(&year, &month, &day);
    // Invalid dates and years outside 1..9999 are left to QDateTime's formatter.
    if (!time.isValid() || year < 1 || year > 9999) {
        return time.toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Written by hand, as the format writes it: a list prints one per task, and the format costs more
    // than the rest of the row.
    QString text(10, Qt::Uninitialized);
    QChar* out = text.data();
    const auto put = [&out](int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            // Digits are written from the right, with leading zeros. Example: put(7, 2) writes
            // "07", and 2027-01-05 comes out as "2027-01-05".
            out[i] = QChar(u'0' + value % 10);
            value /= 10;
        }
        out += width;
    };
    put(year, 4);
    *out++ = u'-';
    put(month, 2);
    *out++ = u'-';
    put(day, 2);
    return text;
}

CliSession::CliSession(const Arguments& args, CliConsole& console) : m_args(args), m_console(console)
{}

CliSession::~CliSession() = default;

QString CliSession::folder() const
{
    // The trailing slash lets file names such as tasks.ini be appended directly.
    return IncludeTrailingSlash(AppSettingsFolder());
}

void CliSession::warn(const QString& text)
{
    m_console.err << "tasks-cli: " << text << Qt::endl;
}

TaskDatabase& CliSession::database()
{
    // The database opens on first use. createIfMissing gives a new folder an empty table instead
    // of an error.
    if (!m_db) {
        m_db = std::make_unique<TaskDatabase>(folder());
        m_db->createIfMissing();
        m_db->readHighestId();
    }
    return *m_db;
}

CategoryList& CliSession::categories()
{
    if (!m_categories) {
        m_categories = std::make_unique<CategoryList>(folder());
        m_categories->load();
    }
    return *m_categories;
}

void CliSession::requireWords(qsizetype least, qsizetype most) const
{
    const qsizetype n = m_args.words.size();
    // A negative most means there is no upper bound. Example: requireWords(1) with no words throws
    // the command's usage line.
    if (n < least || (most >= 0 && n > most)) {
        if (const CliCommand* c = FindCliCommand(m_args.command)) {
            throw UserError{QStringLiteral("usage: tasks-cli ") + c->usage};
        }
    }
}

TaskFilter CliSession::filterFromOptions() const
{
    TaskFilter filter;
    // Without --category, every category is shown.
    filter.category = m_args.value(QStringLiteral("--category"), kAllCategories);
    filter.status = ParseStatus(m_args.value(QStringLiteral("--status")));
    filter.keyword = m_args.value(QStringLiteral("--keyword"));
    setDayRange(filter, QStringLiteral("input_date"), QStringLiteral("--from"), QStringLiteral("--to"));
    return filter;
}

QDate CliSession::dayOption(const QString& option) const
{
    const QString text = m_args.value(option).trimmed();
    if (text.isEmpty()) {
        return {};
    }
    // The length check rejects short forms. Example: "2027-1-5" fails even if the ISO parse would
    // accept it.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid() || text.size() != 10) {
        throw UserError{QStringLiteral("%1 needs a date written YYYY-MM-DD, not \"%2\"").arg(option, text)};
    }
    return day;
}

void CliSession::setDayRange(TaskFilter& filter, const QString& column, const QString& fromOption,
                             const QString& toOption) const
{
    const QDate from = dayOption(fromOption);
    const QDate to = dayOption(toOption);
    // With neither option given, the filter keeps no date range.
    if (!from.isValid() && !to.isValid()) {
        return;
    }
    // The task list's own date range: from the first day up to, not including, the day after the last.
    filter.dateColumn = column;
    // Example: --from 2027-01-10 --to 2027-01-15 gives dateFrom "2027-01-10" and dateBefore
    // "2027-01-16". A missing end uses the range's far bound instead.
    filter.dateFrom = (from.isValid() ? from : QDate(1, 1, 1)).toString(Qt::ISODate);
    filter.dateBefore = (to.isValid() ? to.addDays(1) : QDate(9999, 12, 31)).toString(Qt::ISODate);
}

QString CliSession::narrowedListQuery(const TaskFilter& filter, std::optional<int> id, QVariantList& values)
{
    // Only the rows the filter can show are read (through the category index), so one category of
    // 30,000 tasks is not read whole. The filter still decides each row.
    QString sql = TaskDatabase::listQuerySql();
    // CategoryCondition appends its values first and the id is appended after it, so the values
    // line up with the '?' marks in the order they appear.
    sql += CategoryCondition(database().db(), filter.category, values);
    if (id) {
        sql += QStringLiteral(" and id = ?");
        values.append(*id);
    }
    // Both adds no condition.
    if (filter.status == TaskStatus::Open) {
        sql += QStringLiteral(" and completion_date is null");
    } else if (filter.status == TaskStatus::Closed) {
        sql += QStringLiteral(" and completion_date is not null");
    }
    return sql;
}

std::unordered_map<int, TaskExtras> CliSession::listedExtras()
{
    // Not the whole side table: every imported task has a row for its uid alone.
    return LoadScheduleExtras(database().db().handle());
}

QList<ListRow> CliSession::listRows(const TaskFilter& filter, std::optional<int> id)
{
    QVariantList values;
    SqlStatement s = database().db().prepare(narrowedListQuery(filter, id, values));
    // The values are bound in the order they were appended in narrowedListQuery.
    s.bindAll(values);
    // --completed-from/--completed-to: a second range, on the completion date.
    TaskFilter completedRange;
    // A separate filter is used so that this range does not replace the --from/--to range on the
    // input date.
    setDayRange(completedRange, QStringLiteral("completion_date"), QStringLiteral("--completed-from"),
                QStringLiteral("--completed-to"));
    QList<ListRow> rows;
    while (s.step()) {
        ListRow r;
        // Columns 0 to 5 are read by position: id, category, description, input date, completion
        // date and priority.
        r.id = int(s.int64Value(0));
        r.category = s.textValue(1);
        r.description = s.textValue(2);
        r.input = s.isNull(3) ? 0.0 : s.doubleValue(3);
        if (!s.isNull(4)) {
            r.completion = s.doubleValue(4);
        }
        if (!s.isNull(5)) {
            r.priority = int(s.int64Value(5));
        }
        // "x" marks a completed row, so that filter.matches can test the status.
        const QString completion = r.completion ? QStringLiteral("x") : QString();
        if (!filter.matches(r.category, completion, r.description)) {
            continue;
        }
        if (filter.hasDateRange()) {
            const bool byInput = filter.dateColumn == u"input_date";
            const std::optional<double> day =
                byInput ? (s.isNull(3) ? std::nullopt : std::optional(r.input)) : r.completion;
            if (!day || !filter.matchesDate(DayNumberText(*day))) {
                continue;
            }
        }
        // Whenever a completion range is given, a task that is not completed is dropped.
        if (completedRange.hasDateRange() &&
            (!r.completion || !completedRange.matchesDate(DayNumberText(*r.completion)))) {
            continue;
        }
        rows.append(r);
    }
    // Highest priority first; a task without one goes last; equal ones by id, newest first.
    std::stable_sort(rows.begin(), rows.end(), [](const ListRow& a, const ListRow& b) {
        // A missing priority sorts as int's minimum. Example: ids 5 (priority 3), 9 (none) and 7
        // (priority 3) sort as 7, 5, 9.
        const int pa = a.priority.value_or(std::numeric_limits<int>::min());
        const int pb = b.priority.value_or(std::numeric_limits<int>::min());
        return pa != pb ? pa > pb : a.id > b.id;
    });
    return rows;
}

ListRow CliSession::rowOf(int id)
{
    TaskFilter all;
    // Both, so that closed tasks are found by id as well.
    all.status = TaskStatus::Both;
    const QList<ListRow> rows = listRows(all, id);
    if (!rows.isEmpty()) {
        return rows.first();
    }
    // Reached when no row matched the id.
    throw UserError{QStringLiteral("there is no task with id %1").arg(id)};
}

bool CliSession::backupOptionOn() const
{
    const QString settings = folder() + QStringLiteral("tasks.ini");
    // Without the settings file, the option counts as off.
    if (!QFileInfo::exists(settings)) {
        return false;
    }
    // Only the exact text "1" turns the option on.
    return ReadSectionText(LoadLines(settings), QStringLiteral("cb_InsaneBackup_Tasks.Checked")) == u"1";
}

// What the program does after every change of the table: the backup snapshot, when switched on.
void CliSession::afterChange()
{
    if (!backupOptionOn()) {
        return;
    }
    try {
        database().writeBackupSnapshot(true);
    } catch (const AppError& e) {
        // A failed snapshot only warns: the change is already stored, and the returned status
        // stays as it is.
        warn(QStringLiteral("the change is stored, but the backup snapshot was not written: ") + e.message());
    }
}

int CliSession::forEachTask(const std::function<void(const ListRow&)>& change)
{
    requireWords(1);
    int status = Success;
    bool changed = false;
    // Each id is tried on its own. Example: "7 x 9" changes tasks 7 and 9, warns about "x" and
    // returns UserFailure. Errors other than UserError are not caught here.
    for (const QString& word : m_args.words) {
        try {
            change(rowOf(ParseId(word)));
            changed = true;
        } catch (const UserError& e) {
            warn(e.text);
            status = UserFailure;
        }
    }
    // One snapshot for the whole batch, and none when no change succeeded.
    if (changed) {
        afterChange();
    }
    return status;
}

QStringList CliSession::categoryItems()
{
    // The counts are refreshed before the names are read from the category list.
    categories().recount(CountTasksPerCategory(database()));
    return categories().filterNames();
}
} // namespace cli
