#include "taskscli.h"

#include "common/apperror.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/paths.h"
#include "common/sections.h"
#include "common/textfiles.h"
#include "notes/padstore.h"
#include "stats/taskstatistics.h"
#include "tasks/categories.h"
#include "tasks/categoryoperations.h"
#include "tasks/categorysql.h"
#include "tasks/sqldates.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskfilter.h"
#include "tasks/taskoperations.h"
#include "tasks/tasktransfer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <functional>
#include <optional>

namespace {
enum ExitStatus
{
    Success = 0,
    UserFailure = 1,
    DataFailure = 2
};

// A mistake in what was asked: one line on the error stream, exit status 1.
struct UserError
{
    QString text;
};

const QStringList kValueOptions{
    QStringLiteral("--data"),    QStringLiteral("--category"),       QStringLiteral("--status"),
    QStringLiteral("--keyword"), QStringLiteral("--format"),         QStringLiteral("--from"),
    QStringLiteral("--to"),      QStringLiteral("--completed-from"), QStringLiteral("--completed-to")};
const QStringList kFlags{QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--dry-run")};

struct Arguments
{
    QString command;
    QStringList words;
    QHash<QString, QString> values;
    QSet<QString> flags;

    bool has(const QString& flag) const { return flags.contains(flag); }
    QString value(const QString& option, const QString& fallback = {}) const { return values.value(option, fallback); }
};

Arguments parseArguments(const QStringList& arguments)
{
    Arguments a;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString word = arguments.at(i);
        if (!optionsEnded && word == u"--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && word.startsWith(u'-') && word.size() > 1) {
            QString value;
            const qsizetype eq = word.indexOf(u'=');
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
                    value = arguments.at(++i);
                }
                a.values.insert(word, value);
                continue;
            }
            if (kFlags.contains(word) && !inlineValue) {
                a.flags.insert(word == u"-h" ? QStringLiteral("--help") : word);
                continue;
            }
            throw UserError{QStringLiteral("unknown option %1 (see --help)").arg(word)};
        }
        if (a.command.isEmpty()) {
            a.command = word;
        } else {
            a.words.append(word);
        }
    }
    return a;
}

struct Command
{
    QString name;
    QString usage;
    QString help;
    QStringList options;
};

const QList<Command>& commands()
{
    static const QList<Command> list{
        {"add",
         "add [--category C] TEXT...",
         "Adds a task; without a category it is filed under \">>general\".",
         {"--category"}},
        {"list",
         "list [--category C] [--status open|closed|both] [--keyword K] [--from DATE] [--to DATE]\n"
         "       [--completed-from DATE] [--completed-to DATE] [--format table|tsv|json]",
         "Lists tasks as the task page does: open tasks of every category by default, highest priority first.\n"
         "--from/--to keep the tasks entered on those days (YYYY-MM-DD, both included), --completed-from/\n"
         "--completed-to those completed on them; with --status both they are the tasks the report counts.",
         {"--category", "--status", "--keyword", "--format", "--from", "--to", "--completed-from", "--completed-to"}},
        {"report",
         "report [--from DATE] [--to DATE] [--category C] [--format table|tsv|json]",
         "Prints the statistics page's reports for a period (by default the year up to today): the new and\n"
         "completed tasks, both per month, the open tasks per category and the summary per category.",
         {"--from", "--to", "--category", "--format"}},
        {"done", "done ID...", "Marks tasks as completed.", {}},
        {"delete", "delete ID...", "Deletes tasks.", {}},
        {"edit", "edit ID TEXT...", "Replaces a task's description.", {}},
        {"move",
         "move ID up|down [--category C] [--status S] [--keyword K]",
         "Exchanges a task's priority with its neighbour in the list (as filtered).",
         {"--category", "--status", "--keyword"}},
        {"category", "category ID C", "Files a task under another category.", {}},
        {"categories", "categories", "Lists the categories with the number of tasks in each.", {}},
        {"export",
         "export [--format tsv|csv|json] [FILE]",
         "Writes every task (deleted ones too) to FILE, or to the output. TSV is the maintenance page's format.",
         {"--format"}},
        {"search",
         "search TEXT...",
         "Finds TEXT in the notes, the draft pad and the task descriptions (case ignored).",
         {}},
        {"import",
         "import FILE [--format tsv|csv|taskwarrior] [--dry-run]",
         "Adds the tasks of a file: the TSV export, CSV with a header row, or Taskwarrior's JSON export.",
         {"--format", "--dry-run"}},
    };
    return list;
}

