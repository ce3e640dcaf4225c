// How a task changed on both sides since the last sync is combined, field by field, without a server:
// each side's own changes are kept, a field changed on both takes the newer change, and the description
// is never dropped (the server's differing text asks for a conflict copy); and what becomes of a task
// deleted on one side.

#include "sync/fieldmerge.h"

#include <QJsonDocument>
#include <QTest>

Q_DECLARE_METATYPE(SyncFields)
Q_DECLARE_METATYPE(DeletionOutcome)

namespace {
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// The fields as the last sync left them: a weekly task with a due date and a reminder.
SyncFields base()
{
    SyncFields f;
    f.description = QStringLiteral("Water the plants");
    f.category = QStringLiteral("Home");
    f.created = at("2025-03-01T09:15:30");
    f.sortOrder = 12;
    f.due = at("2025-03-10T18:00:00");
    f.remind = at("2025-03-10T17:30:00");
    f.repeat = QStringLiteral("FREQ=WEEKLY;BYDAY=MO");
    return f;
}

template <typename Change> SyncFields changed(Change change, SyncFields f = base())
{
    change(f);
    return f;
}

QByteArray text(const SyncFields& f)
{
    return QJsonDocument(f.toJson()).toJson(QJsonDocument::Compact);
}
} // namespace

