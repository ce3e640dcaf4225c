/*
 * Turns the text typed in the search box into query words: texts to find or to leave out, and
 * named words that narrow the search by category, status, dates, priority, repeat or scope.
 * tokens() splits the text into tokens with their spans, and ReadQueryWords then reads each one,
 * joining plain words typed next to each other back into one text as typed. A named word whose
 * value cannot be read becomes plain text, and a sentence about it goes to problems. The word
 * names, their values and a help text are also given here.
 */
#include "querywords.h"

#include "tasks/datephrases.h"

#include <QCoreApplication>

#include <algorithm>

// Named, not anonymous: the library is compiled eight files at a time.
namespace querywords_reading {
// One word of the text as typed: where it stands, its name (before ":", when it has one) and value.
struct Token
{
    // Indexes into the typed text, end one past the token, so mid(start, end - start) gives the
    // token as typed, with its minus and quotes.
    qsizetype start = 0;
    qsizetype end = 0;
    bool negated = false;
    // A "quoted phrase" (no name).
    bool quoted = false;
    // Set only when at least one character stands before the colon.
    bool hasName = false;
    QString name;
    QString value;
    // The value was quoted (cat:"Work stuff").
    bool quotedValue = false;
};

bool isSpace(QChar c)
{
    return c.isSpace();
}

// Reads a quoted text from text[i] (the opening quote) to the closing quote or the end of the text.
QString readQuoted(const QString& text, qsizetype& i)
{
    // open is just past the quote. i ends after the closing quote, or at the end of the text when
    // no quote closes, so an unclosed quote takes the rest of the text.
    const qsizetype open = i + 1;
    qsizetype close = text.indexOf(u'"', open);
    if (close < 0) {
        close = text.size();
        i = close;
    } else {
        i = close + 1;
    }
    return text.mid(open, close - open);
}

// Splits text at spaces. A quote opens a phrase only at the start of a token (after a minus), and
// a name needs its colon before any quote or space.
QList<Token> tokens(const QString& text)
{
    QList<Token> list;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (isSpace(text.at(i))) {
            ++i;
            continue;
        }
        Token t;
        t.start = i;
        // A minus alone, or followed by a space, is plain text and not a negation: "- milk" gives
        // "-" and "milk".
        if (text.at(i) == u'-' && i + 1 < n && !isSpace(text.at(i + 1))) {
            t.negated = true;
            ++i;
        }
        // i + 1 < n above makes text.at(i) safe here after a minus.
        if (text.at(i) == u'"') {
            t.quoted = true;
            t.value = readQuoted(text, i);
        } else {
            const qsizetype wordStart = i;
            // Stopping at a quote too means a name never holds one: a"b:c is one plain word.
            while (i < n && !isSpace(text.at(i)) && text.at(i) != u':' && text.at(i) != u'"') {
                ++i;
            }
            // A token that starts with a colon has no name and is read on to the next space as a
            // plain word.
            if (i < n && text.at(i) == u':' && i > wordStart) {
                t.hasName = true;
                t.name = text.mid(wordStart, i - wordStart);
                ++i;
                // A quoted value may hold spaces, as in cat:"Work stuff".
                if (i < n && text.at(i) == u'"') {
                    t.quotedValue = true;
                    t.value = readQuoted(text, i);
                } else {
                    // An unquoted value runs to the next space and may hold colons and quotes, so
                    // 10:30:00 gives the name 10 and the value 30:00.
                    const qsizetype valueStart = i;
                    while (i < n && !isSpace(text.at(i))) {
                        ++i;
                    }
                    t.value = text.mid(valueStart, i - valueStart);
                }
            } else {
                while (i < n && !isSpace(text.at(i))) {
                    ++i;
                }
            }
        }
        t.end = i;
        list.append(t);
    }
    return list;
}