QString generalHelp()
{
    QString text = QStringLiteral("Usage: tasks-cli [--data DIR] COMMAND [ARGS]\n\nCommands:\n");
    for (const Command& c : commands()) {
        text += QStringLiteral("  ") + c.usage + u'\n';
    }
    text += QStringLiteral("\n--data DIR works on the data folder DIR instead of the program's own.\n"
                           "Each command has --help. Exit status: 0 done, 1 a mistake in the command, 2 the data "
                           "could not be read or written.\n");
    return text;
}

int parseId(const QString& text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok) {
        throw UserError{QStringLiteral("\"%1\" is not a task id").arg(text)};
    }
    return id;
}

TaskStatus parseStatus(const QString& text)
{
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

QString shortDate(double days)
{
    return FromDayNumber(days).toString(QStringLiteral("yyyy-MM-dd"));
}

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

class Session
{
public:
    Session(const Arguments& args, CliConsole& console) : m_args(args), m_console(console) {}

    int run();

private:
    QString folder() const { return IncludeTrailingSlash(AppSettingsFolder()); }
    TaskDatabase& database();
    CategoryList& categories();
    void requireWords(qsizetype least, qsizetype most = -1) const;
    // The rows the filter shows (only the task with that id when one is given), in list order.
    QList<ListRow> listRows(const TaskFilter& filter, std::optional<int> id = std::nullopt);
    QString narrowedListQuery(const TaskFilter& filter, std::optional<int> id, QVariantList& values);
    TaskFilter filterFromOptions() const;
    QDate dayOption(const QString& option) const;
    void setDayRange(TaskFilter& filter, const QString& column, const QString& fromOption,
                     const QString& toOption) const;
    // The category drop-down's items as the statistics page has them: "All", then the categories.
    QStringList categoryItems();
    ListRow rowOf(int id);
    bool backupOptionOn() const;
    void afterChange();
    void warn(const QString& text) { m_console.err << "tasks-cli: " << text << Qt::endl; }

    int add();
    int list();
    // Runs change on the task of every id given; an unknown id is reported and the rest go on.
    int forEachTask(const std::function<void(const ListRow&)>& change);
    int done();
    int remove();
    int edit();
    int move();
    int category();
    int listCategories();
    int exportTasks();
    int search();
    int import();
    int report();

    const Arguments& m_args;
    CliConsole& m_console;
    std::unique_ptr<TaskDatabase> m_db;
    std::unique_ptr<CategoryList> m_categories;
};

TaskDatabase& Session::database()
{
    if (!m_db) {
        m_db = std::make_unique<TaskDatabase>(folder());
        m_db->createIfMissing();
        m_db->readHighestId();
    }
    return *m_db;
}

CategoryList& Session::categories()
{
    if (!m_categories) {
        m_categories = std::make_unique<CategoryList>(folder());
        m_categories->load();
    }
    return *m_categories;
}

void Session::requireWords(qsizetype least, qsizetype most) const
{
    const qsizetype n = m_args.words.size();
    if (n < least || (most >= 0 && n > most)) {
        for (const Command& c : commands()) {
            if (c.name == m_args.command) {
                throw UserError{QStringLiteral("usage: tasks-cli ") + c.usage};
            }
        }
    }
}

TaskFilter Session::filterFromOptions() const
{
    TaskFilter filter;
    filter.category = m_args.value(QStringLiteral("--category"), kAllCategories);
    filter.status = parseStatus(m_args.value(QStringLiteral("--status")));
    filter.keyword = m_args.value(QStringLiteral("--keyword"));
    setDayRange(filter, QStringLiteral("input_date"), QStringLiteral("--from"), QStringLiteral("--to"));
    return filter;
}

QDate Session::dayOption(const QString& option) const
{
    const QString text = m_args.value(option).trimmed();
    if (text.isEmpty()) {
        return {};
    }
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid() || text.size() != 10) {
        throw UserError{QStringLiteral("%1 needs a date written YYYY-MM-DD, not \"%2\"").arg(option, text)};
    }
    return day;
}

void Session::setDayRange(TaskFilter& filter, const QString& column, const QString& fromOption,
                          const QString& toOption) const
{
    const QDate from = dayOption(fromOption);
    const QDate to = dayOption(toOption);
    if (!from.isValid() && !to.isValid()) {
        return;
    }
    // The task list's own date range: from the first day up to, not including, the day after the last.
    filter.dateColumn = column;
    filter.dateFrom = (from.isValid() ? from : QDate(1, 1, 1)).toString(Qt::ISODate);
    filter.dateBefore = (to.isValid() ? to.addDays(1) : QDate(9999, 12, 31)).toString(Qt::ISODate);
}

