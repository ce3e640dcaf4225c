/*
 * Checks the query-word reader against a fixed clock, kNow, and a UK locale, so that every date
 * word resolves to fixed days. ReadQueryWords turns a typed search into words, a scope, a
 * plain-text flag and problems, and describe flattens those words and the scope into a short
 * string that the read rows compare. ReadTaskQueryWords yields a test whose matches is checked
 * against one open task and one completed task. TaskWorld then drives the task list with that
 * reader through setQueryReader, keyword and filterChange. Finally, every completion name and
 * value must read back with no problem.
 */
#include "../tasks/taskworld.h"
#include "search/querywords.h"
#include "search/taskquerywords.h"
#include "support/scripteddialogs.h"

#include <QLocale>
#include <QTest>

namespace {
// Wednesday 11 November 2026, 10:00.
const QDateTime kNow(QDate(2026, 11, 11), QTime(10, 0));

// Prints a QueryDate in the form the expected rows use. An unset end date prints as an empty
// string, so an open start gives "..2026-11-15".
QString dateText(const QueryDate& d)
{
    // Each case returns, so control reaches the final return only for a kind outside the four
    // listed.
    switch (d.kind) {
    case QueryDate::Kind::None:
        return QStringLiteral("none");
    case QueryDate::Kind::Any:
        return QStringLiteral("any");
    case QueryDate::Kind::Window: {
        // Indexed by the enum's integer value, so this order must follow the declaration order of
        // the window values or the labels will be wrong.
        static const char* names[] = {"overdue", "today", "week", "next7"};
        return QStringLiteral("window:") + QLatin1String(names[int(d.window)]);
    }
    case QueryDate::Kind::Days:
        // Both ends are inclusive days: "due:month" at kNow prints 2026-11-01..2026-11-30.
        return d.from.toString(Qt::ISODate) + QStringLiteral("..") + d.to.toString(Qt::ISODate);
    }
    return {};
}

// The parsed words in a short form: "-cat[Home] text[milk] scope=notes".
QString describe(const QueryWords& q)
{
    QStringList parts;
    for (const QueryWord& w : q.words) {
        // Negation is a prefix on any kind, including text, so "-milk" prints "-text[milk]".
        QString s = w.negated ? QStringLiteral("-") : QString();
        switch (w.kind) {
        case QueryWord::Kind::Text:
            s += QStringLiteral("text[") + w.text + u']';
            break;
        case QueryWord::Kind::Category:
            s += QStringLiteral("cat[") + w.text + u']';
            break;
        case QueryWord::Kind::Status: {
            // The same rule as the date windows applies: the position in this array must match the
            // status enum's value.
            static const char* names[] = {"open", "done", "both", "overdue"};
            s += QStringLiteral("status[") + QLatin1String(names[int(w.status)]) + u']';
            break;
        }
        case QueryWord::Kind::Due:
            s += QStringLiteral("due[") + dateText(w.date) + u']';
            break;
        case QueryWord::Kind::Completed:
            s += QStringLiteral("completed[") + dateText(w.date) + u']';
            break;
        case QueryWord::Kind::Priority: {
            // The last entry stands for Compare::None, which prints no number, so "prio:none"
            // gives "prio[none]".
            static const char* ops[] = {"=", "<", "<=", ">", ">=", "none"};
            s += QStringLiteral("prio[") + QLatin1String(ops[int(w.priority.compare)]) +
                 (w.priority.compare == QueryPriority::Compare::None ? QString() : QString::number(w.priority.value)) +
                 u']';
            break;
        }
        case QueryWord::Kind::Repeat: {
            static const char* names[] = {"any", "none", "daily", "weekly", "monthly", "yearly"};
            s += QStringLiteral("repeat[") + QLatin1String(names[int(w.repeat)]) + u']';
            break;
        }
        }
        parts.append(s);
    }
    // Only the two narrowed scopes are printed. A query with no note: or task: word adds nothing
    // here, and a query with no words at all describes as an empty string.
    if (q.scope == QueryScope::Notes) {
        parts.append(QStringLiteral("scope=notes"));
    } else if (q.scope == QueryScope::Tasks) {
        parts.append(QStringLiteral("scope=tasks"));
    }
    return parts.join(u' ');
}
} // namespace

