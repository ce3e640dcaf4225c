/*
 * Every dialog call appends a Shown record. Questions then take the next queued answer, and input,
 * colour and font dialogs take the next queued value, so a test queues its script before the code
 * under test asks.
 */
#include "scripteddialogs.h"

ScriptedDialogs::ScriptedDialogs()
{
    setDialogService(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    setDialogService(nullptr);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Shown& s : m_shown) {
        result.append(s.text);
    }
    return result;
}

// An empty queue falls back to defaultAnswer, so unscripted questions all get the same answer.
bool ScriptedDialogs::nextAnswer()
{
    return m_answers.isEmpty() ? defaultAnswer : m_answers.dequeue();
}

bool ScriptedDialogs::showInfoWithButton(const QString& text, const QString& buttonCaption)
{
    m_shown.append({Kind::Info, text});
    lastButtonCaption = buttonCaption;
    return nextAnswer();
}

bool ScriptedDialogs::askYesNoCancel(const QString& text)
{
    m_shown.append({Kind::YesNoCancel, text});
    return nextAnswer();
}

bool ScriptedDialogs::askOkCancel(const QString& text)
{
    m_shown.append({Kind::OkCancel, text});
    return nextAnswer();
}

bool ScriptedDialogs::inputText(const QString& caption, const QString& prompt, QString& value)
{
    // Recorded as "caption: prompt"; with no queued input it returns false and leaves value as it
    // was.
    m_shown.append({Kind::Input, caption + QStringLiteral(": ") + prompt});
    if (m_inputs.isEmpty()) {
        return false;
    }
    value = m_inputs.dequeue();
    return true;
}

bool ScriptedDialogs::chooseColor(QColor& color)
{
    m_shown.append({Kind::Color, QString()});
    if (m_colors.isEmpty()) {
        return false;
    }
    color = m_colors.dequeue();
    return true;
}

bool ScriptedDialogs::chooseFont(QFont& font)
{
    m_shown.append({Kind::Font, QString()});
    if (m_fonts.isEmpty()) {
        return false;
    }
    font = m_fonts.dequeue();
    return true;
}
