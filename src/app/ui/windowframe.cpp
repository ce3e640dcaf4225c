#include "windowframe.h"

#include "search/searchresults.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

WindowFrame::WindowFrame(QMainWindow* window) : QObject(window), m_window(window)
{
    m_central = new QWidget(window);
    m_central->setObjectName(QStringLiteral("centralWidget"));
    auto* layout = new QVBoxLayout(m_central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The top row: the filter bar, and at its right the search box, which grows downwards when it
    // shows results. On the task page the row keeps the room of the results at all times: they cover
    // none of the page (its new-entry row stays usable), and they appear without moving the page, so
    // only the panel is laid out and painted again, not the whole page with its long task list. The
    // other pages are light to lay out again, and get that room only while results show.
    auto* topRow = new QHBoxLayout;
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->setSpacing(0);
    m_resultsRoom = new QSpacerItem(0, SearchResults::kResultsHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
    topRow->addSpacerItem(m_resultsRoom);
    m_filterBar = new QWidget(m_central);
    m_filterBar->setObjectName(QStringLiteral("panelTopFilters"));
    new QHBoxLayout(m_filterBar);
    m_filterBar->setMinimumHeight(31);
    topRow->addWidget(m_filterBar, 1, Qt::AlignTop);
    m_searchHolder = new QWidget(m_central);
    m_searchHolder->setObjectName(QStringLiteral("panelSearch"));
    new QHBoxLayout(m_searchHolder);
    m_searchHolder->layout()->setContentsMargins(0, 2, 4, 2);
    m_searchHolder->setFixedHeight(31);
    m_searchHolder->setMaximumWidth(420);
    m_searchHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    topRow->addWidget(m_searchHolder, 1, Qt::AlignTop);
    layout->addLayout(topRow);

    m_stack = new QStackedWidget(m_central);
    m_stack->setObjectName(QStringLiteral("pcMain"));
    const auto newPage = [this](const char* name) {
        auto* page = new QWidget(m_stack);
        page->setObjectName(QLatin1String(name));
        return page;
    };
    m_holders[int(WindowPage::Tasks)] = newPage("tsTasks");
    m_holders[int(WindowPage::DraftPad)] = newPage("tsDraftPad");
    m_holders[int(WindowPage::Pads)] = newPage("tsPads");
    m_holders[int(WindowPage::Settings)] = newPage("tsSettings");
    QWidget* debugPage = newPage("tsDebug");
    m_holders[int(WindowPage::Statistics)] = newPage("tsTasksStatistics");
    for (QWidget* page : {holder(WindowPage::Tasks), holder(WindowPage::DraftPad), holder(WindowPage::Pads),
                          holder(WindowPage::Settings), debugPage, holder(WindowPage::Statistics)}) {
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        m_stack->addWidget(page);
    }
    layout->addWidget(m_stack, 1);
    connect(m_stack, &QStackedWidget::currentChanged, this, [this, topRow] {
        const bool tasks = m_stack->currentWidget() == holder(WindowPage::Tasks);
        m_resultsRoom->changeSize(0, tasks ? SearchResults::kResultsHeight : 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed);
        topRow->invalidate();
    });

    auto* debugLayout = static_cast<QVBoxLayout*>(debugPage->layout());
    for (const char* name : {"SpinEdit1", "SpinEdit2"}) {
        auto* spin = new QSpinBox(debugPage);
        spin->setObjectName(QLatin1String(name));
        debugLayout->addWidget(spin);
    }
    debugLayout->addStretch();

    window->setCentralWidget(m_central);
}

QToolButton* WindowFrame::button(WindowPage page) const
{
    return page == WindowPage::Settings ? nullptr : m_buttons[int(page)];
}

void WindowFrame::createToolBar()
{
    auto* toolBar = new QToolBar(m_window);
    toolBar->setObjectName(QStringLiteral("toolBarMain"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->toggleViewAction()->setEnabled(false);
    m_window->addToolBar(Qt::TopToolBarArea, toolBar);

    m_pageButtons = new QButtonGroup(this);
    m_pageButtons->setExclusive(true);
    auto makeButton = [&](const char* name, const QString& caption, WindowPage page) {
        auto* button = new QToolButton(toolBar);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        toolBar->addWidget(button);
        m_pageButtons->addButton(button);
        // Toggled, not clicked: a screen reader presses the button by toggling it.
        connect(button, &QToolButton::toggled, this, [this, page](bool on) {
            if (on) {
                emit pageChosen(page);
            }
        });
        m_buttons[int(page)] = button;
    };
    // The leading space keeps the caption off the button's edge; it is no part of the translation.
    const auto caption = [](const QString& text) -> QString { return QLatin1Char(' ') + text; };
    makeButton("bMain_Tasks", caption(tr("Rizoz", "the task page's button: the program's name")), WindowPage::Tasks);
    makeButton("bMain_Draftpad", caption(tr("Draft Pad")), WindowPage::DraftPad);
    makeButton("bMain_Pads", caption(tr("Notes")), WindowPage::Pads);
    makeButton("bMain_Statistics", caption(tr("Statistics")), WindowPage::Statistics);
}

void WindowFrame::markPage(WindowPage page)
{
    if (QToolButton* pageButton = button(page)) {
        pageButton->setChecked(true);
        return;
    }
    // An exclusive group keeps one button on: it lets go while the last one goes off.
    m_pageButtons->setExclusive(false);
    for (QToolButton* pageButton : m_buttons) {
        pageButton->setChecked(false);
    }
    m_pageButtons->setExclusive(true);
}

void WindowFrame::orderTabAsSeen()
{
    // The page buttons are made after the pages and the filter and search boxes are placed after
    // them, so Tab went from the page to the boxes above it. The window's Tab stops are chained anew:
    // page buttons, filter bar, search box, then the rest in the order they had.
    const auto tabStop = [](const QWidget* widget) {
        const QWidget* parent = widget->parentWidget();
        // A combo box's or spin box's own text box goes with it.
        const bool part =
            parent && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent));
        return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && !widget->isWindow() && !part;
    };
    QList<QWidget*> order(std::begin(m_buttons), std::end(m_buttons));
    QWidget* first = m_buttons[0];
    QList<QWidget*> top;
    QList<QWidget*> search;
    QList<QWidget*> rest;
    for (QWidget* widget = first->nextInFocusChain(); widget != first; widget = widget->nextInFocusChain()) {
        if (!tabStop(widget) || order.contains(widget)) {
            continue;
        }
        if (m_filterBar->isAncestorOf(widget)) {
            top << widget;
        } else if (m_searchHolder->isAncestorOf(widget)) {
            search << widget;
        } else {
            rest << widget;
        }
    }
    order << top << search << rest;
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    }
}
