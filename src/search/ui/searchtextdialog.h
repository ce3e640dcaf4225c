#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QRadioButton;
struct EditorSearchSettings;

// The find dialog ("Search Text") and, with replace, the replace dialog ("Replace text"). The text
// boxes keep their history as drop-down lists.
class TSearchTextDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TSearchTextDialog(bool replace, QWidget* parent = nullptr);

    bool isReplace() const { return m_replace; }

    QComboBox* cbSearchText;
    QComboBox* cbReplaceText = nullptr;
    QCheckBox* cbSearchCaseSensitive;
    QCheckBox* cbSearchWholeWords;
    QCheckBox* cbSearchIgnoreAccents;
    QCheckBox* cbSearchFromCursor;
    QCheckBox* cbSearchSelectedOnly;
    QCheckBox* cbRegularExpression;
    QRadioButton* rbForward;
    QRadioButton* rbBackward;
    QDialogButtonBox* buttons;

    // Fill from the settings; the regular-expression box always starts unchecked.
    void loadFrom(const EditorSearchSettings& settings);
    // Read back; the texts go to the top of their histories.
    void saveTo(EditorSearchSettings& settings) const;

    // Centre on the work area of the screen the dialog is on.
    void centreOnScreen();

private:
    bool m_replace;
};