QString Session::narrowedListQuery(const TaskFilter& filter, std::optional<int> id, QVariantList& values)
{
    // Only the rows the filter can show are read (through the category index), so one category of
    // 30,000 tasks is not read whole. The filter still decides each row.
    QString sql = TaskDatabase::listQuerySql();
    sql += CategoryCondition(database().db(), filter.category, values);
    if (id) {
        sql += QStringLiteral(" and id = ?");
        values.append(*id);
    }
    if (filter.status == TaskStatus::Open) {
        sql += QStringLiteral(" and completion_date is null");
    } else if (filter.status == TaskStatus::Closed) {
        sql += QStringLiteral(" and completion_date is not null");
    }
    return sql;
}

QList<ListRow> Session::listRows(const TaskFilter& filter, std::optional<int> id)
{
    QVariantList values;
    SqlStatement s = database().db().prepare(narrowedListQuery(filter, id, values));
    s.bindAll(values);
    // --completed-from/--completed-to: a second range, on the completion date.
    TaskFilter completedRange;
    setDayRange(completedRange, QStringLiteral("completion_date"), QStringLiteral("--completed-from"),
                QStringLiteral("--completed-to"));
    QList<ListRow> rows;
    while (s.step()) {
        ListRow r;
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
        if (completedRange.hasDateRange() &&
            (!r.completion || !completedRange.matchesDate(DayNumberText(*r.completion)))) {
            continue;
        }
        rows.append(r);
    }
    // Highest priority first; a task without one goes last; equal ones by id, newest first.
    std::stable_sort(rows.begin(), rows.end(), [](const ListRow& a, const ListRow& b) {
        const int pa = a.priority.value_or(std::numeric_limits<int>::min());
        const int pb = b.priority.value_or(std::numeric_limits<int>::min());
        return pa != pb ? pa > pb : a.id > b.id;
    });
    return rows;
}

ListRow Session::rowOf(int id)
{
    TaskFilter all;
    all.status = TaskStatus::Both;
    const QList<ListRow> rows = listRows(all, id);
    if (!rows.isEmpty()) {
        return rows.first();
    }
    throw UserError{QStringLiteral("there is no task with id %1").arg(id)};
}

bool Session::backupOptionOn() const
{
    const QString settings = folder() + QStringLiteral("tasks.ini");
    if (!QFileInfo::exists(settings)) {
        return false;
    }
    return ReadSectionText(LoadLines(settings), QStringLiteral("cb_InsaneBackup_Tasks.Checked")) == u"1";
}

// What the program does after every change of the table: the backup snapshot, when switched on.
void Session::afterChange()
{
    if (!backupOptionOn()) {
        return;
    }
    try {
        database().writeBackupSnapshot(true);
    } catch (const AppError& e) {
        warn(QStringLiteral("the change is stored, but the backup snapshot was not written: ") + e.message());
    }
}

int Session::add()
{
    requireWords(1);
    const QString categoryText = m_args.value(QStringLiteral("--category"));
    const QString description = m_args.words.join(u' ');
    if (categoryText.size() > TaskOperations::kMaxNewCategoryLength) {
        throw UserError{TaskMessages::CategoryTooLong};
    }
    if (description.trimmed().isEmpty()) {
        throw UserError{QStringLiteral("nothing to add: the description is empty")};
    }
    if (description.size() > TaskOperations::kMaxDescriptionLength) {
        throw UserError{TaskMessages::DescriptionTooLong};
    }
    const QString category = TaskOperations::NewTaskCategory(categoryText);
    TaskDatabase& db = database();
    // The id is taken inside the write: another tasks-cli or the window adding at the same moment waits.
    const int id = db.addTask(category, description, appClock().now());
    m_console.out << "Added task " << id << " to " << category << Qt::endl;
    try {
        categories().registerCategory(category);
    } catch (const AppError& e) {
        warn(TaskMessages::CategoryNotAdded + e.message());
    }
    afterChange();
    return Success;
}