// A value of exactly the YYYY-MM shape becomes the first day of that month; anything else gives an
// invalid date.
QDate firstOfMonth(const QString& text)
{
    // YYYY-MM
    if (text.size() != 7 || text.at(4) != u'-') {
        return {};
    }
    bool yearOk = false;
    bool monthOk = false;
    // toInt alone would take a leading sign, so the digit checks on the first character of each
    // part reject one.
    const int year = QStringView(text).first(4).toInt(&yearOk);
    const int month = QStringView(text).sliced(5).toInt(&monthOk);
    if (!yearOk || !monthOk || year < kFirstWhenYear || year > kLastWhenYear || !text.at(0).isDigit() ||
        !text.at(5).isDigit()) {
        return {};
    }
    // A month outside 1 to 12 passes the checks but makes the QDate invalid, which every caller
    // tests.
    return QDate(year, month, 1);
}

// A day or a month (a month stands for its first day at the start of a range and its last at the end).
std::optional<QDate> readDay(const QString& text, const QDateTime& now, bool endOfRange)
{
    // A YYYY-MM month is tried first; only then does ParseWhen read the word.
    const QDate month = firstOfMonth(text);
    if (month.isValid()) {
        // The first of the next month less one day is the last day of this one, so a February ends
        // on the 28th or 29th as its year has it.
        return endOfRange ? month.addMonths(1).addDays(-1) : month;
    }
    const ParsedWhen when = ParseWhen(text, now);
    if (!when.isValid()) {
        return std::nullopt;
    }
    return when.date;
}

// A bound may be an invalid date: readDate passes one for a side of a..b left empty.
QueryDate days(const QDate& from, const QDate& to)
{
    QueryDate d;
    d.kind = QueryDate::Kind::Days;
    d.from = from;
    d.to = to;
    return d;
}

// The forms of due: (forDue) and completed:.
std::optional<QueryDate> readDate(const QString& value, const QDateTime& now, bool forDue)
{
    // Case and surrounding spaces do not matter: Today and today read alike.
    const QString word = value.trimmed().toLower();
    const QDate today = now.date();
    if (word == u"none") {
        return QueryDate{QueryDate::Kind::None, DueWindow::Today, {}, {}};
    }
    if (word == u"any") {
        return QueryDate{QueryDate::Kind::Any, DueWindow::Today, {}, {}};
    }
    // Checked before the window words, so month is always the current calendar month as a day
    // range, for due: as for completed:.
    if (word == u"month") {
        const QDate first(today.year(), today.month(), 1);
        return days(first, first.addMonths(1).addDays(-1));
    }
    // For due: any window word stays a window. For completed: only today and week become day
    // ranges, and every other window word is rejected.
    if (const std::optional<DueWindow> window = DueWindowFromWord(word)) {
        if (forDue) {
            return QueryDate{QueryDate::Kind::Window, *window, {}, {}};
        }
        if (*window == DueWindow::Today) {
            return days(today, today);
        }
        if (*window == DueWindow::Week) {
            // The calendar week the due-date windows use: it ends where DueClock says.
            const DueClock clock(now);
            // weekEnd - today, less one, counts the days to the week's last day: for a difference
            // of 3 the end is today + 2 and the range starts at today - 4, seven days.
            const QDate end = today.addDays(qint64(clock.weekEnd - clock.today) - 1);
            return days(end.addDays(-6), end);
        }
        return std::nullopt;
    }
    // from..to may leave out either side but not both; a side left out becomes an invalid date.
    const qsizetype dots = word.indexOf(QStringLiteral(".."));
    if (dots >= 0) {
        const QString from = word.first(dots);
        const QString to = word.sliced(dots + 2);
        if (from.isEmpty() && to.isEmpty()) {
            return std::nullopt;
        }
        std::optional<QDate> a = from.isEmpty() ? std::optional<QDate>(QDate()) : readDay(from, now, false);
        // The end side reads a month as its last day and the start side as its first, so a range
        // of two months covers both whole.
        std::optional<QDate> b = to.isEmpty() ? std::optional<QDate>(QDate()) : readDay(to, now, true);
        // A start after the end is rejected; with one side open no order is checked.
        if (!a || !b || (a->isValid() && b->isValid() && *a > *b)) {
            return std::nullopt;
        }
        return days(*a, *b);
    }
    // Without this, readDay would take a lone month as its first day only.
    if (const QDate month = firstOfMonth(word); month.isValid()) {
        return days(month, month.addMonths(1).addDays(-1));
    }
    if (const std::optional<QDate> day = readDay(word, now, false)) {
        return days(*day, *day);
    }
    return std::nullopt;
}

