/*
 * Exercises TDBListView end to end: painting through the delegate and PaintCallback, header clicks
 * and sorting, selection by key, scrolling, the columns file, the columns menu and dialog, and the
 * quick filter. init gives every test a view built from the TasksDbListView1 design and its
 * descColumns, bound to a fresh task table and loaded with key id. cleanup destroys the view, and
 * destruction is when a view writes its columns file. The helpers in the anonymous namespace read
 * menus, find cells and ink in grabbed images, run the event loop and count paint events.
 */
#include "common/paths.h"
#include "common/textfiles.h"
#include "listfixture.h"
#include "listview/designcolumns.h"
#include "listview/ui/quickfilterbutton.h"
#include "listview/ui/tdblistdelegate.h"
#include "listview/ui/tdblistview.h"
#include "listview/ui/tformcolumns.h"
#include "support/fulldisk.h"
#include "support/testenv.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Separators appear as a single dash, so a whole menu can be compared as one list of strings.
QStringList ActionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// Returns the first action whose text matches exactly, or nullptr when none does.
QAction* ActionNamed(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// The middle of a cell, in viewport coordinates.
QPoint CellCentre(const TDBListView& view, int row, int column)
{
    return view.visualRect(view.model()->index(row, column)).center();
}

// Dark pixels of a cell's text: the leftmost and rightmost x of pixels darker than mid-grey.
std::pair<int, int> InkExtent(const QImage& image, const QRect& cell)
{
    // When no dark pixel is found, left stays INT_MAX and right stays -1, and the extent checks
    // that use them fail. The loops skip the cell's border pixels so grid lines are not taken for
    // text.
    int left = INT_MAX;
    int right = -1;
    for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y) {
        for (int x = cell.left() + 1; x < cell.right() - 1; ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

// The view's delayed layout (a zero timer), then the repaint it asks for.
void Settle()
{
    // Runs several rounds, since events posted while one round is handled are only delivered in a
    // later round.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
    }
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    // Counts only Paint events; every other event passes by uncounted.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // Returns false so the widget still receives and handles each event.
        return false;
    }
};

} // namespace

