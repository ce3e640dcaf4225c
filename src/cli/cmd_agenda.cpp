/*
 * Implements the agenda subcommand. It reads every task's extras once and walks the open tasks in
 * list order. Each task with a due date goes into the first of three due windows it falls in, so
 * it shows in one section at most. Each section is then sorted by due day and printed either as
 * one indented JSON object keyed by section or as a table with a heading and a count for each
 * section.
 */
#include "clicommands.h"
#include "clidates.h"
#include "clisession.h"
#include "common/clock.h"
#include "tasks/duewindow.h"
#include "tasks/repeatrule.h"
#include "tasks/sqldates.h"
#include "tasks/taskfilter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace cli {
namespace {
// One listed task with its extras, so that sorting and printing need no second lookup.
struct AgendaRow
{
    ListRow row;
    TaskExtras extras;
};

int run(CliSession& session)
{
    // The agenda takes no words at all.
    session.requireWords(0, 0);
    // Lower-cased before the check, so "JSON" is taken as json.
    const QString format = session.args().value(QStringLiteral("--format"), QStringLiteral("table")).toLower();
    if (format != u"table" && format != u"json") {
        throw UserError{QStringLiteral("the agenda format must be table or json")};
    }
    // The windows of the task list's statuses and of list --due: overdue, due later today, due on the seven
    // days after today; a task is in one of them at most.
    const DueClock clock(appClock().now());
    // Loaded once for all tasks. An open task with no entry here, or with an entry but no due
    // date, is skipped.
    const std::unordered_map<int, TaskExtras> allExtras = AllTaskExtras(session.database());
    TaskFilter open;
    open.status = TaskStatus::Open;
    // The order matters: the loop below stops at the first window that matches, so a task is put
    // in one section only.
    constexpr DueWindow windows[3] = {DueWindow::Overdue, DueWindow::Today, DueWindow::Next7Days};
    // Indexed like windows, keys and titles: 0 overdue, 1 today, 2 next seven days.
    QList<AgendaRow> sections[3];
    for (const ListRow& r : session.listRows(open)) {
        const auto it = allExtras.find(r.id);
        if (it == allExtras.end() || !it->second.due) {
            continue;
        }
        const TaskExtras& e = it->second;
        for (int s = 0; s < 3; ++s) {
            if (IsDueIn(windows[s], *e.due, e.dueAllDay, clock)) {
                sections[s].append({r, e});
                break;
            }
        }
    }
    // stable_sort keeps list order for rows that compare equal; the comparator goes by due day,
    // then all-day, then the due value itself.
    for (QList<AgendaRow>& section : sections) {
        // All-day dates before the times of the same day.
        std::stable_sort(section.begin(), section.end(), [](const AgendaRow& a, const AgendaRow& b) {
            const QDate da = DueDay(a.extras);
            const QDate db = DueDay(b.extras);
            if (da != db) {
                return da < db;
            }
            if (a.extras.dueAllDay != b.extras.dueAllDay) {
                // True only when a is all-day and b is not, so a is put first.
                return a.extras.dueAllDay;
            }
            return *a.extras.due < *b.extras.due;
        });
    }
    static const char* const keys[3] = {"overdue", "today", "next_7_days"};
    static const char* const titles[3] = {"Overdue", "Today", "Next 7 days"};
    QTextStream& out = session.out();
    if (format == u"json") {
        QJsonObject agenda;
        for (int s = 0; s < 3; ++s) {
            QJsonArray array;
            for (const AgendaRow& a : sections[s]) {
                QJsonObject o;
                o.insert(QStringLiteral("id"), a.row.id);
                o.insert(QStringLiteral("category"), a.row.category);
                o.insert(QStringLiteral("description"), a.row.description);
                o.insert(QStringLiteral("due"), DueText(a.extras));
                const QString remind = RemindText(a.extras);
                // An empty reminder or repeat rule becomes JSON null, not an empty string; due is
                // always set, since only rows with a due date were kept.
                o.insert(QStringLiteral("remind"), remind.isEmpty() ? QJsonValue() : QJsonValue(remind));
                o.insert(QStringLiteral("repeat"),
                         a.extras.repeat.isEmpty() ? QJsonValue() : QJsonValue(a.extras.repeat));
                array.append(o);
            }
            agenda.insert(QLatin1String(keys[s]), array);
        }
        // The JSON path returns here and prints none of the table.
        out << QString::fromUtf8(QJsonDocument(agenda).toJson(QJsonDocument::Indented));
        return Success;
    }
    // A blank line goes between sections but not before the first; an empty section still prints
    // its heading, e.g. "Today (0)".
    bool first = true;
    for (int s = 0; s < 3; ++s) {
        if (!first) {
            out << '\n';
        }
        first = false;
        out << titles[s] << " (" << sections[s].size() << ")\n";
        for (const AgendaRow& a : sections[s]) {
            QString text = a.row.description;
            // Line breaks and tabs become spaces, so each task stays on one line of the table.
            text.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
            // The id is padded to 5 columns and the due text to 16; longer values are not cut, so
            // they push the rest of the line right.
            QString line = QStringLiteral("  ") + QString::number(a.row.id).rightJustified(5) + QStringLiteral("  ") +
                           DueText(a.extras).leftJustified(16) + QStringLiteral("  ") + a.row.category +
                           QStringLiteral(": ") + text;
            if (!a.extras.repeat.isEmpty()) {
                // Said in words; --format json keeps the rule as stored.
                const QString words = DescribeRule(a.extras.repeat);
                // When DescribeRule gives no words, the stored rule is printed as it stands.
                QString repeat = words.isEmpty() ? a.extras.repeat : words;
                repeat.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
                line += QStringLiteral("  (") + repeat + u')';
            }
            out << line << '\n';
        }
    }
    return Success;
}
} // namespace

extern const CliCommand kAgendaCommand;
const CliCommand kAgendaCommand{"agenda",
                                "agenda [--format table|json]",
                                "Lists the open tasks with a due date: overdue (due before now), today (due later\n"
                                "today), and the next 7 days (due on the seven days after today), each by due date.\n"
                                "They are the tasks of list --due overdue, today and next7.",
                                {"--format"},
                                run};
} // namespace cli
