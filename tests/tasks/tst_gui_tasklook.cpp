/*
 * Checks how the task page looks and answers keys in a real TFormTasks window, and checks the
 * colour helpers it uses. Most tests call start, which writes task rows into a freshly reset data
 * folder and opens the window, and then drive keys, combo boxes and paint hooks before reading the
 * list, the stored rows or the drawn pixels. The test environment and fake clock are made once per
 * run. Each test gets a new ScriptedDialogs that answers the window's questions from a queue or a
 * default and records their texts. The palette, contrast and icon tests call the helpers directly,
 * with no window.
 */
#include "app/ui/appicon.h"
#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "common/contrast.h"
#include "controls/ui/linklabel.h"
#include "listview/ui/tdblistdelegate.h"
#include "listview/ui/tdblistview.h"
#include "support/fakeclock.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/colortable.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskoperations.h"
#include "tasks/ui/changecategorypanel.h"
#include "tasks/ui/duefieldseditor.h"
#include "tasks/ui/edittaskpanel.h"
#include "tasks/ui/tasklistlook.h"
#include "tasks/ui/taskspage.h"
#include "taskwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

// What a new user meets on the task page: keys, the look of finished tasks, column widths, empty
// states and a dark desktop. Driven through the real main window with scripted dialogs.
class TestGuiTaskLook : public QObject
{
    Q_OBJECT

private:
    // One task row in shorthand. An empty description makes start write "task <id>" instead.
    struct Task
    {
        // Also becomes the task's priority in start, so under the priority sort a higher id is
        // listed higher: tasks 1 and 2 show as {2, 1}.
        int id;
        QString category;
        // True gives the row a completion date, which hides it under the default "Open" status.
        bool completed = false;
        QString description = {};
    };

    // Supplies the data folder that start resets, so each test sees only its own tasks.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Owns the window. m_page and m_list point into it; OpenTaskWindow sets them, and they are
    // only valid while this window lives.
    std::unique_ptr<TFormTasks> m_window;
    TasksPage* m_page = nullptr;
    TDBListView* m_list = nullptr;

    // Replaces whatever start opened before, so a test may call it again to begin over with other
    // rows, as emptyStatesSayWhatToDo does.
    void start(const QList<Task>& tasks)
    {
        QList<TaskRecord> records;
        for (const Task& t : tasks) {
            TaskRecord record;
            record.id = t.id;
            record.category = t.category;
            record.description = t.description.isEmpty() ? QStringLiteral("task %1").arg(t.id) : t.description;
            // Every row gets the same entry date, so the date never decides the order; priority
            // does.
            record.inputDate = QDateTime(QDate(2024, 12, 28), QTime(23, 58, 58));
            // An invalid QDateTime is written for open tasks. Only completed ones get a date, the
            // morning after entry.
            record.completionDate = t.completed ? QDateTime(QDate(2024, 12, 29), QTime(9, 0)) : QDateTime();
            record.priority = t.id;
            records << record;
        }
        // The folder is reset before the rows are written, so rows left by an earlier test or
        // start never mix in.
        WriteTestTasks(m_env->resetDataFolder(), records);
        OpenTaskWindow(m_window, m_page, m_list);
    }

    QList<int> shownIds() const { return ShownIds(m_list); }

