#include "clicommands.h"
#include "clisession.h"
#include "common/dates.h"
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
    const QString format = session.args().value(QStringLiteral("--format"), QStringLiteral("table")).toLower();
    if (format != u"table" && format != u"tsv" && format != u"json") {
        throw UserError{QStringLiteral("the list format must be table, tsv or json")};
    }
    const QList<ListRow> rows = session.listRows(session.filterFromOptions());
    QTextStream& out = session.out();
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
    const qsizetype catW = std::min<qsizetype>(widest(cats), 24);
    const bool showDone = session.filterFromOptions().status != TaskStatus::Open;
    const qsizetype fixed = idW + 2 + catW + 2 + 10 + 2 + (showDone ? 12 : 0);
    const qsizetype textW = session.width() > 0 ? std::max<qsizetype>(10, session.width() - fixed) : -1;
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
} // namespace

extern const CliCommand kListCommand;
const CliCommand kListCommand{
    "list",
    "list [--category C] [--status open|closed|both] [--keyword K] [--from DATE] [--to DATE]\n"
    "       [--completed-from DATE] [--completed-to DATE] [--format table|tsv|json]",
    "Lists tasks as the task page does: open tasks of every category by default, highest priority first.\n"
    "--from/--to keep the tasks entered on those days (YYYY-MM-DD, both included), --completed-from/\n"
    "--completed-to those completed on them; with --status both they are the tasks the report counts.",
    {"--category", "--status", "--keyword", "--format", "--from", "--to", "--completed-from", "--completed-to"},
    run};
} // namespace cli
