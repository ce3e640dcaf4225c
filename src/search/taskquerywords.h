#pragma once

#include "common/textsearch.h"
#include "querywords.h"
#include "tasks/duewindow.h"
#include "tasks/taskextras.h"
#include "tasks/taskfilter.h"

#include <memory>
#include <vector>

// The query words as a test of tasks (TaskQuery), prepared once for a whole list: text words are looked
// for in the description as the task list's keyword always was (letter case ignored, accents count),
// category names compare as the category filter compares them, dates as the due-date windows see them.
class TaskQueryWords final : public TaskQuery
{
public:
    TaskQueryWords(QueryWords words, const QDateTime& now);
    // The needles look at the words' texts where this object holds them.
    TaskQueryWords(const TaskQueryWords&) = delete;
    TaskQueryWords& operator=(const TaskQueryWords&) = delete;

    bool matches(const TaskValues& task) const override;
    // A task as the table stores it (tasks-cli reads it so): completion as a day number, and its extras.
    bool matchesStored(const QString& description, const QString& category, std::optional<double> completion,
                       std::optional<int> priority, const TaskExtras& extras) const;
    bool decidesStatus() const override { return m_decidesStatus; }
    const QueryWords& words() const { return m_words; }

private:
    bool wordFits(const QueryWord& word, qsizetype index, const TaskValues& task) const;
    bool dateFits(const QueryDate& date, std::optional<double> day, bool allDay) const;

    QueryWords m_words;
    DueClock m_clock;
    bool m_decidesStatus = false;
    // The needle of each text word, at its index in m_words (none for the other words).
    std::vector<std::optional<CaselessNeedle>> m_needles;
    // The first and last day of each completed: word as text ("yyyy-MM-dd"; empty: an open end), at its
    // index in m_words.
    std::vector<std::pair<QString, QString>> m_dayTexts;
};

// The reader the task list is given (TaskList::setQueryReader): null for a plain text, which the list
// then looks for as before; a query scoped to the notes matches no task.
std::shared_ptr<const TaskQuery> ReadTaskQueryWords(const QString& keyword, const QDateTime& now);

// The texts the task list marks in the descriptions for its keyword: the keyword itself when it is a
// plain text, else the text words to find (none for a query of the notes only).
QStringList MarkedTaskTexts(const QString& keyword);
