#include "entryfields.h"

#include "categories.h"
#include "datephrases.h"
#include "repeatrule.h"
#include "taskoperations.h"

#include <QCoreApplication>

#include <optional>

namespace {
// The weekday's name is the locale's, as in the window's date boxes.
QString dateWords(const ParsedWhen& when)
{
    QString text = QLocale().toString(when.date, QStringLiteral("ddd yyyy-MM-dd"));
    if (when.time) {
        text += u' ' + when.time->toString(QStringLiteral("HH:mm"));
    }
    return text;
}

// A word of the text and where it stands; a quoted value (due:"next friday") is one word.
struct Word
{
    qsizetype begin = 0;
    qsizetype end = 0;
    QString text;
};

bool isQuote(QChar c)
{
    return c == u'"' || c == QChar(0x201C) || c == QChar(0x201D);
}

QString keyOf(const QString& word)
{
    const qsizetype colon = word.indexOf(u':');
    if (colon <= 0) {
        return QString();
    }
    const QString key = word.left(colon).toLower();
    return key == u"due" || key == u"remind" || key == u"repeat" ? key : QString();
}

bool isFieldStart(const QString& word)
{
    return (word.startsWith(u'#') && word.size() > 1) || !keyOf(word).isEmpty();
}

// The value after "key:" or "#": quotes taken off, "_" read as a blank.
QString valueOf(const QString& word)
{
    QString value = word.startsWith(u'#') ? word.mid(1) : word.mid(word.indexOf(u':') + 1);
    if (value.size() >= 2 && isQuote(value.front()) && isQuote(value.back())) {
        value = value.mid(1, value.size() - 2);
    }
    return value.replace(u'_', u' ').simplified();
}

QList<Word> splitWords(const QString& text)
{
    QList<Word> words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text.at(i).isSpace()) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        const qsizetype begin = i;
        while (i < n && !text.at(i).isSpace()) {
            ++i;
        }
        // key:"two words" and #"two words" run to the closing quote when one ends a word.
        const QString head = text.mid(begin, i - begin);
        const qsizetype valueAt = head.startsWith(u'#') ? 1 : (keyOf(head).isEmpty() ? -1 : head.indexOf(u':') + 1);
        if (valueAt > 0 && valueAt < head.size() && isQuote(head.at(valueAt)) &&
            !(head.size() > valueAt + 1 && isQuote(head.back()))) {
            for (qsizetype j = i; j < n; ++j) {
                if (isQuote(text.at(j)) && (j + 1 == n || text.at(j + 1).isSpace())) {
                    i = j + 1;
                    break;
                }
            }
        }
        words.append({begin, i, text.mid(begin, i - begin)});
    }
    return words;
}

// One field word (with the blank-separated words its value took) in the trailing run of fields.
struct Item
{
    int first = 0;
    int last = 0;
    QString key; // "due", "remind", "repeat", "#"
    QString value;
    // Why the word could not be read; empty when it was.
    QString problem;
};

// How many of the words after first belong to its value (none to three), with the value they make; nullopt
// when no reading makes a value.
template <typename Valid>
std::optional<std::pair<int, QString>> longestValue(const QList<Word>& words, int first, const QString& value,
                                                    Valid valid)
{
    std::optional<std::pair<int, QString>> best;
    QString joined = value;
    for (int extra = 0; extra <= 3 && first + extra < words.size(); ++extra) {
        if (extra > 0) {
            const QString& next = words.at(first + extra).text;
            if (isFieldStart(next)) {
                break;
            }
            joined = joined.isEmpty() ? next : joined + u' ' + next;
        }
        if (!joined.isEmpty() && valid(joined)) {
            best = std::make_pair(extra, joined);
        }
    }
    return best;
}

// The fields from words[start] to the end; nullopt when a word there is no field.
std::optional<QList<Item>> readFields(const QList<Word>& words, int start, const QDateTime& now)
{
    QList<Item> items;
    int j = start;
    while (j < words.size()) {
        const QString& word = words.at(j).text;
        Item item;
        item.first = j;
        if (word.startsWith(u'#') && word.size() > 1) {
            item.key = QStringLiteral("#");
            item.value = valueOf(word);
            // "#123" is a number (an issue, a room), not a category.
            if (item.value.isEmpty() || !item.value.at(0).isLetter()) {
                return std::nullopt;
            }
        } else if (const QString key = keyOf(word); !key.isEmpty()) {
            item.key = key;
            const QString value = valueOf(word);
            const auto readsAsDate = [&now](const QString& v) { return ParseWhen(v, now).isValid(); };
            const auto readsAsRule = [](const QString& v) {
                const std::optional<RepeatRule> rule = RepeatRule::Parse(v);
                return rule && !rule->isNone();
            };
            const auto found = key == u"repeat" ? longestValue(words, j, value, readsAsRule)
                                                : longestValue(words, j, value, readsAsDate);
            if (found) {
                j += found->first;
                item.value = found->second;
            } else if (value.isEmpty()) {
                return std::nullopt; // "due:" and nothing readable after it
            } else if (key == u"repeat") {
                item.problem = QCoreApplication::translate("EntryFields", "%1 is not a repeat rule. %2")
                                   .arg(word.left(48), RepeatRuleHelp());
            } else {
                const ParsedWhen when = ParseWhen(value, now);
                item.problem =
                    when.unknownWords
                        ? QCoreApplication::translate("EntryFields", "%1 is not a date (try fri, tomorrow 18:00, "
                                                                     "next friday, +3d or 2027-01-15)")
                              .arg(word.left(48))
                        : QCoreApplication::translate("EntryFields", "%1: %2").arg(word.left(48), when.error);
            }
        } else {
            return std::nullopt;
        }
        item.last = j;
        items.append(item);
        ++j;
    }
    return items;
}
} // namespace

