#pragma once

#include "app/quickcapture.h"

#include <QObject>

#include <functional>

class CaptureWindow;
class NotesPages;
class QWidget;
class TasksPage;

// The tray's quick capture as the main window runs it: a new task or lines for the draft pad, typed in
// a small window while the main window stays where it is (hidden in the tray, or behind other windows).
class QuickCaptureActions : public QObject
{
    Q_OBJECT

public:
    QuickCaptureActions(TasksPage& tasks, NotesPages& notes, QWidget* window);

    // Whether the task database is open: a task typed before would have nowhere to go.
    std::function<bool()> taskDatabaseReady;
    // A new task asked for while the database is not open: the window shows the task page, which says why.
    std::function<void()> showTaskPage;

    // A second copy's hand-over: "Show" brings the main window to the front.
    std::function<void()> bringToFront;

    void openTaskCapture();
    void openDraftCapture();
    // The window of a capture request (Show: the main window, through bringToFront).
    void open(CaptureRequest request);
    // The capture window (nullptr until first opened).
    CaptureWindow* captureWindow() const { return m_capture; }

private:
    CaptureWindow* ensureCaptureWindow();
    bool ready() const;
    bool captureTask(const QString& category, const QString& description);
    bool captureDraftLines(const QString& lines);

    TasksPage& m_tasks;
    NotesPages& m_notes;
    QWidget* m_window;
    CaptureWindow* m_capture = nullptr;
};
