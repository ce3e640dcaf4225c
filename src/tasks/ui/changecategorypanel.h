#pragma once

#include "captionedpanel.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The floating panel "Change category": the task's category (read-only), the new one to type or pick,
// and the task's id in the hidden edChangingRowId. It does not block the task list.
class ChangeCategoryPanel : public CaptionedPanel
{
    Q_OBJECT

public:
    explicit ChangeCategoryPanel(QWidget* parent);

    // Shows the panel centred in its parent for one task; the names are those of the new-task list.
    void open(int id, const QString& category, const QStringList& names);
    int changingId() const;

    QLineEdit* edOldCategory;
    QComboBox* cbNewCategoryChange;
    QLineEdit* edChangingRowId;
    QPushButton* bChangeCategory;
    QPushButton* bCloseChangeCategory;

signals:
    void okClicked();

protected:
    // Enter anywhere in the panel presses OK (on the Close button, Close), as in a dialog.
    void keyPressEvent(QKeyEvent* event) override;
};