class TestGuiListView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        // The English (United States) locale fixes the short date form, for example 3/9/24 below.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void init()
    {
        m_ds = TaskDataSet();
        m_view = std::make_unique<TDBListView>();
        m_view->resize(900, 300);
        m_view->setColumns(ListViewDesignFor("TasksDbListView1").columns);
        m_view->setK_desc_columns(ListViewDesignFor("TasksDbListView1").descColumns);
        m_view->setDataSource(&m_ds);
        m_view->LoadDataIntoMemory("id");
        m_view->FillListView();
    }

    void cleanup() { m_view.reset(); }

    void paintsCellsWithSelectionFocusAndHook()
    {
        // Records every cell handed to the hook. For unselected category cells the hook fills
        // green and sets a yellow pen, so the image shows whether its painting reaches the screen.
        QList<TDBListView::PaintCell> painted;
        m_view->PaintCallback = [&](const TDBListView::PaintCell& cell, QPainter& canvas) {
            painted << cell;
            if (cell.column == u"category" && !cell.selected) {
                canvas.fillRect(cell.rect, QColor(0x20, 0x80, 0x20));
                canvas.setPen(Qt::yellow);
            }
        };
        // nothing is not a field of the table, so that column has no data behind it.
        m_view->setColumns({{"id", 30}, {"category", 170}, {"nothing", 60}, {"completion_date", 120}});
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->activateWindow();
        m_view->setFocus();
        // Focus matters because a focused and an unfocused view colour the selection differently;
        // the unfocused colour is checked after clearFocus.
        QTRY_VERIFY(m_view->hasFocus());
        m_view->SetSelecterByPK("id", "2");

        QImage image = m_view->viewport()->grab().toImage();
        const QRect idCell0 = m_view->visualRect(m_view->model()->index(0, 0));
        // Row 0 is not selected: the inside of its cell is white, and the cell's right column and
        // bottom row of pixels are the grid colour.
        QCOMPARE(image.pixelColor(idCell0.left() + 1, idCell0.top() + 1), QColor(Qt::white));
        QCOMPARE(image.pixelColor(idCell0.right(), idCell0.center().y()), TDBListDelegate::GridColor);
        QCOMPARE(image.pixelColor(idCell0.center().x(), idCell0.bottom()), TDBListDelegate::GridColor);
        // A point 60 pixels right of the centre stays clear of the text, so the hook's green fill
        // shows in unselected row 0.
        QCOMPARE(image.pixelColor(CellCentre(*m_view, 0, 1) + QPoint(60, 0)), QColor(0x20, 0x80, 0x20));
        const QColor highlight = m_view->palette().color(QPalette::Active, QPalette::Highlight);
        // Row 1, key 2, is selected; the hook skips selected cells, so the active highlight shows.
        QCOMPARE(image.pixelColor(CellCentre(*m_view, 1, 1) + QPoint(60, 0)), highlight);
        // No data column: blank, even when selected.
        QCOMPARE(image.pixelColor(CellCentre(*m_view, 1, 2)), QColor(Qt::white));

        m_view->clearFocus();
        QTRY_VERIFY(!m_view->hasFocus());
        image = m_view->viewport()->grab().toImage();
        // Without focus the selected row uses TDBListDelegate::UnfocusedSelection instead of the
        // palette's highlight.
        QCOMPARE(image.pixelColor(CellCentre(*m_view, 1, 1) + QPoint(60, 0)), TDBListDelegate::UnfocusedSelection);

        const auto cellOf = [&](int row, const QString& column) {
            // The last paint of the cell.
            for (auto it = painted.crbegin(); it != painted.crend(); ++it) {
                if (it->row == row && it->column == column) {
                    return *it;
                }
            }
            return TDBListView::PaintCell{};
        };
        // Row 3 is key 7, and its completion date reaches the hook as text in the locale's short
        // form.
        QCOMPARE(cellOf(3, "completion_date").text, QString("3/9/24"));
        QVERIFY(cellOf(1, "category").selected);
        QCOMPARE(cellOf(1, "category").line->key(), 2);
        // The column with no data never reaches the hook, so the lookup returns its default cell,
        // which is expected to have row -1.
        QCOMPARE(cellOf(0, "nothing").row, -1);
    }

    void rightAlignedColumnsAndTheRightEdge()
    {
        // At 260 pixels wide only priority (0 to 100), id (100 to 200) and the start of
        // description fit; category begins at 500, past the edge.
        m_view->setColumns({{"priority", 100, true}, {"id", 100}, {"description", 300}, {"category", 100}});
        m_view->resize(260, 200);
        QStringList paintedColumns;
        m_view->PaintCallback = [&](const TDBListView::PaintCell& cell, QPainter&) {
            if (!paintedColumns.contains(cell.column)) {
                paintedColumns << cell.column;
            }
        };
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        const QImage image = m_view->viewport()->grab().toImage();
        const QRect right = m_view->visualRect(m_view->model()->index(0, 0));
        const QRect left = m_view->visualRect(m_view->model()->index(0, 1));
        // Priority, drawn right, has its ink in the right half, ending within 8 pixels of the
        // edge. Id, drawn left, has its ink in the left half, starting within 5 pixels of the
        // edge.
        QVERIFY(InkExtent(image, right).first > right.center().x());
        QVERIFY(InkExtent(image, right).second >= right.right() - 8);
        QVERIFY(InkExtent(image, left).second < left.center().x());
        QVERIFY(InkExtent(image, left).first <= left.left() + 5);
        // Columns beyond the right edge are not painted.
        QVERIFY(!paintedColumns.contains("category"));
        QVERIFY(paintedColumns.contains("description"));
    }

    void headerClickSortsAfterTheOwnersHandler()
    {
        QStringList events;
        // events records the order of the two signals: the owner's column click must come before
        // the sort notice.
        connect(m_view.get(), &TDBListView::OnColumnClick, this,
                [&](int column) { events << QString::number(column); });
        connect(m_view.get(), &TDBListView::OnSortChanged, this, [&](TDBListView* sender) {
            QCOMPARE(sender, m_view.get());
            events << "sorted";
        });
        // The view is made wide enough that the priority header is on screen to be clicked.
        m_view->resize(1200, 300);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QHeaderView* header = m_view->header();
        const int priority = m_view->GetColumnId("priority");
        const QPoint at(header->sectionViewportPosition(priority) + header->sectionSize(priority) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(events, (QStringList{QString::number(priority), "sorted"}));
        // Priorities are 3, 10, 9 and 1 for keys 1, 2, 42 and 7. The first click puts key 2
        // (priority 10) on top, and the second click reverses the order to key 7 (priority 1).
        QCOMPARE(m_view->GetDataLineByLV(0)->key(), 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(m_view->GetDataLineByLV(0)->key(), 7);
        QCOMPARE(m_view->hoveredColumn(), -1);
    }

    void selectionByKey()
    {
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // With nothing selected, the value lookup gives an empty string.
        QCOMPARE(m_view->GetValueXY_bylv("description"), QString());
        m_view->SetSelecterByPK("id", "2");
        QCOMPARE(m_view->selectedRow(), 1);
        // The column is found by name in any case, and also by its index on the next line.
        QCOMPARE(m_view->GetValueXY_bylv("DESCRIPTION"), QString("water plants"));
        QCOMPARE(m_view->GetValueXY_bylv(m_view->GetColumnId("priority")), QString("10"));
        // Line 42 filtered out: the selection stays where it is.
        const int category = m_view->GetDataColumnIdx("category");
        // Hiding the Work lines leaves keys 2 and 7. Key 2 stays selected, and asking for hidden
        // key 42 leaves the selection unchanged.
        m_view->FillListView([&](const TLineData& line) { return line.cell(category) != u"Work"; });
        QCOMPARE(m_view->selectedLine()->key(), 2);
        m_view->SetSelecterByPK("id", "42");
        QCOMPARE(m_view->selectedLine()->key(), 2);
        // A reload keeps the selected line selected once the lines are shown again.
        m_view->LoadDataIntoMemory("id");
        // Reloading clears the shown lines, so nothing is selected until FillListView shows them
        // again and the selection returns to key 2.
        QCOMPARE(m_view->selectedRow(), -1);
        m_view->FillListView();
        QCOMPARE(m_view->selectedLine()->key(), 2);
    }

    void selectionDoesNotScrollButAMissScrollsBack()
    {
        // 300 more rows make the list far taller than the 300-pixel view.
        for (int id = 100; id < 400; ++id) {
            m_ds.appendRow({id, "Bulk", QString("task %1").arg(id), QVariant(), QVariant(), 1});
        }
        m_view->LoadDataIntoMemory("id");
        m_view->FillListView();
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->SetSelecterByPK("id", "350");
        // Selecting key 350 leaves the scroll position at 0, so the selected row is off screen. A
        // key that matches nothing keeps 350 selected and scrolls it into view.
        QCOMPARE(m_view->verticalScrollBar()->value(), 0);
        const QModelIndex selected = m_view->model()->index(m_view->selectedRow(), 0);
        QVERIFY(!m_view->viewport()->rect().intersects(m_view->visualRect(selected)));
        m_view->SetSelecterByPK("id", "99999");
        QCOMPARE(m_view->selectedLine()->key(), 350);
        QVERIFY(m_view->viewport()->rect().intersects(m_view->visualRect(selected)));
    }

    // A cell's background and grid lines: the pixels of a rectangle outlined in the grid colour one pixel
    // up and to the left and filled with the row's colour, and nothing beyond it.
    void cellGridAndBackground_data()
    {
        QTest::addColumn<QRect>("cell");
        QTest::addColumn<bool>("selected");
        QTest::newRow("row") << QRect(10, 5, 120, 22) << false;
        QTest::newRow("selected") << QRect(10, 5, 120, 22) << true;
        QTest::newRow("at the corner") << QRect(0, 0, 37, 19) << false;
        QTest::newRow("narrow") << QRect(50, 20, 2, 3) << true;
    }
    void cellGridAndBackground()
    {
        QFETCH(QRect, cell);
        QFETCH(bool, selected);
        m_view->setColumns({{"description", 400}});
        m_ds.appendRow({500, "Work", QString(), QVariant(), QVariant(), 1});
        m_view->LoadDataIntoMemory("id");
        m_view->FillListView();
        // The appended row, key 500, has an empty description and is the last visible row, so the
        // delegate paints only background and grid.
        const QModelIndex index = m_view->model()->index(m_view->listModel()->visibleCount() - 1, 0);
        QVERIFY(index.data().toString().isEmpty());
        QStyleOptionViewItem option;
        option.initFrom(m_view.get());
        option.rect = cell;
        option.state.setFlag(QStyle::State_Selected, selected);
        QImage painted(200, 60, QImage::Format_ARGB32);
        // Magenta marks untouched pixels, so anything the delegate paints outside the expected
        // rectangle shows up as a difference.
        painted.fill(Qt::magenta);
        QImage expected = painted;
        {
            QPainter painter(&painted);
            m_view->itemDelegate()->paint(&painter, option, index);
        }
        {
            QPainter painter(&expected);
            painter.setPen(TDBListDelegate::gridColor(option.palette));
            painter.setBrush(TDBListDelegate::RowColors(option.palette, selected, m_view->hasFocus()).background);
            // A 1-pixel pen stroking the rectangle moved by -1,-1 covers one column and one row
            // left of and above the cell, plus the cell's own last column and row. For 10,5,120,22
            // the outline runs from x 9 to 129 and from y 4 to 26, with the fill inside.
            painter.drawRect(cell.adjusted(-1, -1, -1, -1));
        }
        QCOMPARE(painted, expected);
    }

    // A cell cut to its width is cut again for another width or font: a delegate that has painted the
    // cell before paints it as one that never has.
    void cutTextFollowsWidthAndFont_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("narrower") << 60 << 10;
        QTest::newRow("wider") << 140 << 10;
        QTest::newRow("larger font") << 100 << 16;
        QTest::newRow("smaller font") << 100 << 7;
    }
    void cutTextFollowsWidthAndFont()
    {
        QFETCH(int, width);
        QFETCH(int, pointSize);
        m_view->setColumns({{"description", 400}});
        // The text, with an accented letter at its end, is too long for every width tested, so
        // each paint must cut it.
        m_ds.appendRow({500, "Work", QString("a description far too long for any of these widths %1").arg(QChar(0xE9)),
                        QVariant(), QVariant(), 1});
        m_view->LoadDataIntoMemory("id");
        m_view->FillListView();
        const QModelIndex cell = m_view->model()->index(m_view->listModel()->visibleCount() - 1, 0);
        const auto paintCell = [&](const QStyledItemDelegate& delegate, int cellWidth, int size) {
            QStyleOptionViewItem option;
            option.initFrom(m_view.get());
            option.font.setPointSize(size);
            option.fontMetrics = QFontMetrics(option.font);
            option.rect = QRect(0, 0, cellWidth, 24);
            QImage image(option.rect.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            delegate.paint(&painter, option, cell);
            return image;
        };
        auto* used = qobject_cast<TDBListDelegate*>(m_view->itemDelegate());
        QVERIFY(used);
        // This paint at 100 pixels and size 10 leaves the used delegate with an earlier cut, so
        // the comparison shows whether that cut leaks into a paint at another width or size.
        paintCell(*used, 100, 10);
        const TDBListDelegate fresh(m_view.get());
        QCOMPARE(paintCell(*used, width, pointSize), paintCell(fresh, width, pointSize));
    }

    // A row shown or hidden lays the rows out again; the scroll bars are repainted only when they change.
    void rowChangesRepaintTheScrollBarsOnlyWhenTheyChange()
    {
        for (int id = 100; id < 400; ++id) {
            m_ds.appendRow({id, "Bulk", QString("task %1").arg(id), QVariant(), QVariant(), 1});
        }
        m_view->LoadDataIntoMemory("id");
        m_view->FillListView();
        m_view->resize(300, 200);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Both bars must be shown before counting starts.
        QVERIFY(m_view->horizontalScrollBar()->isVisible() && m_view->verticalScrollBar()->isVisible());
        // Layout and paints left over from the show are drained before the counters are installed,
        // so only the changes below are counted.
        Settle();
        TDBListModel& model = *m_view->listModel();
        PaintCounter horizontal(m_view->horizontalScrollBar());
        PaintCounter vertical(m_view->verticalScrollBar());
        PaintCounter rows(m_view->viewport());

        // One row hidden and shown again: the same number of rows, the bars as they were.
        QVERIFY(model.PlaceLine(2, false));
        QVERIFY(model.PlaceLine(2, true));
        Settle();
        QVERIFY(rows.paints > 0);
        QCOMPARE(horizontal.paints, 0);
        QCOMPARE(vertical.paints, 0);

        // One row fewer: the vertical bar's range changes and it is repainted; the horizontal one is not.
        QVERIFY(model.PlaceLine(2, false));
        Settle();
        QVERIFY(vertical.paints > 0);
        QCOMPARE(horizontal.paints, 0);

        // Columns that fit: the horizontal bar goes, the vertical one grows into its place and is repainted.
        const int before = vertical.paints;
        // Keeps the vertical bar's container size from before the change, to check that it grows
        // into the room the horizontal bar gives up.
        const QRect bar = m_view->verticalScrollBar()->parentWidget()->geometry();
        // Columns of 40 + 60 pixels fit in the 300-pixel view, so no horizontal scrolling is
        // needed.
        m_view->setColumns({{"id", 40}, {"category", 60}});
        Settle();
        QVERIFY(!m_view->horizontalScrollBar()->isVisible());
        QVERIFY(m_view->verticalScrollBar()->parentWidget()->geometry().height() > bar.height());
        QVERIFY(vertical.paints > before);
    }

    void rebuildKeepsTheHorizontalScrollPosition()
    {
        m_view->resize(300, 200);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // A filtered FillListView and a SortBy both rebuild the rows; the horizontal position set
        // here must survive each of them.
        m_view->horizontalScrollBar()->setValue(250);
        m_view->FillListView([](const TLineData& line) { return line.key() != 1; });
        QCOMPARE(m_view->horizontalScrollBar()->value(), 250);
        m_view->SortBy("category", true);
        QCOMPARE(m_view->horizontalScrollBar()->value(), 250);
    }

    void columnsFileIsReadAtFirstShowAndWrittenAtTheEnd()
    {
        // The file name comes from the view's object name, lvSaved, and the file is read when the
        // view is first shown.
        const QString fn = ResolveDataPath("columns_lvSaved.ini");
        SaveLines({"priority,40,Right", "category,170,Left", "no such,20,Left"}, fn);
        m_view->setObjectName("lvSaved");
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QCOMPARE(m_view->columnsFileName, fn);
        // The unknown caption no such is kept as a column, so it is also written back.
        QCOMPARE(Captions(*m_view->listModel()), (QStringList{"priority", "category", "no such"}));
        QCOMPARE(m_view->header()->sectionSize(0), 40);
        QVERIFY(m_view->listModel()->columns().at(0).drawnRight());
        m_view->header()->resizeSection(1, 99);
        // Destroying the view writes the file, with category's new width of 99.
        m_view.reset();
        QCOMPARE(ReadBytes(fn), QByteArray("\xEF\xBB\xBF"
                                           "priority,40,Right\r\ncategory,99,Left\r\nno such,20,Left\r\n"));
    }

    void unwritableColumnsFileIsIgnored()
    {
        // blocker is a plain file, so no path inside it can be created; destroying the view must
        // leave the blocker file in place.
        SaveLines({"x"}, ResolveDataPath("blocker"));
        m_view->columnsFileName = ResolveDataPath("blocker/columns_x.ini");
        m_view.reset();
        QVERIFY(QFile::exists(ResolveDataPath("blocker")));
    }

    // The close writes the layout while it can still say so: on a full disk the failure names the file
    // and the reason, the old file stays whole, and the end of the list does not try again.
    void fullDiskColumnsFileIsReported()
    {
        FullDisk disk;
        RIZOZ_REQUIRE_FULL_DISK(disk);
        const QString fn = disk.path() + "columns_lvSaved.ini";
        SaveLines({"priority,40,Right"}, fn);
        const QByteArray before = ReadBytes(fn);
        m_view->columnsFileName = fn;
        // The resize makes the layout differ from the file, so saving it has something to write.
        m_view->header()->resizeSection(0, 99);
        TDBListView unnamed; // keeps no file: nothing to report
        disk.fill();
        // SaveAllColumnsLayouts is static and is expected to cover m_view as well as unnamed,
        // returning one message per failed save; the unnamed view adds none.
        const QStringList problems = TDBListView::SaveAllColumnsLayouts();
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith("Saving to " + fn + " FAILED") &&
                     problems.first().contains("No space left on device"),
                 qPrintable(problems.first()));
        // The failed save leaves the old bytes, and destroying the view afterwards does not change
        // them either.
        QCOMPARE(ReadBytes(fn), before);
        m_view.reset();
        QCOMPARE(ReadBytes(fn), before);
        disk.release();
    }

    void unnamedListKeepsNoFile()
    {
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Without an object name the view gets no columns file name, even once shown.
        QCOMPARE(m_view->columnsFileName, QString());
    }

    void headerMenuTogglesColumns()
    {
        std::unique_ptr<QMenu> menu(m_view->createColumnsMenu());
        // The menu lists every field of the table in data order, checked when the column is shown,
        // then a separator and the two commands.
        QCOMPARE(ActionTexts(menu.get()), (QStringList{"id", "category", "description", "input_date", "completion_date",
                                                       "priority", "-", "Reset columns", "Customize columns"}));
        QVERIFY(ActionNamed(menu.get(), "priority")->isChecked());
        ActionNamed(menu.get(), "priority")->trigger();
        QVERIFY(!m_view->IsColumnVisible("priority"));
        // A new menu is built to see the unchecked state.
        menu.reset(m_view->createColumnsMenu());
        QVERIFY(!ActionNamed(menu.get(), "priority")->isChecked());
        ActionNamed(menu.get(), "priority")->trigger();
        // Shown again, priority returns last with the default layout and the width
        // ListColumn::DefaultWidth.
        QCOMPARE(m_view->listModel()->columns().last(), (ListColumn{"priority"}));
        QCOMPARE(m_view->header()->sectionSize(m_view->GetColumnId("priority")), ListColumn::DefaultWidth);
        ActionNamed(menu.get(), "Reset columns")->trigger();
        // Reset columns rebuilds one column per data field; description, a wide string, gets 200
        // pixels.
        QCOMPARE(Captions(*m_view->listModel()), m_view->listModel()->dataColumns());
        QCOMPARE(m_view->header()->sectionSize(2), 200);

        m_view->setColumns({{"x"}});
        m_ds.setActive(false);
        // Setting the reset flag while the data set is inactive opens the data set, rebuilds the
        // six field columns and clears the flag again.
        m_view->setK_reset_columns(true);
        QVERIFY(m_ds.isActive());
        QCOMPARE(m_view->listModel()->columnCount(), 6);
        QVERIFY(!m_view->k_reset_columns());
    }

    void columnsDialogButtons()
    {
        // The first list is the selected columns and the second is the available ones, as the
        // first bAdd shows.
        TFormColumns form({"id", "category", "priority"}, {"description"});
        auto* available = form.findChild<QListWidget*>("lbAvailableColumns");
        auto* selected = form.findChild<QListWidget*>("lbSelectedColumns");
        const auto click = [&](const char* name) { form.findChild<QPushButton*>(name)->click(); };
        // With no current item in the available list, bAdd changes nothing.
        click("bAdd");
        QCOMPARE(form.selectedColumns(), (QStringList{"id", "category", "priority"}));
        available->setCurrentRow(0);
        click("bAdd");
        QCOMPARE(form.selectedColumns(), (QStringList{"id", "category", "priority", "description"}));
        QCOMPARE(form.availableColumns(), QStringList());
        selected->setCurrentRow(3);
        // Two moves up take description from row 3 to row 1, and the current row follows it.
        click("bMoveUp");
        click("bMoveUp");
        QCOMPARE(form.selectedColumns(), (QStringList{"id", "description", "category", "priority"}));
        QCOMPARE(selected->currentRow(), 1);
        selected->setCurrentRow(0);
        // Moving the first row up or the last row down leaves the order as it is.
        click("bMoveUp");
        QCOMPARE(form.selectedColumns().first(), QString("id"));
        selected->setCurrentRow(3);
        click("bMoveDown");
        QCOMPARE(form.selectedColumns().last(), QString("priority"));
        // bRemove acts on the current row, priority at row 3, and puts it back in the available
        // list; a double click there adds it back at the end.
        click("bRemove");
        QCOMPARE(form.availableColumns(), QStringList{"priority"});
        emit available->itemDoubleClicked(available->item(0));
        QCOMPARE(form.selectedColumns().last(), QString("priority"));
        QCOMPARE(form.windowTitle(), QString("Customize Columns"));
    }

    void columnsDialogAppliesOnOkOnly()
    {
        m_view->setColumns({{"id", 30, true, 101}, {"category", 170}});
        const auto answer = [](const char* button, bool addDescription) {
            // ColumnsCustomize runs the dialog modally, so the answer is queued on a zero timer
            // that fires inside the dialog's own event loop.
            QTimer::singleShot(0, [=] {
                auto* form = qobject_cast<TFormColumns*>(QApplication::activeModalWidget());
                QVERIFY(form);
                auto* available = form->findChild<QListWidget*>("lbAvailableColumns");
                auto* selected = form->findChild<QListWidget*>("lbSelectedColumns");
                // The available list holds the table's fields that are not shown, in field order.
                QCOMPARE(form->availableColumns(),
                         (QStringList{"description", "input_date", "completion_date", "priority"}));
                if (addDescription) {
                    available->setCurrentRow(0);
                    form->findChild<QPushButton*>("bAdd")->click();
                    // description is appended, then id, at row 0, is moved down below category.
                    selected->setCurrentRow(0);
                    form->findChild<QPushButton*>("bMoveDown")->click();
                }
                form->findChild<QPushButton*>(button)->click();
            });
        };
        answer("bCancel", true);
        // Cancel discards the dialog's changes.
        m_view->ColumnsCustomize();
        QCOMPARE(Captions(*m_view->listModel()), (QStringList{"id", "category"}));
        answer("bOK", true);
        m_view->ColumnsCustomize();
        // OK applies the new order. id keeps its width, alignment and 101, description gets
        // defaults, and the model maps the columns to fields 1, 0 and 2.
        QCOMPARE(m_view->listModel()->columns(),
                 (ListColumns{{"category", 170}, {"id", 30, true, 101}, {"description"}}));
        QCOMPARE(m_view->listModel()->visibleFields(), (QList<int>{1, 0, 2}));
    }

    void draggedColumnsKeepTheirLayout()
    {
        m_view->setColumns({{"id", 30, true, 101}, {"category", 170}, {"priority", 40}});
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Dragging id from first to last reorders the model's columns, not just the header's
        // visual order. The header's logical order is set back to match, so category is now
        // section 0 at 170 pixels and column 2 shows id's value 1.
        m_view->header()->moveSection(0, 2);
        QTRY_COMPARE(Captions(*m_view->listModel()), (QStringList{"category", "priority", "id"}));
        QCOMPARE(m_view->listModel()->columns().at(2), (ListColumn{"id", 30, true, 101}));
        QCOMPARE(m_view->header()->logicalIndex(0), 0);
        QCOMPARE(m_view->header()->sectionSize(0), 170);
        QCOMPARE(m_view->model()->index(0, 2).data().toString(), QString("1"));
        QVERIFY(m_view->quickFilterButton()->isHidden());
    }

    void dividerDoubleClickKeepsTheWidth()
    {
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The signal is emitted directly, as a real double click on the divider of section 2 would
        // emit it.
        emit m_view->header()->sectionHandleDoubleClicked(2);
        QCOMPARE(m_view->header()->sectionSize(2), 420);
    }

    void quickFilterButtonFollowsThePointer()
    {
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QHeaderView* header = m_view->header();
        QuickFilterButton* button = m_view->quickFilterButton();
        // Both the cursor and a mouse move are set, because the button's visibility follows where
        // the pointer is.
        QCursor::setPos(header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(1) + 10, 5)));
        QTest::mouseMove(header->viewport(), QPoint(header->sectionViewportPosition(1) + 10, 5));
        QTRY_VERIFY(button->isVisible());
        QCOMPARE(m_view->hoveredColumn(), 1);
        // Column 1 spans 30 to 200. The 15 by 13 button sits 3 pixels in from its right edge, at x
        // 182, and one pixel from the top.
        QCOMPARE(button->geometry(), QRect(30 + 170 - 15 - 3, 1, 15, 13));
        // While the pointer stays over the header the button stays.
        QTest::qWait(1000);
        QVERIFY(button->isVisible());
        QCursor::setPos(m_view->mapToGlobal(QPoint(10, m_view->height() - 10)));
        // Once the pointer is over the bottom of the view the button hides; the 5-second timeout
        // allows for a delayed hide.
        QTRY_VERIFY_WITH_TIMEOUT(button->isHidden(), 5000);
    }

    void quickFilterMenuFiltersByValue()
    {
        for (int i = 0; i < 30; ++i) {
            // The thirty categories c00 to c29 plus R&D, with the table's own three, make 34
            // distinct categories.
            m_ds.appendRow({100 + i, QString("c%1").arg(i, 2, 10, QChar('0')), "x", QVariant(), QVariant(), 1});
        }
        m_ds.appendRow({200, "R&D", "x", QVariant(), QVariant(), 1});
        m_view->LoadDataIntoMemory("id");
        m_view->FillListView();
        std::unique_ptr<QMenu> menu(m_view->createQuickFilterMenu("category"));
        const QStringList texts = ActionTexts(menu.get());
        // The menu offers only 21 values, c00 to c20 in collation order, then a separator and
        // Clear filter.
        QCOMPARE(texts.size(), 23);
        QCOMPARE(texts.mid(0, 3), (QStringList{"c00", "c01", "c02"}));
        QCOMPARE(texts.mid(21), (QStringList{"-", "Clear filter"}));
        // Choosing c01 leaves key 101 alone; clearing the filter shows all 35 rows again.
        menu->actions().at(1)->trigger();
        QCOMPARE(VisibleValues(*m_view->listModel(), "id"), QStringList{"101"});
        ActionNamed(menu.get(), "Clear filter")->trigger();
        QCOMPARE(m_view->listModel()->visibleCount(), 35);

        m_ds.clearRows();
        m_ds.appendRow({1, "R&D", "x"});
        m_ds.appendRow({2, "r&d", "x"});
        m_view->LoadDataIntoMemory("id");
        m_view->FillListView();
        menu.reset(m_view->createQuickFilterMenu("category"));
        // R&D and r&d give one entry, with its & doubled so the menu shows it rather than taking
        // it as a shortcut mark. Choosing it keeps only key 1, whose text matches exactly.
        QCOMPARE(ActionTexts(menu.get()), (QStringList{"R&&D", "-", "Clear filter"}));
        menu->actions().at(0)->trigger();
        QCOMPARE(VisibleValues(*m_view->listModel(), "id"), QStringList{"1"});

        m_view->setDataSource(nullptr);
        // With no data source there is nothing to offer, so no menu is made.
        QCOMPARE(m_view->createQuickFilterMenu("category"), nullptr);
    }

private:
    std::unique_ptr<TestEnv> m_env;
    MemoryDataSet m_ds;
    std::unique_ptr<TDBListView> m_view;
};

// QTEST_MAIN is used rather than the GUI-less main because these tests show widgets and send them
// input.
QTEST_MAIN(TestGuiListView)
#include "tst_gui_listview.moc"
