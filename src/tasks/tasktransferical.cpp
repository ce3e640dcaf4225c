/*
 * Turns an iCalendar file into an import plan, and tasks back into an iCalendar file. The import
 * builds a TaskRecord and its TaskExtras side by side for each task ReadCalendar returns. It
 * appends both only when the row passes, so plan.tasks and plan.extras stay aligned by index; a
 * rejected row goes to problems, and a dropped part goes to notes and partlyTaken. The export
 * first gives a uid to each exported task that lacks one and saves it, then maps records and
 * extras to CalendarTask values for WriteCalendar.
 */
#include "common/dates.h"
#include "datephrases.h"
#include "icalendar.h"
#include "sqlengine.h"
#include "taskextraswriter.h"
#include "tasktransfer.h"
#include "tasktransferformats.h"

#include <QCoreApplication>
#include <QSet>
#include <QUuid>

// The tasks of an iCalendar file as an import plan, and the tasks as an iCalendar file; the file's
// text is read and written in icalendar.cpp.
using namespace transfer;

namespace transfer {
// iCalendar VTODOs: SUMMARY is the description (a longer one is cut at a word and kept whole in
// the notes), CREATED the entry date (else now).
ImportPlan parseICalendar(const QByteArray& bytes, const QDateTime& now)
{
    ImportPlan plan;
    const CalendarRead read = ReadCalendar(bytes);
    // The reader's own problems start the notes, and its count of left-out fields starts
    // partlyTaken; the loop adds to both.
    plan.notes = read.problems;
    plan.partlyTaken = read.fieldsLeftOut;
    int cut = 0;
    // Holds the uids of rows already accepted. A uid enters only after its row passes checkRow, so
    // a rejected row does not make a later row with the same uid a duplicate.
    QSet<QString> uids;
    for (qsizetype i = 0; i < read.tasks.size(); ++i) {
        const CalendarTask& c = read.tasks.at(i);
        TaskRecord task;
        TaskExtras extras;
        task.category = c.category;
        task.description = c.summary;
        QStringList notes;
        // The cut falls at the last space at or before the limit. With a limit of 10, "buy milk
        // and eggs" has its space at 8 found, leaving "buy milk". With no space, or only one at 0,
        // the cut falls at the limit itself. The whole summary then opens the notes, ahead of the
        // file's own notes.
        if (task.description.size() > TaskDatabase::kMaxDescriptionLength) {
            const qsizetype space = task.description.lastIndexOf(u' ', TaskDatabase::kMaxDescriptionLength);
            task.description = task.description.left(space > 0 ? space : TaskDatabase::kMaxDescriptionLength);
            notes << c.summary;
            ++cut;
        }
        if (!c.notes.isEmpty()) {
            notes << c.notes;
        }
        extras.annotations = notes.join(u'\n');
        task.inputDate = c.created.isValid() ? c.created : now;
        task.completionDate = c.completed;
        extras.uid = c.uid.left(kMaxImportedUidLength);
        // Messages name the row by its 1-based place in the file and up to 40 characters of its
        // summary.
        const QString label = QCoreApplication::translate("TaskTransfer", "task %1 (%2)")
                                  .arg(QString::number(i + 1),
                                       c.summary.isEmpty() ? QCoreApplication::translate("TaskTransfer", "no summary")
                                                           : c.summary.left(40));
        // A repeated uid drops the later row; 0 stands where the other formats give a line number.
        if (!extras.uid.isEmpty() && uids.contains(extras.uid)) {
            plan.problems.append(
                {0, QCoreApplication::translate("TaskTransfer", "%1: its UID appears twice in the file").arg(label)});
            continue;
        }
        // extrasDay gives none for a date outside the stored years, and the loop below reports it.
        if (c.due.isValid()) {
            extras.due = extrasDay(c.due);
            extras.dueAllDay = c.dueAllDay;
        }
        if (c.remind.isValid()) {
            extras.remindAt = extrasDay(c.remind);
            extras.remindDone = c.remind <= now || c.completed.isValid();
        }
        // Each flag is true when the file had the date but extrasDay refused it.
        for (const auto& [lost, sentence] :
             {std::pair(
                  c.due.isValid() && !extras.due,
                  QT_TRANSLATE_NOOP("TaskTransfer", "%1: its due date is outside the years %2 to %3 and was left out")),
              std::pair(c.remind.isValid() && !extras.remindAt,
                        QT_TRANSLATE_NOOP("TaskTransfer",
                                          "%1: its reminder is outside the years %2 to %3 and was left out"))}) {
            if (lost) {
                plan.notes << QCoreApplication::translate("TaskTransfer", sentence)
                                  .arg(label, QString::number(kFirstWhenYear), QString::number(kLastWhenYear));
                ++plan.partlyTaken;
            }
        }
        // The rule as the file has it, kept whether or not it can be stepped here.
        if (!c.repeat.isEmpty()) {
            TaskExtras rule;
            rule.repeat = c.repeat;
            // The rule is checked on extras that hold only the rule; an empty answer means it can
            // be stored.
            if (TaskExtrasProblem(rule).isEmpty()) {
                extras.repeat = c.repeat;
            } else {
                plan.notes << QCoreApplication::translate(
                                  "TaskTransfer", "%1: the repeat rule \"%2\" cannot be kept; the task was imported "
                                                  "without it")
                                  .arg(label, c.repeat.left(80));
                ++plan.partlyTaken;
            }
        }
        // A priority of 0 means none, a nonzero value up to 4 gives H, 5 gives M, and any other
        // value gives L; for example, 7 gives L.
        extras.priority = c.priority == 0   ? QString()
                          : c.priority <= 4 ? QStringLiteral("H")
                          : c.priority == 5 ? QStringLiteral("M")
                                            : QStringLiteral("L");
        // A row rejected here adds nothing to partlyTaken, even if its parts were counted above.
        const QString reason = checkRow(task);
        if (!reason.isEmpty()) {
            plan.problems.append({0, QCoreApplication::translate("TaskTransfer", "%1: %2").arg(label, reason)});
            continue;
        }
        if (!extras.uid.isEmpty()) {
            uids.insert(extras.uid);
        }
        plan.tasks.append(task);
        plan.extras.append(extras);
    }
    if (cut > 0) {
        plan.notes << countOf(
                          cut,
                          QT_TRANSLATE_N_NOOP("TaskTransfer",
                                              "%n summary was longer than %1 characters: cut at a word, kept whole in "
                                              "the task's notes"),
                          QT_TRANSLATE_N_NOOP("TaskTransfer",
                                              "%n summaries were longer than %1 characters: cut at a word, kept whole "
                                              "in the task's notes"))
                          .arg(TaskDatabase::kMaxDescriptionLength);
    }
    // Cancelled tasks and non-task components are skipped rather than treated as problems, and
    // each kind gets its own sentence.
    plan.skipped = read.cancelled + read.otherComponents;
    if (read.cancelled > 0) {
        plan.skippedKinds << countOf(read.cancelled, QT_TRANSLATE_N_NOOP("TaskTransfer", "%n cancelled task skipped"),
                                     QT_TRANSLATE_N_NOOP("TaskTransfer", "%n cancelled tasks skipped"));
    }
    if (read.otherComponents > 0) {
        plan.skippedKinds << countOf(
            read.otherComponents, QT_TRANSLATE_N_NOOP("TaskTransfer", "%n event or journal entry skipped (no task)"),
            QT_TRANSLATE_N_NOOP("TaskTransfer", "%n events and journal entries skipped (no tasks)"));
    }
    return plan;
}
} // namespace transfer

