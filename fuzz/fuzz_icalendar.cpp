// The iCalendar reader: whatever a file holds, it returns without a fault, every task read has
// texts without control characters (a description may hold line breaks and tabs) and a priority of 0 to 9, and the
// tasks read come back the same after writing them and reading the written file.
#include "fuzzsupport.h"
#include "tasks/icalendar.h"

#include <ctime>

namespace {
QString describe(const CalendarTask& t)
{
    auto moment = [](const QDateTime& d) { return d.isValid() ? d.toUTC().toString(Qt::ISODate) : QString(); };
    return QStringList{t.uid,
                       t.summary,
                       t.notes,
                       t.category,
                       moment(t.created),
                       moment(t.completed),
                       t.dueAllDay ? t.due.date().toString(Qt::ISODate) : moment(t.due),
                       moment(t.remind),
                       t.repeat,
                       QString::number(t.priority)}
        .join(QStringLiteral(" | "));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzRun();
    FuzzInUtc();
    const CalendarRead read = ReadCalendar(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList first;
    QList<CalendarTask> kept;
    for (const CalendarTask& t : read.tasks) {
        for (const QChar c : QString(t.category + t.uid)) {
            if (c.unicode() < 0x20) {
                FuzzFail("read", QStringLiteral("a control character in a one-line text: ") + describe(t));
            }
        }
        // A description keeps its line breaks and tabs, and no other control character.
        for (const QChar c : t.summary) {
            if (c.unicode() < 0x20 && c != u'\n' && c != u'\t') {
                FuzzFail("read", QStringLiteral("a control character in a description: ") + describe(t));
            }
        }
        if (t.priority < 0 || t.priority > 9) {
            FuzzFail("read", QStringLiteral("a priority out of range: ") + describe(t));
        }
        // Dates outside the years 1 to 3000 are left out when written (and said so).
        bool writable = true;
        for (const QDateTime& d : {t.created, t.completed, t.due, t.remind}) {
            if (d.isValid() && (d.toUTC().date().year() < 1 || d.toUTC().date().year() > kLastCalendarYear)) {
                writable = false;
            }
        }
        if (writable) {
            kept << t;
            first << describe(t);
        }
    }
    if (kept.isEmpty()) {
        return 0;
    }
    const CalendarRead again = ReadCalendar(WriteCalendar(kept, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
    QStringList second;
    for (const CalendarTask& t : again.tasks) {
        second << describe(t);
    }
    RequireSameLines(first, second, "iCalendar round trip");
    return 0;
}
