/*
 * Shows a TDBListView over the four-row task table and checks what it draws, by grabbing the
 * viewport and reading pixels or by asking for tooltips. init builds a fresh view for every test,
 * with four fixed columns and all lines loaded under key id, and cleanup destroys it. TestEnv and
 * the English (United States) default locale are set once for the run. Tests that read pixels wait
 * until the window is exposed.
 */
#include "common/textfiles.h"
#include "listfixture.h"
#include "listview/designcolumns.h"
#include "listview/ui/tdblistview.h"
#include "support/testenv.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

// The list as the user sees it: a column that fills the width, struck-through text, tooltips for
// clipped cells and the line an empty list shows.
class TestGuiListLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void init()
    {
        // Each test gets a fresh copy of the table, so rows or filters set by one test do not
        // reach the next; the view holds a pointer to this member.
        m_ds = TaskDataSet();
        m_view = std::make_unique<TDBListView>();
        m_view->resize(1000, 300);
        m_view->setColumns({{"id", 30}, {"category", 170}, {"description", 200}, {"priority", 30}});
        m_view->setDataSource(&m_ds);
        m_view->LoadDataIntoMemory("id");
        m_view->FillListView();
    }

    void cleanup() { m_view.reset(); }

    // The stretched width is shown, never stored: the layout keeps what the user set, and follows
    // the other columns as they are resized.
    void stretchColumnFillsButKeepsTheUsersWidth()
    {
        m_view->setStretchColumn("description");
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QHeaderView* header = m_view->header();
        const int room = m_view->viewport()->width();
        // The other columns take 30 + 170 + 30 = 230 pixels, so description is drawn across the
        // rest of the room.
        QCOMPARE(header->sectionSize(2), room - 230);

        header->resizeSection(1, 270); // the user widens category
        // Widening category by 100 takes the same 100 from description, while the model still
        // holds the user's 200.
        QCOMPARE(header->sectionSize(2), room - 330);
        QCOMPARE(m_view->listModel()->columns().at(2).width, 200);

        const QString file = m_env->dataFolder() + "/columns_look.ini";
        m_view->SaveColumns(file);
        QVERIFY(LoadLines(file).contains("description,200,Left"));

        // Narrower than the user's width: the column keeps it and the list scrolls sideways.
        m_view->resize(300, 300);
        // At 300 pixels wide the room left is under 200, so the section falls back to the stored
        // width; QTRY waits for the delayed relayout.
        QTRY_COMPARE(header->sectionSize(2), 200);
    }

    void struckOutCellIsStruckThrough()
    {
        m_view->PaintCallback = [](const TDBListView::PaintCell& cell, QPainter&) {
            // Only key 1's description, write report, is struck out; every other cell is drawn
            // plain.
            cell.struckOut = cell.column == u"description" && cell.line->key() == 1;
        };
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        const QImage image = m_view->viewport()->grab().toImage();
        // The longest run of dark pixels on one line of a cell: a strike line crosses the whole text.
        const auto longestRun = [&](int row) {
            // The rectangle is shrunk by a pixel or two, so the grid lines at the cell's edges do
            // not count as ink.
            const QRect cell = m_view->visualRect(m_view->model()->index(row, 2)).adjusted(2, 1, -2, -2);
            int longest = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                int run = 0;
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            }
            return longest;
        };
        const int struck = m_view->listModel()->findRow("id", "1");
        const int plain = m_view->listModel()->findRow("id", "2");
        const int textWidth = m_view->fontMetrics().horizontalAdvance("write report");
        // The struck cell needs a dark run within 4 pixels of the width of write report. Key 2's
        // cell, not struck, must stay below half of that width.
        QVERIFY2(longestRun(struck) >= textWidth - 4, qPrintable(QString::number(longestRun(struck))));
        QVERIFY(longestRun(plain) < textWidth / 2);
    }

    void clippedCellShowsItsTextAsATooltip()
    {
        // At 20 pixels category cannot fit its text, while description at 200 fits write report.
        m_view->setColumns({{"id", 30}, {"category", 20}, {"description", 200}});
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        const auto hover = [&](int column) {
            const QPoint at = m_view->visualRect(m_view->model()->index(0, column)).center();
            // The tooltip is asked for the way the view receives it, through a ToolTip help event
            // sent to the viewport.
            QHelpEvent event(QEvent::ToolTip, at, m_view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(m_view->viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(hover(2), QString());
        // Only the clipped category cell answers, and it answers with the full cell value.
        QCOMPARE(hover(1), m_view->listModel()->valueAt(0, "category"));
    }

    void emptyListShowsItsLine()
    {
        m_view->setEmptyText("Nothing here yet");
        // A filter that rejects every line leaves the list empty, so the empty text is drawn.
        m_view->FillListView([](const TLineData&) { return false; });
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        const QImage empty = m_view->viewport()->grab().toImage();
        const QColor base = m_view->palette().color(QPalette::Base);
        bool inked = false;
        // Any pixel in the top 40 rows that differs from the base colour shows that the line was
        // drawn.
        for (int y = 0; y < 40 && !inked; ++y) {
            for (int x = 0; x < empty.width() && !inked; ++x) {
                inked = empty.pixelColor(x, y) != base;
            }
        }
        QVERIFY(inked);

        m_view->FillListView();
        const QImage full = m_view->viewport()->grab().toImage();
        m_view->setEmptyText(QString());
        // Once lines are shown, clearing the empty text changes nothing on screen, because the
        // text is drawn only for an empty list.
        QCOMPARE(m_view->viewport()->grab().toImage(), full);
    }

private:
    std::unique_ptr<TestEnv> m_env;
    MemoryDataSet m_ds = TaskDataSet();
    std::unique_ptr<TDBListView> m_view;
};

// QTEST_MAIN is used rather than the GUI-less main because these tests show widgets.
QTEST_MAIN(TestGuiListLook)
#include "tst_gui_listlook.moc"
