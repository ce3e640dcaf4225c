#include "entryfields.h"

#include "datephrases.h"
#include "repeatrule.h"

#include <QRegularExpression>

namespace {
QString dateWords(const ParsedWhen& when)
{
    QString text = QLocale::c().toString(when.date, QStringLiteral("ddd yyyy-MM-dd"));
    if (when.time) {
        text += u' ' + when.time->toString(QStringLiteral("HH:mm"));
    }
    return text;
}
} // namespace

EntryFields ParseEntryFields(const QString& text, const QStringList& categories, const QDateTime& now)
{
    EntryFields result;
    result.description = text;
    static const QRegularExpression trailingWord(QStringLiteral("\\s+(\\S+)\\s*$"));

    QString rest = text;
    std::optional<ParsedWhen> due;
    std::optional<ParsedWhen> remind;
    bool remindTimeOnly = false;
    QString repeat;
    QString category;
    QStringList problems;
    // Reads words from the end while they are fields; each kind is taken once (the last one typed).
    while (true) {
        const QRegularExpressionMatch m = trailingWord.match(rest);
        if (!m.hasMatch()) {
            break;
        }
        const QString word = m.captured(1);
        const qsizetype colon = word.indexOf(u':');
        const QString key = colon > 0 ? word.left(colon).toLower() : QString();
        const QString value = colon > 0 ? word.mid(colon + 1).replace(u'_', u' ') : QString();
        bool taken = false;
        if (word.startsWith(u'#') && word.size() > 1 && category.isEmpty()) {
            const QString name = word.mid(1).replace(u'_', u' ');
            for (const QString& existing : categories) {
                if (existing.compare(name, Qt::CaseInsensitive) == 0) {
                    category = existing;
                    taken = true;
                    break;
                }
            }
        } else if ((key == u"due" && !due) || (key == u"remind" && !remind)) {
            const ParsedWhen when = ParseWhen(value, now);
            if (when.isValid()) {
                (key == u"due" ? due : remind) = when;
                if (key == u"remind") {
                    remindTimeOnly = value.at(0).isDigit() && !value.contains(u'-');
                }
                taken = true;
            } else if (!value.isEmpty()) {
                problems << (when.error.isEmpty() ? QStringLiteral("\"%1\" is not a date.").arg(value) : when.error);
            }
        } else if (key == u"repeat" && repeat.isEmpty()) {
            const std::optional<RepeatRule> rule = RepeatRule::Parse(value);
            if (rule && !rule->isNone()) {
                repeat = rule->text();
                taken = true;
            } else {
                problems << QStringLiteral("\"%1\" is not a repeat rule. ").arg(value.left(40)) + RepeatRuleHelp();
            }
        }
        if (!taken) {
            break;
        }
        rest.truncate(m.capturedStart(0));
    }
    if (!problems.isEmpty()) {
        result.problem = problems.join(u'\n');
        return result;
    }
    if (rest.trimmed().isEmpty()) {
        // Fields alone make no task: the text stays as typed.
        return result;
    }
    result.description = rest;
    result.category = category;
    QStringList preview;
    if (due) {
        result.extras.due = due->dayNumber();
        result.extras.dueAllDay = !due->time;
        preview << QStringLiteral("Due ") + dateWords(*due);
    }
    if (remind) {
        ParsedWhen at = *remind;
        // "remind:9:00" with a due date: at 9:00 on the due day.
        if (remindTimeOnly && due) {
            at.date = due->date;
        }
        result.extras.remindAt = at.dayNumber();
        preview << QStringLiteral("Remind ") + dateWords(at);
    }
    if (!repeat.isEmpty()) {
        result.extras.repeat = repeat;
        preview << QStringLiteral("Repeat ") + repeat;
    }
    if (!category.isEmpty()) {
        preview << QStringLiteral("Category ") + category;
    }
    result.preview = preview.join(QStringLiteral(" · "));
    return result;
}
