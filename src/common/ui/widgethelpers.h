#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

// Small helpers for windows and controls.

// Show the window, restore it when minimised, raise it and ask the window manager to activate it.
// True when it is the active window afterwards (a window manager may refuse focus stealing).
bool ForceForeground(QWidget* window);
// Centre the control in its parent (nothing without a parent).
void CentreInParent(QWidget* control);
// Centre, show and bring to the front.
void ShowPanel(QWidget* panel);
// Change the value without firing the control's change or click signals. SetTextSilently handles
// line edits, plain/rich text edits, labels, combo boxes (their edit text) and buttons.
void SetTextSilently(QWidget* control, const QString& text);
void SetCheckedSilently(QAbstractButton* box, bool value);