class TestQueryWords : public QObject
{
    Q_OBJECT

private slots:
    // With Monday first, the Wednesday kNow gives the week 2026-11-09..2026-11-15, as the
    // "completed week" row expects.
    void initTestCase()
    {
        // The week of the date words starts on the locale's first day: Monday here.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void read_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("words");
        // The plain flag is true when nothing was read as a query word, including when every
        // candidate failed. A quoted phrase alone already makes it false.
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("problems");

        // An empty problems column means the reader reported nothing.
        const QString none;
        // Plain text stays one text, as typed, spaces and all.
        QTest::newRow("plain words") << "call the  bank"
                                     << "text[call the  bank]" << true << none;
        QTest::newRow("plain with colon") << "Re: lunch at 10:30"
                                          << "text[Re: lunch at 10:30]" << true << none;
        QTest::newRow("link") << "see http://example.org"
                              << "text[see http://example.org]" << true << none;
        QTest::newRow("owner's first") << "cat:Work due:week report"
                                       << "cat[Work] due[window:week] text[report]" << false << none;
        QTest::newRow("done in a month") << "status:done completed:2026-11"
                                         << "status[done] completed[2026-11-01..2026-11-30]" << false << none;
        QTest::newRow("negated category") << "-cat:Home milk"
                                          << "-cat[Home] text[milk]" << false << none;
        QTest::newRow("phrase") << "\"exact phrase\""
                                << "text[exact phrase]" << false << none;
        QTest::newRow("phrase keeps words") << "\"due:today\""
                                            << "text[due:today]" << false << none;
        QTest::newRow("negated phrase") << "-\"two words\" x"
                                        << "-text[two words] text[x]" << false << none;
        QTest::newRow("negated text") << "-milk bread"
                                      << "-text[milk] text[bread]" << false << none;
        QTest::newRow("runs split by a word") << "annual report cat:Work  q3"
                                              << "text[annual report] cat[Work] text[q3]" << false << none;
        QTest::newRow("quoted category") << "cat:\"Work stuff\""
                                         << "cat[Work stuff]" << false << none;
        QTest::newRow("name in capitals") << "CATEGORY:work STATUS:Open"
                                          << "cat[work] status[open]" << false << none;
        QTest::newRow("non-Latin category") << "cat:Кафе"
                                            << "cat[Кафе]" << false << none;
        QTest::newRow("priority") << "prio:1"
                                  << "prio[=1]" << false << none;
        QTest::newRow("priority above") << "priority:>2"
                                        << "prio[>2]" << false << none;
        QTest::newRow("priority at most") << "prio:<=3"
                                          << "prio[<=3]" << false << none;
        QTest::newRow("no priority") << "prio:none"
                                     << "prio[none]" << false << none;
        QTest::newRow("repeat any") << "repeat:any"
                                    << "repeat[any]" << false << none;
        QTest::newRow("repeat weekly") << "repeat:Weekly"
                                       << "repeat[weekly]" << false << none;
        // With or without a space after "note:", the following text is the searched text and the
        // scope is notes.
        QTest::newRow("notes only") << "note: milk"
                                    << "text[milk] scope=notes" << false << none;
        QTest::newRow("note with text") << "note:milk"
                                        << "text[milk] scope=notes" << false << none;
        QTest::newRow("tasks only") << "task: cat:Home"
                                    << "cat[Home] scope=tasks" << false << none;
        // Negating note: turns it into the tasks scope rather than a negated word.
        QTest::newRow("not notes") << "-note: x"
                                   << "text[x] scope=tasks" << false << none;
        // The day after Wednesday 11 November, as a one-day range.
        QTest::newRow("due tomorrow") << "due:tomorrow"
                                      << "due[2026-11-12..2026-11-12]" << false << none;
        // The next Friday after kNow, which is the 13th, one day only.
        QTest::newRow("due weekday phrase") << "due:fri"
                                            << "due[2026-11-13..2026-11-13]" << false << none;
        QTest::newRow("due month") << "due:month"
                                   << "due[2026-11-01..2026-11-30]" << false << none;
        QTest::newRow("due none") << "due:none"
                                  << "due[none]" << false << none;
        QTest::newRow("due overdue") << "due:overdue"
                                     << "due[window:overdue]" << false << none;
        QTest::newRow("due range") << "due:2026-11-01..2026-11-15"
                                   << "due[2026-11-01..2026-11-15]" << false << none;
        // A month range runs from the first day of the start month to the last day of the end
        // month: 2026-10-01..2026-11-30.
        QTest::newRow("due month range") << "due:2026-10..2026-11"
                                         << "due[2026-10-01..2026-11-30]" << false << none;
        QTest::newRow("due open start") << "due:..2026-11-15"
                                        << "due[..2026-11-15]" << false << none;
        QTest::newRow("completed week") << "completed:week"
                                        << "completed[2026-11-09..2026-11-15]" << false << none;
        QTest::newRow("completed today") << "completed:today"
                                         << "completed[2026-11-11..2026-11-11]" << false << none;

        // Every problem ends with this suffix; read() joins several problems with '|'.
        const QString dash = QStringLiteral(" \u2014 searched as text");
        QTest::newRow("unknown due") << "due:fortnight"
                                     << "text[due:fortnight]" << true << "due:fortnight is not a date" + dash;
        // A failed word is not dropped. It joins the text run that follows it, so the category
        // stays a word while "due:fortnight milk" becomes one text.
        QTest::newRow("unknown due among words")
            << "cat:Home due:fortnight milk"
            << "cat[Home] text[due:fortnight milk]" << false << "due:fortnight is not a date" + dash;
        // A range whose start month lies after its end month is rejected whole and kept as text.
        QTest::newRow("reversed range") << "due:2026-12..2026-11"
                                        << "text[due:2026-12..2026-11]" << true
                                        << "due:2026-12..2026-11 is not a date" + dash;
        QTest::newRow("bare range") << "due:.."
                                    << "text[due:..]" << true << "due:.. is not a date" + dash;
        // overdue is accepted as a due window but not as a completion date.
        QTest::newRow("completed overdue")
            << "completed:overdue"
            << "text[completed:overdue]" << true << "completed:overdue is not a date" + dash;
        QTest::newRow("month 13") << "due:2026-13"
                                  << "text[due:2026-13]" << true << "due:2026-13 is not a date" + dash;
        // Four digits alone are not enough; year 0099 is refused as a date.
        QTest::newRow("year out of range") << "due:0099-01-01"
                                           << "text[due:0099-01-01]" << true << "due:0099-01-01 is not a date" + dash;
        QTest::newRow("priority word") << "prio:high"
                                       << "text[prio:high]" << true << "prio:high is not a priority number" + dash;
        QTest::newRow("priority sign only") << "prio:>"
                                            << "text[prio:>]" << true << "prio:> is not a priority number" + dash;
        QTest::newRow("status word") << "status:later"
                                     << "text[status:later]" << true
                                     << "status:later is not a status (open, done, both, overdue)" + dash;
        QTest::newRow("repeat word") << "repeat:often"
                                     << "text[repeat:often]" << true
                                     << "repeat:often is not a repeat (any, none, daily, weekly, monthly, yearly)" +
                                            dash;
        QTest::newRow("empty category") << "cat:"
                                        << "text[cat:]" << true << "cat: needs a category name" + dash;
        QTest::newRow("empty quoted category") << "cat:\"\""
                                               << "text[cat:\"\"]" << true << "cat:\"\" needs a category name" + dash;
        QTest::newRow("unknown word") << "colour:red"
                                      << "text[colour:red]" << true << "colour:red is not a query word" + dash;
        QTest::newRow("unknown non-Latin word")
            << "категория:дом"
            << "text[категория:дом]" << true << "категория:дом is not a query word" + dash;

        // Hostile and odd input.
        QTest::newRow("unbalanced quote") << "\"open phrase"
                                          << "text[open phrase]" << false << none;
        // An unclosed quote runs to the end of the input, both for a phrase and for a quoted
        // value.
        QTest::newRow("unbalanced quoted value") << "cat:\"Work"
                                                 << "cat[Work]" << false << none;
        // A pair of empty quotes adds no word, yet still makes the query not plain.
        QTest::newRow("empty quotes") << "\"\""
                                      << "" << false << none;
        QTest::newRow("colon alone") << ":"
                                     << "text[:]" << true << none;
        QTest::newRow("colon words") << "a : b"
                                     << "text[a : b]" << true << none;
        // A dash followed by a space negates nothing, so the whole line stays plain text.
        QTest::newRow("dash alone") << "- x"
                                    << "text[- x]" << true << none;
        // Only the first dash negates; the second is part of the text "-x".
        QTest::newRow("double dash") << "--x"
                                     << "-text[-x]" << false << none;
        QTest::newRow("equals and brackets") << "a = [b] ]"
                                             << "text[a = [b] ]]" << true << none;
        QTest::newRow("brackets in category") << "cat:[x]"
                                              << "cat[[x]]" << false << none;
        QTest::newRow("only spaces") << "   "
                                     << "" << true << none;
        QTest::newRow("quote inside a word") << "5\"screen"
                                             << "text[5\"screen]" << true << none;
    }
    // Each row is read at kNow, so date words always resolve to the same days.
    void read()
    {
        QFETCH(QString, query);
        QFETCH(QString, words);
        QFETCH(bool, plain);
        QFETCH(QString, problems);
        const QueryWords q = ReadQueryWords(query, kNow);
        QCOMPARE(describe(q), words);
        QCOMPARE(q.plainText, plain);
        QCOMPARE(q.problems.join(u'|'), problems);
    }

