/*
 * Connects the exception report to widgets and runs the offers made at start after an earlier run.
 * InstallExceptionReportUi keeps the current hooks and replaces three of them: showing a window
 * (passed to the GUI thread when needed), naming the focused control, and describing the primary
 * screen. OfferCrashReports and OfferRecoveredText read files left by an earlier run and show them
 * in non-modal windows, which remove or mark those files as the user answers.
 * EditorRecoveryTracker watches focus across the application; it gives each editable plain text
 * editor a recovery slot the first time the editor is focused and keeps that slot in step with its
 * unsaved text.
 */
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
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
bool onMainThread()
{
    // False when no application object exists yet, or when the code runs on any thread other than
    // the application's own.
    return QApplication::instance() != nullptr && QThread::currentThread() == QApplication::instance()->thread();
}

bool showOnMainThread(const QString& message, const QStringList& details)
{
    if (onMainThread()) {
        return TExceptionDialog::showReport(message, details);
    }
    bool shown = false;
    // BlockingQueuedConnection makes the calling thread wait until the GUI thread has run the
    // lambda. That is why capturing message, details and shown by reference is sound: all three
    // outlive the call. The branch above keeps the GUI thread from waiting on itself.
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
    // Gives the class name and object name, for example "QPlainTextEdit DetailsMemo". A widget
    // without an object name gives the class name followed by a space.
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
}

QString displayLine()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        // Without a primary screen the report still gets a display line, with all three values at
        // zero.
        return DisplayLine(0, 0, 0);
    }
    return DisplayLine(screen->geometry().width(), screen->geometry().height(), screen->depth());
}
} // namespace

void InstallExceptionReportUi()
{
    // Starts from the hooks already set, so hooks not replaced below keep their current values.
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
        // The details lines come first, then an empty line, then the stored report text, all in
        // one box.
        QStringList details = report.text.details;
        details.append(QString());
        details.append(report.text.report);
        // Built directly rather than through showReport, so the kMaxOpen limit does not apply
        // here. The window is still counted in g_openCount while it is open.
        auto* dialog = new TExceptionDialog(report.message, details);
        dialog->setWindowTitle(TExceptionDialog::tr("TovanaExcept", "the crash report window's title: a name"));
        // Removed once the user has closed it, not when the program merely ends with it open.
        QObject::connect(dialog, &QDialog::finished, [path] { QFile::remove(path); });
        dialog->show();
        ++shown;
    }
    return shown;
}