QueryWord textWord(bool negated, const QString& text)
{
    QueryWord word;
    word.negated = negated;
    word.text = text;
    return word;
}

// Reads none, or an optional comparison sign followed by a whole number.
std::optional<QueryPriority> readPriority(const QString& value)
{
    QString text = value.trimmed().toLower();
    if (text == u"none") {
        return QueryPriority{QueryPriority::Compare::None, 0};
    }
    QueryPriority p;
    // The two-character signs are tried first: with > first, >=2 would leave =2, which toInt
    // rejects.
    static const std::pair<const char16_t*, QueryPriority::Compare> ops[] = {
        {u">=", QueryPriority::Compare::GreaterOrEqual}, {u"<=", QueryPriority::Compare::LessOrEqual},
        {u">", QueryPriority::Compare::Greater},         {u"<", QueryPriority::Compare::Less},
        {u"=", QueryPriority::Compare::Equal},
    };
    for (const auto& [op, compare] : ops) {
        const QStringView opText(op);
        if (text.startsWith(opText)) {
            p.compare = compare;
            text.remove(0, opText.size());
            break;
        }
    }
    bool ok = false;
    p.value = text.toInt(&ok);
    if (!ok || text.isEmpty()) {
        return std::nullopt;
    }
    return p;
}

std::optional<QueryStatus> readStatus(const QString& value)
{
    const QString word = value.trimmed().toLower();
    if (word == u"open") {
        return QueryStatus::Open;
    }
    if (word == u"done" || word == u"completed" || word == u"closed") {
        return QueryStatus::Done;
    }
    if (word == u"both" || word == u"all" || word == u"any") {
        return QueryStatus::Both;
    }
    if (word == u"overdue") {
        return QueryStatus::Overdue;
    }
    return std::nullopt;
}

std::optional<QueryRepeat> readRepeat(const QString& value)
{
    const QString word = value.trimmed().toLower();
    static const std::pair<const char16_t*, QueryRepeat> names[] = {
        {u"any", QueryRepeat::Any},       {u"none", QueryRepeat::None},       {u"daily", QueryRepeat::Daily},
        {u"weekly", QueryRepeat::Weekly}, {u"monthly", QueryRepeat::Monthly}, {u"yearly", QueryRepeat::Yearly},
    };
    for (const auto& [name, repeat] : names) {
        if (word == QStringView(name)) {
            return repeat;
        }
    }
    return std::nullopt;
}

// Never called with an empty name, as tokens() gives a name only with one character at least.
bool allLetters(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// A problem with a word: sentence is a translated whole sentence with the word as %1. The query words
// themselves are syntax and stay English; what is said of them is translated (a no-op in tasks-cli,
// which installs no translator).
QString searchedAsText(const QString& raw, const char* sentence)
{
    return QCoreApplication::translate("QueryWords", sentence).arg(raw);
}
} // namespace querywords_reading

// Compare::None asks for no priority; every other compare fails when there is none.
bool QueryPriority::fits(std::optional<int> priority) const
{
    if (compare == Compare::None) {
        return !priority;
    }
    if (!priority) {
        return false;
    }
    switch (compare) {
    case Compare::Equal:
        return *priority == value;
    case Compare::Less:
        return *priority < value;
    case Compare::LessOrEqual:
        return *priority <= value;
    case Compare::Greater:
        return *priority > value;
    case Compare::GreaterOrEqual:
        return *priority >= value;
    case Compare::None:
        break;
    }
    return false;
}

// Negated status: and completed: or done: words count too.
bool QueryWords::decidesStatus() const
{
    return std::any_of(words.cbegin(), words.cend(), [](const QueryWord& w) {
        return w.kind == QueryWord::Kind::Status || w.kind == QueryWord::Kind::Completed;
    });
}

// Quoted phrases are among these, as they are text words too.
QStringList QueryWords::texts() const
{
    QStringList list;
    for (const QueryWord& w : words) {
        if (w.kind == QueryWord::Kind::Text && !w.negated) {
            list.append(w.text);
        }
    }
    return list;
}

