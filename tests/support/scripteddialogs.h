#pragma once

#include "common/dialogservice.h"

#include <QList>
#include <QQueue>
#include <QString>

// A dialog service for tests: records every dialog and answers from a script, never blocking.
// Installs itself for its lifetime.
class ScriptedDialogs : public DialogService
{
public:
    enum class Kind
    {
        Info,
        Error,
        Warning,
        YesNoCancel,
        OkCancel,
        Input,
        Color,
        Font
    };
    struct Shown
    {
        Kind kind;
        QString text;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers are used in order; when none is queued, questions get defaultAnswer.
    void queueAnswer(bool answer) { m_answers.enqueue(answer); }
    void queueInput(const QString& text) { m_inputs.enqueue(text); }
    void queueColor(const QColor& color) { m_colors.enqueue(color); }
    void queueFont(const QFont& font) { m_fonts.enqueue(font); }
    bool defaultAnswer = false;
    // The extra button of the last message that had one.
    QString lastButtonCaption;

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }

    void showInfo(const QString& text) override { m_shown.append({Kind::Info, text}); }
    void showError(const QString& text) override { m_shown.append({Kind::Error, text}); }
    void showWarning(const QString& text) override { m_shown.append({Kind::Warning, text}); }
    // Recorded as Info; the extra button is "pressed" by the next queued answer.
    bool showInfoWithButton(const QString& text, const QString& buttonCaption) override;
    bool askYesNoCancel(const QString& text) override;
    bool askOkCancel(const QString& text) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value) override;
    bool chooseColor(QColor& color) override;
    bool chooseFont(QFont& font) override;

private:
    bool nextAnswer();

    QList<Shown> m_shown;
    QQueue<bool> m_answers;
    QQueue<QString> m_inputs;
    QQueue<QColor> m_colors;
    QQueue<QFont> m_fonts;
};
