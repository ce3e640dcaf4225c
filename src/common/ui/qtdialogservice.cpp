#include "qtdialogservice.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

void QtDialogService::showInfo(const QString& text)
{
    QMessageBox::information(nullptr, QApplication::applicationDisplayName(), text);
}

void QtDialogService::showError(const QString& text)
{
    QMessageBox::critical(m_owner, QApplication::applicationDisplayName(), text);
}

void QtDialogService::showWarning(const QString& text)
{
    QMessageBox::warning(m_owner, QApplication::applicationDisplayName(), text);
}

bool QtDialogService::showInfoWithButton(const QString& text, const QString& buttonCaption)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok, m_owner);
    QPushButton* extra = box.addButton(buttonCaption, QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == extra;
}

bool QtDialogService::askYesNoCancel(const QString& text)
{
    return QMessageBox::question(m_owner, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) == QMessageBox::Yes;
}

bool QtDialogService::askOkCancel(const QString& text)
{
    return QMessageBox::question(m_owner, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool QtDialogService::inputText(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(m_owner, caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) {
        value = answer;
    }
    return ok;
}

bool QtDialogService::chooseColor(QColor& color)
{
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
    return QGuiApplication::queryKeyboardModifiers();
}
