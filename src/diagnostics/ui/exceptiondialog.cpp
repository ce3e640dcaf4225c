/*
 * Builds and runs the report window: a one-line message box and a fixed-width details box beside a
 * dark red icon strip, with Copy and OK buttons. A file-level counter goes up in the constructor
 * and down in the destructor, and showReport reads it to refuse a new window once kMaxOpen are
 * open. Because each window deletes itself when closed, closing one frees a place. Ctrl+C reaches
 * CopyReportToClipboard both through a window shortcut and through an event filter on the two text
 * boxes, so the whole details text is copied wherever the focus is.
 */
#include "exceptiondialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

namespace {
int g_openCount = 0;
}

TExceptionDialog::TExceptionDialog(const QString& message, const QStringList& details, QWidget* parent)
    : QDialog(parent)
{
    ++g_openCount;
    // With this flag, close() deletes the window, and the destructor then lowers g_openCount.
    // Without it the count would never fall, and after kMaxOpen reports no window would be shown
    // again.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TExceptionDialog"));
    setWindowTitle(tr("TovanaExcept", "the crash report window's title: a name"));
    setModal(false);
    resize(640, 420);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(56);
    Panel1->setAutoFillBackground(true);
    QPalette dark = Panel1->palette();
    dark.setColor(QPalette::Window, QColor(0x80, 0, 0));
    Panel1->setPalette(dark);
    auto* picture = new QLabel(Panel1);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addWidget(picture, 0, Qt::AlignHCenter | Qt::AlignTop);
    panelLayout->addStretch();

    TextMemo = new QLineEdit(this);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    TextMemo->setReadOnly(true);
    TextMemo->setToolTip(tr("Use Ctrl+C to copy the report to the clipboard"));
    // Only the first line of the message is shown, trimmed. For example, "Disk full\n  at Save"
    // shows "Disk full". The full text belongs in the details box.
    TextMemo->setText(message.split(u'\n').value(0).trimmed());

    DetailsMemo = new QPlainTextEdit(this);
    DetailsMemo->setObjectName(QStringLiteral("DetailsMemo"));
    DetailsMemo->setReadOnly(true);
    DetailsMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    DetailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    DetailsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DetailsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DetailsMemo->setPlainText(details.join(u'\n'));

    btnCopyToClipboard = new QPushButton(tr("Copy"), this);
    btnCopyToClipboard->setObjectName(QStringLiteral("btnCopyToClipboard"));
    // Turning off auto-default keeps Enter on OK rather than on Copy when the focus moves through
    // the buttons.
    btnCopyToClipboard->setAutoDefault(false);
    btnClose = new QPushButton(tr("&OK"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnCopyToClipboard, &QPushButton::clicked, this, &TExceptionDialog::CopyReportToClipboard);

    // Ctrl+C copies the whole report wherever the focus is; a selection in the details box is not
    // what a user reporting a fault wants to send. The text boxes would take the key for
    // themselves, so it is caught before they see it.
    TextMemo->installEventFilter(this);
    DetailsMemo->installEventFilter(this);
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    // The window context catches Ctrl+C while the focus is on a button. The event filter above
    // covers the two text boxes.
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, &TExceptionDialog::CopyReportToClipboard);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCopyToClipboard);
    buttons->addWidget(btnClose);
    auto* content = new QVBoxLayout;
    content->addWidget(TextMemo);
    content->addWidget(DetailsMemo, 1);
    content->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(Panel1);
    layout->addLayout(content, 1);

    // Compares the thread running the constructor with the application's thread. The message line
    // is replaced only when they differ.
    if (QThread::currentThread() != QApplication::instance()->thread()) {
        // A report from another thread: the developers' marker, no text for the user.
        TextMemo->setText(QStringLiteral("GetCurrentThreadId <> MainThreadID")); // i18n: stored key
    }
}

TExceptionDialog::~TExceptionDialog()
{
    --g_openCount;
}

int TExceptionDialog::openCount()
{
    return g_openCount;
}

bool TExceptionDialog::showReport(const QString& message, const QStringList& details)
{
    // With 10 windows open, an 11th call returns false at once and creates nothing.
    if (g_openCount >= kMaxOpen) {
        return false;
    }
    // The window has no parent, so it is a top-level window. WA_DeleteOnClose, set in the
    // constructor, frees it on close.
    auto* dialog = new TExceptionDialog(message, details);
    dialog->show();
    return true;
}

void TExceptionDialog::CopyReportToClipboard()
{
    // Copies only the details box, not the one-line message above it.
    QApplication::clipboard()->setText(DetailsMemo->toPlainText());
}

bool TExceptionDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting the ShortcutOverride claims Ctrl+C as a plain key for the text box, so neither the
    // window's QShortcut nor the box's own copy acts on it. The KeyPress that follows then copies
    // the report once, and returning true keeps the box from copying its selection.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            if (event->type() == QEvent::KeyPress) {
                CopyReportToClipboard();
            }
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TExceptionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus and cursor move to the start of the details, so the top of the report is visible and
    // the arrow keys scroll it.
    DetailsMemo->setFocus();
    DetailsMemo->moveCursor(QTextCursor::Start);
}
