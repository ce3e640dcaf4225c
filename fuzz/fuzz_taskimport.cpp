// The task importers (the table's TSV export, CSV with a header row, Taskwarrior's JSON): whatever a
// file holds, every task read passes the table's checks, and the tasks read come back the same
// after an export and a new import in TSV and in CSV.
#include "common/dates.h"
#include "fuzzsupport.h"
#include "tasks/sqldates.h"
#include "tasks/taskoperations.h"
#include "tasks/tasktransfer.h"

#include <QSet>

#include <ctime>

namespace {
// The stored text of a date as the table's export writes it: seconds, the zero date for none, the
// number itself outside the calendar.
QString tsvDate(const QDateTime& t, const std::optional<double>& day)
{
    return DayNumberText(t.isValid() ? ToDayNumber(t) : day.value_or(0.0));
}

// The table's export line of a task (the reference writer of the format).
QString tsvLine(const TaskRecord& t)
{
    return QString::number(t.id) + u'\t' + EscapeTsvField(t.category) + u'\t' + EscapeTsvField(t.description) + u'\t' +
           tsvDate(t.inputDate, t.inputDay) + u'\t' + tsvDate(t.completionDate, t.completionDay) + u'\t' +
           tsvDate(t.deletionDate, t.deletionDay) + u'\t' + QString::number(t.priority.value_or(-1));
}

// A date as far as the exports keep it: to the second.
QString dateKey(const QDateTime& t, const std::optional<double>& day)
{
    if (t.isValid()) {
        return DateTimeText(t);
    }
    return day ? QString::number(*day, 'g', 17) : QStringLiteral("none");
}

QString describe(const TaskRecord& t, bool withId, bool withDeletion)
{
    return QStringList{withId ? QString::number(t.id) : QString(),
                       t.category,
                       t.description,
                       dateKey(t.inputDate, t.inputDay),
                       dateKey(t.completionDate, t.completionDay),
                       withDeletion ? dateKey(t.deletionDate, t.deletionDay) : QString(),
                       t.priority ? QString::number(*t.priority) : QStringLiteral("none")}
        .join(QStringLiteral(" | "));
}

void requireSameTasks(const QList<TaskRecord>& first, const ImportPlan& again, bool withId, bool withDeletion,
                      const char* what)
{
    if (!again.problems.isEmpty()) {
        FuzzFail(what, QStringLiteral("the export does not import: line %1: %2")
                           .arg(again.problems.first().line)
                           .arg(again.problems.first().reason));
    }
    QStringList a;
    QStringList b;
    for (const TaskRecord& t : first) {
        a << describe(t, withId, withDeletion);
    }
    for (const TaskRecord& t : again.tasks) {
        b << describe(t, withId, withDeletion);
    }
    RequireSameLines(a, b, what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzRun();
    if (size == 0) {
        return 0;
    }
    FuzzInUtc();
    static const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9));
    const TransferFormat format = data[0] % 3 == 0   ? TransferFormat::Csv
                                  : data[0] % 3 == 1 ? TransferFormat::Tsv
                                                     : TransferFormat::Taskwarrior;
    const ImportPlan plan = ParseImport(format, FuzzBytes(data + 1, size - 1), now);
    QSet<int> ids;
    for (const TaskRecord& t : plan.tasks) {
        if (t.category.size() > 100 || t.description.size() > 255) {
            FuzzFail("import", QStringLiteral("a text longer than the table holds: ") + describe(t, true, true));
        }
        if (format != TransferFormat::Tsv && (t.description.trimmed().isEmpty() || t.category.isEmpty())) {
            FuzzFail("import", QStringLiteral("an empty description or category: ") + describe(t, true, true));
        }
        if (plan.keepIds && ids.contains(t.id)) {
            FuzzFail("import", QStringLiteral("the id %1 is kept twice").arg(t.id));
        }
        ids.insert(t.id);
    }
    if (plan.tasks.isEmpty()) {
        return 0;
    }

    // The table's export, then its import: everything comes back; no priority comes back as -1.
    QList<TaskRecord> expected = plan.tasks;
    QStringList lines;
    for (int i = 0; i < expected.size(); ++i) {
        TaskRecord& t = expected[i];
        if (!plan.keepIds) {
            t.id = i + 1;
        }
        if (!t.priority) {
            t.priority = -1;
        }
        // The export writes the zero date for none: that very second reads back as none.
        for (auto [date, day] : {std::pair{&t.inputDate, &t.inputDay}, std::pair{&t.completionDate, &t.completionDay},
                                 std::pair{&t.deletionDate, &t.deletionDay}}) {
            if (date->isValid() && DateTimeText(*date) == u"1899-12-30 00:00:00") {
                *date = QDateTime();
            }
            Q_UNUSED(day);
        }
        lines << tsvLine(t);
    }
    requireSameTasks(expected, ParseImport(TransferFormat::Tsv, EncodeLines(lines), now), true, true, "TSV round trip");

    // CSV: new ids, no deletion date; an empty entry date reads as now.
    QList<TaskRecord> forCsv = plan.tasks;
    for (TaskRecord& t : forCsv) {
        if (!t.inputDate.isValid() && !t.inputDay) {
            t.inputDate = now;
        }
    }
    const ImportPlan csv = ParseImport(TransferFormat::Csv, TasksToCsv(forCsv), now);
    QList<TaskRecord> csvExpected;
    for (const TaskRecord& t : forCsv) {
        // Rows CSV refuses on its own checks (an empty description the TSV export kept).
        if (!t.description.trimmed().isEmpty()) {
            csvExpected << t;
            csvExpected.last().category = TaskOperations::NewTaskCategory(t.category);
        }
    }
    ImportPlan csvRead = csv;
    csvRead.problems.removeIf([](const ImportProblem& p) { return p.reason == u"the description is empty"; });
    requireSameTasks(csvExpected, csvRead, false, false, "CSV round trip");
    return 0;
}
