/*
 * Holds the process-wide dialog service, with a logging fallback that reports messages to the
 * "rizoz.dialogs" category and answers every question with false, and the free functions that
 * forward to whatever service is installed. CollectedMessages installs itself on construction and
 * reinstalls the service it found on destruction, so nested instances must end in reverse order of
 * creation. While installed, it keeps info texts and error or warning texts in two lists without
 * duplicates, while questions, input and key state pass through to the outer service.
 */
#include "dialogservice.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcDialogs, "rizoz.dialogs")

class LoggingDialogService : public DialogService
{
public:
    void showInfo(const QString& text) override { qCInfo(lcDialogs) << text; }
    void showError(const QString& text) override { qCWarning(lcDialogs) << text; }
    void showWarning(const QString& text) override { qCWarning(lcDialogs) << text; }
    bool askYesNoCancel(const QString& text) override
    {
        qCInfo(lcDialogs) << "question answered no:" << text;
        return false;
    }
    bool askOkCancel(const QString& text) override
    {
        qCInfo(lcDialogs) << "question cancelled:" << text;
        return false;
    }
    // Input, color and font choices report a cancel and leave their arguments as they were.
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool chooseColor(QColor&) override { return false; }
    bool chooseFont(QFont&) override { return false; }
};

LoggingDialogService g_loggingService;
DialogService* g_service = &g_loggingService;
} // namespace

DialogService& dialogs()
{
    return *g_service;
}

void setDialogService(DialogService* service)
{
    // Null reinstalls the logging fallback, so dialogs() never dereferences a null pointer.
    g_service = service ? service : &g_loggingService;
}

void ShowInfo(const QString& text)
{
    dialogs().showInfo(text);
}

void ShowError(const QString& text)
{
    dialogs().showError(text);
}

bool AskYesNoCancel(const QString& text)
{
    return dialogs().askYesNoCancel(text);
}

bool AskOkCancel(const QString& text)
{
    return dialogs().askOkCancel(text);
}

bool InputText(const QString& caption, const QString& prompt, QString& value)
{
    return dialogs().inputText(caption, prompt, value);
}

bool IsShiftDown()
{
    return dialogs().keyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool IsCtrlDown()
{
    return dialogs().keyboardModifiers().testFlag(Qt::ControlModifier);
}

CollectedMessages::CollectedMessages() : m_outer(dialogs())
{
    setDialogService(this);
}

CollectedMessages::~CollectedMessages()
{
    setDialogService(&m_outer);
}

void CollectedMessages::showInfo(const QString& text)
{
    // A repeated text is kept once, at the place it first came.
    if (!m_notes.contains(text)) {
        m_notes.append(text);
    }
}

void CollectedMessages::showError(const QString& text)
{
    if (!m_problems.contains(text)) {
        m_problems.append(text);
    }
}

void CollectedMessages::showWarning(const QString& text)
{
    // Warnings land in the same list as errors.
    showError(text);
}
