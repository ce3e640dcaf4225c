// Renaming a note in place in the main window, driven by the keys a user presses.
#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "common/paths.h"
#include "common/textfiles.h"
#include "notes/padstore.h"
#include "notes/ui/padspage.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

class TestNoteRename : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // Ctrl+E, click the note, F2, a new name, Enter: the note is renamed and nothing else happens
    // (this once crashed: the Enter also reached the tree as "open note" on a node the rename replaced).
    void renameInPlaceWithEnter()
    {
        const QString folder = m_env->resetDataFolder();
        const QString oldFile = folder + "ReradAzev/notepad_note_1.txt";
        SaveLines({"note text"}, oldFile);
        SaveLines({"[pads Count]", "2", "[pads list]", "note_1", "note_2", "[note_1]", "name=note_1",
                   "filename=" + oldFile, "[note_2]", "name=note_2"},
                  folder + "ReradAzev.ini");
        SetExitRequested(false);
        auto window = std::make_unique<TFormTasks>();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::failOnWarning(QRegularExpression("closeEditor"));

        QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
        auto* tree = window->findChild<QTreeWidget*>("tvPads");
        QVERIFY(tree && tree->isVisible());
        QTreeWidgetItem* item = tree->topLevelItem(0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QCOMPARE(tree->currentItem(), item);
        QTest::keyClick(tree, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, "Shopping");
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(0); // the view commits the edit from its event queue

        PadStore& store = window->findChild<PadsPage*>()->store();
        QCOMPARE(store.tree(), (QStringList{"Shopping", "note_2"}));
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("Shopping"));
        // The old name goes once the list naming the new one is written (on the writer thread).
        store.waitForWrites();
        QVERIFY(!QFile::exists(oldFile));
        QCOMPARE(LoadLines(store.FindPadByName("Shopping")->fn), QStringList{"note text"});
        // Enter only committed the rename: the closed note was not opened.
        QVERIFY(!store.FindPadByName("Shopping")->visible);
        QVERIFY(m_dialogs.shown().isEmpty() || !m_dialogs.texts().join('\n').contains("Note not found"));

        // The window is still alive and keeps working.
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY(store.FindPadByName("Shopping")->visible);
        window.reset();
    }

private:
    std::unique_ptr<TestEnv> m_env;
    ScriptedDialogs m_dialogs;
};

QTEST_MAIN(TestNoteRename)
#include "tst_gui_noterename.moc"