int Session::list()
{
    requireWords(0, 0);
    const QString format = m_args.value(QStringLiteral("--format"), QStringLiteral("table")).toLower();
    if (format != u"table" && format != u"tsv" && format != u"json") {
        throw UserError{QStringLiteral("the list format must be table, tsv or json")};
    }
    const QList<ListRow> rows = listRows(filterFromOptions());
    QTextStream& out = m_console.out;
    if (format == u"json") {
        QJsonArray array;
        for (const ListRow& r : rows) {
            QJsonObject o;
            o.insert(QStringLiteral("id"), r.id);
            o.insert(QStringLiteral("category"), r.category);
            o.insert(QStringLiteral("description"), r.description);
            o.insert(QStringLiteral("input_date"), DateTimeText(FromDayNumber(r.input)));
            o.insert(QStringLiteral("completion_date"),
                     r.completion ? QJsonValue(DateTimeText(FromDayNumber(*r.completion))) : QJsonValue());
            o.insert(QStringLiteral("priority"), r.priority ? QJsonValue(*r.priority) : QJsonValue());
            array.append(o);
        }
        out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        return Success;
    }
    if (format == u"tsv") {
        out << "id\tcategory\tdescription\tinput_date\tcompletion_date\tpriority\n";
        for (const ListRow& r : rows) {
            out << r.id << '\t' << EscapeTsvField(r.category) << '\t' << EscapeTsvField(r.description) << '\t'
                << DayNumberText(r.input) << '\t' << (r.completion ? DayNumberText(*r.completion) : QString()) << '\t'
                << (r.priority ? QString::number(*r.priority) : QString()) << '\n';
        }
        return Success;
    }
    // The table: the description takes the room the terminal leaves; one line per task.
    QStringList ids{QStringLiteral("ID")}, cats{QStringLiteral("Category")}, entered{QStringLiteral("Entered")},
        completed{QStringLiteral("Done")}, texts{QStringLiteral("Description")};
    for (const ListRow& r : rows) {
        ids.append(QString::number(r.id));
        cats.append(r.category);
        entered.append(shortDate(r.input));
        completed.append(r.completion ? shortDate(*r.completion) : QString());
        QString text = r.description;
        text.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
        texts.append(text);
    }
    auto widest = [](const QStringList& column) {
        qsizetype w = 0;
        for (const QString& s : column) {
            w = std::max(w, s.size());
        }
        return w;
    };
    const qsizetype idW = widest(ids);
    const qsizetype catW = std::min<qsizetype>(widest(cats), 24);
    const bool showDone = filterFromOptions().status != TaskStatus::Open;
    const qsizetype fixed = idW + 2 + catW + 2 + 10 + 2 + (showDone ? 12 : 0);
    const qsizetype textW = m_console.width > 0 ? std::max<qsizetype>(10, m_console.width - fixed) : -1;
    auto fit = [](const QString& s, qsizetype w) { return w < 0 || s.size() <= w ? s : s.left(w - 1) + QChar(0x2026); };
    for (qsizetype i = 0; i < ids.size(); ++i) {
        QString line = ids.at(i).rightJustified(idW) + QStringLiteral("  ") +
                       fit(cats.at(i), catW).leftJustified(catW) + QStringLiteral("  ") +
                       entered.at(i).leftJustified(10) + QStringLiteral("  ");
        if (showDone) {
            line += completed.at(i).leftJustified(10) + QStringLiteral("  ");
        }
        line += fit(texts.at(i), textW);
        while (line.endsWith(u' ')) {
            line.chop(1);
        }
        out << line << '\n';
    }
    return Success;
}

int Session::forEachTask(const std::function<void(const ListRow&)>& change)
{
    requireWords(1);
    int status = Success;
    bool changed = false;
    for (const QString& word : m_args.words) {
        try {
            change(rowOf(parseId(word)));
            changed = true;
        } catch (const UserError& e) {
            warn(e.text);
            status = UserFailure;
        }
    }
    if (changed) {
        afterChange();
    }
    return status;
}

int Session::done()
{
    return forEachTask([this](const ListRow& row) {
        if (row.completion) {
            throw UserError{QStringLiteral("task %1: %2").arg(row.id).arg(TaskMessages::AlreadyClosed)};
        }
        database().setField(row.id, QStringLiteral("completion_date"), appClock().now());
        m_console.out << "Completed task " << row.id << Qt::endl;
    });
}

int Session::remove()
{
    return forEachTask([this](const ListRow& row) {
        database().deleteTask(row.id);
        m_console.out << "Deleted task " << row.id << Qt::endl;
    });
}

int Session::edit()
{
    requireWords(1);
    const ListRow row = rowOf(parseId(m_args.words.first()));
    const QString description = m_args.words.mid(1).join(u' ');
    if (description.size() > TaskOperations::kMaxDescriptionLength) {
        throw UserError{TaskMessages::DescriptionTooLong};
    }
    database().setField(row.id, QStringLiteral("description"), description);
    m_console.out << "Changed task " << row.id << Qt::endl;
    afterChange();
    return Success;
}