QByteArray ExportICalendar(TaskDatabase& db, const QList<TaskRecord>& tasks, const QDateTime& now, QStringList* leftOut)
{
    sqlite3* handle = db.db().handle();
    // operator[] adds an empty entry for a task with no stored extras, so such a task counts as
    // lacking a uid.
    std::unordered_map<int, TaskExtras> extras = LoadAllTaskExtras(handle);
    // Every task leaves with a uid, kept here, so that importing the file again updates it.
    QList<int> missing;
    for (const TaskRecord& t : tasks) {
        if (extras[t.id].uid.isEmpty()) {
            missing << t.id;
        }
    }
    if (!missing.isEmpty()) {
        try {
            // All new uids are saved in one transaction, which is committed after the last save.
            // If an AppError is thrown, the uids already set in extras stay in memory and still go
            // into the file.
            SqlTransaction transaction(db.db());
            TaskExtrasWriter writer(handle);
            for (const int id : missing) {
                TaskExtras& e = extras[id];
                e.uid = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@rizoz");
                writer.save(id, e);
            }
            transaction.commit();
        } catch (const AppError&) {
            // A database that cannot be written (read only): the file is written all the same; its
            // tasks are then added again, not updated, by a later import.
        }
    }
    QList<CalendarTask> calendar;
    calendar.reserve(tasks.size());
    for (const TaskRecord& t : tasks) {
        const TaskExtras& e = extras[t.id];
        CalendarTask c;
        c.uid = e.uid;
        c.summary = t.description;
        c.notes = e.annotations;
        c.category = t.category;
        c.created = t.inputDate;
        c.completed = t.completionDate;
        if (e.due) {
            // Day numbers become dates again; a missing due date or reminder leaves the calendar
            // field invalid.
            c.due = FromDayNumber(*e.due);
            c.dueAllDay = e.dueAllDay;
        }
        if (e.remindAt) {
            c.remind = FromDayNumber(*e.remindAt);
        }
        c.repeat = e.repeat;
        // H, M and L become 1, 5 and 9, which the import reads back as the same letters; any other
        // value becomes 0.
        c.priority = e.priority == u"H" ? 1 : e.priority == u"M" ? 5 : e.priority == u"L" ? 9 : 0;
        calendar << c;
    }
    return WriteCalendar(calendar, now, leftOut);
}