class TestFieldMerge : public QObject
{
    Q_OBJECT

private slots:
    void merge_data()
    {
        QTest::addColumn<SyncFields>("local");
        QTest::addColumn<SyncFields>("remote");
        QTest::addColumn<bool>("remoteNewer");
        QTest::addColumn<SyncFields>("expected");
        QTest::addColumn<bool>("conflictCopy");

        const auto renamedHere = [](SyncFields& f) {
            f.description = QStringLiteral("Water the plants and the garden");
        };
        const auto renamedThere = [](SyncFields& f) { f.description = QStringLiteral("Water the ferns"); };
        const auto movedHere = [](SyncFields& f) { f.category = QStringLiteral("Garden"); };
        const auto movedThere = [](SyncFields& f) { f.category = QStringLiteral("Balcony"); };
        const auto dueThere = [](SyncFields& f) { f.due = at("2025-03-17T18:00:00"); };

        QTest::newRow("nothing changed") << base() << base() << false << base() << false;
        QTest::newRow("only here changed") << changed(renamedHere) << base() << true << changed(renamedHere) << false;
        QTest::newRow("only there changed") << base() << changed(movedThere) << false << changed(movedThere) << false;
        QTest::newRow("different fields on each side") << changed(renamedHere) << changed(movedThere) << false
                                                       << changed(movedThere, changed(renamedHere)) << false;
        // A field changed on both sides takes the newer change: this side's unless the server's came later.
        QTest::newRow("same field, this side newer")
            << changed(movedHere) << changed(movedThere) << false << changed(movedHere) << false;
        QTest::newRow("same field, server newer")
            << changed(movedHere) << changed(movedThere) << true << changed(movedThere) << false;
        // The description keeps this side's text even when the server's is newer; the server's goes to a copy.
        QTest::newRow("description on both sides, server newer")
            << changed(renamedHere) << changed(renamedThere) << true << changed(renamedHere) << true;
        QTest::newRow("description on both sides, this side newer")
            << changed(renamedHere) << changed(renamedThere) << false << changed(renamedHere) << true;
        QTest::newRow("description on both sides, the same text")
            << changed(renamedHere) << changed(renamedHere) << true << changed(renamedHere) << false;
        QTest::newRow("description here, category and description there")
            << changed(renamedHere) << changed(movedThere, changed(renamedThere)) << false
            << changed(movedThere, changed(renamedHere)) << true;

        // A value removed is a change like any other: it is not taken for "nothing there".
        const auto noDueHere = [](SyncFields& f) { f.due = QDateTime(); };
        const auto noReminderThere = [](SyncFields& f) { f.remind = QDateTime(); };
        QTest::newRow("due removed here, unchanged there")
            << changed(noDueHere) << base() << true << changed(noDueHere) << false;
        QTest::newRow("reminder removed there, description changed here")
            << changed(renamedHere) << changed(noReminderThere) << false
            << changed(noReminderThere, changed(renamedHere)) << false;
        QTest::newRow("due removed here, moved there, this side newer")
            << changed(noDueHere) << changed(dueThere) << false << changed(noDueHere) << false;
        QTest::newRow("due removed here, moved there, server newer")
            << changed(noDueHere) << changed(dueThere) << true << changed(dueThere) << false;

        // A series the server moved on (due and rule together) while this side changed the reminder.
        const auto movedOnThere = [](SyncFields& f) {
            f.due = at("2025-03-17T18:00:00");
            f.repeat = QStringLiteral("FREQ=WEEKLY;BYDAY=MO;COUNT=3");
        };
        const auto reminderHere = [](SyncFields& f) { f.remind = at("2025-03-10T08:00:00"); };
        QTest::newRow("series moved on there, reminder here") << changed(reminderHere) << changed(movedOnThere) << false
                                                              << changed(movedOnThere, changed(reminderHere)) << false;
        const auto ruleHere = [](SyncFields& f) { f.repeat = QStringLiteral("FREQ=DAILY"); };
        const auto ruleThere = [](SyncFields& f) { f.repeat = QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=10"); };
        QTest::newRow("rule on both sides, server newer")
            << changed(ruleHere) << changed(ruleThere) << true << changed(ruleThere) << false;
        QTest::newRow("rule on both sides, this side newer")
            << changed(ruleHere) << changed(ruleThere) << false << changed(ruleHere) << false;
        // The all-day flag alone is a change of the due date.
        const auto allDayThere = [](SyncFields& f) {
            f.due = at("2025-03-10T00:00:00");
            f.dueAllDay = true;
        };
        const auto dueTimeHere = [](SyncFields& f) { f.due = at("2025-03-10T20:00:00"); };
        QTest::newRow("due all day there, time here, server newer")
            << changed(dueTimeHere) << changed(allDayThere) << true << changed(allDayThere) << false;
        // A server that gives no order keeps this side's.
        const auto orderHere = [](SyncFields& f) { f.sortOrder = 3; };
        const auto noOrderThere = [](SyncFields& f) { f.sortOrder.reset(); };
        QTest::newRow("order here, none there") << changed(orderHere) << changed(noOrderThere, changed(movedThere))
                                                << true << changed(movedThere, changed(orderHere)) << false;

        // Text with line breaks is compared and kept as written: a different line ending is another text.
        const auto linesHere = [](SyncFields& f) { f.description = QStringLiteral("Water the plants\nand the ferns"); };
        const auto crlfThere = [](SyncFields& f) {
            f.description = QStringLiteral("Water the plants\r\nand the ferns");
        };
        QTest::newRow("line breaks only there") << base() << changed(crlfThere) << false << changed(crlfThere) << false;
        QTest::newRow("line breaks on both sides, other line endings")
            << changed(linesHere) << changed(crlfThere) << true << changed(linesHere) << true;
        QTest::newRow("line breaks on both sides, the same text")
            << changed(linesHere) << changed(linesHere) << false << changed(linesHere) << false;
    }

    void merge()
    {
        QFETCH(SyncFields, local);
        QFETCH(SyncFields, remote);
        QFETCH(bool, remoteNewer);
        QFETCH(SyncFields, expected);
        QFETCH(bool, conflictCopy);

        const FieldMerge merged = MergeFields(base(), local, remote, remoteNewer);
        QCOMPARE(text(merged.merged), text(expected));
        QCOMPARE(merged.conflictCopy, conflictCopy);
    }

    // A task deleted on one side: the deletion goes over unless the other side changed the task, whose
    // change then brings it back; a change made on the side that deleted it is gone with it.
    void deletion_data()
    {
        QTest::addColumn<bool>("deletedHere");
        QTest::addColumn<bool>("deletedThere");
        QTest::addColumn<bool>("changedHere");
        QTest::addColumn<bool>("changedThere");
        QTest::addColumn<DeletionOutcome>("outcome");

        QTest::newRow("deleted on both sides, changed there")
            << true << true << false << true << DeletionOutcome::Forget;
        QTest::newRow("deleted here, unchanged there")
            << true << false << false << false << DeletionOutcome::DeleteThere;
        QTest::newRow("deleted here, changed there") << true << false << false << true << DeletionOutcome::RestoreHere;
        QTest::newRow("deleted there, unchanged here")
            << false << true << false << false << DeletionOutcome::DeleteHere;
        QTest::newRow("deleted there, changed here") << false << true << true << false << DeletionOutcome::RestoreThere;
        QTest::newRow("deleted there after a change there")
            << false << true << false << true << DeletionOutcome::DeleteHere;
    }

    void deletion()
    {
        QFETCH(bool, deletedHere);
        QFETCH(bool, deletedThere);
        QFETCH(bool, changedHere);
        QFETCH(bool, changedThere);
        QFETCH(DeletionOutcome, outcome);

        QCOMPARE(ResolveDeletion(deletedHere, deletedThere, changedHere, changedThere), outcome);
    }
};

QTEST_GUILESS_MAIN(TestFieldMerge)
#include "tst_fieldmerge.moc"