// A query of negated text words alone, or one scoped to tasks, searches no notes.
bool QueryWords::searchesNotes() const
{
    return scope != QueryScope::Tasks && !texts().isEmpty();
}

QueryWords ReadQueryWords(const QString& text, const QDateTime& now)
{
    using namespace querywords_reading;
    QueryWords q;
    // The span of the text words typed next to each other so far (start -1: none).
    qsizetype runStart = -1;
    qsizetype runEnd = -1;
    // The run becomes one text word cut from the typed text, so "buy   milk" keeps its spaces as
    // typed.
    const auto endRun = [&] {
        if (runStart >= 0) {
            q.words.append(textWord(false, text.mid(runStart, runEnd - runStart)));
            runStart = -1;
        }
    };
    const auto plain = [&](const Token& t) {
        if (runStart < 0) {
            runStart = t.start;
        }
        runEnd = t.end;
    };

    for (const Token& t : tokens(text)) {
        const QString raw = text.mid(t.start, t.end - t.start);
        // A quoted phrase ends the run and stands alone; an empty "" adds no word but still marks
        // the query as not plain text.
        if (t.quoted) {
            endRun();
            q.plainText = false;
            if (!t.value.isEmpty()) {
                q.words.append(textWord(t.negated, t.value));
            }
            continue;
        }
        if (!t.hasName) {
            if (t.negated) {
                endRun();
                q.plainText = false;
                // raw.mid(1) drops only the minus, so -milk leaves out milk.
                q.words.append(textWord(true, raw.mid(1)));
            } else {
                plain(t);
            }
            continue;
        }
        const QString name = t.name.toLower();
        QueryWord w;
        w.negated = t.negated;
        bool read = true;
        bool scopeOnly = false;
        // The scope is set by each such word, the last one winning; a minus turns it over, so
        // -note: limits the search to tasks.
        if (name == u"note" || name == u"notes" || name == u"task" || name == u"tasks") {
            const bool notes = name.startsWith(u'n');
            q.scope = (notes != t.negated) ? QueryScope::Notes : QueryScope::Tasks;
            scopeOnly = true;
            // note:milk is the scope and the text.
            if (!t.value.isEmpty()) {
                w.kind = QueryWord::Kind::Text;
                // The text of note:milk is never negated: -note:milk scopes to tasks and still
                // looks for milk.
                w.negated = false;
                w.text = t.value;
                scopeOnly = false;
            }
        } else if (name == u"cat" || name == u"category") {
            w.kind = QueryWord::Kind::Category;
            // A category that is empty or only spaces is reported and searched as text.
            w.text = t.value.trimmed();
            if (w.text.isEmpty()) {
                q.problems.append(searchedAsText(
                    raw, QT_TRANSLATE_NOOP("QueryWords", "%1 needs a category name — searched as text")));
                read = false;
            }
        } else if (name == u"status") {
            w.kind = QueryWord::Kind::Status;
            const std::optional<QueryStatus> status = readStatus(t.value);
            if (status) {
                w.status = *status;
            } else {
                q.problems.append(searchedAsText(
                    raw, QT_TRANSLATE_NOOP("QueryWords",
                                           "%1 is not a status (open, done, both, overdue) — searched as text")));
                read = false;
            }
        } else if (name == u"due" || name == u"completed" || name == u"done") {
            // done: is read the same as completed:.
            const bool due = name == u"due";
            w.kind = due ? QueryWord::Kind::Due : QueryWord::Kind::Completed;
            const std::optional<QueryDate> date = readDate(t.value, now, due);
            if (date) {
                w.date = *date;
            } else {
                q.problems.append(
                    searchedAsText(raw, QT_TRANSLATE_NOOP("QueryWords", "%1 is not a date — searched as text")));
                read = false;
            }
        } else if (name == u"prio" || name == u"priority") {
            w.kind = QueryWord::Kind::Priority;
            const std::optional<QueryPriority> priority = readPriority(t.value);
            if (priority) {
                w.priority = *priority;
            } else {
                q.problems.append(searchedAsText(
                    raw, QT_TRANSLATE_NOOP("QueryWords", "%1 is not a priority number — searched as text")));
                read = false;
            }
        } else if (name == u"repeat") {
            w.kind = QueryWord::Kind::Repeat;
            const std::optional<QueryRepeat> repeat = readRepeat(t.value);
            if (repeat) {
                w.repeat = *repeat;
            } else {
                q.problems.append(
                    searchedAsText(raw, QT_TRANSLATE_NOOP("QueryWords", "%1 is not a repeat (any, none, daily, weekly, "
                                                                        "monthly, yearly) — searched as text")));
                read = false;
            }
        } else {
            // "Re: lunch", "10:30" and links stay text without a word; a name of letters with a value
            // looks like a query word mistyped.
            if (allLetters(t.name) && !t.value.isEmpty() && !t.value.startsWith(u'/')) {
                q.problems.append(
                    searchedAsText(raw, QT_TRANSLATE_NOOP("QueryWords", "%1 is not a query word — searched as text")));
            }
            read = false;
        }
        // An unread named word joins the run as typed, name, colon and any minus included, so
        // -status:later is searched for as that text and not left out.
        if (!read) {
            plain(t);
            continue;
        }
        // A read named word ends the run: a b cat:x c gives the text words "a b" and "c".
        endRun();
        q.plainText = false;
        // A bare note: or task: only sets the scope.
        if (!scopeOnly) {
            q.words.append(w);
        }
    }
    endRun();
    return q;
}

