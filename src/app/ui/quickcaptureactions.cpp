/*
 * Runs the tray's quick capture for the main window: it creates one capture window on first use
 * and gives it hooks that add a task to the task page or append lines to the draft pad. Task
 * capture is gated by the taskDatabaseReady hook; an unset hook counts as not ready. Draft capture
 * is gated by whether the notes pages loaded the draft pad, so the user's file is not overwritten.
 * open() routes a capture request to one of these paths or to the bringToFront hook.
 */
#include "quickcaptureactions.h"

#include "app/quickcapture.h"
#include "capturewindow.h"
#include "common/dialogservice.h"
#include "notes/ui/notespages.h"
#include "tasks/ui/taskspage.h"

QuickCaptureActions::QuickCaptureActions(TasksPage& tasks, NotesPages& notes, QWidget* window)
    : QObject(window), m_tasks(tasks), m_notes(notes), m_window(window)
{}

bool QuickCaptureActions::ready() const
{
    return taskDatabaseReady && taskDatabaseReady();
}

CaptureWindow* QuickCaptureActions::ensureCaptureWindow()
{
    // The window and its three hooks are created once; later calls reuse it.
    if (!m_capture) {
        m_capture = new CaptureWindow(m_window);
        m_capture->addTask = [this](const QString& category, const QString& description) {
            return captureTask(category, description);
        };
        m_capture->appendDraft = [this](const QString& lines) { return captureDraftLines(lines); };
        m_capture->previewFor = [this](const QString& description) {
            // No preview is built while the database is closed; the window gets an empty string.
            return ready() ? m_tasks.entryPreview(description) : QString();
        };
    }
    return m_capture;
}

void QuickCaptureActions::openTaskCapture()
{
    if (!ready()) {
        // The task page says why; a task typed now would have nowhere to go.
        if (showTaskPage) {
            showTaskPage();
        }
        return;
    }
    // The window opens with the task page's current category list and its current category
    // preselected.
    ensureCaptureWindow()->open(CaptureRequest::NewTask, m_tasks.newEntryCategories(), m_tasks.newEntryCategory());
}

void QuickCaptureActions::open(CaptureRequest request)
{
    switch (request) {
    case CaptureRequest::NewTask:
        openTaskCapture();
        break;
    case CaptureRequest::AppendDraft:
        openDraftCapture();
        break;
    case CaptureRequest::Show:
        // Show does nothing while bringToFront is unset.
        if (bringToFront) {
            bringToFront();
        }
        break;
    }
}

void QuickCaptureActions::openDraftCapture()
{
    ensureCaptureWindow()->open(CaptureRequest::AppendDraft);
}

bool QuickCaptureActions::captureTask(const QString& category, const QString& description)
{
    // Checked again at add time, since the database can close while the capture window is open.
    return ready() && m_tasks.addTaskFrom(category, description);
}

bool QuickCaptureActions::captureDraftLines(const QString& lines)
{
    if (!m_notes.draftPadLoaded()) {
        // Saving the editor now would put these lines in place of the user's draft pad file.
        ShowError(tr("The draft pad could not be loaded, so nothing was added to it. The text stays "
                     "in the window; copy it elsewhere or restart the program."));
        return false;
    }
    const QString appendix = DraftPadAppendix(m_notes.draftPadText(), lines);
    // An empty appendix leaves the draft pad untouched and false is returned, so no save happens.
    if (appendix.isEmpty()) {
        return false;
    }
    m_notes.addToDraftPadAndSave(appendix);
    return true;
}