    void readVeryLongInput()
    {
        // A pasted wall of text: one text, read in one pass, the word after it still read.
        const QString wall = QStringLiteral("word ").repeated(200000);
        const QueryWords q = ReadQueryWords(wall + QStringLiteral("cat:x ") + QString(100000, u'"'), kNow);
        QCOMPARE(q.words.size(), 2);
        // The text run ends before "cat:x" and drops the space between them, hence the one
        // character less: 200000 × 5 − 1.
        QCOMPARE(q.words.at(0).text.size(), wall.size() - 1);
        // The 100000 quotes after the category add no third word, like the "empty quotes" row.
        QCOMPARE(q.words.at(1).kind, QueryWord::Kind::Category);
    }

    // Whether one task fits a query, as the task list and tasks-cli ask it.
    void matchTask_data()
    {
        // Each query is read at kNow, Wednesday 11th, so the task's Friday due date falls in this
        // week but not today.
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("expected");

        // The task: "Write the Q3 report" in "Work stuff", priority 3, open, due Friday 13 November (all
        // day), repeating weekly.
        QTest::newRow("text") << "task: report" << true;
        QTest::newRow("text letter case") << "task: REPORT" << true;
        // Letter case is folded, but accented letters are not matched to plain ones.
        QTest::newRow("text accents count") << "task: repört" << false;
        // A text run is looked for as typed, and the description has "Q3 report", not "report q3".
        QTest::newRow("run as typed") << "task: report q3" << false;
        // A query word splits the text into two runs, and each run is matched on its own.
        QTest::newRow("two texts") << "report cat:\"work stuff\" q3" << true;
        QTest::newRow("category folded") << "cat:\"WORK STUFF\"" << true;
        // A category must equal the whole name after folding; a prefix does not match.
        QTest::newRow("category part") << "cat:work" << false;
        QTest::newRow("negated category") << "-cat:\"work stuff\"" << false;
        QTest::newRow("negated other category") << "-cat:home report" << true;
        QTest::newRow("negated text") << "-report" << false;
        QTest::newRow("open") << "status:open" << true;
        QTest::newRow("done") << "status:done" << false;
        QTest::newRow("due week") << "due:week" << true;
        QTest::newRow("due today") << "due:today" << false;
        QTest::newRow("due date") << "due:2026-11-13" << true;
        // The range ends on the 12th, one day before the task is due.
        QTest::newRow("due range") << "due:2026-11-01..2026-11-12" << false;
        QTest::newRow("due open end") << "due:2026-11-13.." << true;
        QTest::newRow("due none") << "due:none" << false;
        // The task is due after kNow, so it is not overdue.
        QTest::newRow("overdue") << "status:overdue" << false;
        QTest::newRow("priority") << "prio:3" << true;
        QTest::newRow("priority above") << "prio:>3" << false;
        QTest::newRow("priority at least") << "prio:>=3" << true;
        QTest::newRow("repeat weekly") << "repeat:weekly" << true;
        QTest::newRow("repeat monthly") << "repeat:monthly" << false;
        QTest::newRow("repeat none") << "repeat:none" << false;
        QTest::newRow("notes only") << "note: report" << false;
        // The task has no completion date, so completed:none holds.
        QTest::newRow("not completed") << "completed:none" << true;
        QTest::newRow("completed any") << "completed:any" << false;
    }
    void matchTask()
    {
        QFETCH(QString, query);
        QFETCH(bool, expected);
        const auto test = ReadTaskQueryWords(query, kNow);
        // Each row holds at least one query word or scope, so the reader must return a test rather
        // than nothing.
        QVERIFY(test);
        TaskValues task;
        task.description = u"Write the Q3 report";
        task.category = u"Work stuff";
        // Priority is given as text, as a loaded row holds it, and prio:3 and prio:>=3 compare it
        // as the number 3.
        task.priority = u"3";
        task.due = 46339; // 2026-11-13
        task.repeat = u"FREQ=WEEKLY;BYDAY=FR";
        QCOMPARE(test->matches(task), expected);
    }

