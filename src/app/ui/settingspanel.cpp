/*
 * Builds the floating Settings panel: a navigation list whose item order matches the stacked pages
 * General, Manage Categories and Sync. Choosing an item switches the stack to the page at the same
 * index. General's check boxes are filled here; the other two pages are left empty for their
 * owners. open() sizes and centres the panel over its parent, then emits opening so owners fill
 * their pages. Only after that does it select the page and rebuild the Tab order so Close comes
 * last. The panel starts hidden and closing only hides it.
 */
#include "settingspanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

SettingsPanel::SettingsPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("panel_settings"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // Strong focus lets open() give the panel itself focus after showing it.
    setFocusPolicy(Qt::StrongFocus);

    auto* outer = new QVBoxLayout(this);
    auto* caption = new QHBoxLayout;
    auto* title = new QLabel(tr("Settings"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    caption->addWidget(title);
    caption->addStretch();
    auto* closeCross = new QToolButton(this);
    closeCross->setObjectName(QStringLiteral("bSettings_CloseCross"));
    closeCross->setText(QStringLiteral("×")); // the close cross: a sign, not a word
    closeCross->setAutoRaise(true);
    closeCross->setToolTip(tr("Close"));
    closeCross->setAccessibleName(tr("Close"));
    closeCross->setAccessibleDescription(tr("Closes the settings (Esc)"));
    caption->addWidget(closeCross);
    outer->addLayout(caption);

    auto* body = new QHBoxLayout;
    m_nav = new QTreeWidget(this);
    m_nav->setObjectName(QStringLiteral("tvSettingsNavigation"));
    m_nav->header()->hide();
    m_nav->setRootIsDecorated(false);
    m_nav->setAccessibleName(tr("Settings pages"));
    // Item order must match PageIndex and the order pages are added to m_pages, since the item's
    // index is used as the page index.
    m_nav->addTopLevelItem(new QTreeWidgetItem(QStringList{tr("General")}));
    m_nav->addTopLevelItem(new QTreeWidgetItem(QStringList{tr("Manage Categories")}));
    m_nav->addTopLevelItem(new QTreeWidgetItem(QStringList{tr("Sync")}));
    // At least as wide as the longest page name in the language shown ("Kategorien verwalten").
    int widest = 0;
    for (int i = 0; i < m_nav->topLevelItemCount(); ++i) {
        widest = std::max(widest, m_nav->fontMetrics().horizontalAdvance(m_nav->topLevelItem(i)->text(0)));
    }
    // Width is the widest item text plus both frame sides and 24 px of margin, never under 150.
    // E.g. text 140 px with a 1 px frame gives 140 + 2 + 24 = 166.
    m_nav->setFixedWidth(std::max(150, widest + 2 * m_nav->frameWidth() + 24));
    body->addWidget(m_nav);

    m_pages = new QStackedWidget(this);
    auto* general = new QWidget(m_pages);
    general->setObjectName(QStringLiteral("tsSettingsGeneral"));
    auto* generalLayout = new QVBoxLayout(general);
    cbMinimizeToTray = new QCheckBox(tr("Minimize To Tray"), general);
    cbMinimizeToTray->setObjectName(QStringLiteral("cbMinimizeToTray"));
    // Defaults: minimize to tray off, close to tray on, always-show icon off, ask before
    // completing on.
    cbMinimizeToTray->setChecked(false);
    cbCloseToTray = new QCheckBox(tr("Close To Tray"), general);
    cbCloseToTray->setObjectName(QStringLiteral("cbCloseToTray"));
    cbCloseToTray->setChecked(true);
    cbAlwaysShowTrayIcon = new QCheckBox(tr("Always show the tray icon"), general);
    cbAlwaysShowTrayIcon->setObjectName(QStringLiteral("cbAlwaysShowTrayIcon"));
    cbAlwaysShowTrayIcon->setChecked(false);
    cbAskBeforeCompleting = new QCheckBox(tr("Ask before marking completed"), general);
    cbAskBeforeCompleting->setObjectName(QStringLiteral("cbAskBeforeCompleting"));
    cbAskBeforeCompleting->setChecked(true);
    generalLayout->addWidget(cbMinimizeToTray);
    generalLayout->addWidget(cbCloseToTray);
    generalLayout->addWidget(cbAlwaysShowTrayIcon);
    generalLayout->addWidget(cbAskBeforeCompleting);
    generalLayout->addStretch();
    m_pages->addWidget(general);

    m_categoriesPage = new QWidget(m_pages);
    m_categoriesPage->setObjectName(QStringLiteral("tsManageCategories"));
    m_pages->addWidget(m_categoriesPage);

    m_syncPage = new QWidget(m_pages);
    m_syncPage->setObjectName(QStringLiteral("tsSettingsSync"));
    // The sync page gets an empty vertical layout for its owner to fill; the categories page gets
    // none.
    new QVBoxLayout(m_syncPage);
    m_pages->addWidget(m_syncPage);
    body->addWidget(m_pages, 1);
    outer->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(tr("Close"), this);
    m_closeButton = close;
    close->setObjectName(QStringLiteral("bSettings_Close"));
    buttons->addWidget(close);
    outer->addLayout(buttons);

    // Both close controls only hide the panel, so its pages and their contents are kept for the
    // next open.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(closeCross, &QToolButton::clicked, this, &QWidget::hide);
    connect(cbAlwaysShowTrayIcon, &QCheckBox::toggled, this, &SettingsPanel::alwaysShowTrayIconChanged);
    connect(m_nav, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // item is null when the current item is cleared; the stack then stays on its page.
        if (item) {
            m_pages->setCurrentIndex(m_nav->indexOfTopLevelItem(item));
        }
    });
    // Starts at the full size and hidden; open() resizes it to the parent before showing.
    resize(640, 420);
    hide();
}

void SettingsPanel::showPage(int page)
{
    // Setting the current item also switches the stack through the currentItemChanged handler; the
    // explicit index covers a page with no matching item.
    m_nav->setCurrentItem(m_nav->topLevelItem(page));
    m_pages->setCurrentIndex(page);
}

int SettingsPanel::currentPage() const
{
    return m_pages->currentIndex();
}

void SettingsPanel::open(int page)
{
    QWidget* parent = parentWidget();
    // The panel is kept 20 px smaller than the parent in each direction when needed. E.g. a 500 x
    // 400 parent gives 480 x 380, moved to (10, 10).
    resize(std::min(640, parent->width() - 20), std::min(420, parent->height() - 20));
    move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
    show();
    raise();
    // Emitted before the page and Tab order are set, so controls added by owners during opening
    // are included by closeButtonLastInTabOrder.
    emit opening();
    showPage(page);
    closeButtonLastInTabOrder();
    setFocus();
}

void SettingsPanel::closeButtonLastInTabOrder()
{
    // The pages' controls in focus-chain order (a box's own parts, such as a spin box's text, go
    // with it), chained after the page list and before the Close button.
    QList<QWidget*> inPages;
    // One full pass round the focus chain, from the item after the navigation list back to it.
    for (QWidget* widget = m_nav->nextInFocusChain(); widget != m_nav; widget = widget->nextInFocusChain()) {
        // A widget inside one already collected (e.g. a spin box's text field) is skipped, so the
        // whole box keeps a single Tab stop.
        const bool part = std::any_of(inPages.cbegin(), inPages.cend(),
                                      [widget](const QWidget* whole) { return whole->isAncestorOf(widget); });
        // Only Tab-reachable widgets on the pages without a focus proxy are kept.
        if (m_pages->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && !part) {
            inPages << widget;
        }
    }
    QWidget* previous = m_nav;
    for (QWidget* widget : inPages) {
        setTabOrder(previous, widget);
        previous = widget;
    }
    // Close is chained last, after the navigation list and every page control.
    setTabOrder(previous, m_closeButton);
}

bool SettingsPanel::escape()
{
    // false lets the caller apply Esc elsewhere when the panel is already hidden.
    if (!isVisible()) {
        return false;
    }
    hide();
    return true;
}

bool SettingsPanel::minimizeToTray() const
{
    return cbMinimizeToTray->isChecked();
}

bool SettingsPanel::closeToTray() const
{
    return cbCloseToTray->isChecked();
}

bool SettingsPanel::alwaysShowTrayIcon() const
{
    return cbAlwaysShowTrayIcon->isChecked();
}

bool SettingsPanel::askBeforeCompleting() const
{
    return cbAskBeforeCompleting->isChecked();
}

void SettingsPanel::setCategoriesEnabled(bool enabled)
{
    m_categoriesPage->setEnabled(enabled);
}
