#include "exceptionreportui.h"

#include "common/apperror.h"
#include "common/dialogservice.h"
#include "common/shell.h"
#include "diagnostics/crashreport.h"
#include "diagnostics/exceptionhandler.h"
#include "exceptiondialog.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QThread>

#include <memory>

namespace {
bool onMainThread()
{
    return QApplication::instance() != nullptr && QThread::currentThread() == QApplication::instance()->thread();
}

bool showOnMainThread(const QString& message, const QStringList& details)
{
    if (onMainThread()) {
        return TExceptionDialog::showReport(message, details);
    }
    bool shown = false;
    QMetaObject::invokeMethod(
        QApplication::instance(), [&] { shown = TExceptionDialog::showReport(message, details); },
        Qt::BlockingQueuedConnection);
    return shown;
}

QString focusedControl()
{
    // Only what the control is, never what it holds: a report must not carry note or task text.
    const QWidget* widget = QApplication::focusWidget();
    if (widget == nullptr) {
        return {};
    }
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
}

QString displayLine()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return DisplayLine(0, 0, 0);
    }
    return DisplayLine(screen->geometry().width(), screen->geometry().height(), screen->depth());
}
} // namespace

void InstallExceptionReportUi()
{
    ExceptionReportHooks hooks = exceptionReportHooks();
    hooks.showWindow = showOnMainThread;
    hooks.focusedControl = focusedControl;
    hooks.displayLine = displayLine;
    SetExceptionReportHooks(hooks);
}

int OfferCrashReports(const QString& dataFolder)
{
    int shown = 0;
    for (const QString& path : PendingCrashReports(dataFolder)) {
        CrashReport report;
        if (!LoadCrashReport(path, report)) {
            // Not ours or cut short: set aside so it is not offered at every start.
            QFile::rename(path, path + QStringLiteral(".unreadable"));
            continue;
        }
        QStringList details = report.text.details;
        details.append(QString());
        details.append(report.text.report);
        auto* dialog = new TExceptionDialog(report.message, details);
        dialog->setWindowTitle(QStringLiteral("TovanaExcept"));
        // Removed once the user has closed it, not when the program merely ends with it open.
        QObject::connect(dialog, &QDialog::finished, [path] { QFile::remove(path); });
        dialog->show();
        ++shown;
    }
    return shown;
}

int OfferRecoveredText(const QString& dataFolder)
{
    const QStringList pending = PendingRecoveryFiles(dataFolder);
    if (pending.isEmpty()) {
        return 0;
    }
    const QStringList kept = MarkRecoveryFilesOffered(pending);
    const QString question = QStringLiteral("The program ended unexpectedly while %1 editor(s) held unsaved text.\r\n"
                                            "The text was kept in the folder\r\n%2\r\nOpen that folder now?")
                                 .arg(kept.size())
                                 .arg(RecoveryFolder(dataFolder));
    if (AskYesNoCancel(question)) {
        ShowInExplorer(RecoveryFolder(dataFolder));
    }
    return static_cast<int>(kept.size());
}

EditorRecoveryTracker::EditorRecoveryTracker(QObject* parent) : QObject(parent)
{
    if (QApplication::instance() != nullptr) {
        QApplication::instance()->installEventFilter(this);
    }
}

void EditorRecoveryTracker::track(QPlainTextEdit* editor)
{
    if (editor == nullptr || editor->isReadOnly() || editor->property("rizozRecoveryTracked").toBool()) {
        return;
    }
    editor->setProperty("rizozRecoveryTracked", true);
    const QString name = editor->objectName().isEmpty() ? QStringLiteral("editor") : editor->objectName();
    auto slot = std::make_shared<RecoverySlot>(name + u'_' + QString::number(++m_counter));
    QPointer<QPlainTextEdit> guard(editor);
    const auto refresh = [slot, guard] {
        if (!guard) {
            return;
        }
        if (guard->document()->isModified()) {
            slot->setText(guard->toPlainText());
        } else {
            slot->clear();
        }
    };
    connect(editor, &QPlainTextEdit::textChanged, editor, refresh);
    connect(editor, &QPlainTextEdit::modificationChanged, editor, refresh);
    // The slot lives as long as the editor (the lambdas hold it).
    refresh();
}

bool EditorRecoveryTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* editor = qobject_cast<QPlainTextEdit*>(watched)) {
            track(editor);
        }
    }
    return QObject::eventFilter(watched, event);
}

void InstallBugReportShortcut(QWidget* window)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), window);
    shortcut->setObjectName(QStringLiteral("shortcutBugReportTest"));
    QObject::connect(shortcut, &QShortcut::activated, window,
                     [] { throw AppError(QStringLiteral("bug report test")); });
}