// done:, notes: and tasks: are read too but not listed here.
const QStringList& QueryWordNames()
{
    static const QStringList names{
        QStringLiteral("cat:"),      QStringLiteral("category:"),  QStringLiteral("status:"),
        QStringLiteral("due:"),      QStringLiteral("completed:"), QStringLiteral("prio:"),
        QStringLiteral("priority:"), QStringLiteral("repeat:"),    QStringLiteral("note:"),
        QStringLiteral("task:"),
    };
    return names;
}

// The name is matched in any case but put before each value as given, so STATUS: gives
// STATUS:open; an unknown name gives an empty list.
QStringList QueryWordValues(const QString& name)
{
    const QString key = name.toLower();
    QStringList values;
    if (key == u"status:") {
        values = {QStringLiteral("open"), QStringLiteral("done"), QStringLiteral("both"), QStringLiteral("overdue")};
    } else if (key == u"due:") {
        values = {QStringLiteral("today"), QStringLiteral("tomorrow"), QStringLiteral("week"),
                  QStringLiteral("month"), QStringLiteral("overdue"),  QStringLiteral("next7"),
                  QStringLiteral("none"),  QStringLiteral("any")};
    } else if (key == u"completed:") {
        values = {QStringLiteral("today"), QStringLiteral("week"), QStringLiteral("month"), QStringLiteral("none"),
                  QStringLiteral("any")};
    } else if (key == u"repeat:") {
        values = {QStringLiteral("any"),    QStringLiteral("none"),    QStringLiteral("daily"),
                  QStringLiteral("weekly"), QStringLiteral("monthly"), QStringLiteral("yearly")};
    } else if (key == u"prio:" || key == u"priority:") {
        values = {QStringLiteral("none")};
    }
    for (QString& v : values) {
        v.prepend(name);
    }
    return values;
}

QString QueryWordsHelp()
{
    // The lines of query words are syntax, the same in every language; the sentences are translated
    // (keeping the words in them as they are).
    return QCoreApplication::translate("QueryWords", "Search in tasks and notes. Words that narrow the tasks:") +
           QStringLiteral("\n"
                          "cat:Work  cat:\"Work stuff\"\n"
                          "status:open|done|both|overdue\n"
                          "due:today|tomorrow|week|month|overdue|none  due:2026-11-03  due:2026-11  due:a..b\n"
                          "completed:2026-11  completed:week\n"
                          "prio:2  prio:>2\n"
                          "repeat:any|none|weekly\n") +
           QCoreApplication::translate("QueryWords", "note: or task: searches only the notes or only the tasks") +
           u'\n' + QCoreApplication::translate("QueryWords", "\"exact phrase\"; -word leaves out (-cat:Home, -milk)");
}