int Session::move()
{
    requireWords(2, 2);
    const int id = parseId(m_args.words.at(0));
    const QString direction = m_args.words.at(1).toLower();
    if (direction != u"up" && direction != u"down") {
        throw UserError{QStringLiteral("the direction must be up or down")};
    }
    rowOf(id);
    const QList<ListRow> rows = listRows(filterFromOptions());
    qsizetype at = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).id == id) {
            at = i;
        }
    }
    if (at < 0) {
        throw UserError{QStringLiteral("task %1 is not in the list (see --category, --status, --keyword)").arg(id)};
    }
    const qsizetype other = direction == u"up" ? at - 1 : at + 1;
    if (other < 0 || other >= rows.size()) {
        throw UserError{QStringLiteral("task %1 is already at the %2 of the list")
                            .arg(id)
                            .arg(direction == u"up" ? QStringLiteral("top") : QStringLiteral("bottom"))};
    }
    const ListRow& a = rows.at(at);
    const ListRow& b = rows.at(other);
    auto value = [](const std::optional<int>& p) { return p ? QVariant(*p) : QVariant(); };
    {
        SqlTransaction transaction(database().db());
        database().setField(a.id, QStringLiteral("priority"), value(b.priority));
        database().setField(b.id, QStringLiteral("priority"), value(a.priority));
        transaction.commit();
    }
    m_console.out << "Moved task " << id << ' ' << direction << Qt::endl;
    afterChange();
    return Success;
}

int Session::category()
{
    requireWords(2);
    const ListRow row = rowOf(parseId(m_args.words.first()));
    QString name = CleanCategoryName(m_args.words.mid(1).join(u' '));
    if (name.isEmpty()) {
        throw UserError{QStringLiteral("a category needs a name")};
    }
    if (CategoryKey(name).isEmpty()) {
        throw UserError{
            QStringLiteral("\"%1\" cannot be a category: the filters use it; choose another name").arg(name)};
    }
    if (name.size() > 100) {
        throw UserError{TaskMessages::CategoryTooLong};
    }
    if (const TCategoryRecord* known = categories().find(name)) {
        name = known->Category.trimmed(); // an existing category lends its spelling
    }
    database().setField(row.id, QStringLiteral("category"), name);
    m_console.out << "Task " << row.id << " is now in " << name << Qt::endl;
    try {
        categories().registerCategory(name);
    } catch (const AppError& e) {
        warn(TaskMessages::CategoryNotAdded + e.message());
    }
    afterChange();
    return Success;
}

QStringList Session::categoryItems()
{
    categories().recount(CountTasksPerCategory(database()));
    return categories().filterNames();
}

