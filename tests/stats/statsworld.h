#pragma once

#include "support/fakeclock.h"
#include "support/testenv.h"
#include "tasks/taskdatabase.h"

#include <QTimeZone>

// A task database with hand-counted tasks around a daylight-saving change (Europe/Berlin moves its
// clocks on 2024-03-31), seen from a fixed "now".
//
//   id category  entered               completed          note
//   1  Work      2024-04-05 23:59                          last minute of the "to" day
//   2  Work      2024-04-06 00:00:01                       just after the period
//   3  Home      2024-04-06 00:00                          midnight ending the "to" day
//   4  Home      2024-03-25 00:00                          first moment of the period
//   5  Home      2024-03-24 23:59:59                       just before the period
//   6  Work      2024-03-31 10:00      2024-04-01 10:00   daylight-saving day, 23 hours long
//   7  Work      2024-03-30 09:00                          deleted
//   8  Bob's     2024-03-28 08:00      2024-03-29 08:00
//   9  Bob's     2023-01-01 12:00                          an old open task
struct StatsWorld
{
    static QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min, s));
    }

    explicit StatsWorld(TestEnv& env) : clock(at(2024, 4, 10, 12, 0)), db(env.resetDataFolder())
    {
        db.createIfMissing();
        add(1, "Work", at(2024, 4, 5, 23, 59));
        add(2, "Work", at(2024, 4, 6, 0, 0, 1));
        add(3, "Home", at(2024, 4, 6));
        add(4, "Home", at(2024, 3, 25));
        add(5, "Home", at(2024, 3, 24, 23, 59, 59));
        add(6, "Work", at(2024, 3, 31, 10, 0), at(2024, 4, 1, 10, 0));
        add(7, "Work", at(2024, 3, 30, 9, 0), {}, at(2024, 4, 2));
        add(8, "Bob's", at(2024, 3, 28, 8, 0), at(2024, 3, 29, 8, 0));
        add(9, "Bob's", at(2023, 1, 1, 12, 0));
    }

    void add(int id, const QString& category, const QDateTime& entered, const QDateTime& completed = {},
             const QDateTime& deleted = {})
    {
        TaskRecord task;
        task.id = id;
        task.category = category;
        task.description = QString("task %1").arg(id);
        task.inputDate = entered;
        task.completionDate = completed;
        task.deletionDate = deleted;
        task.priority = id;
        db.insertTask(task);
    }

    FakeClock clock;
    TaskDatabase db;
};

// Runs before anything reads the local time zone.
inline void UseBerlinTime()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
}
