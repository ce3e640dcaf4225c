// The tray's quick capture: a new task or lines for the draft pad, typed in a small window while the
// main window stays where it is (hidden in the tray, or behind other windows).
#include "app/quickcapture.h"
#include "capturewindow.h"
#include "common/dialogservice.h"
#include "formtasks.h"
#include "notes/ui/notespages.h"
#include "tasks/ui/taskspage.h"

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
    ensureCaptureWindow()->open(CaptureRequest::NewTask, m_tasksPage->newEntryCategories(),
                                m_tasksPage->newEntryCategory());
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
    if (!m_notes->draftPadLoaded()) {
        // Saving the editor now would put these lines in place of the user's draft pad file.
        ShowError(QStringLiteral("The draft pad could not be loaded, so nothing was added to it. The text stays "
                                 "in the window; copy it elsewhere or restart the program."));
        return false;
    }
    const QString appendix = DraftPadAppendix(m_notes->draftPadText(), lines);
    if (appendix.isEmpty()) {
        return false;
    }
    m_notes->addToDraftPadAndSave(appendix);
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
