/*
 * Implements the list command: it checks the options, reads the rows the session's filter selects,
 * narrows them by --query words and the --due window, then prints them as JSON, TSV or an aligned
 * table. Each task's extras (due date, reminder, repeat rule) come from one map read up front and
 * looked up per row. A task missing from that map gets an empty TaskExtras. The table path first
 * fills one string list per column, each headed by its title, then sizes the columns and fits the
 * description to the terminal width.
 */
#include "clicommands.h"
#include "clidates.h"
#include "clisession.h"
#include "common/clock.h"
#include "common/dates.h"
#include "search/querywords.h"
#include "search/taskquerywords.h"
#include "tasks/duewindow.h"
#include "tasks/repeatrule.h"
#include "tasks/sqldates.h"
#include "tasks/tasktransfer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace cli {
namespace {
int run(CliSession& session)
{
    session.requireWords(0, 0);
    // Defaults to table and is lowercased, so "JSON" and "Tsv" are accepted as well.
    const QString format = session.args().value(QStringLiteral("--format"), QStringLiteral("table")).toLower();
    if (format != u"table" && format != u"tsv" && format != u"json") {
        throw UserError{QStringLiteral("the list format must be table, tsv or json")};
    }
    // Presence is checked on its own because DueWindowFromWord gives no window both when --due is
    // absent and when its word is unreadable. Without --due there is no due filter; with an
    // unreadable word such as "--due tomorrow" the command stops.
    const bool dueGiven = session.args().values.contains(QStringLiteral("--due"));
    const std::optional<DueWindow> due = DueWindowFromWord(session.args().value(QStringLiteral("--due")));
    if (dueGiven && !due) {
        throw UserError{QStringLiteral("--due must be overdue, today, week or next7")};
    }
    // Read once for the whole list. extrasOf hands back a reference into this map, or to the local
    // empty value, so both must outlive every use of the lambda.
    const std::unordered_map<int, TaskExtras> allExtras = session.listedExtras();
    const TaskExtras none;
    const auto extrasOf = [&](int id) -> const TaskExtras& {
        const auto it = allExtras.find(id);
        return it == allExtras.end() ? none : it->second;
    };
    // --query: the search box's query words narrow the list; a status word there decides the status.
    std::optional<TaskQueryWords> query;
    if (session.args().values.contains(QStringLiteral("--query"))) {
        const QDateTime now = appClock().now();
        QueryWords words = ReadQueryWords(session.args().value(QStringLiteral("--query")), now);
        for (const QString& problem : std::as_const(words.problems)) {
            session.err() << problem << '\n';
        }
        // The query keeps the same moment its words were read against, so relative words and the
        // later matching use one "now".
        query.emplace(std::move(words), now);
    }
    TaskFilter filter = session.filterFromOptions();
    // With a status word in the query, the filter lets open and closed tasks through, and
    // matchesStored alone decides which status stays.
    if (query && query->decidesStatus()) {
        filter.status = TaskStatus::Both;
    }
    // removeIf below drops rows without reordering, so the session's list order survives every
    // narrowing.
    QList<ListRow> rows = session.listRows(filter);
    if (query) {
        rows.removeIf([&](const ListRow& r) {
            return !query->matchesStored(r.description, r.category, r.completion, r.priority, extrasOf(r.id));
        });
    }
    if (due) {
        // The window's own rule, so the list and the task page's status choices agree; only open tasks.
        const QDateTime now = appClock().now();
        // A row with a completion day is closed and is dropped before its extras are even checked.
        rows.removeIf(
            [&](const ListRow& r) { return r.completion.has_value() || !IsDueIn(*due, extrasOf(r.id), now); });
    }
    QTextStream& out = session.out();
    if (format == u"json") {
        QJsonArray array;
        for (const ListRow& r : rows) {
            QJsonObject o;
            o.insert(QStringLiteral("id"), r.id);
            o.insert(QStringLiteral("category"), r.category);
            o.insert(QStringLiteral("description"), r.description);
            // Days are held as day numbers and turned into date-time text only for output.
            o.insert(QStringLiteral("input_date"), DateTimeText(FromDayNumber(r.input)));
            o.insert(QStringLiteral("completion_date"),
                     r.completion ? QJsonValue(DateTimeText(FromDayNumber(*r.completion))) : QJsonValue());
            // An absent priority becomes JSON null rather than a missing key, so every object
            // carries the same nine keys.
            o.insert(QStringLiteral("priority"), r.priority ? QJsonValue(*r.priority) : QJsonValue());
            const TaskExtras& e = extrasOf(r.id);
            // Empty due, remind or repeat text also becomes null.
            const auto text = [](const QString& t) { return t.isEmpty() ? QJsonValue() : QJsonValue(t); };
            o.insert(QStringLiteral("due"), text(DueText(e)));
            o.insert(QStringLiteral("remind"), text(RemindText(e)));
            o.insert(QStringLiteral("repeat"), text(e.repeat));
            array.append(o);
        }
        out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        return Success;
    }
    if (format == u"tsv") {
        // Header names and field order match the JSON keys.
        out << "id\tcategory\tdescription\tinput_date\tcompletion_date\tpriority\tdue\tremind\trepeat\n";
        for (const ListRow& r : rows) {
            const TaskExtras& e = extrasOf(r.id);
            out << r.id << '\t' << EscapeTsvField(r.category) << '\t' << EscapeTsvField(r.description) << '\t'
                << DayNumberText(r.input) << '\t' << (r.completion ? DayNumberText(*r.completion) : QString()) << '\t'
                << (r.priority ? QString::number(*r.priority) : QString()) << '\t' << DueText(e) << '\t'
                << RemindText(e) << '\t' << e.repeat << '\n';
        }
        return Success;
    }
    // The table: the description takes the room the terminal leaves; one line per task.
    QStringList ids{QStringLiteral("ID")}, cats{QStringLiteral("Category")}, entered{QStringLiteral("Entered")},
        completed{QStringLiteral("Done")}, texts{QStringLiteral("Description")}, dues{QStringLiteral("Due")},
        repeats{QStringLiteral("Repeat")};
    // These decide whether the Due and Repeat columns appear at all.
    bool anyDue = false;
    bool anyRepeat = false;
    for (const ListRow& r : rows) {
        const TaskExtras& e = extrasOf(r.id);
        const QString dueText = DueText(e);
        anyDue = anyDue || !dueText.isEmpty();
        dues.append(dueText);
        // The rule in words; tsv and json keep it as stored.
        const QString words = DescribeRule(e.repeat);
        // When DescribeRule gives no words, the stored rule is shown as it is.
        QString repeatText = words.isEmpty() ? e.repeat : words;
        // Line breaks and tabs become spaces so each task stays on one line and the columns stay
        // aligned.
        repeatText.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
        anyRepeat = anyRepeat || !repeatText.isEmpty();
        repeats.append(repeatText);
        ids.append(QString::number(r.id));
        cats.append(r.category);
        entered.append(ShortDate(r.input));
        completed.append(r.completion ? ShortDate(*r.completion) : QString());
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
    // Categories are capped at 24 columns; a longer one is cut by fit.
    const qsizetype catW = std::min<qsizetype>(widest(cats), 24);
    // The Done column shows unless the filter lists only open tasks.
    const bool showDone = filter.status != TaskStatus::Open;
    // The due column only when a task listed has a due date.
    const qsizetype dueW = anyDue ? widest(dues) : 0;
    // The repeat column likewise; on a terminal a long rule is cut to leave the description its room.
    const qsizetype repeatW = !anyRepeat            ? 0
                              : session.width() > 0 ? std::min<qsizetype>(widest(repeats), 40)
                                                    : widest(repeats);
    // Each column adds its width plus a two-space gap, and dates take 10. For example, idW 3 and
    // catW 8 with no Done, Due or Repeat give 3+2+8+2+10+2 = 27, leaving 53 for the description on
    // an 80-column terminal.
    const qsizetype fixed =
        idW + 2 + catW + 2 + 10 + 2 + (showDone ? 12 : 0) + (anyDue ? dueW + 2 : 0) + (anyRepeat ? repeatW + 2 : 0);
    // With no width from the session, textW is -1 and the description is never cut. On a narrow
    // terminal it still gets at least 10 columns, so the line may run past the edge.
    const qsizetype textW = session.width() > 0 ? std::max<qsizetype>(10, session.width() - fixed) : -1;
    // A string longer than w keeps w-1 characters plus an ellipsis, exactly w in all. For example,
    // "Groceries" at w 5 becomes "Groc…".
    auto fit = [](const QString& s, qsizetype w) { return w < 0 || s.size() <= w ? s : s.left(w - 1) + QChar(0x2026); };
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // IDs are right-aligned and the other columns left-aligned. leftJustified only pads here,
        // so short dates fill out to 10.
        QString line = ids.at(i).rightJustified(idW) + QStringLiteral("  ") +
                       fit(cats.at(i), catW).leftJustified(catW) + QStringLiteral("  ") +
                       entered.at(i).leftJustified(10) + QStringLiteral("  ");
        if (showDone) {
            line += completed.at(i).leftJustified(10) + QStringLiteral("  ");
        }
        if (anyDue) {
            line += dues.at(i).leftJustified(dueW) + QStringLiteral("  ");
        }
        if (anyRepeat) {
            line += fit(repeats.at(i), repeatW).leftJustified(repeatW) + QStringLiteral("  ");
        }
        line += fit(texts.at(i), textW);
        // Trailing padding is dropped, for instance when the description is empty.
        while (line.endsWith(u' ')) {
            line.chop(1);
        }
        out << line << '\n';
    }
    return Success;
}
} // namespace

