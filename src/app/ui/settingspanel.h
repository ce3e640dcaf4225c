#pragma once

#include <QFrame>

class QCheckBox;
class QStackedWidget;
class QTreeWidget;

// The floating options panel "Settings": a navigation tree on the left and its pages, "General"
// (tray and task options), "Manage Categories" (filled by the categories page) and "Sync" (filled by
// the sync page).
class SettingsPanel : public QFrame
{
    Q_OBJECT

public:
    enum PageIndex
    {
        General = 0,
        ManageCategories = 1,
        Sync = 2
    };

    explicit SettingsPanel(QWidget* parent);

    void showPage(int page);
    int currentPage() const;
    // Shows the panel on a page, centred over the page area (at most 640 x 420).
    void open(int page);
    // Esc: the panel closes when it shows; true when it did.
    bool escape();

    // The options of the page "General".
    bool minimizeToTray() const;
    bool closeToTray() const;
    bool alwaysShowTrayIcon() const;
    bool askBeforeCompleting() const;
    // "Manage Categories" rests while the task database is not open.
    void setCategoriesEnabled(bool enabled);
    // The page "Manage Categories", to be filled by its owner.
    QWidget* categoriesPage() const { return m_categoriesPage; }
    // The page "Sync", to be filled by its owner.
    QWidget* syncPage() const { return m_syncPage; }

    QCheckBox* cbMinimizeToTray = nullptr;
    QCheckBox* cbCloseToTray = nullptr;
    // The tray icon stays while the window shows, so its "New task..." is always at hand.
    QCheckBox* cbAlwaysShowTrayIcon = nullptr;
    // Marking a task completed asks first; off, one key completes it (undo takes it back).
    QCheckBox* cbAskBeforeCompleting = nullptr;

signals:
    // The panel opens (before its page shows): its owners fill what they show.
    void opening();
    void alwaysShowTrayIconChanged(bool on);

private:
    // The pages are filled by their owners after the panel is made, so their controls come after
    // the Close button in Tab order: the button is put back after them.
    void closeButtonLastInTabOrder();

    QTreeWidget* m_nav = nullptr;
    QWidget* m_closeButton = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_categoriesPage = nullptr;
    QWidget* m_syncPage = nullptr;
};
