/*
 * Builds the quick-capture window as two stacked pages, one for a new task and one for draft
 * lines, under a shared Add/Cancel row. open picks the page from the request and shows the window
 * in front. submit and cancel act on whichever text box textBox picks from m_request, so open must
 * run before either. The work goes through the addTask, appendDraft and previewFor callbacks the
 * owner sets, and an unset addTask or appendDraft counts as not done. An event filter on the
 * completion popup and on the draft editor sends Tab and Enter to acceptCompletion or submit.
 */
#include "capturewindow.h"

#include "tasks/categories.h"
#include "tasks/taskoperations.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Return on the main keyboard and Enter on the keypad both count, so either one submits.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

// Qt::Window makes this a top-level window even when it has a parent, and the hint keeps it above
// other windows while the main window stays hidden.
CaptureWindow::CaptureWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormQuickCapture"));
    // Closing only hides the window, so the widget pointers held here and the category typed for
    // the next open stay valid.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_pages = new QStackedWidget(this);

    m_taskPage = new QWidget(m_pages);
    auto* taskForm = new QFormLayout(m_taskPage);
    taskForm->setContentsMargins(0, 0, 0, 0);
    cbCaptureCategory = new QComboBox(m_taskPage);
    cbCaptureCategory->setObjectName(QStringLiteral("cbCaptureCategory"));
    // Editable so that a category no task has yet can be typed. NoInsert keeps typed names out of
    // the list, so the items stay exactly the categories given to open, which is what
    // updateNewCategoryMark compares against.
    cbCaptureCategory->setEditable(true);
    cbCaptureCategory->setInsertPolicy(QComboBox::NoInsert);
    // The completer works on the combo box's own model, so it follows each refill in open. A
    // case-insensitive contains-match lets "work" find "Homework".
    auto* completer = new QCompleter(cbCaptureCategory->model(), cbCaptureCategory);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    cbCaptureCategory->setCompleter(completer);
    edCaptureDescription = new QLineEdit(m_taskPage);
    edCaptureDescription->setObjectName(QStringLiteral("edCaptureDescription"));
    auto* categoryLabel = new QLabel(tr("&Category:"), m_taskPage);
    categoryLabel->setBuddy(cbCaptureCategory);
    auto* descriptionLabel = new QLabel(tr("&Description:"), m_taskPage);
    descriptionLabel->setBuddy(edCaptureDescription);
    // Hidden until updateNewCategoryMark finds that the typed name matches no item.
    lblCaptureNewCategory = new QLabel(tr("new", "beside a category name no task has yet"), m_taskPage);
    lblCaptureNewCategory->setObjectName(QStringLiteral("lblCaptureNewCategory"));
    lblCaptureNewCategory->setToolTip(tr("No task has this category yet: adding the task creates it."));
    QFont italic = lblCaptureNewCategory->font();
    italic.setItalic(true);
    lblCaptureNewCategory->setFont(italic);
    lblCaptureNewCategory->hide();
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(cbCaptureCategory, 1);
    categoryRow->addWidget(lblCaptureNewCategory);
    taskForm->addRow(categoryLabel, categoryRow);
    taskForm->addRow(descriptionLabel, edCaptureDescription);
    lblCapturePreview = new QLabel(m_taskPage);
    lblCapturePreview->setObjectName(QStringLiteral("lblCapturePreview"));
    // Plain text, so characters taken from the description are never read as markup.
    lblCapturePreview->setTextFormat(Qt::PlainText);
    lblCapturePreview->setWordWrap(true);
    lblCapturePreview->hide();
    // The empty label puts the preview under the field column, below the description.
    taskForm->addRow(QString(), lblCapturePreview);
    m_pages->addWidget(m_taskPage);

    m_draftPage = new QWidget(m_pages);
    auto* draftLayout = new QVBoxLayout(m_draftPage);
    draftLayout->setContentsMargins(0, 0, 0, 0);
    auto* draftLabel =
        new QLabel(tr("Lines for the end of the draft pad (Shift+Enter starts a new line):"), m_draftPage);
    edCaptureDraft = new QPlainTextEdit(m_draftPage);
    edCaptureDraft->setObjectName(QStringLiteral("edCaptureDraft"));
    // Tab moves the focus out instead of typing a tab. Enter is caught by the event filter
    // installed next.
    edCaptureDraft->setTabChangesFocus(true);
    edCaptureDraft->installEventFilter(this);
    draftLabel->setBuddy(edCaptureDraft);
    draftLayout->addWidget(draftLabel);
    draftLayout->addWidget(edCaptureDraft);
    m_pages->addWidget(m_draftPage);

    bCaptureAdd = new QPushButton(tr("Add"), this);
    bCaptureAdd->setObjectName(QStringLiteral("bCaptureAdd"));
    bCaptureCancel = new QPushButton(tr("Cancel"), this);
    bCaptureCancel->setObjectName(QStringLiteral("bCaptureCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bCaptureAdd);
    buttons->addWidget(bCaptureCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // Esc cancels from every control (a completion popup takes it first).
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    // WindowShortcut makes Esc work from any child of this window.
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, this, &CaptureWindow::cancel);
    addAction(escape);

    connect(bCaptureAdd, &QPushButton::clicked, this, &CaptureWindow::submit);
    connect(bCaptureCancel, &QPushButton::clicked, this, &CaptureWindow::cancel);
    connect(edCaptureDescription, &QLineEdit::returnPressed, this, &CaptureWindow::submit);
    // The preview is worked out again on each change to the description.
    connect(edCaptureDescription, &QLineEdit::textChanged, this, &CaptureWindow::updatePreview);
    // The completion list takes the keys while it shows: Tab and Enter are seen here first.
    completer->popup()->installEventFilter(this);
    // editTextChanged fires both for typing and for setEditText in open and acceptCompletion, so
    // the "new" mark follows all of them.
    connect(cbCaptureCategory, &QComboBox::editTextChanged, this, &CaptureWindow::updateNewCategoryMark);
    // Enter in the category goes on to the description (a completion popup takes it first).
    connect(cbCaptureCategory->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { edCaptureDescription->setFocus(); });
}

// AppendDraft gives the draft editor and any other request gives the description box. The cast
// gives both branches of the conditional one type.
QWidget* CaptureWindow::textBox() const
{
    return m_request == CaptureRequest::AppendDraft ? static_cast<QWidget*>(edCaptureDraft) : edCaptureDescription;
}

void CaptureWindow::open(CaptureRequest request, const QStringList& categories, const QString& category)
{
    // Any request other than AppendDraft, such as Show, is treated as NewTask, so m_request only
    // ever holds these two values.
    m_request = request == CaptureRequest::AppendDraft ? CaptureRequest::AppendDraft : CaptureRequest::NewTask;
    if (m_request == CaptureRequest::NewTask) {
        setWindowTitle(tr("New task"));
        m_pages->setCurrentWidget(m_taskPage);
        // The text is read before the list is replaced and then put back. A category left from an
        // earlier add wins over category: if "Work" stayed from the last add, opening with "Home"
        // still shows "Work".
        const QString current = cbCaptureCategory->currentText();
        cbCaptureCategory->clear();
        cbCaptureCategory->addItems(categories);
        cbCaptureCategory->setEditText(current.isEmpty() ? category : current);
        updateNewCategoryMark();
        updatePreview();
        // The width is fixed and the height comes from sizeHint. That is why the mark and the
        // preview are updated first: their visibility changes the hint.
        resize(460, sizeHint().height());
    } else {
        setWindowTitle(tr("Append to draft pad"));
        m_pages->setCurrentWidget(m_draftPage);
        resize(460, 200);
    }
    // The window is placed only when it is hidden, so a window that is already open stays where
    // the user moved it.
    if (!isVisible()) {
        // Centred on the screen the pointer is on: where the user's attention is.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen) {
            screen = QGuiApplication::primaryScreen();
        }
        // screen can still be null when no screen is known. Qt's own placement is kept then.
        if (screen) {
            const QRect area = screen->availableGeometry();
            // On a 1920x1080 area at the origin, the centre is (959, 539); a 460x200 window then
            // moves to (729, 439).
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    show();
    raise();
    activateWindow();
    // Shown again while the platform still counts it as the focus window (nothing else took the
    // focus since it was hidden): no new activation comes, so the widgets are told here.
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this) {
        QApplication::setActiveWindow(this);
    }
    // The focus is set after show, once the window is active, so it lands in the box for this
    // request.
    textBox()->setFocus(Qt::OtherFocusReason);
}

// The highlighted row is used when the user moved in the list. Otherwise setCurrentRow(0) selects
// the first current match so that currentCompletion returns it. With no match the typed text
// stays, and the list closes either way.
void CaptureWindow::acceptCompletion()
{
    QCompleter* completer = cbCaptureCategory->completer();
    QAbstractItemView* popup = completer->popup();
    QString name;
    if (popup->currentIndex().isValid()) {
        name = popup->currentIndex().data(completer->completionRole()).toString();
    } else if (completer->completionCount() > 0) {
        completer->setCurrentRow(0);
        name = completer->currentCompletion();
    }
    popup->hide();
    if (!name.isEmpty()) {
        cbCaptureCategory->setEditText(name);
    }
}

void CaptureWindow::updateNewCategoryMark()
{
    // The name that adding would use, as TaskOperations::NewTaskCategory makes it from the typed
    // text, is compared with kGeneralCategory and then with each item by SameCategory. The loop
    // stops at the first match, and the mark shows only when nothing matched.
    const QString name = TaskOperations::NewTaskCategory(cbCaptureCategory->currentText());
    bool known = name == kGeneralCategory;
    for (int i = 0; i < cbCaptureCategory->count() && !known; ++i) {
        known = SameCategory(cbCaptureCategory->itemText(i), name);
    }
    lblCaptureNewCategory->setVisible(!known);
}

void CaptureWindow::updatePreview()
{
    // Without previewFor the text is empty and the label hides.
    const QString text = previewFor ? previewFor(edCaptureDescription->text()) : QString();
    lblCapturePreview->setText(text);
    lblCapturePreview->setVisible(!text.isEmpty());
}

void CaptureWindow::submit()
{
    bool done = false;
    if (m_request == CaptureRequest::NewTask) {
        // A success clears only the description. The category stays for the next task added.
        done = addTask && addTask(cbCaptureCategory->currentText(), edCaptureDescription->text());
        if (done) {
            edCaptureDescription->clear();
        }
    } else {
        done = appendDraft && appendDraft(edCaptureDraft->toPlainText());
        if (done) {
            edCaptureDraft->clear();
        }
    }
    if (done) {
        hide();
    } else if (isVisible()) {
        textBox()->setFocus(Qt::OtherFocusReason);
    }
}

void CaptureWindow::cancel()
{
    // Only the current page's text is cleared. The category is kept, as after an add.
    textBox() == edCaptureDraft ? edCaptureDraft->clear() : edCaptureDescription->clear();
    hide();
}

bool CaptureWindow::eventFilter(QObject* watched, QEvent* event)
{
    // While the completion list shows it receives the keys itself. Returning true below stops it
    // from also handling Enter or Tab.
    if (watched == cbCaptureCategory->completer()->popup() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key) || key->key() == Qt::Key_Tab) {
            acceptCompletion();
            // After the closing list has handed the focus back to the category box.
            QMetaObject::invokeMethod(
                this, [this] { edCaptureDescription->setFocus(Qt::TabFocusReason); }, Qt::QueuedConnection);
            return true;
        }
    }
    if (watched == edCaptureDraft && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Enter is let through, and QPlainTextEdit inserts a line break for it.
        if (isEnter(key) && !(key->modifiers() & Qt::ShiftModifier)) {
            submit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
