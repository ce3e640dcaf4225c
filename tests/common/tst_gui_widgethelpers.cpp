/*
 * Tests the widget helpers: setters that change a widget's value without emitting its change
 * signals, centring and raising windows, and tree helpers that address items by their position in
 * display order. SwapNodes exchanges the text and images of two positions and reports a refused
 * move as an AppError.
 */
#include "common/apperror.h"
#include "common/ui/treenodes.h"
#include "common/ui/widgethelpers.h"
#include "support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

class TestWidgetHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void silentSetters()
    {
        QLineEdit edit;
        QPlainTextEdit plain;
        QComboBox combo;
        combo.setEditable(true);
        QCheckBox box;
        QSignalSpy editSpy(&edit, &QLineEdit::textChanged);
        QSignalSpy plainSpy(&plain, &QPlainTextEdit::textChanged);
        QSignalSpy comboSpy(&combo, &QComboBox::editTextChanged);
        QSignalSpy toggledSpy(&box, &QCheckBox::toggled);
        QSignalSpy stateSpy(&box, &QCheckBox::stateChanged);

        // Each setter must leave its value in place while none of the five spies records a signal.
        SetTextSilently(&edit, "a");
        SetTextSilently(&plain, "b");
        SetTextSilently(&combo, "c");
        SetCheckedSilently(&box, true);
        QCOMPARE(edit.text(), QString("a"));
        QCOMPARE(plain.toPlainText(), QString("b"));
        QCOMPARE(combo.currentText(), QString("c"));
        QVERIFY(box.isChecked());
        QCOMPARE(editSpy.count() + plainSpy.count() + comboSpy.count() + toggledSpy.count() + stateSpy.count(), 0);
        // Signals work again afterwards.
        edit.setText("z");
        // A signal emitted after the silent setter must reach the spy, so signals are no longer
        // blocked.
        QCOMPARE(editSpy.count(), 1);
    }

    void centreAndForeground()
    {
        QWidget window;
        window.resize(400, 300);
        QWidget panel(&window);
        panel.resize(100, 50);
        panel.hide();
        ShowPanel(&panel);
        // The panel is centred in its parent, (400-100)/2 = 150 and (300-50)/2 = 125, and the
        // hidden panel is shown.
        QCOMPARE(panel.pos(), QPoint(150, 125));
        QVERIFY(panel.isVisibleTo(&window));

        window.showMinimized();
        // A minimized window must come back visible, restored and active; activation can arrive
        // later, hence QTRY.
        ForceForeground(&window);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), &window);
    }

    void treeNodes()
    {
        QTreeWidget tree;
        auto* a = new QTreeWidgetItem(&tree, {"a"});
        auto* b = new QTreeWidgetItem(&tree, {"b"});
        new QTreeWidgetItem(b, {"b1"});
        auto* c = new QTreeWidgetItem(&tree, {"c"});
        SetNodeImageList(&tree, {QIcon(), QIcon()});
        // b1 is at index 2 because a is 0, b is 1 and b's child b1 is 2. The search is
        // case-sensitive, so "B" gives -1.
        QCOMPARE(FindNodeByText(&tree, "b1"), 2); // counted in display order, children included
        QCOMPARE(FindNodeByText(&tree, "B"), -1);

        SetNodeImage(&tree, 0, 1);
        // Index 3 is c. The swap moves content, not items: a's item now reads "c", and image 1
        // moves to index 3 in both the normal and the selected role, leaving index 0 with -1.
        SwapNodes(&tree, 0, 3);
        QCOMPARE(a->text(0), QString("c"));
        QCOMPARE(c->text(0), QString("a"));
        QCOMPARE(NodeImage(&tree, 3), 1);
        QCOMPARE(c->data(0, kNodeSelectedImageRole).toInt(), 1);
        QCOMPARE(NodeImage(&tree, 0), -1);

        // Both swaps of index 0 with index 1, which is b with its child, throw. In each row the
        // number in the message is the second argument plus one.
        for (const auto& [first, second, message] :
             {std::tuple{1, 0, "Item 1 cannot be moved"}, std::tuple{0, 1, "Item 2 cannot be moved"}}) {
            try {
                SwapNodes(&tree, first, second);
                QFAIL("no error");
            } catch (const AppError& e) {
                QCOMPARE(e.message(), QString(message));
            }
        }
        // The refused swaps changed nothing.
        QCOMPARE(a->text(0), QString("c"));
        QCOMPARE(b->text(0), QString("b"));
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_MAIN(TestWidgetHelpers)
#include "tst_gui_widgethelpers.moc"
