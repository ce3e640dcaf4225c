// A server's task as the sync reads it: whatever the resource holds, ParseTodo returns in bounded
// time without a fault; a task it reads has a description without NULs or control characters other
// than line breaks and tabs, and writing its own fields back into the text (UpdateTodo) gives a text
// that reads back as the same task. Writing other fields under a mask reads back as those fields for
// the mask, gives a well-nested text, and keeps every byte outside the task when the text was well
// nested. The whole text read as a calendar file holds no NUL either.
#include "fuzzsupport.h"
#include "sync/vtodo.h"
#include "tasks/icalendar.h"

#include <QJsonDocument>

#include <chrono>
#include <ctime>

namespace {
// One input taking longer than this is a finding: every read is meant to be linear in its text.
constexpr auto kMaxTimePerInput = std::chrono::seconds(2);

// Fields of every kind, each one a task can hold and a server's text can carry.
SyncFields ourFields()
{
    SyncFields f;
    f.description = QStringLiteral("Ours, with a comma; a semicolon\nand a second line");
    f.category = QStringLiteral("Home");
    f.created = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    f.completed = QDateTime(QDate(2025, 2, 3), QTime(4, 5, 6));
    f.sortOrder = 17;
    f.due = QDateTime(QDate(2025, 4, 1), QTime(0, 0));
    f.dueAllDay = true;
    f.remind = QDateTime(QDate(2025, 3, 31), QTime(9, 0));
    f.repeat = QStringLiteral("FREQ=WEEKLY;INTERVAL=2"); // as the sync fields hold a rule
    return f;
}

bool plainDescription(const QString& s)
{
    for (const QChar c : s) {
        if ((c.unicode() < 0x20 && c != u'\n' && c != u'\t') || c.unicode() == 0x7f) {
            return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzRun();
    FuzzInUtc();
    const auto start = std::chrono::steady_clock::now();
    const QByteArray bytes = FuzzBytes(data, size);
    const QDateTime now(QDate(2025, 3, 5), QTime(10, 0));

    const ParsedTodo parsed = ParseTodo(bytes);
    if (parsed.problem.isEmpty()) {
        if (!plainDescription(parsed.fields.description) || !plainDescription(parsed.fields.category)) {
            FuzzFail("ParseTodo", QStringLiteral("a control character in a text: ") + parsed.fields.description);
        }
        const QByteArray updated = UpdateTodo(bytes, parsed.fields, SyncFields::kAll, now);
        const ParsedTodo back = ParseTodo(updated);
        if (!back.problem.isEmpty()) {
            FuzzFail("UpdateTodo", QStringLiteral("the rewritten task cannot be read: ") + back.problem);
        }
        const int differences = back.fields.differences(parsed.fields);
        if (differences != 0) {
            FuzzFail("UpdateTodo", QStringLiteral("the rewritten task reads differently (fields %1): %2 / %3")
                                       .arg(differences)
                                       .arg(QString::fromUtf8(QJsonDocument(parsed.fields.toJson()).toJson()),
                                            QString::fromUtf8(QJsonDocument(back.fields.toJson()).toJson())));
        }
        // Our fields under a mask the input chooses.
        const SyncFields ours = ourFields();
        const int mask = int(qHash(bytes) % SyncFields::kAll) + 1;
        const QByteArray ourText = UpdateTodo(bytes, ours, mask, now);
        const ParsedTodo ourBack = ParseTodo(ourText);
        if (!ourBack.problem.isEmpty()) {
            FuzzFail("UpdateTodo",
                     QStringLiteral("the task rewritten with our fields cannot be read: ") + ourBack.problem);
        }
        const int ourDifferences = ourBack.fields.differences(ours) & mask;
        if (ourDifferences != 0) {
            FuzzFail("UpdateTodo", QStringLiteral("our fields %1 of the mask %2 read back differently: %3")
                                       .arg(ourDifferences)
                                       .arg(mask)
                                       .arg(QString::fromUtf8(QJsonDocument(ourBack.fields.toJson()).toJson())));
        }
        if (!FindTodo(ourText).wellFormed) {
            FuzzFail("UpdateTodo", QStringLiteral("the rewritten text is not well nested"));
        }
        const TodoPlace place = FindTodo(bytes);
        if (place.wellFormed &&
            (!ourText.startsWith(bytes.left(place.begin)) || !ourText.endsWith(bytes.mid(place.end)))) {
            FuzzFail("UpdateTodo", QStringLiteral("a line outside the task was changed"));
        }
    }
    const CalendarRead read = ReadCalendar(bytes);
    for (const CalendarTask& t : read.tasks) {
        if (QString(t.summary + t.notes + t.category + t.uid).contains(QChar(0))) {
            FuzzFail("ReadCalendar", QStringLiteral("a NUL in a text: ") + t.summary);
        }
    }
    if (std::chrono::steady_clock::now() - start > kMaxTimePerInput) {
        FuzzFail("time", QStringLiteral("one input of %1 bytes took more than 2 s").arg(size));
    }
    return 0;
}