int Session::report()
{
    requireWords(0, 0);
    const QString format = m_args.value(QStringLiteral("--format"), QStringLiteral("table")).toLower();
    if (format != u"table" && format != u"tsv" && format != u"json") {
        throw UserError{QStringLiteral("the report format must be table, tsv or json")};
    }
    StatsPeriod period = DefaultStatsPeriod(appClock().now());
    if (const QDate from = dayOption(QStringLiteral("--from")); from.isValid()) {
        period.from = QDateTime(from, QTime(0, 0));
    }
    if (const QDate to = dayOption(QStringLiteral("--to")); to.isValid()) {
        period.to = QDateTime(to, QTime(0, 0));
    }
    if (period.dayAfterLast() <= period.firstDay()) {
        throw UserError{QStringLiteral("the period ends before it starts")};
    }
    period.category = m_args.value(QStringLiteral("--category"), kAllCategories).trimmed();

    // The statistics page's own computation.
    TaskStatistics stats(database());
    stats.Calculate(period, categoryItems());

    struct Section
    {
        QString name;
        QStringList header;
        QList<QStringList> rows;
    };
    const auto day = [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); };
    const auto cell = [](TClientDataSetK& table, int row, const char* field) {
        return table.value(row, table.fieldIndex(QLatin1String(field)));
    };
    const auto months = [&](const QString& name, TClientDataSetK& table, const char* first, const char* last) {
        Section section{name, {"month", "first", "last", "tasks"}, {}};
        // Oldest month first.
        for (int row = table.recordCount() - 1; row >= 0; --row) {
            const QVariant from = cell(table, row, first);
            section.rows.append({from.toDateTime().toString(QStringLiteral("yyyy-MM")), day(from),
                                 day(cell(table, row, last)),
                                 QString::number(cell(table, row, "completed_count").toLongLong())});
        }
        return section;
    };
    QList<Section> sections;
    sections << months(QStringLiteral("new_per_month"), *stats.DataSourceK1.DataSet(), "date_from", "date_to");
    sections << months(QStringLiteral("completed_per_month"), *stats.DataSourceK2.DataSet(), "c_date_from",
                       "c_date_to");
    Section open{QStringLiteral("open_by_category"), {"category", "tasks"}, {}};
    TClientDataSetK& openTable = *stats.DataSourceK3.DataSet();
    for (int row = 0; row < openTable.recordCount(); ++row) {
        open.rows.append({cell(openTable, row, "category").toString(),
                          QString::number(cell(openTable, row, "count1").toLongLong())});
    }
    sections << open;
    Section summary{QStringLiteral("summary"),
                    {"category", "first_entry", "total", "completed", "open", "new_per_day", "completed_per_day",
                     "average_open_days", "average_days_to_complete"},
                    {}};
    QList<TStatisticRecord> records = stats.statisticRecords;
    std::stable_sort(records.begin(), records.end(), [](const TStatisticRecord& a, const TStatisticRecord& b) {
        return a.ProjectName.compare(b.ProjectName, Qt::CaseInsensitive) < 0;
    });
    const auto number = [](float x) { return QString::number(double(x), 'f', 3); };
    for (const TStatisticRecord& r : records) {
        summary.rows.append({r.ProjectName, r.TotalEntries > 0 ? day(r.FirstDate) : QString(),
                             QString::number(r.TotalEntries), QString::number(r.CompletedEntries),
                             QString::number(r.OpenEntries), number(r.NewTasksPerDay), number(r.CompletedTasksPerDay),
                             number(r.AverageOpenDaysForStilOpened), number(r.AverageOpenToCloseDays)});
    }
    sections << summary;

    QTextStream& out = m_console.out;
    const QString from = period.firstDay().toString(Qt::ISODate);
    const QString to = period.dayAfterLast().addDays(-1).toString(Qt::ISODate);
    if (format == u"json") {
        QJsonObject o;
        o.insert(QStringLiteral("from"), from);
        o.insert(QStringLiteral("to"), to);
        o.insert(QStringLiteral("category"), period.category);
        o.insert(QStringLiteral("new_tasks"), stats.newCount);
        o.insert(QStringLiteral("completed_tasks"), stats.completedCount);
        for (const Section& section : sections) {
            QJsonArray rows;
            for (const QStringList& row : section.rows) {
                QJsonObject item;
                for (qsizetype i = 0; i < section.header.size(); ++i) {
                    const QString& value = row.at(i);
                    bool isNumber = false;
                    const double n = value.toDouble(&isNumber);
                    item.insert(section.header.at(i),
                                isNumber && section.header.at(i) != u"category" && section.header.at(i) != u"month"
                                    ? QJsonValue(n)
                                    : QJsonValue(value));
                }
                rows.append(item);
            }
            o.insert(section.name, rows);
        }
        out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
        return Success;
    }
    if (format == u"tsv") {
        // One table: the section in the first column, a header line ("#" first) before each section.
        out << "period\t" << from << '\t' << to << '\t' << EscapeTsvField(period.category) << '\n';
        out << "new_tasks\t" << stats.newCount << '\n' << "completed_tasks\t" << stats.completedCount << '\n';
        for (const Section& section : sections) {
            out << '#' << section.name << '\t' << section.header.join(u'\t') << '\n';
            for (const QStringList& row : section.rows) {
                QStringList fields;
                for (const QString& field : row) {
                    fields << EscapeTsvField(field);
                }
                out << section.name << '\t' << fields.join(u'\t') << '\n';
            }
        }
        return Success;
    }
    out << "Period " << from << " to " << to << ", category " << period.category << '\n';
    out << "New tasks entered: " << stats.newCount << '\n' << "Completed tasks: " << stats.completedCount << '\n';
    const QHash<QString, QString> titles{{"new_per_month", "New tasks per month"},
                                         {"completed_per_month", "Completed tasks per month"},
                                         {"open_by_category", "Open tasks by category (any period)"},
                                         {"summary", "Summary per category"}};
    for (const Section& section : sections) {
        out << '\n' << titles.value(section.name) << '\n';
        QList<qsizetype> widths;
        for (qsizetype i = 0; i < section.header.size(); ++i) {
            qsizetype w = section.header.at(i).size();
            for (const QStringList& row : section.rows) {
                w = std::max(w, row.at(i).size());
            }
            widths << w;
        }
        const auto line = [&](const QStringList& fields) {
            QString text;
            for (qsizetype i = 0; i < fields.size(); ++i) {
                // Words left, numbers right.
                const bool right = i > 0 && !fields.at(i).isEmpty() && fields.at(i).at(0).isDigit();
                text += (right ? fields.at(i).rightJustified(widths.at(i)) : fields.at(i).leftJustified(widths.at(i))) +
                        QStringLiteral("  ");
            }
            while (text.endsWith(u' ')) {
                text.chop(1);
            }
            out << text << '\n';
        };
        line(section.header);
        for (const QStringList& row : section.rows) {
            line(row);
        }
        if (section.rows.isEmpty()) {
            out << "(none)\n";
        }
    }
    return Success;
}

