#pragma once

#include "captionedpanel.h"

class DueFieldsEditor;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The floating description editor "Edit task": the description of one task in Memo1, its id in the
// hidden edEditingRowID. OK, Ctrl+S and Ctrl+Enter in the editor ask to save; Close and the close
// button ask to close. The owner does both (and keeps the task list disabled meanwhile).
class EditTaskPanel : public CaptionedPanel
{
    Q_OBJECT

public:
    explicit EditTaskPanel(QWidget* parent);

    // Shows the panel centred in its parent with the task's text, the editor focused.
    void open(int id, const QString& description);
    int editingId() const;
    QString text() const;

    QPlainTextEdit* Memo1;
    // The task's due date, reminder and repeat rule, saved with the description.
    DueFieldsEditor* dueFields;
    QLineEdit* edEditingRowID;
    QPushButton* bEditTask_OK;
    QPushButton* bEditTask_Cancel;
    QLabel* labelSaveHint;

signals:
    void saveRequested();
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