RecoveredTextDialog* OfferRecoveredText(const QString& dataFolder, RestoreRecoveredText restore)
{
    const QList<RecoveredText> items = PendingRecoveredTexts(dataFolder);
    // With no pending texts there is no window, and callers get nullptr.
    if (items.isEmpty()) {
        return nullptr;
    }
    // The active window may be null, and then the dialog is a top-level window. WA_DeleteOnClose
    // below makes it delete itself whether it is closed by accept, by reject or by the title bar.
    auto* dialog = new RecoveredTextDialog(dataFolder, items, std::move(restore), QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

RecoveredTextDialog::RecoveredTextDialog(const QString& dataFolder, const QList<RecoveredText>& items,
                                         RestoreRecoveredText restore, QWidget* parent)
    : QDialog(parent), m_dataFolder(dataFolder), m_items(items), m_restore(std::move(restore))
{
    setObjectName(QStringLiteral("RecoveredTextDialog"));
    setWindowTitle(QCoreApplication::translate("RecoveredTextDialog", "Recovered text"));
    auto* layout = new QVBoxLayout(this);
    auto* intro =
        new QLabel(QCoreApplication::translate("RecoveredTextDialog",
                                               "This text could not be saved when the program last ended. \"Put back\" "
                                               "returns it to its note or the draft pad as unsaved text, which "
                                               "you can look over and save; nothing is written over your files "
                                               "until then. Texts you do not answer are offered again at the next "
                                               "start."),
                   this);
    intro->setObjectName(QStringLiteral("lblRecoveredIntro"));
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("tvRecoveredText"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QCoreApplication::translate("RecoveredTextDialog", "Text of"),
                             QCoreApplication::translate("RecoveredTextDialog", "Kept at"),
                             QCoreApplication::translate("RecoveredTextDialog", "First line")});
    // The default locale formats the "Kept at" column, for example in the short date and time form
    // of the user's settings.
    const QLocale locale;
    for (const RecoveredText& item : m_items) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(0, item.whose());
        row->setText(1, locale.toString(item.written, QLocale::ShortFormat));
        row->setText(2, item.firstLine);
        // The full file path is shown only as a tooltip on the first-line column.
        row->setToolTip(2, item.path);
    }
    // Only the first two columns are sized to their contents. The header's last section, the first
    // line, takes the remaining width.
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    auto* restoreButton = new QPushButton(QCoreApplication::translate("RecoveredTextDialog", "&Put back"), this);
    restoreButton->setObjectName(QStringLiteral("bRestoreRecovered"));
    // Put back is the default button, so Enter restores the chosen texts.
    restoreButton->setDefault(true);
    auto* keepButton =
        new QPushButton(QCoreApplication::translate("RecoveredTextDialog", "&Keep in folder only"), this);
    keepButton->setObjectName(QStringLiteral("bKeepRecovered"));
    auto* folderButton = new QPushButton(QCoreApplication::translate("RecoveredTextDialog", "&Open folder"), this);
    folderButton->setObjectName(QStringLiteral("bOpenRecoveredFolder"));
    auto* laterButton = new QPushButton(QCoreApplication::translate("RecoveredTextDialog", "&Later"), this);
    laterButton->setObjectName(QStringLiteral("bRecoveredLater"));
    buttons->addWidget(restoreButton);
    buttons->addWidget(keepButton);
    buttons->addStretch();
    buttons->addWidget(folderButton);
    buttons->addWidget(laterButton);
    layout->addLayout(buttons);
    connect(restoreButton, &QPushButton::clicked, this, &RecoveredTextDialog::restoreSelected);
    connect(keepButton, &QPushButton::clicked, this, &RecoveredTextDialog::keepSelected);
    connect(folderButton, &QPushButton::clicked, this, [this] { ShowInExplorer(RecoveryFolder(m_dataFolder)); });
    // Later closes the window without marking anything offered, so the same texts are listed again
    // at the next start.
    connect(laterButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 320);
}

QList<int> RecoveredTextDialog::chosenRows() const
{
    // Collects row indices in ascending order; removeRows relies on that order. When nothing is
    // selected, every row is chosen: with 3 rows and no selection the result is [0, 1, 2].
    QList<int> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->isSelected()) {
            rows.append(i);
        }
    }
    if (rows.isEmpty()) {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            rows.append(i);
        }
    }
    return rows;
}

void RecoveredTextDialog::removeRows(const QList<int>& rows)
{
    // Rows are removed from the highest index down, so each removal leaves the indices still to
    // come unchanged. With rows [0, 2], removing 0 first would move row 2 to index 1. The tree
    // items and m_items are removed together, so they stay parallel.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        delete m_list->takeTopLevelItem(*it);
        m_items.removeAt(*it);
    }
    // When the last text has been answered, the window closes itself through accept.
    if (m_items.isEmpty()) {
        accept();
    }
}

void RecoveredTextDialog::restoreSelected()
{
    QList<int> done;
    for (const int row : chosenRows()) {
        const RecoveredText& item = m_items.at(row);
        QString text;
        try {
            text = LoadRecoveredText(item.path);
        } catch (const AppError& error) {
            ShowError(QCoreApplication::translate("RecoveredTextDialog", "The recovered text of %1 cannot be read.\n%2")
                          .arg(item.whose(), error.message()));
            continue;
        }
        // With no restore callback, or when the callback returns false, the row stays listed and
        // its file is not marked.
        if (m_restore && m_restore(item, text)) {
            // Put back: the editor holds it now, unsaved; the file stays in the folder, answered.
            MarkRecoveryFilesOffered({item.path});
            done.append(row);
        }
    }
    // Only the rows that were put back leave the list. If every row did, removeRows closes the
    // window.
    removeRows(done);
}