int Session::listCategories()
{
    requireWords(0, 0);
    SqlStatement s = database().db().prepare(QStringLiteral(
        "select category, count(*) from tasks where deletion_date is null group by category collate nocase"));
    QList<CategoryCount> counts;
    while (s.step()) {
        counts.append({s.textValue(0), int(s.int64Value(1))});
    }
    categories().recount(counts);
    const QList<TCategoryRecord*> records = categories().sortedRecords();
    qsizetype width = 0;
    for (const TCategoryRecord* r : records) {
        width = std::max(width, r->Category.trimmed().size());
    }
    for (const TCategoryRecord* r : records) {
        m_console.out << r->Category.trimmed().leftJustified(width) << "  " << r->EntriesCount << '\n';
    }
    return Success;
}

int Session::exportTasks()
{
    requireWords(0, 1);
    const QString name = m_args.value(QStringLiteral("--format"), QStringLiteral("tsv"));
    const auto format = TransferFormatFromName(name);
    if (!format || *format == TransferFormat::Taskwarrior) {
        throw UserError{QStringLiteral("the export format must be tsv, csv or json")};
    }
    const QString file = m_args.words.value(0);
    QByteArray bytes;
    int count = 0;
    if (*format == TransferFormat::Tsv) {
        const QStringList lines = database().exportLines();
        count = int(lines.size());
        // A file gets the maintenance page's exact bytes; the output plain lines.
        bytes = file.isEmpty() ? (lines.join(u'\n') + (lines.isEmpty() ? QString() : QStringLiteral("\n"))).toUtf8()
                               : EncodeLines(lines);
    } else {
        const QList<TaskRecord> tasks = ReadAllTasks(database());
        count = int(tasks.size());
        bytes = *format == TransferFormat::Csv ? TasksToCsv(tasks) : TasksToJson(tasks);
    }
    if (file.isEmpty()) {
        m_console.out << QString::fromUtf8(bytes);
        return Success;
    }
    WriteBytesToNewFile(QFileInfo(file).absoluteFilePath(), bytes);
    m_console.out << "Exported " << count << " tasks to " << file << Qt::endl;
    return Success;
}

int Session::search()
{
    requireWords(1);
    const QString needle = m_args.words.join(u' ');
    QTextStream& out = m_console.out;
    auto searchLines = [&](const QString& text, const std::function<void(qsizetype, const QString&)>& hit) {
        const QStringList lines = SplitTextLines(text);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains(needle, Qt::CaseInsensitive)) {
                hit(i + 1, lines.at(i));
            }
        }
    };
    const PadStore::Paths paths = PadStore::Paths::current();
    if (QFileInfo::exists(paths.padsFile) || QFileInfo::exists(paths.legacyFile)) {
        PadStore store(paths);
        store.LoadPads();
        for (const QString& name : store.tree()) {
            const TPadEntry* pad = store.FindPadByName(name);
            if (!pad || pad->fn.isEmpty()) {
                continue;
            }
            searchLines(ReadText(pad->fn), [&](qsizetype line, const QString& text) {
                out << "note " << name << ':' << line << ": " << text << '\n';
            });
        }
    }
    const QString draft = folder() + QStringLiteral("draftpad.txt");
    if (QFileInfo::exists(draft)) {
        searchLines(ReadText(draft),
                    [&](qsizetype line, const QString& text) { out << "draft pad:" << line << ": " << text << '\n'; });
    }
    TaskFilter all;
    all.status = TaskStatus::Both;
    all.keyword = needle;
    for (const ListRow& r : listRows(all)) {
        out << "task " << r.id << ": " << r.description << '\n';
    }
    return Success;
}

