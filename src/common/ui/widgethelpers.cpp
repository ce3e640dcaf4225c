/*
 * Brings a window forward, centres a widget in its parent, and sets a control's text or check
 * state with its signals blocked, so code filling in a form does not set off its own change
 * handlers.
 */
#include "widgethelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>

bool ForceForeground(QWidget* window)
{
    if (!window) {
        return false;
    }
    window = window->window();
    // Clears only the minimised flag and keeps maximised or full-screen states, so restoring
    // returns to the previous size.
    if (window->isMinimized()) {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    }
    window->show();
    window->raise();
    window->activateWindow();
    // Activation can be refused or happen later, so the result reflects only the moment just after
    // the request.
    return QApplication::activeWindow() == window;
}

void CentreInParent(QWidget* control)
{
    if (!control || !control->parentWidget()) {
        return;
    }
    const QSize outer = control->parentWidget()->size();
    // Integer halves: for a parent of 400 by 300 and a control of 100 by 50 the control moves to
    // (150, 125); a control larger than its parent gets a negative position.
    control->move((outer.width() - control->width()) / 2, (outer.height() - control->height()) / 2);
}

void ShowPanel(QWidget* panel)
{
    if (!panel) {
        return;
    }
    CentreInParent(panel);
    panel->show();
    panel->raise();
}

void SetTextSilently(QWidget* control, const QString& text)
{
    if (!control) {
        return;
    }
    const QSignalBlocker blocker(control);
    // QPlainTextEdit and QTextEdit are tried separately since neither derives from the other; any
    // widget not listed gets its window title set instead.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // An editable box's line edit emits its own signals: block those too.
        const QSignalBlocker editBlocker(combo->lineEdit());
        combo->setEditText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else {
        control->setWindowTitle(text);
    }
}

void SetCheckedSilently(QAbstractButton* box, bool value)
{
    if (!box) {
        return;
    }
    const QSignalBlocker blocker(box);
    box->setChecked(value);
}