    void matchCompletedTask_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("expected");
        QTest::newRow("done") << "status:done" << true;
        QTest::newRow("open") << "status:open" << false;
        QTest::newRow("month") << "completed:2026-11" << true;
        QTest::newRow("other month") << "completed:2026-10" << false;
        // The task was completed at 18:30 on the range's last day, so the end date covers that
        // whole day.
        QTest::newRow("range end is inclusive") << "completed:2026-10-01..2026-11-02" << true;
        // The range stops at 1 November, the day before the completion.
        QTest::newRow("range before") << "completed:..2026-11-01" << false;
        // The task sets no priority, due date or repeat, so each none word matches.
        QTest::newRow("no priority") << "prio:none" << true;
        QTest::newRow("no due") << "due:none" << true;
        QTest::newRow("no repeat") << "repeat:none" << true;
    }
    void matchCompletedTask()
    {
        QFETCH(QString, query);
        QFETCH(bool, expected);
        const auto test = ReadTaskQueryWords(query, kNow);
        QVERIFY(test);
        // Only status: and completed: words decide the status; completed:2026-11 does too, since a
        // completion implies a done task.
        QCOMPARE(test->decidesStatus(), query.startsWith(u"status") || query.startsWith(u"completed"));
        TaskValues task;
        task.description = u"Buy milk";
        task.category = u"Home";
        task.completionDate = u"2026-11-02 18:30:00.000";
        QCOMPARE(test->matches(task), expected);
    }

    // The task list given the reader: the words narrow the loaded tasks; a status word overrides the
    // list's own status; a plain keyword is looked for as before.
    void taskListReadsQueryWords_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QList<int>>("shown"); // highest priority first
        QTest::newRow("plain keyword") << "bank" << QList<int>{3, 1};
        // Folding matches "Work" and "work" but not "Workshop". Task 2 is done, and with no status
        // word the list's own status hides it.
        QTest::newRow("category and text") << "cat:WORK bank" << QList<int>{1};
        // Task 6 is in the category "bank" but its description lacks the word, so text is matched
        // against the description only.
        QTest::newRow("negated category") << "-cat:work bank" << QList<int>{3};
        QTest::newRow("phrase") << "\"call the\"" << QList<int>{1};
        // Tasks 2 and 5 are the ones inserted with the last argument true, and status:done shows
        // them despite the list's open status.
        QTest::newRow("status over the list's") << "status:done" << QList<int>{5, 2};
        QTest::newRow("status and category") << "status:done cat:work" << QList<int>{2};
        QTest::newRow("completed day") << "completed:2024-01-02" << QList<int>{5, 2};
        QTest::newRow("priority") << "prio:>=4" << QList<int>{6, 4};
        // With no status word, the done tasks stay hidden even though none of them has a due date.
        QTest::newRow("no due date") << "due:none" << QList<int>{6, 4, 3, 1};
        // None of the inserted tasks has a due date, so due:any shows nothing.
        QTest::newRow("any due date") << "due:any" << QList<int>{};
        // The notes scope leaves no task to show.
        QTest::newRow("notes only") << "note: bank" << QList<int>{};
    }
    void taskListReadsQueryWords()
    {
        QFETCH(QString, keyword);
        QFETCH(QList<int>, shown);
        TestEnv env;
        TaskWorld world(env);
        world.insert(1, "Work", "Call the bank");
        world.insert(2, "work", "bank statement", {}, true);
        world.insert(3, "Workshop", "sand the BANK bench");
        world.insert(4, "home", "water plants");
        world.insert(5, "Bob's", "return Bob's drill", {}, true);
        world.insert(6, "bank", "open an account");
        world.list.setQueryReader(ReadTaskQueryWords);
        world.start();
        // Setting the keyword does not refilter by itself here; filterChange applies it before the
        // visible ids are read.
        world.list.setKeyword(keyword);
        world.list.filterChange();
        QCOMPARE(world.visibleIds(), shown);
    }

    // Both inputs read as plain text, one because it holds no query word and the other because its
    // only word failed. No test is made, and the list keeps its own keyword search.
    void plainTextIsNoQuery()
    {
        // The list then looks for the keyword as it always did.
        QVERIFY(!ReadTaskQueryWords(QStringLiteral("call the bank"), kNow));
        QVERIFY(!ReadTaskQueryWords(QStringLiteral("due:fortnight"), kNow));
    }

    void completionOffersNamesAndValues()
    {
        QVERIFY(QueryWordNames().contains(QStringLiteral("cat:")));
        QVERIFY(QueryWordValues(QStringLiteral("status:")).contains(QStringLiteral("status:done")));
        // Every value offered reads back without a problem.
        for (const QString& name : QueryWordNames()) {
            for (const QString& value : QueryWordValues(name)) {
                // This holds for every offered value, so taking any completion cannot produce a
                // "searched as text" problem.
                QVERIFY2(ReadQueryWords(value, kNow).problems.isEmpty(), qPrintable(value));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestQueryWords)
#include "tst_querywords.moc"