int Session::import()
{
    requireWords(1, 1);
    const QString path = m_args.words.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw UserError{QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    }
    const QByteArray bytes = file.readAll();
    TransferFormat format = GuessImportFormat(path, bytes);
    if (m_args.values.contains(QStringLiteral("--format"))) {
        const auto named = TransferFormatFromName(m_args.value(QStringLiteral("--format")));
        if (!named || *named == TransferFormat::Json) {
            throw UserError{QStringLiteral("the import format must be tsv, csv or taskwarrior")};
        }
        format = *named;
    }
    const ImportPlan plan = ParseImport(format, bytes, appClock().now());
    for (const ImportProblem& p : plan.problems) {
        m_console.err << path << ':' << p.line << ": " << p.reason << " (row skipped)\n";
    }
    if (!plan.ignoredColumns.isEmpty()) {
        m_console.err << path << ": columns ignored: " << plan.ignoredColumns.join(QStringLiteral(", ")) << '\n';
    }
    m_console.out << plan.tasks.size() << " tasks to import, " << plan.problems.size() << " rows with errors";
    if (plan.skipped > 0) {
        m_console.out << ", " << plan.skipped << " deleted tasks skipped";
    }
    m_console.out << Qt::endl;
    if (m_args.has(QStringLiteral("--dry-run"))) {
        m_console.out << "Nothing was written (--dry-run)." << Qt::endl;
        return Success;
    }
    if (plan.tasks.isEmpty()) {
        return plan.problems.isEmpty() ? Success : UserFailure;
    }
    const ImportResult result = ApplyImport(database(), categories(), plan);
    m_console.out << "Imported " << result.added << " tasks";
    if (!result.newCategories.isEmpty()) {
        m_console.out << " (" << result.newCategories.size() << " new categories)";
    }
    m_console.out << Qt::endl;
    if (!result.categoriesProblem.isEmpty()) {
        warn(TaskMessages::CategoryNotAdded + result.categoriesProblem);
    }
    afterChange();
    return Success;
}

int Session::run()
{
    static const QHash<QString, int (Session::*)()> handlers{{"add", &Session::add},
                                                             {"list", &Session::list},
                                                             {"done", &Session::done},
                                                             {"delete", &Session::remove},
                                                             {"edit", &Session::edit},
                                                             {"move", &Session::move},
                                                             {"category", &Session::category},
                                                             {"categories", &Session::listCategories},
                                                             {"export", &Session::exportTasks},
                                                             {"search", &Session::search},
                                                             {"import", &Session::import},
                                                             {"report", &Session::report}};
    if (m_args.command.isEmpty()) {
        if (m_args.has(QStringLiteral("--help"))) {
            m_console.out << generalHelp();
            return Success;
        }
        throw UserError{QStringLiteral("no command given (see tasks-cli --help)")};
    }
    const auto handler = handlers.constFind(m_args.command);
    if (handler == handlers.cend()) {
        throw UserError{QStringLiteral("unknown command \"%1\" (see tasks-cli --help)").arg(m_args.command)};
    }
    const Command* command = nullptr;
    for (const Command& c : commands()) {
        if (c.name == m_args.command) {
            command = &c;
        }
    }
    if (m_args.has(QStringLiteral("--help"))) {
        m_console.out << "Usage: tasks-cli " << command->usage << "\n\n" << command->help << '\n';
        return Success;
    }
    for (const QString& option : m_args.values.keys()) {
        if (option != u"--data" && !command->options.contains(option)) {
            throw UserError{QStringLiteral("%1 does not take %2").arg(m_args.command, option)};
        }
    }
    if (m_args.has(QStringLiteral("--dry-run")) && !command->options.contains(QStringLiteral("--dry-run"))) {
        throw UserError{QStringLiteral("%1 does not take --dry-run").arg(m_args.command)};
    }
    if (m_args.values.contains(QStringLiteral("--data"))) {
        const QString dir = QFileInfo(m_args.value(QStringLiteral("--data"))).absoluteFilePath();
        if (!QDir().mkpath(dir)) {
            throw AppError(QStringLiteral("Cannot create the data folder ") + dir);
        }
        SetAppSettingsFolder(dir);
    }
    try {
        return (this->*handler.value())();
    } catch (const SqlError& e) {
        // The engine names the file for the failures a user can act on; others get it here.
        throw AppError(m_db && !e.message().contains(m_db->path())
                           ? e.message() + QStringLiteral(" (") + m_db->path() + u')'
                           : e.message());
    }
}
} // namespace

int RunTasksCli(const QStringList& arguments, CliConsole& console)
{
    try {
        const Arguments args = parseArguments(arguments);
        Session session(args, console);
        return session.run();
    } catch (const UserError& e) {
        console.err << "tasks-cli: " << e.text << Qt::endl;
        return UserFailure;
    } catch (const AppError& e) {
        console.err << "tasks-cli: " << QString(e.message()).replace(u'\n', u' ') << Qt::endl;
        return DataFailure;
    } catch (const std::exception& e) {
        console.err << "tasks-cli: " << e.what() << Qt::endl;
        return DataFailure;
    }
}
