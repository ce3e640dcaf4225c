#pragma once

#include <QObject>

#include <functional>

class QButtonGroup;
class QMainWindow;
class QSpacerItem;
class QStackedWidget;
class QToolButton;
class QWidget;

// The main window's pages, as the frame holds them and the window switches between them.
enum class WindowPage
{
    Tasks,
    DraftPad,
    Pads,
    Statistics,
    Settings
};

// The window's page switching, as the helpers of its pages follow it.
struct WindowPageSwitch
{
    std::function<void(WindowPage page)> show;
    std::function<WindowPage()> current;
    // The notes command as its key runs it: the notes page, or its tree when the page shows already.
    std::function<void()> goToNotes;
};

// The main window's frame: the top row (the filter bar, and at its right the search box's holder), the
// page holders in one stack, the tool bar with the page buttons, and Tab over them as the window is
// seen. The pages fill their holders; the window switches between them.
class WindowFrame : public QObject
{
    Q_OBJECT

public:
    // Makes the central widget: the top row and the page holders.
    explicit WindowFrame(QMainWindow* window);
    // The tool bar with the page buttons. Made after the pages' first controls, which Tab reaches after
    // the pages' own (see orderTabAsSeen).
    void createToolBar();
    // Tab goes as the window is seen: the page buttons, the filter bar, the search box, the page.
    void orderTabAsSeen();

    QWidget* central() const { return m_central; }
    // The task page's filter controls go here; it shows with the task page only.
    QWidget* filterBar() const { return m_filterBar; }
    QWidget* searchHolder() const { return m_searchHolder; }
    QStackedWidget* stack() const { return m_stack; }
    QWidget* holder(WindowPage page) const { return m_holders[int(page)]; }
    // The page's button; nullptr for the maintenance page, which has none.
    QToolButton* button(WindowPage page) const;
    // Lights the page's button; for the maintenance page none is lit.
    void markPage(WindowPage page);

signals:
    // A page button went on (a click, or a screen reader toggling it).
    void pageChosen(WindowPage page);

private:
    QMainWindow* m_window;
    QWidget* m_central = nullptr;
    QWidget* m_filterBar = nullptr;
    QWidget* m_searchHolder = nullptr;
    QSpacerItem* m_resultsRoom = nullptr; // the search results' room kept on the task page
    QStackedWidget* m_stack = nullptr;
    QWidget* m_holders[5] = {};
    QToolButton* m_buttons[4] = {};
    QButtonGroup* m_pageButtons = nullptr;
};
