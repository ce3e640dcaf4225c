/*
 * Implements the report command, which prints the statistics page's figures for a period. The
 * period starts from DefaultStatsPeriod and is changed by --from and --to.
 * TaskStatistics::Calculate fills its result tables, and their cells are copied into named
 * Sections of string rows. Those sections are then printed as JSON, TSV or plain-text tables.
 * Every cell is held as text; JSON turns cells that read as numbers back into numbers, except in
 * the category and month columns.
 */
#include "clicommands.h"
#include "clisession.h"
#include "common/clock.h"
#include "stats/taskstatistics.h"
#include "tasks/categories.h"
#include "tasks/taskdatabase.h"
#include "tasks/tasktransfer.h"

#include <QHash>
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
        throw UserError{QStringLiteral("the report format must be table, tsv or json")};
    }
    StatsPeriod period = DefaultStatsPeriod(appClock().now());
    if (const QDate from = session.dayOption(QStringLiteral("--from")); from.isValid()) {
        // Each day given becomes midnight of that day; a day not given leaves the default bound.
        period.from = QDateTime(from, QTime(0, 0));
    }
    if (const QDate to = session.dayOption(QStringLiteral("--to")); to.isValid()) {
        period.to = QDateTime(to, QTime(0, 0));
    }
    // A reversed period such as --from 2024-05-10 --to 2024-05-01 is refused before any statistics
    // are computed.
    if (period.dayAfterLast() <= period.firstDay()) {
        throw UserError{QStringLiteral("the period ends before it starts")};
    }
    // Without --category the report covers kAllCategories; the value is trimmed.
    period.category = session.args().value(QStringLiteral("--category"), kAllCategories).trimmed();

    // The statistics page's own computation.
    TaskStatistics stats(session.database());
    stats.Calculate(period, session.categoryItems());

    struct Section
    {
        QString name;
        QStringList header;
        QList<QStringList> rows;
    };
    const auto day = [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); };
    // The field index is looked up by name on every call.
    const auto cell = [](TClientDataSetK& table, int row, const char* field) {
        return table.value(row, table.fieldIndex(QLatin1String(field)));
    };
    const auto months = [&](const QString& name, TClientDataSetK& table, const char* first, const char* last) {
        Section section{name, {"month", "first", "last", "tasks"}, {}};
        // Oldest month first.
        for (int row = table.recordCount() - 1; row >= 0; --row) {
            const QVariant from = cell(table, row, first);
            // The month label is the first date's year and month, for example "2024-05".
            section.rows.append({from.toDateTime().toString(QStringLiteral("yyyy-MM")), day(from),
                                 day(cell(table, row, last)),
                                 QString::number(cell(table, row, "completed_count").toLongLong())});
        }
        return section;
    };
    QList<Section> sections;
    // The two monthly tables differ only in the names of their date fields.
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
    // A copy is sorted, so stats keeps its own order. The stable sort keeps names that differ only
    // in case in their original order.
    QList<TStatisticRecord> records = stats.statisticRecords;
    std::stable_sort(records.begin(), records.end(), [](const TStatisticRecord& a, const TStatisticRecord& b) {
        return a.ProjectName.compare(b.ProjectName, Qt::CaseInsensitive) < 0;
    });
    // Three decimals, for example 0.5 becomes "0.500".
    const auto number = [](float x) { return QString::number(double(x), 'f', 3); };
    for (const TStatisticRecord& r : records) {
        // A category with no entries leaves first_entry blank rather than printing a date.
        summary.rows.append({r.ProjectName, r.TotalEntries > 0 ? day(r.FirstDate) : QString(),
                             QString::number(r.TotalEntries), QString::number(r.CompletedEntries),
                             QString::number(r.OpenEntries), number(r.NewTasksPerDay), number(r.CompletedTasksPerDay),
                             number(r.AverageOpenDaysForStilOpened), number(r.AverageOpenToCloseDays)});
    }
    sections << summary;

    QTextStream& out = session.out();
    const QString from = period.firstDay().toString(Qt::ISODate);
    // The last day printed is the day before dayAfterLast; for example, a dayAfterLast of
    // 2024-06-01 prints "2024-05-31".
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
                    // "12" becomes the number 12, and "2024-05-01 00:00:00" stays text. The
                    // category and month columns always stay text, so a category named "2024" is
                    // not turned into a number.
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
            // Each section opens with "#" and its name, then its column names.
            out << '#' << section.name << '\t' << section.header.join(u'\t') << '\n';
            for (const QStringList& row : section.rows) {
                QStringList fields;
                for (const QString& field : row) {
                    fields << EscapeTsvField(field);
                }
                // Each row starts with its section's name, so rows of every section share one
                // table.
                out << section.name << '\t' << fields.join(u'\t') << '\n';
            }
        }
        return Success;
    }
    out << "Period " << from << " to " << to << ", category " << period.category << '\n';
    out << "New tasks entered: " << stats.newCount << '\n' << "Completed tasks: " << stats.completedCount << '\n';
    // Keys match the Section names built above.
    const QHash<QString, QString> titles{{"new_per_month", "New tasks per month"},
                                         {"completed_per_month", "Completed tasks per month"},
                                         {"open_by_category", "Open tasks by category (any period)"},
                                         {"summary", "Summary per category"}};
    for (const Section& section : sections) {
        out << '\n' << titles.value(section.name) << '\n';
        QList<qsizetype> widths;
        // Each column is as wide as its widest cell or header.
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
            // Trailing padding after the last column is dropped.
            while (text.endsWith(u' ')) {
                text.chop(1);
            }
            out << text << '\n';
        };
        line(section.header);
        for (const QStringList& row : section.rows) {
            line(row);
        }
        // A section with no rows still prints its header, then "(none)".
        if (section.rows.isEmpty()) {
            out << "(none)\n";
        }
    }
    return Success;
}
} // namespace

extern const CliCommand kReportCommand;
const CliCommand kReportCommand{
    "report",
    "report [--from DATE] [--to DATE] [--category C] [--format table|tsv|json]",
    "Prints the statistics page's reports for a period (by default the year up to today): the new and\n"
    "completed tasks, both per month, the open tasks per category and the summary per category.",
    {"--from", "--to", "--category", "--format"},
    run};
} // namespace cli
