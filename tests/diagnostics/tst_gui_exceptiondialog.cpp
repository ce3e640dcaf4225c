#include "diagnostics/crashreport.h"
#include "diagnostics/exceptionhandler.h"
#include "diagnostics/ui/exceptiondialog.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <csignal>

namespace {
QList<TExceptionDialog*> openDialogs()
{
    QList<TExceptionDialog*> result;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<TExceptionDialog*>(w); d != nullptr && d->isVisible()) {
            result.append(d);
        }
    }
    return result;
}

void closeAll()
{
    for (TExceptionDialog* d : openDialogs()) {
        d->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void raiseAndReport(const char* message)
{
    try {
        throw std::runtime_error(message);
    } catch (...) {
        ShowExceptionGui();
    }
}
} // namespace

class TestGuiExceptionDialog : public QObject
{
    Q_OBJECT

private:
    TestEnv* m_env = nullptr;
    QList<QByteArray> m_forms;

private slots:
    void initTestCase()
    {
        m_env = new TestEnv;
        SetUpExceptionReport();
        InstallExceptionReportUi();
        ExceptionReportHooks hooks = exceptionReportHooks();
        hooks.serverUrl = [] { return QStringLiteral("http://127.0.0.1:9"); };
        hooks.upload = [this](const QUrl&, const QByteArray& form) { m_forms.append(form); };
        SetExceptionReportHooks(hooks);
    }
    void cleanupTestCase() { delete m_env; }
    void init() { m_forms.clear(); }
    void cleanup() { closeAll(); }

    void windowShowsMessageAndCopiesWholeReport()
    {
        raiseAndReport("Disk full");
        QCOMPARE(openDialogs().size(), 1);
        TExceptionDialog* dialog = openDialogs().first();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("TovanaExcept"));
        QVERIFY(!dialog->isModal());
        auto* text = dialog->findChild<QLineEdit*>("TextMemo");
        auto* details = dialog->findChild<QPlainTextEdit*>("DetailsMemo");
        QCOMPARE(text->text(), QStringLiteral("Disk full"));
        QVERIFY(details->isReadOnly());
        QCOMPARE(details->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(details->toPlainText().startsWith("Disk full\n"));
        QVERIFY(details->toPlainText().contains("raiseAndReport"));

        // Ctrl+C copies the whole text even with only a part selected.
        QApplication::clipboard()->clear();
        details->moveCursor(QTextCursor::Start);
        details->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
        QTest::keyClick(details, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), details->toPlainText());
        QApplication::clipboard()->clear();
        dialog->findChild<QPushButton*>("btnCopyToClipboard")->click();
        QCOMPARE(QApplication::clipboard()->text(), details->toPlainText());

        dialog->findChild<QPushButton*>("btnClose")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(TExceptionDialog::openCount(), 0);
    }

    void atMostTenWindowsButEveryReportIsPosted()
    {
        for (int i = 0; i < TExceptionDialog::kMaxOpen + 1; ++i) {
            raiseAndReport("again");
        }
        QCOMPARE(TExceptionDialog::openCount(), TExceptionDialog::kMaxOpen);
        QCOMPARE(m_forms.size(), TExceptionDialog::kMaxOpen + 1);
    }

    void reportNamesTheFocusedEditorButNeverItsText()
    {
        QPlainTextEdit editor;
        editor.setObjectName("PadEditor");
        editor.setPlainText("my secret note text");
        editor.show();
        QApplication::setActiveWindow(&editor);
        editor.setFocus();
        QTRY_VERIFY(editor.hasFocus());
        raiseAndReport("boom");
        QCOMPARE(m_forms.size(), 1);
        const QString report =
            QUrlQuery(QString::fromLatin1(m_forms.first())).queryItemValue("ExceptionReport", QUrl::FullyDecoded);
        QVERIFY2(report.contains("Focused control: QPlainTextEdit PadEditor"), qPrintable(report));
        QVERIFY(!QString::fromLatin1(m_forms.first()).contains("secret"));
        QVERIFY(!report.contains("secret"));
    }

    void crashFileOfferedOnceAndRemovedWhenSeen()
    {
        const QString folder = m_env->resetDataFolder();
        InstallCrashHandler(folder);
        WriteCrashFilesForTest(SIGBUS);
        QCOMPARE(PendingCrashReports(folder).size(), 1);
        QCOMPARE(OfferCrashReports(folder), 1);
        QCOMPARE(openDialogs().size(), 1);
        QCOMPARE(openDialogs().first()->findChild<QLineEdit*>("TextMemo")->text(),
                 QStringLiteral("Bus error (SIGBUS)"));
        // Still there while the window is open: nothing is lost if this run crashes too.
        QCOMPARE(PendingCrashReports(folder).size(), 1);
        closeAll();
        QCOMPARE(PendingCrashReports(folder).size(), 0);
    }

    void unsavedEditorTextIsKeptAndOfferedOnce()
    {
        const QString folder = m_env->resetDataFolder();
        InstallCrashHandler(folder);
        EditorRecoveryTracker tracker;
        QPlainTextEdit saved;
        QPlainTextEdit unsaved;
        saved.setObjectName("DraftPadEditor");
        unsaved.setObjectName("PadEditor");
        tracker.track(&saved);
        tracker.track(&unsaved);
        saved.setPlainText("typed then saved");
        saved.document()->setModified(false);
        unsaved.setPlainText("typed, not saved");
        unsaved.document()->setModified(true);

        WriteCrashFilesForTest(SIGSEGV);
        const QStringList pending = PendingRecoveryFiles(folder);
        QCOMPARE(pending.size(), 1);
        QVERIFY(pending.first().contains("PadEditor"));
        QFile file(pending.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("typed, not saved"));
        file.close();

        ScriptedDialogs dialogs;
        dialogs.queueAnswer(false);
        QCOMPARE(OfferRecoveredText(folder), 1);
        QVERIFY(dialogs.lastText().contains(RecoveryFolder(folder)));
        // Offered once; the text itself stays in the folder.
        QCOMPARE(OfferRecoveredText(folder), 0);
        QCOMPARE(QDir(RecoveryFolder(folder)).entryList({"*.txt"}, QDir::Files).size(), 1);
    }
};

QTEST_MAIN(TestGuiExceptionDialog)
#include "tst_gui_exceptiondialog.moc"
