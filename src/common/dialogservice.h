#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

// Every message box, question and input dialog of the program goes through this interface, so
// tests can answer them without a modal window. The program installs the Qt implementation.
class DialogService
{
public:
    virtual ~DialogService() = default;

    virtual void showInfo(const QString& text) = 0;
    virtual void showError(const QString& text) = 0;
    virtual void showWarning(const QString& text) = 0;
    // An information message with one more button beside OK (such as "Open folder"); true when that
    // button was pressed. A service without such a button shows the plain message.
    virtual bool showInfoWithButton(const QString& text, const QString& buttonCaption)
    {
        Q_UNUSED(buttonCaption);
        showInfo(text);
        return false;
    }
    // true only for Yes.
    virtual bool askYesNoCancel(const QString& text) = 0;
    // true only for OK.
    virtual bool askOkCancel(const QString& text) = 0;
    // false when cancelled; value holds the initial text and receives the answer.
    virtual bool inputText(const QString& caption, const QString& prompt, QString& value) = 0;
    virtual bool chooseColor(QColor& color) = 0;
    virtual bool chooseFont(QFont& font) = 0;
    // The modifier keys held right now, which decide whether some messages are wanted. None without a
    // window system.
    virtual Qt::KeyboardModifiers keyboardModifiers() const { return Qt::NoModifier; }
};

// The installed service (not owned). Without one, every question is answered "no" and messages
// go to the log, so a headless caller never blocks.
DialogService& dialogs();
void setDialogService(DialogService* service);

void ShowInfo(const QString& text);
void ShowError(const QString& text);
bool AskYesNoCancel(const QString& text);
bool AskOkCancel(const QString& text);
bool InputText(const QString& caption, const QString& prompt, QString& value);

// Keyboard modifiers held right now, as the installed service sees them.
bool IsShiftDown();
bool IsCtrlDown();

// While it lives, the messages of the program are collected instead of shown (each text once), so a
// piece of work that can fail in many places (the close) reports once, in one message; questions
// still go to the service that was installed before.
class CollectedMessages : public DialogService
{
public:
    CollectedMessages();
    ~CollectedMessages() override;
    CollectedMessages(const CollectedMessages&) = delete;
    CollectedMessages& operator=(const CollectedMessages&) = delete;

    // The errors and warnings, then the information messages, in the order they came.
    const QStringList& problems() const { return m_problems; }
    const QStringList& notes() const { return m_notes; }
    // The service the messages would have gone to.
    DialogService& outer() const { return m_outer; }

    void showInfo(const QString& text) override;
    void showError(const QString& text) override;
    void showWarning(const QString& text) override;
    bool askYesNoCancel(const QString& text) override { return m_outer.askYesNoCancel(text); }
    bool askOkCancel(const QString& text) override { return m_outer.askOkCancel(text); }
    bool inputText(const QString& caption, const QString& prompt, QString& value) override
    {
        return m_outer.inputText(caption, prompt, value);
    }
    bool chooseColor(QColor& color) override { return m_outer.chooseColor(color); }
    bool chooseFont(QFont& font) override { return m_outer.chooseFont(font); }
    Qt::KeyboardModifiers keyboardModifiers() const override { return m_outer.keyboardModifiers(); }

private:
    DialogService& m_outer;
    QStringList m_problems;
    QStringList m_notes;
};
