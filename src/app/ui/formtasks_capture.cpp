// The tray's quick capture: a new task or lines for the draft pad, typed in a small window while the
// main window stays where it is (hidden in the tray, or behind other windows).
#include "app/quickcapture.h"
#include "capturewindow.h"
#include "common/dialogservice.h"
#include "formtasks.h"
#include "notes/ui/codeeditor.h"
#include "notes/ui/draftpadpage.h"
#include "tasks/ui/taskspage.h"

#include <QComboBox>
#include <QTextCursor>
#include <QTextDocument>

CaptureWindow* TFormTasks::ensureCaptureWindow()
{
    if (!m_capture) {
        m_capture = new CaptureWindow(this);
        m_capture->addTask = [this](const QString& category, const QString& description) {
            return captureTask(category, description);
        };
        m_capture->appendDraft = [this](const QString& lines) { return captureDraftLines(lines); };
        m_capture->previewFor = [this](const QString& description) {
            return taskDatabaseReady() ? m_tasksPage->entryPreview(description) : QString();
        };
    }
    return m_capture;
}

void TFormTasks::openTaskCapture()
{
    if (!taskDatabaseReady()) {
        // The task page says why; a task typed now would have nowhere to go.
        showFromTray();
        showPage(Page::Tasks);
        return;
    }
    QStringList categories;
    const QComboBox* known = m_tasksPage->cbNewCategory;
    categories.reserve(known->count());
    for (int i = 0; i < known->count(); ++i) {
        categories.append(known->itemText(i));
    }
    ensureCaptureWindow()->open(CaptureRequest::NewTask, categories, known->currentText());
}

void TFormTasks::openDraftCapture()
{
    ensureCaptureWindow()->open(CaptureRequest::AppendDraft);
}

bool TFormTasks::captureTask(const QString& category, const QString& description)
{
    return taskDatabaseReady() && m_tasksPage->addTaskFrom(category, description);
}

bool TFormTasks::captureDraftLines(const QString& lines)
{
    if (!m_draftPadLoaded) {
        // Saving the editor now would put these lines in place of the user's draft pad file.
        ShowError(QStringLiteral("The draft pad could not be loaded, so nothing was added to it. The text stays "
                                 "in the window; copy it elsewhere or restart the program."));
        return false;
    }
    QPlainTextEdit* editor = m_draftPadPage->DraftPadEditor;
    const QString appendix = DraftPadAppendix(editor->toPlainText(), lines);
    if (appendix.isEmpty()) {
        return false;
    }
    // A cursor of its own: the user's cursor and selection in the draft pad stay where they are.
    QTextCursor end(editor->document());
    end.movePosition(QTextCursor::End);
    end.insertText(appendix);
    // Saved at once; when the save fails it says so, and the lines stay in the (modified) editor.
    m_draftPadPage->timerKickSaveDraftPadTimer();
    return true;
}

void TFormTasks::openCapture(CaptureRequest request)
{
    switch (request) {
    case CaptureRequest::NewTask:
        openTaskCapture();
        break;
    case CaptureRequest::AppendDraft:
        openDraftCapture();
        break;
    case CaptureRequest::Show:
        bringToFront();
        break;
    }
}
