/*
 * Tests the exception report window, the offer of crash files left by an earlier run, and the
 * saving and restoring of unsaved editor text after a crash. initTestCase installs the report
 * machinery and replaces the hooks, so each posted report form is appended to m_forms instead of
 * being sent. init empties that list. cleanup closes every visible report window, so each test
 * starts with none open. Each test raises a real exception and calls ShowExceptionGui inside the
 * catch, then checks the dialogs found among the top-level widgets and the captured forms.
 */
#include "diagnostics/crashreport.h"
#include "diagnostics/exceptionhandler.h"
#include "diagnostics/ui/exceptiondialog.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>

#include <csignal>

namespace {
// Only visible dialogs are counted, so a closed dialog that has not yet been deleted does not show
// up.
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
    // Destroys objects queued with deleteLater now, rather than on a later event loop pass, so the
    // next check sees the dialogs gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ShowExceptionGui is called inside the catch while the exception is active. The report text then
// names this function, which the first test checks in the details.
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
        // The server address is the loopback one, and the upload hook below never sends anything.
        // It only keeps each form, so tests can count the reports and read them.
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
        // Only the first character is selected before Ctrl+C. The clipboard must still get the
        // whole report.
        details->moveCursor(QTextCursor::Start);
        details->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
        QTest::keyClick(details, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), details->toPlainText());
        QApplication::clipboard()->clear();
        dialog->findChild<QPushButton*>("btnCopyToClipboard")->click();
        QCOMPARE(QApplication::clipboard()->text(), details->toPlainText());

        dialog->findChild<QPushButton*>("btnClose")->click();
        // The close button may only queue the deletion, so the queue is flushed before openCount
        // is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(TExceptionDialog::openCount(), 0);
    }

    // kMaxOpen + 1 reports are raised. Windows stop at kMaxOpen, but every report still reaches
    // the upload hook, so m_forms holds kMaxOpen + 1 entries.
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
        // Focus arrives through the event loop, so this waits for it instead of checking once.
        QTRY_VERIFY(editor.hasFocus());
        raiseAndReport("boom");
        QCOMPARE(m_forms.size(), 1);
        // The form is URL-encoded. Only the decoded ExceptionReport field is searched for the
        // control name.
        const QString report =
            QUrlQuery(QString::fromLatin1(m_forms.first())).queryItemValue("ExceptionReport", QUrl::FullyDecoded);
        QVERIFY2(report.contains("Focused control: QPlainTextEdit PadEditor"), qPrintable(report));
        // The raw form is searched too, so the note text may appear in no field at all.
        QVERIFY(!QString::fromLatin1(m_forms.first()).contains("secret"));
        QVERIFY(!report.contains("secret"));
    }

    void crashFileOfferedOnceAndRemovedWhenSeen()
    {
        const QString folder = m_env->resetDataFolder();
        InstallCrashHandler(folder);
        // Writes the files a SIGBUS crash would leave, without actually crashing.
        WriteCrashFilesForTest(SIGBUS);
        QCOMPARE(PendingCrashReports(folder).size(), 1);
        QCOMPARE(OfferCrashReports(folder), 1);
        QCOMPARE(openDialogs().size(), 1);
        QCOMPARE(openDialogs().first()->findChild<QLineEdit*>("TextMemo")->text(),
                 QStringLiteral("Bus error (SIGBUS)"));
        // Still there while the window is open: nothing is lost if this run crashes too.
        QCOMPARE(PendingCrashReports(folder).size(), 1);
        // Closing the window counts as having seen the report, and its crash file is removed.
        closeAll();
        QCOMPARE(PendingCrashReports(folder).size(), 0);
    }

    // A crash keeps the unsaved text of each editor in a file that says whose it is; the next start
    // lists it (whose, when, first line) and puts it back on one click. Texts not answered come back.
    void unsavedEditorTextIsKeptAndOffered()
    {
        const QString folder = m_env->resetDataFolder();
        InstallCrashHandler(folder);
        EditorRecoveryTracker tracker;
        const QString noteName = QString::fromUtf8("memo_2.txt 100% ü");
        // Both PadEditor widgets become notes named noteName, and every other editor becomes the
        // draft pad with no name.
        tracker.labelOf = [&](QPlainTextEdit* editor) {
            return editor->objectName() == "PadEditor" ? RecoveryLabel(RecoveredText::Kind::Note, noteName)
                                                       : RecoveryLabel(RecoveredText::Kind::DraftPad, QString());
        };
        QPlainTextEdit saved;
        QPlainTextEdit unsaved;
        QPlainTextEdit draft;
        saved.setObjectName("PadEditor");
        unsaved.setObjectName("PadEditor");
        draft.setObjectName("DraftPadEditor");
        for (QPlainTextEdit* editor : {&saved, &unsaved, &draft}) {
            tracker.track(editor);
        }
        saved.setPlainText("typed then saved");
        // This editor is marked as not modified, so it gets no recovery file. Only the unsaved
        // note and the draft are expected below.
        saved.document()->setModified(false);
        unsaved.setPlainText("\n  typed, not saved\nsecond line");
        unsaved.document()->setModified(true);
        draft.setPlainText("draft text");
        draft.document()->setModified(true);
        // Nothing on disk until there is a crash: no empty recovery folder.
        QVERIFY(!QFileInfo::exists(RecoveryFolder(folder)));

        WriteCrashFilesForTest(SIGSEGV);
        QList<RecoveredText> pending = PendingRecoveredTexts(folder);
        QCOMPARE(pending.size(), 2);
        // Sorted by kind so that the checks do not depend on the order PendingRecoveredTexts
        // returns.
        std::sort(pending.begin(), pending.end(),
                  [](const RecoveredText& a, const RecoveredText& b) { return a.kind < b.kind; });
        QCOMPARE(pending.at(0).kind, RecoveredText::Kind::DraftPad);
        QCOMPARE(pending.at(0).whose(), QStringLiteral("Draft pad"));
        QCOMPARE(pending.at(1).kind, RecoveredText::Kind::Note);
        QCOMPARE(pending.at(1).name, noteName);
        // The first line skips the leading empty line and the spaces around it: "\n  typed, not
        // saved\nsecond line" gives "typed, not saved".
        QCOMPARE(pending.at(1).firstLine, QStringLiteral("typed, not saved"));
        QVERIFY(pending.at(1).written.isValid());
        QCOMPARE(LoadRecoveredText(pending.at(1).path), QStringLiteral("\n  typed, not saved\nsecond line"));

        // "Later" (or closing the window) answers nothing: both are offered again.
        RecoveredTextDialog* dialog = OfferRecoveredText(folder, {});
        QVERIFY(dialog);
        QCOMPARE(dialog->list()->topLevelItemCount(), 2);
        QTest::mouseClick(dialog->findChild<QPushButton*>("bRecoveredLater"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(PendingRecoveryFiles(folder).size(), 2);

        // "Put back" hands each text to where it belongs; one that could not be put back stays offered.
        QStringList restored;
        // The callback reports success only for the note. The draft therefore stays pending, which
        // leaves one of the two files.
        dialog = OfferRecoveredText(folder, [&](const RecoveredText& item, const QString& text) {
            restored.append(item.whose() + ": " + text);
            return item.kind == RecoveredText::Kind::Note;
        });
        QVERIFY(dialog);
        // QPointer becomes null once the dialog is deleted. This shows that Keep closes and
        // deletes the dialog.
        QPointer<RecoveredTextDialog> guard(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>("bRestoreRecovered"), Qt::LeftButton);
        QCOMPARE(restored.size(), 2);
        QVERIFY(restored.contains("Note \"" + noteName + "\": \n  typed, not saved\nsecond line"));
        QCOMPARE(PendingRecoveryFiles(folder).size(), 1);
        QCOMPARE(dialog->list()->topLevelItemCount(), 1);
        // "Keep in folder only" answers the rest: the text stays in the folder, not offered again.
        QTest::mouseClick(dialog->findChild<QPushButton*>("bKeepRecovered"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        QCOMPARE(PendingRecoveryFiles(folder).size(), 0);
        // With nothing pending, no dialog is made and a null pointer comes back.
        QVERIFY(!OfferRecoveredText(folder, {}));
        // Both texts are still .txt files in the folder, including the one that was put back. Only
        // their pending state has changed.
        QCOMPARE(QDir(RecoveryFolder(folder)).entryList({"*.txt"}, QDir::Files).size(), 2);
    }

    // Any note name makes a safe file name and reads back whole; a name too long for a file name is cut
    // and said to be cut.
    void recoveryLabelsKeepTheNoteName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("plain") << "memo" << false;
        QTest::newRow("separators and dots") << "a_b.c..d_ ~x" << false;
        QTest::newRow("slash and percent") << "x/../y%41" << false;
        QTest::newRow("non-Latin") << QString::fromUtf8("Заметка 日本") << false;
        // 300 characters cannot fit under the file name limit. "日本" repeated 60 times is 120
        // characters, or 360 bytes in UTF-8, so it is cut as well.
        QTest::newRow("long") << QString(300, u'z') << true;
        QTest::newRow("long, non-Latin") << QString::fromUtf8("日本").repeated(60) << true;
    }
    void recoveryLabelsKeepTheNoteName()
    {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        const QString folder = m_env->resetDataFolder();
        const QString path = WriteRecoveryFile(folder, RecoveredText::Kind::Note, name, "text");
        // Limits the name by its UTF-8 byte count, because a non-Latin name is longer in bytes
        // than in characters.
        QVERIFY(QFileInfo(path).fileName().toUtf8().size() < 255);
        // The file sits directly in the recovery folder, so "x/../y" and the slashes do not move
        // it elsewhere. RecoveryFolder ends with a slash.
        QCOMPARE(QFileInfo(path).absolutePath() + "/", RecoveryFolder(folder));
        const RecoveredText info = ReadRecoveredTextInfo(path);
        QCOMPARE(info.kind, RecoveredText::Kind::Note);
        QCOMPARE(info.nameCut, cut);
        if (cut) {
            // A cut name must be a prefix of the original, longer than 10 characters.
            QVERIFY(name.startsWith(info.name) && info.name.size() > 10);
        } else {
            QCOMPARE(info.name, name);
        }
        // A second text of the same note in this run gets a file of its own.
        QVERIFY(WriteRecoveryFile(folder, RecoveredText::Kind::Note, name, "more") != path);
        QCOMPARE(PendingRecoveryFiles(folder).size(), 2);
    }
};

// Creates the QApplication and runs the private slots in order, with init and cleanup around each
// test.
QTEST_MAIN(TestGuiExceptionDialog)
#include "tst_gui_exceptiondialog.moc"
