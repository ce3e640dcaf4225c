#pragma once
// Data folders as people fill them over years: task descriptions and notes in mixed ASCII and accented
// text (French, German, Spanish, Czech, a little Cyrillic), a few dozen categories, about half of the
// tasks completed. Seeded, so every run measures the same data.

#include "tasks/sqlengine.h"
#include "tasks/taskdatabase.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace RealisticData {

inline const QStringList& Words()
{
    static const QStringList words{
        "call",     "write",   "report",  "fix",        "the",         "kitchen",  "invoice", "meeting", "review",
        "plan",     "garden",  "order",   "printer",    "email",       "budget",   "draft",   "car",     "bank",
        "project",  "update",  "server",  "book",       "tickets",     "Anna",     "and",     "for",     "to",
        "café",     "réunion", "déjà",    "à",          "prévoir",     "crème",    "Größe",   "über",    "Straße",
        "Gemüse",   "Bücher",  "mañana",  "niño",       "año",         "jalapeño", "señora",  "výlet",   "účet",
        "příprava", "Zoë",     "naïve",   "Ärger",      "Überweisung", "счёт",     "встреча", "почта",   "José",
        "François", "résumé",  "fiancée", "Kühlschrank"};
    return words;
}

inline const QStringList& Categories()
{
    static const QStringList names = [] {
        QStringList list{"Work", "Home", "Garden", "Bank", "Car", "Reading", "Kids", "Health", "Travel", "Taxes"};
        const QStringList accented{"Café",   "Réunions", "Einkäufe",      "Gemüsegarten", "Mañana",
                                   "Výlety", "Почта",    "Übersetzungen", "Fiancée",      "Bücherei"};
        list += accented;
        for (int i = 0; i < 20; ++i) {
            list << QStringLiteral("Project %1").arg(QChar(u'A' + i));
        }
        return list;
    }();
    return names;
}

inline QString Sentence(QRandomGenerator& random, int minWords, int maxWords)
{
    const QStringList& words = Words();
    const int count = minWords + int(random.bounded(maxWords - minWords + 1));
    QStringList sentence;
    for (int w = 0; w < count; ++w) {
        sentence << words.at(int(random.bounded(words.size())));
    }
    QString text = sentence.join(u' ');
    text[0] = text.at(0).toUpper();
    return text;
}

// One task of a long-used table; ids and priorities count from 1.
struct Task
{
    int id;
    QString category;
    QString description;
    QDateTime input;
    QDateTime completion; // invalid while open
    int priority;
};

// Where and how densely a table's tasks lie in time: the first entry, then one every `spacing`
// seconds (give or take an hour). The default spreads 30,000 tasks over eight and a half years.
struct Span
{
    QDateTime start = QDateTime(QDate(2015, 1, 1), QTime(8, 0));
    qint64 spacing = 9000;
};

// The span of count tasks entered over the last `days` days.
inline Span LastDays(int days, int count)
{
    return {QDateTime::currentDateTime().addDays(-days), qint64(days) * 86400 / count};
}

inline Task MakeTask(QRandomGenerator& random, int id, int count, const Span& span = {})
{
    Task task;
    task.id = id;
    task.category = Categories().at(int(random.bounded(Categories().size())));
    task.description = Sentence(random, 3, 12);
    task.input = span.start.addSecs(qint64(id) * span.spacing + random.bounded(3600));
    task.completion = random.bounded(2) ? task.input.addSecs(random.bounded(864000)) : QDateTime();
    if (task.completion > QDateTime::currentDateTime()) {
        task.completion = QDateTime(); // not done yet
    }
    task.priority = 1 + int(random.bounded(count));
    return task;
}

// About `bytes` UTF-8 bytes of note text in lines of a few sentences.
inline QString NoteText(QRandomGenerator& random, int bytes)
{
    QString text;
    qsizetype size = 0;
    while (size < bytes) {
        const QString line = Sentence(random, 6, 18) + QStringLiteral(". ") + Sentence(random, 4, 12) + u'.';
        size += line.toUtf8().size() + 2;
        text += line;
        text += u'\n';
    }
    return text;
}

// A task database in folder holding count realistic tasks (created when missing).
inline void WriteTasks(const QString& folder, int count, const Span& span = {})
{
    TaskDatabase db(folder);
    db.createIfMissing();
    QRandomGenerator random(7);
    SqlTransaction transaction(db.db());
    for (int id = 1; id <= count; ++id) {
        const Task task = MakeTask(random, id, count, span);
        TaskRecord record;
        record.id = task.id;
        record.category = task.category;
        record.description = task.description;
        record.inputDate = task.input;
        record.completionDate = task.completion;
        record.priority = task.priority;
        db.insertTask(record);
    }
    transaction.commit();
}

} // namespace RealisticData