    // Maps a field caption such as "description" to its column number, for building model indexes
    // and visual rects.
    int column(const QString& caption) const { return m_list->GetColumnId(caption); }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_clock = std::make_unique<FakeClock>();
    }
    // Clears the exit flag an earlier test may have left set, and gives each test an empty dialog
    // script with no queued answers.
    void init()
    {
        SetExitRequested(false);
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanup()
    {
        // The window is destroyed first, while the ScriptedDialogs object it was opened with still
        // exists.
        m_window.reset();
        m_dialogs.reset();
    }

    // Delete in the list is Ctrl+D: the same question, and nothing deleted on "no".
    void deleteKeyDeletesAfterTheSameQuestion()
    {
        // Priorities equal the ids, so the list shows task 2 above task 1.
        start({{1, "work"}, {2, "work"}});
        m_list->setFocus();
        m_list->SetSelecterByPK("id", "2");

        // The queued "no" answers the next question only; the question text is still recorded.
        m_dialogs->queueAnswer(false);
        QTest::keyClick(m_list, Qt::Key_Delete);
        QCOMPARE(m_dialogs->lastText(), TaskMessages::ConfirmDelete);
        QCOMPARE(shownIds(), (QList<int>{2, 1}));

        m_dialogs->clear();
        m_dialogs->queueAnswer(true);
        QTest::keyClick(m_list, Qt::Key_Delete);
        // texts() holds exactly one entry, so the second Delete asked once and did not ask again
        // after the "yes".
        QCOMPARE(m_dialogs->texts(), QStringList{TaskMessages::ConfirmDelete});
        QCOMPARE(shownIds(), QList<int>{1});

        // Shift+Delete is not a delete.
        m_dialogs->clear();
        // No question is recorded, which shows that Shift+Delete never reached the delete command.
        QTest::keyClick(m_list, Qt::Key_Delete, Qt::ShiftModifier);
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    void enterInTheCategoryPanelPressesOk()
    {
        start({{1, "work"}});
        m_list->SetSelecterByPK("id", "1");
        m_page->openChangeCategory();
        auto* panel = m_page->cpanelChangeCategory;
        // QTRY_VERIFY keeps processing events until the panel shows, since opening it need not
        // take effect at once.
        QTRY_VERIFY(panel->isVisible());
        panel->cbNewCategoryChange->setFocus();
        panel->cbNewCategoryChange->setEditText("home");
        // Any confirmation the change asks for gets "yes", so Return alone completes the change.
        m_dialogs->defaultAnswer = true;
        QTest::keyClick(panel->cbNewCategoryChange, Qt::Key_Return);
        QVERIFY(!panel->isVisible());
        // Reads the stored row straight from the database, so the check does not depend on what
        // the list shows.
        QCOMPARE(m_window->database().db().scalar("select category from tasks where id = 1", {}).toString(),
                 QString("home"));

        // Enter on the Close button closes without a change.
        m_list->SetSelecterByPK("id", "1");
        m_page->openChangeCategory();
        QTRY_VERIFY(panel->isVisible());
        panel->cbNewCategoryChange->setEditText("garden");
        panel->bCloseChangeCategory->setFocus();
        // Keypad Enter differs from Return. On the focused Close button it closes the panel and
        // drops the "garden" typed into the box.
        QTest::keyClick(panel->bCloseChangeCategory, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!panel->isVisible());
        QCOMPARE(m_window->database().db().scalar("select category from tasks where id = 1", {}).toString(),
                 QString("home"));
    }

    // Under "Both" a finished task is struck through in the disabled text colour; the category cell
    // keeps its category's background. Under "Open" nothing is struck through.
    void completedTasksAreStruckThroughUnderBoth()
    {
        start({{1, "work"}, {2, "work", true}});
        // Gives the category a background, so the pixel check below can tell the category fill
        // from the plain list background.
        m_page->categories().findOrAdd("work").RowBackColor = FromQColor(QColor(0x20, 0x80, 0x20));
        // "Both" lists open and completed tasks, hence two rows.
        m_page->cbTaskStatus->setCurrentText("Both");
        QCOMPARE(shownIds().size(), 2);

        struct Seen
        {
            bool struck;
            QColor pen;
        };
        // Keyed by (row key, column caption). value() yields a default Seen with struck false for
        // a cell that was not painted.
        QHash<QPair<int, QString>, Seen> seen;
        // Keeps the page's own hook and calls it first, so the cell is drawn as usual and the pen
        // it leaves on the painter is what gets recorded.
        const auto pageHook = m_list->PaintCallback;
        m_list->PaintCallback = [&](const TDBListView::PaintCell& cell, QPainter& canvas) {
            pageHook(cell, canvas);
            seen[{cell.line->key(), cell.column}] = {cell.struckOut, canvas.pen().color()};
        };
        // With no selection every row uses its normal colours, not the highlight, so the recorded
        // pens are the plain ones.
        m_list->clearSelection();
        // Grabbing forces a full paint of the viewport, which runs the hook once for each visible
        // cell.
        m_list->viewport()->grab();

        const QColor subdued = CompletedTaskTextColor(m_list->palette());
        QVERIFY(seen.value({2, "description"}).struck);
        QCOMPARE(seen.value({2, "description"}).pen, subdued);
        // 4.5:1 is the WCAG AA minimum for normal text, computed here against the list's Base
        // colour.
        QVERIFY(ContrastRatio(subdued, m_list->palette().color(QPalette::Base)) >= 4.5);
        QVERIFY(seen.value({2, "category"}).struck);
        QVERIFY(!seen.value({1, "description"}).struck);
        QCOMPARE(seen.value({1, "description"}).pen, m_list->palette().color(QPalette::Active, QPalette::Text));
        const QImage image = m_list->viewport()->grab().toImage();
        const int row2 = m_list->listModel()->findRow("id", "2");
        const QRect categoryCell = m_list->visualRect(m_list->model()->index(row2, column("category")));
        // A point 4 pixels in from the right edge and 2 below the top stays clear of text drawn
        // from the left, so it shows the cell's fill: the category colour set above, even on a
        // completed row.
        QCOMPARE(image.pixelColor(categoryCell.right() - 4, categoryCell.top() + 2), QColor(0x20, 0x80, 0x20));

        // Under "Closed" the completed task is listed but is not struck through. The hook is still
        // installed, so the cleared map fills again on the next grab.
        m_page->cbTaskStatus->setCurrentText("Closed");
        seen.clear();
        m_list->viewport()->grab();
        QVERIFY(!seen.value({2, "description"}).struck);
    }

    // The description takes what the other columns leave; the saved layout keeps its own width; a
    // date, the highest id and its priority are never clipped at the default widths.
    void descriptionFillsTheWidth_data()
    {
        // Window widths for the test below. 800 is narrow enough that the 420 minimum can apply;
        // 1280 and 1920 must leave room to spare.
        QTest::addColumn<int>("width");
        QTest::newRow("800") << 800;
        QTest::newRow("1280") << 1280;
        QTest::newRow("1920") << 1920;
    }
    void descriptionFillsTheWidth()
    {
        QFETCH(int, width);
        // One task with a five-digit id, which start also makes its priority, so the id and
        // priority cells hold the widest numbers used here.
        start({{32767, "work"}});
        m_window->resize(width, 700);
        // The resize may be applied later, so the check waits until the width has taken effect.
        QTRY_COMPARE(m_window->width(), width);
        const QHeaderView* header = m_list->header();
        const int description = column("description");
        int others = 0;
        // Sums every section except the description, which is the width the description has to
        // share the viewport with.
        for (int i = 0; i < header->count(); ++i) {
            others += i == description ? 0 : header->sectionSize(i);
        }
        // The description gets the leftover width but never less than 420. For example, a
        // 1000-pixel viewport with 500 used elsewhere gives 500, and 700 with 400 used gives 420.
        QCOMPARE(header->sectionSize(description), std::max(420, m_list->viewport()->width() - others));
        if (width >= 1280) {
            QVERIFY(header->sectionSize(description) > 420);
        }
        // The saved column layout still records 420, so the stretch exists only on screen and is
        // not written back as the user's width.
        QCOMPARE(m_list->listModel()->columns().at(description).width, 420);

        // The new-entry row fits the window: its date boxes give up width, never so much that a date or
        // a short rule is cut.
        auto* fields = m_window->findChild<DueFieldsEditor*>("newDueFields");
        // NarrowText is the text each box must still show whole once it has given up width to the
        // other fields in the row.
        QVERIFY(ShowsWhole(fields->edDue, DueFieldsEditor::NarrowText(DueFieldsEditor::Field::Due)));
        QVERIFY(ShowsWhole(fields->edRemind, DueFieldsEditor::NarrowText(DueFieldsEditor::Field::Remind)));
        QVERIFY(ShowsWhole(fields->cbRepeat->lineEdit(), DueFieldsEditor::NarrowText(DueFieldsEditor::Field::Repeat)));

        auto* delegate = qobject_cast<TDBListDelegate*>(m_list->itemDelegate());
        QStyleOptionViewItem option;
        // initFrom copies the list's font and palette into the option, so the delegate measures
        // text as the list draws it.
        option.initFrom(m_list);
        for (const char* name : {"input_date", "id", "priority"}) {
            const QModelIndex cell = m_list->model()->index(0, column(name));
            option.rect = m_list->visualRect(cell);
            QVERIFY(!m_list->model()->data(cell).toString().isEmpty());
            // clippedText returns an empty string when the text fits the rect. QVERIFY2 names the
            // column that failed.
            QVERIFY2(delegate->clippedText(option, cell).isEmpty(), name);
        }
    }

    // A clipped cell shows its whole text as a tooltip.
    void clippedCellHasATooltip()
    {
        // Nineteen characters repeated 12 times gives 228; trimming the last space leaves 227, far
        // wider than the description column.
        const QString longText = QString("a long description ").repeated(12).trimmed();
        start({{1, "work", false, longText}, {2, "work"}});
        auto* delegate = qobject_cast<TDBListDelegate*>(m_list->itemDelegate());
        QStyleOptionViewItem option;
        option.initFrom(m_list);
        const int row1 = m_list->listModel()->findRow("id", "1");
        const int row2 = m_list->listModel()->findRow("id", "2");
        const QModelIndex clipped = m_list->model()->index(row1, column("description"));
        const QModelIndex fits = m_list->model()->index(row2, column("description"));
        option.rect = m_list->visualRect(clipped);
        // For a clipped cell clippedText returns the whole text, which is what the tooltip shows;
        // for a cell that fits it returns nothing.
        QCOMPARE(delegate->clippedText(option, clipped), longText);
        option.rect = m_list->visualRect(fits);
        QCOMPARE(delegate->clippedText(option, fits), QString());
    }

    void emptyStatesSayWhatToDo()
    {
        start({});
        // With no tasks at all, the list's empty text tells the user how to add one.
        QCOMPARE(m_list->emptyText(), QString("No tasks yet — type one above and press Ctrl+Enter"));

        // The only task is completed, so the default "Open" status hides it and the empty text
        // blames the filter instead.
        start({{1, "work", true}});
        QCOMPARE(shownIds(), QList<int>{});
        QVERIFY(m_list->emptyText().startsWith("No tasks match the filter"));
        m_page->cbTaskStatus->setCurrentText("Both");
        // Once a row shows, the list has no empty text.
        QCOMPARE(m_list->emptyText(), QString());

        m_page->setKeyword("zebra");
        // A keyword that matches nothing is named, in quotes, in the empty text.
        QVERIFY(m_list->emptyText().contains("\"zebra\""));

        // The notes page loads separately, so its labels are checked only after loading has
        // finished.
        QTRY_VERIFY(m_window->notesLoadDone());
        auto* notesEmpty = m_window->findChild<QLabel*>("lbPadsEmpty");
        QVERIFY(notesEmpty);
        QVERIFY(!notesEmpty->text().isEmpty());
        QVERIFY(!notesEmpty->isHidden());

        auto* box = m_window->findChild<QLineEdit*>("edSearchPads");
        box->setText("zebra");
        m_window->findChild<QPushButton*>("bSearchPads")->click();
        auto* hint = m_window->findChild<QLabel*>("labelResult_pad_nav");
        // The notes search shows its own hint in a label, not in the task list.
        QCOMPARE(hint->text(), QString("Nothing found — try fewer words"));
        QVERIFY(!hint->isHidden());
    }

    // The notes page's hint for no open note starts where a line of text starts in the window's direction.
    void notesHintStartsWhereTextStarts_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void notesHintStartsWhereTextStarts()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QApplication::setLayoutDirection(direction);
        // QCOMPARE returns from the test on failure, so the guard is what restores left-to-right
        // for the tests after this one.
        const auto back = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        start({});
        QTRY_VERIFY(m_window->notesLoadDone());
        m_window->showPage(TFormTasks::Page::Pads);
        auto* hint = m_window->findChild<QLabel*>("lbPadsEmpty");
        auto* area = m_window->findChild<QWidget*>("padsArea");
        // The notes area must be wider than the hint plus 24 pixels, room for a 12-pixel margin on
        // each side, or the start position would mean nothing.
        QVERIFY(hint && area && area->width() > hint->width() + 24);
        // Right-to-left measures from the area's right edge. QRect::right() is x + width - 1,
        // hence the extra 1: an area 400 wide with the hint ending at 387 gives 400 - 387 - 1 =
        // 12.
        const int start = direction == Qt::LeftToRight ? hint->x() : area->width() - hint->geometry().right() - 1;
        QCOMPARE(start, 12);
    }

    // Category colours on a dark desktop: readable, and unchanged wherever they already were.
    void categoryColoursKeepTheirContrast_data()
    {
        // dark picks the desktop palette, back and font are the category's colours, and asSet says
        // whether the text colour must come out exactly as set.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<TColor>("back");
        QTest::addColumn<TColor>("font");
        QTest::addColumn<bool>("asSet");

        const TColor black = FromQColor(Qt::black);
        const TColor yellow = FromQColor(QColor(0xFF, 0xFF, 0x60));
        const TColor navy = FromQColor(QColor(0x00, 0x00, 0x80));
        // clWindow and clWindowText follow the palette, so on a dark desktop they are already
        // light text on a dark list and stay as they are.
        QTest::newRow("default colours, dark") << true << TColor(clWindow) << TColor(clWindowText) << true;
        QTest::newRow("black text, dark list") << true << TColor(clWindow) << black << false;
        QTest::newRow("navy text, dark list") << true << TColor(clWindow) << navy << false;
        QTest::newRow("both set, dark") << true << yellow << black << true;
        // A set light background with the default text colour, which is light on a dark desktop,
        // must have its text replaced to stay readable.
        QTest::newRow("back set, default text, dark") << true << yellow << TColor(clWindowText) << false;
        QTest::newRow("black text, light list") << false << TColor(clWindow) << black << true;
        // Yellow on white was the user's choice: a light desktop leaves it alone.
        QTest::newRow("faint text, light list") << false << TColor(clWindow) << yellow << true;
    }
    void categoryColoursKeepTheirContrast()
    {
        QFETCH(bool, dark);
        QFETCH(TColor, back);
        QFETCH(TColor, font);
        QFETCH(bool, asSet);

        QPalette palette;
        palette.setColor(QPalette::Base, dark ? QColor(0x23, 0x26, 0x29) : QColor(Qt::white));
        palette.setColor(QPalette::Text, dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::black));
        // Returns the text colour to draw and, if fillBackground is set, a background to fill the
        // cell with.
        const CategoryCellColors colors = CategoryCellColorsFor(back, font, palette);
        // Without a fill the cell shows the list's Base colour, so contrast is measured against
        // that.
        const QColor shownOn = colors.fillBackground ? colors.background : palette.color(QPalette::Base);
        const QColor setText = ToQColor(font, palette);
        // asSet true means the text colour is left as the category set it; false means it was
        // replaced.
        QCOMPARE(colors.text == setText, asSet);
        // Contrast is only required on dark desktops; on a light one the rows check only that the
        // chosen colours are left alone.
        if (dark) {
            QVERIFY2(ContrastRatio(colors.text, shownOn) >= 4.5, qPrintable(colors.text.name()));
        }
    }

    // Every text the task list and its labels draw reads at 4.5:1 or better, computed from the
    // palette: the light one, the program's dark one, and a dark desktop palette that kept pure blue links.
    void everyTextIsReadable_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("state");
        for (const char* palette : {"light", "dark", "dark desktop"}) {
            for (const char* state : {"row", "selected", "selected without focus", "completed under Both", "overdue",
                                      "dark category colour", "light category colour", "link on the window",
                                      "link on a list", "link label", "link label hovered"}) {
                // Builds 33 rows, one per palette and state, named "palette: state" so a failure
                // names both.
                QTest::newRow(qPrintable(QString("%1: %2").arg(palette, state))) << palette << state;
            }
        }
    }
    void everyTextIsReadable()
    {
        QFETCH(QString, palette);
        QFETCH(QString, state);
        // QStyleFactory::create hands ownership to the caller, hence the unique_ptr. Fusion's
        // standard palette is the light case and the base of the dark desktop one.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        QPalette p = fusion->standardPalette();
        if (palette == "dark") {
            p = DarkPalette();
        } else if (palette == "dark desktop") {
            p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
            p.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
            p.setColor(QPalette::Text, Qt::white);
            p.setColor(QPalette::WindowText, Qt::white);
            p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
            p.setColor(QPalette::Link, Qt::blue);
            // The disabled text grey is set too, since the completed-task colour is derived from
            // this palette.
            p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7F, 0x7F, 0x7F));
        }
        QColor text;
        QColor ground;
        // Both lambdas write the pair of colours that the single check at the end compares.
        const auto row = [&](bool selected, bool focused) {
            const TDBListDelegate::CellColors colors = TDBListDelegate::RowColors(p, selected, focused);
            text = colors.text;
            ground = colors.background;
        };
        const auto category = [&](const QColor& back) {
            // A category with a set background and the default text colour, as a user would pick
            // only the fill.
            const CategoryCellColors colors = CategoryCellColorsFor(FromQColor(back), clWindowText, p);
            text = colors.text;
            // Without a fill the text sits on the list's Base.
            ground = colors.fillBackground ? colors.background : p.color(QPalette::Base);
        };
        if (state == "row") {
            row(false, false);
        } else if (state == "selected") {
            row(true, true);
        } else if (state == "selected without focus") {
            row(true, false);
        } else if (state == "completed under Both") {
            text = CompletedTaskTextColor(p);
            ground = p.color(QPalette::Base);
        } else if (state == "overdue") {
            text = OverdueTaskTextColor(p);
            ground = p.color(QPalette::Base);
        } else if (state == "dark category colour") {
            category(QColor(0x00, 0x00, 0x80));
        } else if (state == "light category colour") {
            category(QColor(0xFF, 0xFF, 0x60));
        } else if (state == "link on the window" || state == "link on a list") {
            text = WithReadableLinks(p).color(QPalette::Link);
            // A link on the window sits on the Window colour; a link inside a list sits on Base.
            ground = p.color(state == "link on a list" ? QPalette::Base : QPalette::Window);
        } else {
            // Every state not handled above is one of the two link-label states.
            TTovanaLinkLabel label("<a href=>Check for updates");
            label.setPalette(p);
            if (state == "link label hovered") {
                // A synthetic enter event puts the label into its hover state without moving a
                // real mouse.
                QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
                QApplication::sendEvent(&label, &enter);
            }
            text = label.currentTextColor();
            // The ground is whatever role the label paints its background with, read from the same
            // palette.
            ground = p.color(label.backgroundRole());
        }
        // On failure the message gives both colours and the ratio reached.
        QVERIFY2(ContrastRatio(text, ground) >= 4.5,
                 qPrintable(QString("%1 on %2: %3").arg(text.name(), ground.name()).arg(ContrastRatio(text, ground))));
    }

    // A dark desktop palette: the list's cells take its base and text colours, not white and black.
    void darkPaletteKeepsTheListReadable()
    {
        start({{1, "work"}});
        // Starts from the list's own palette so only Base, Text and Mid differ from the normal
        // run.
        QPalette dark = m_list->palette();
        dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
        dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        dark.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
        m_list->setPalette(dark);
        // With no selection the description cell shows the plain Base colour rather than the
        // highlight.
        m_list->clearSelection();
        const QImage image = m_list->viewport()->grab().toImage();
        const QRect cell = m_list->visualRect(m_list->model()->index(0, column("description")));
        // A point 3 pixels in from the right edge and 2 below the top is clear of the text, so it
        // shows the cell fill, which must be the dark Base and not white.
        QCOMPARE(image.pixelColor(cell.right() - 3, cell.top() + 2), QColor(0x23, 0x26, 0x29));
        // The cell's right edge is where the grid line is drawn; it must use Mid.
        QCOMPARE(image.pixelColor(cell.right(), cell.center().y()), QColor(0x50, 0x50, 0x50));
        bool lightInk = false;
        // Scans the first 60 pixels of the cell for any pixel brighter than grey 160, which can
        // only be the light text ink. A stray black text would leave none.
        for (int x = cell.left(); x < cell.left() + 60 && !lightInk; ++x) {
            for (int y = cell.top(); y < cell.bottom() && !lightInk; ++y) {
                lightInk = qGray(image.pixel(x, y)) > 160;
            }
        }
        QVERIFY(lightInk);
    }

    // The list's context menu offers the task commands with their keys, acting on the selected task;
    // without a selection they are unavailable.
    void contextMenuOffersTheTaskCommands()
    {
        start({{1, "work"}, {2, "work"}});
        m_list->SetSelecterByPK("id", "2");
        // The caller owns the menu that createListContextMenu returns; the unique_ptr deletes it,
        // and reset replaces it below.
        std::unique_ptr<QMenu> menu(m_page->createListContextMenu(m_list));
        QStringList entries;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                entries << action->text();
                // Commands are enabled for a selected task. Only actions named with "act", such as
                // the undo action, may be disabled, since at this point there may be nothing to
                // undo.
                QVERIFY2(action->isEnabled() || action->objectName().startsWith("act"), qPrintable(action->text()));
            }
        }
        // Each entry's text carries its shortcut after a tab, which is how the menu shows keys.
        QCOMPARE(entries, (QStringList{"Mark completed\tCtrl+P", "Edit description...\tF2", "Due date...\tF6",
                                       "Reminder...\tF7", "Repeat...\tF8", "Change category...", "Delete\tCtrl+D",
                                       "Move up\tCtrl+Up", "Move down\tCtrl+Down", "Undo", "Redo"}));

        m_dialogs->queueAnswer(true);
        // Triggering the menu action completes the selected task 2 after the confirmation. Task 2
        // then leaves the "Open" list, and undo becomes available.
        menu->findChild<QAction*>("piMarkCompleted")->trigger();
        QCOMPARE(m_dialogs->texts(), QStringList{TaskMessages::ConfirmComplete});
        QCOMPARE(shownIds(), QList<int>{1});
        QVERIFY(m_page->actUndoTask->isEnabled());

        m_list->SetSelecterByPK("id", "1");
        // A menu is built for the current selection, so a new one is made after the selection
        // changes.
        menu.reset(m_page->createListContextMenu(m_list));
        menu->findChild<QAction*>("piEditTask")->trigger();
        QTRY_VERIFY(m_page->panel_EditTask->isVisible());
        m_page->closeEditPanel();

        m_list->clearSelection();
        m_list->setCurrentIndex({});
        menu.reset(m_page->createListContextMenu(m_list));
        // With neither a selection nor a current index, delete has no task to act on and is
        // disabled.
        QVERIFY(!menu->findChild<QAction*>("piDeleteTask")->isEnabled());
    }

    // The icon is drawn for the scale asked, not blown up from a small bitmap.
    void iconIsSharpOnADenseScreen()
    {
        // Asks for 128 logical pixels at a device pixel ratio of 2.0, so the result must be 256
        // device pixels across and carry the ratio.
        const QPixmap pixmap = AppIcon().pixmap(QSize(128, 128), 2.0);
        QCOMPARE(pixmap.size(), QSize(256, 256));
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    }
};

QTEST_MAIN(TestGuiTaskLook)
#include "tst_gui_tasklook.moc"