EntryFields ParseEntryFields(const QString& text, const QStringList& categories, const QDateTime& now)
{
    EntryFields result;
    result.description = text;
    const QList<Word> words = splitWords(text);
    // The longest trailing run of fields: the first word from which every word to the end is one.
    std::optional<QList<Item>> items;
    int start = 0;
    for (; start < words.size(); ++start) {
        if (isFieldStart(words.at(start).text) && (items = readFields(words, start, now))) {
            break;
        }
    }
    if (!items) {
        return result;
    }

    std::optional<ParsedWhen> due;
    std::optional<ParsedWhen> remind;
    bool remindTimeOnly = false;
    QString repeat;
    QString category;
    bool newCategory = false;
    // Words left in the text: those not read, and a kind typed again before its last one.
    QList<int> kept;
    QStringList problems;
    for (int i = 0; i < items->size(); ++i) {
        const Item& item = items->at(i);
        bool later = false;
        for (int k = i + 1; k < items->size() && !later; ++k) {
            later = items->at(k).key == item.key && items->at(k).problem.isEmpty();
        }
        if (!item.problem.isEmpty() || later) {
            if (!item.problem.isEmpty()) {
                problems << item.problem;
            }
            for (int w = item.first; w <= item.last; ++w) {
                kept << w;
            }
            continue;
        }
        if (item.key == u"#") {
            category = CleanCategoryName(item.value);
            newCategory = true;
            for (const QString& existing : categories) {
                if (SameCategory(existing, category)) {
                    category = existing;
                    newCategory = false;
                    break;
                }
            }
            if (category.size() > TaskOperations::kMaxNewCategoryLength ||
                TaskOperations::NewTaskCategory(category) != category) {
                problems << QCoreApplication::translate("EntryFields", "#%1 cannot be a category name")
                                .arg(item.value.left(48));
                category.clear();
                newCategory = false;
                for (int w = item.first; w <= item.last; ++w) {
                    kept << w;
                }
            }
        } else if (item.key == u"repeat") {
            repeat = RepeatRule::Parse(item.value)->text();
        } else {
            const ParsedWhen when = ParseWhen(item.value, now);
            if (item.key == u"due") {
                due = when;
            } else {
                remind = when;
                remindTimeOnly = item.value.at(0).isDigit() && !item.value.contains(u'-');
            }
        }
    }

    QString description = text.left(words.at(start).begin).trimmed();
    for (const int w : kept) {
        description += u' ' + words.at(w).text;
    }
    description = description.trimmed();
    if (!problems.isEmpty()) {
        result.problem = problems.join(u'\n');
    }
    if (description.isEmpty() || (kept.size() == words.size() - start)) {
        // Fields alone make no task, and nothing read leaves the text as typed.
        return result;
    }
    result.description = description;
    result.category = category;
    result.newCategory = newCategory;
    QStringList preview;
    if (due) {
        result.extras.due = due->dayNumber();
        result.extras.dueAllDay = !due->time;
        preview << QCoreApplication::translate("EntryFields", "Due %1").arg(dateWords(*due));
    }
    if (remind) {
        ParsedWhen at = *remind;
        // "remind:9:00" with a due date: at 9:00 on the due day.
        if (remindTimeOnly && due) {
            at.date = due->date;
        }
        result.extras.remindAt = at.dayNumber();
        preview << QCoreApplication::translate("EntryFields", "Remind %1").arg(dateWords(at));
    }
    if (!repeat.isEmpty()) {
        result.extras.repeat = repeat;
        preview << QCoreApplication::translate("EntryFields", "Repeat %1").arg(repeat);
    }
    if (newCategory) {
        preview << QCoreApplication::translate("EntryFields", "#%1 is not a category yet — it will be created")
                       .arg(category);
    } else if (!category.isEmpty()) {
        preview << QCoreApplication::translate("EntryFields", "Category %1").arg(category);
    }
    result.preview = preview.join(QStringLiteral(" \u00B7 "));
    return result;
}

QString EntryPreviewText(const EntryFields& fields)
{
    QStringList lines;
    if (!fields.preview.isEmpty()) {
        lines << QCoreApplication::translate("EntryFields", "From the text: %1").arg(fields.preview);
    }
    if (!fields.problem.isEmpty()) {
        lines << QCoreApplication::translate("EntryFields", "Not read, kept as text: %1")
                     .arg(QString(fields.problem).replace(u'\n', QStringLiteral("; ")));
    }
    return lines.join(u'\n');
}
