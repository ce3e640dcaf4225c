/*
 * Shows the program's messages, questions and pickers as modal Qt dialogs. Each message box is
 * built by the local ask helper or by showInfoWithButton, with the application's display name as
 * its title and plain-text formatting, and blocks in exec() until it is closed. The pickers write
 * into their reference argument only when the user confirms, and report through the return value
 * whether it changed. Every dialog except showInfo is parented to the owner set through setOwner,
 * which may be null.
 */
#include "qtdialogservice.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Messages carry file names, server answers and other text from outside: always shown as plain text,
// never guessed to be markup (Qt's guess looks only at the first line).
QMessageBox::StandardButton ask(QWidget* owner, QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
} // namespace

void QtDialogService::showInfo(const QString& text)
{
    // Passes no owner, unlike the other messages, so this box is not tied to the main window.
    ask(nullptr, QMessageBox::Information, text, QMessageBox::Ok);
}

void QtDialogService::showError(const QString& text)
{
    ask(m_owner, QMessageBox::Critical, text, QMessageBox::Ok);
}

void QtDialogService::showWarning(const QString& text)
{
    ask(m_owner, QMessageBox::Warning, text, QMessageBox::Ok);
}

bool QtDialogService::showInfoWithButton(const QString& text, const QString& buttonCaption)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok, m_owner);
    box.setTextFormat(Qt::PlainText);
    QPushButton* extra = box.addButton(buttonCaption, QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    // True only when the extra button was the one clicked; Ok or any other way of closing the box
    // gives false.
    return box.clickedButton() == extra;
}

bool QtDialogService::askYesNoCancel(const QString& text)
{
    // No and Cancel both give false, so callers cannot tell them apart from this result.
    return ask(m_owner, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) ==
           QMessageBox::Yes;
}

bool QtDialogService::askOkCancel(const QString& text)
{
    return ask(m_owner, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool QtDialogService::inputText(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    // value is both the starting text and, on OK, the answer; on cancel it keeps what it had.
    const QString answer = QInputDialog::getText(m_owner, caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) {
        value = answer;
    }
    return ok;
}

bool QtDialogService::chooseColor(QColor& color)
{
    // QColorDialog returns an invalid colour on cancel, which is how a cancel is told from a
    // choice.
    const QColor chosen = QColorDialog::getColor(color, m_owner);
    if (!chosen.isValid()) {
        return false;
    }
    color = chosen;
    return true;
}

bool QtDialogService::chooseFont(QFont& font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, m_owner);
    if (ok) {
        font = chosen;
    }
    return ok;
}

Qt::KeyboardModifiers QtDialogService::keyboardModifiers() const
{
    // Asks the windowing system for the keys held right now, not the state recorded with the last
    // event.
    return QGuiApplication::queryKeyboardModifiers();
}
