#pragma once

#include <QElapsedTimer>
#include <QObject>

class QLabel;
class QStatusBar;
class QTimer;

// The main window's status bar: its three panels (the state, the transient save note, the task
// counts), an operation's message across them for a few seconds, and the idle "Ready" that replaces
// the state once a message has been readable for a moment.
class WindowStatusBar : public QObject
{
    Q_OBJECT

public:
    enum Panel
    {
        State = 0,
        SaveNote = 1,
        Counts = 2
    };

    // Fills the window's status bar and lives with it.
    explicit WindowStatusBar(QStatusBar* bar);

    void setText(int panel, const QString& text);
    QString text(int panel) const;
    // The transient save note: panel 1 widens to 100 pixels and clears itself 2000 ms later.
    void showSaveNote(const QString& text);
    // What an operation did ("Completed ..."), shown across the status bar for a few seconds.
    void showOperationMessage(const QString& text);
    QString operationMessage() const;
    // The task counts show only with the task page.
    void showCounts(bool shown);

private:
    void showIdleState();

    // How long a state message stays before "Ready" replaces it, and an operation's message.
    static constexpr qint64 kStateMessageHoldMs = 3000;
    static constexpr int kOperationMessageMs = 5000;

    QStatusBar* m_bar;
    QLabel* m_panels[3] = {};
    QTimer* m_idleTimer = nullptr;
    QElapsedTimer m_stateMessageAge;
};
