#include "windowstatusbar.h"

#include "common/appstate.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

WindowStatusBar::WindowStatusBar(QStatusBar* bar) : QObject(bar), m_bar(bar)
{
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    const char* names[] = {"StatusPanel0", "StatusPanel1", "StatusPanel2"};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QLatin1String(names[i]));
        m_panels[i]->setTextFormat(Qt::PlainText);
    }
    m_panels[State]->setFixedWidth(150);
    m_panels[SaveNote]->setFixedWidth(0);
    bar->addWidget(m_panels[State]);
    bar->addWidget(m_panels[SaveNote]);
    bar->addWidget(m_panels[Counts], 1);

    m_idleTimer = new QTimer(this);
    m_idleTimer->setObjectName(QStringLiteral("timerShowTableEditState"));
    m_idleTimer->setInterval(500);
    connect(m_idleTimer, &QTimer::timeout, this, &WindowStatusBar::showIdleState);
    m_idleTimer->start();
}

void WindowStatusBar::showIdleState()
{
    m_idleTimer->stop();
    if (ExitRequested()) {
        return;
    }
    // A message (such as the editor search's "not found") stays readable for a moment before the
    // idle text replaces it.
    if (!m_stateMessageAge.isValid() || m_stateMessageAge.hasExpired(kStateMessageHoldMs)) {
        m_panels[State]->setText(tr("Ready"));
    }
    m_idleTimer->start();
}

void WindowStatusBar::setText(int panel, const QString& text)
{
    m_panels[panel]->setText(text);
    if (panel == State) {
        m_stateMessageAge.start();
    }
}

QString WindowStatusBar::text(int panel) const
{
    return m_panels[panel]->text();
}

void WindowStatusBar::showSaveNote(const QString& text)
{
    m_panels[SaveNote]->setText(text);
    // Wide enough for the note in the language shown ("Gespeichert (12 ms)" is longer than "Saved (12 ms)").
    const int wanted = m_panels[SaveNote]->fontMetrics().horizontalAdvance(text) + 12;
    m_panels[SaveNote]->setFixedWidth(std::max(100, wanted));
    if (!ExitRequested()) {
        QTimer::singleShot(2000, this, [this] {
            m_panels[SaveNote]->clear();
            m_panels[SaveNote]->setFixedWidth(0);
        });
    }
}

void WindowStatusBar::showOperationMessage(const QString& text)
{
    m_bar->showMessage(text, kOperationMessageMs);
}

QString WindowStatusBar::operationMessage() const
{
    return m_bar->currentMessage();
}

void WindowStatusBar::showCounts(bool shown)
{
    QLabel* counts = m_panels[Counts];
    if (!shown) {
        counts->hide();
    } else if (m_bar->currentMessage().isEmpty()) {
        counts->show();
    } else {
        // An operation's message is showing over the panels: showing the counts now would draw them over
        // it. The status bar shows them when the message ends, as it does for the panels it hid itself.
        counts->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    }
}