void RecoveredTextDialog::keepSelected()
{
    const QList<int> rows = chosenRows();
    QStringList paths;
    for (const int row : rows) {
        paths.append(m_items.at(row).path);
    }
    // Every chosen text is marked answered and leaves the list, whether or not it was ever
    // restored.
    MarkRecoveryFilesOffered(paths);
    removeRows(rows);
}

EditorRecoveryTracker::EditorRecoveryTracker(QObject* parent) : QObject(parent)
{
    // Without an application object no filter is installed, and editors are followed only through
    // explicit track() calls.
    if (QApplication::instance() != nullptr) {
        QApplication::instance()->installEventFilter(this);
    }
}

void EditorRecoveryTracker::track(QPlainTextEdit* editor)
{
    // The property keeps a second focus from adding a second slot and a second pair of
    // connections. Read-only editors are never followed.
    if (editor == nullptr || editor->isReadOnly() || editor->property("rizozRecoveryTracked").toBool()) {
        return;
    }
    editor->setProperty("rizozRecoveryTracked", true);
    // The counter is numbered per tracker and appended to the label, so two editors with the same
    // label still get different names. For example, the third editor tracked, labelled X, becomes
    // "X_3".
    const int counter = ++m_counter;
    const auto label = [this, counter](QPlainTextEdit* edit) -> QString {
        QString name = labelOf ? labelOf(edit) : QString();
        if (name.isEmpty()) {
            name = RecoveryLabel(RecoveredText::Kind::Other,
                                 edit->objectName().isEmpty() ? QStringLiteral("editor") : edit->objectName());
        }
        return name + u'_' + QString::number(counter);
    };
    auto slot = std::make_shared<RecoverySlot>(label(editor));
    // The guard turns null once the editor is destroyed, and refresh then does nothing. This
    // matters for the direct call below and for any queued run.
    QPointer<QPlainTextEdit> guard(editor);
    // While the text is unsaved, the name is fetched once for each unsaved period and the text is
    // copied on every change. Once the document is no longer modified (saved, or undone back to
    // its saved state), the flag is reset and the slot cleared, so the next edit asks for the name
    // again.
    const auto refresh = [slot, guard, label] {
        if (!guard) {
            return;
        }
        if (guard->document()->isModified()) {
            // Whose text it is can change (a note renamed); asked when the text becomes unsaved.
            if (!guard->property("rizozRecoveryLabelled").toBool()) {
                slot->setName(label(guard));
                guard->setProperty("rizozRecoveryLabelled", true);
            }
            slot->setText(guard->toPlainText());
        } else {
            guard->setProperty("rizozRecoveryLabelled", false);
            slot->clear();
        }
    };
    connect(editor, &QPlainTextEdit::textChanged, editor, refresh);
    // modificationChanged is needed too, because marking a document saved changes no text and so
    // emits no textChanged. The slot has to be cleared then as well.
    connect(editor, &QPlainTextEdit::modificationChanged, editor, refresh);
    // The slot lives as long as the editor (the lambdas hold it).
    refresh();
}

bool EditorRecoveryTracker::eventFilter(QObject* watched, QEvent* event)
{
    // Every FocusIn in the application passes through here; track() returns at once for editors it
    // already follows.
    if (event->type() == QEvent::FocusIn) {
        if (auto* editor = qobject_cast<QPlainTextEdit*>(watched)) {
            track(editor);
        }
    }
    // The event is never consumed, so focus handling goes on as usual.
    return QObject::eventFilter(watched, event);
}

void InstallBugReportShortcut(QWidget* window)
{
    // The shortcut is a child of the window, so it is deleted with it. With the default window
    // context it fires only while that window is active.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), window);
    shortcut->setObjectName(QStringLiteral("shortcutBugReportTest"));
    QObject::connect(shortcut, &QShortcut::activated, window,
                     [] { throw AppError(QStringLiteral("bug report test")); });
}