extern const CliCommand kListCommand;
// Name, usage line, help text, accepted options and handler, in that order.
const CliCommand kListCommand{
    "list",
    "list [--category C] [--status open|closed|both] [--keyword K] [--query Q] [--from DATE] [--to DATE]\n"
    "       [--completed-from DATE] [--completed-to DATE] [--due overdue|today|week|next7] [--format table|tsv|json]",
    "Lists tasks as the task page does: open tasks of every category by default, highest priority first.\n"
    "--from/--to keep the tasks entered on those days (YYYY-MM-DD, both included), --completed-from/\n"
    "--completed-to those completed on them; with --status both they are the tasks the report counts.\n"
    "--due keeps the open tasks due before now (overdue), due later today (today), due from now to the\n"
    "end of this week (week; the week starts on the locale's first day), or due on the seven days after\n"
    "today (next7, as agenda's \"Next 7 days\"). The table says a repeat rule in words; TSV and JSON carry\n"
    "the due date, reminder and repeat rule as stored.\n"
    "--query takes the search box's query words (\"cat:Work due:week report\", \"status:done completed:2026-11\",\n"
    "\"-cat:Home prio:>2 repeat:any\"); a status or completed word there decides the status. A word that cannot\n"
    "be read is searched as text and said on stderr.",
    {"--category", "--status", "--keyword", "--query", "--format", "--from", "--to", "--completed-from",
     "--completed-to", "--due"},
    run};
} // namespace cli
