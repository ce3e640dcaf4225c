#pragma once

#include "common/dialogservice.h"

class QWidget;

// The program's dialog service: real Qt message boxes, owned by the main window when one is set.
class QtDialogService : public DialogService
{
public:
    void setOwner(QWidget* owner) { m_owner = owner; }

    void showInfo(const QString& text) override;
    void showError(const QString& text) override;
    void showWarning(const QString& text) override;
    bool showInfoWithButton(const QString& text, const QString& buttonCaption) override;
    bool askYesNoCancel(const QString& text) override;
    bool askOkCancel(const QString& text) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value) override;
    bool chooseColor(QColor& color) override;
    bool chooseFont(QFont& font) override;
    Qt::KeyboardModifiers keyboardModifiers() const override;

private:
    QWidget* m_owner = nullptr;
};
