#include "common/textfiles.h"
#include "controls/ui/linklabel.h"
#include "notes/padstore.h"
#include "notes/ui/padspage.h"
#include "search/editorsearchsettings.h"
#include "search/ui/editorsearch.h"
#include "search/ui/searchpanel.h"
#include "search/ui/searchtextdialog.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// The search panel in a window with a notes page and a draft pad editor; the page switching and the
// task list are stand-ins that record what the panel asks of them.
class TestGuiSearchPanel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<QWidget> m_window;
    PadsPage* m_pads = nullptr;
    QPlainTextEdit* m_draft = nullptr;
    SearchPanel* m_panel = nullptr;
    SearchPage m_page = SearchPage::Tasks;
    QStringList m_calls;
    int m_taskHits = 0;
    QString m_status;

    // Notes from a pads list file, all closed (searched in their files).
    void build(const QList<QPair<QString, QString>>& notes, const QString& draftText)
    {
        m_window.reset();
        m_env->resetDataFolder();
        const QString folder = m_env->dataFolder() + QStringLiteral("ReradAzev/");
        QStringList list{"[pads Count]", QString::number(notes.size()), "[pads list]"};
        QStringList blocks;
        for (const auto& [name, text] : notes) {
            list << name;
            blocks << "[" + name + "]"
                   << "name=" + name << "filename=notepad_" + name + ".txt"
                   << "visible=0";
            SaveLines(SplitTextLines(text), folder + "notepad_" + name + ".txt");
        }
        SaveLines(list + blocks, m_env->dataFolder() + QStringLiteral("ReradAzev.ini"));

        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_panel = new SearchPanel(m_window.get(), m_window.get());
        m_pads = new PadsPage(m_window.get());
        m_draft = new QPlainTextEdit(m_window.get());
        m_draft->setObjectName(QStringLiteral("DraftPadEditor"));
        m_draft->setPlainText(draftText);
        layout->addWidget(m_panel);
        layout->addWidget(m_pads);
        layout->addWidget(m_draft);
        m_window->resize(1000, 800);
        m_window->show();
        m_pads->LoadPads();

        m_page = SearchPage::Tasks;
        m_calls.clear();
        m_status = QStringLiteral("unchanged");
        SearchPanel::Host& host = m_panel->host;
        host.pads = m_pads;
        host.draftPadEditor = m_draft;
        host.applyTaskKeyword = [this](const QString& keyword) {
            m_calls << "keyword:" + keyword;
            return m_taskHits;
        };
        host.clearTaskKeyword = [this] { m_calls << "clear keyword"; };
        host.currentPage = [this] { return m_page; };
        host.goToNotes = [this] { goTo(SearchPage::Notes, "notes"); };
        host.goToDraftPad = [this] { goTo(SearchPage::DraftPad, "draft"); };
        host.goToTasks = [this] { goTo(SearchPage::Tasks, "tasks"); };
        m_panel->editorSearch().setStatusText = [this](const QString& text) { m_status = text; };
        m_panel->editorSearch().fSearchFromCaret = true;
        editorSearchSettings() = EditorSearchSettings();
    }
    void goTo(SearchPage page, const char* name)
    {
        m_page = page;
        m_calls << QLatin1String(name);
    }
    void search(const QString& text)
    {
        m_panel->edSearchPads->setText(text);
        m_panel->edSearchPads->setFocus();
        QTest::keyClick(m_panel->edSearchPads, Qt::Key_Return);
    }
    QPlainTextEdit* noteEditor(const QString& name) { return m_pads->editorOf(m_pads->store().FindPadByName(name)); }
    static QString selected(const QPlainTextEdit* editor) { return editor->textCursor().selectedText(); }
    TSearchTextDialog* dialog() const { return m_panel->editorSearch().dialog(); }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }
    void cleanupTestCase() { m_window.reset(); }

    // The box searches plain text: the find dialog's regular-expression switch does not turn "c++" into
    // an invalid expression, in the draft pad or in a note.
    void boxSearchesPlainText()
    {
        build({{"code", "notes on c++ templates"}}, "learn c++ today, then f(x");
        editorSearchSettings().regularExpression = true;
        m_dialogs->clear();
        search(QStringLiteral("c++"));
        QCOMPARE(m_dialogs->texts(), QStringList());
        QCOMPARE(selected(m_draft), QStringLiteral("c++"));
        QCOMPARE(m_panel->results().searchResultsPadsSl, QStringList({"code"}));
        emit m_panel->label_result_pads->clicked();
        QCOMPARE(selected(noteEditor(QStringLiteral("code"))), QStringLiteral("c++"));
        search(QStringLiteral("f(x"));
        QCOMPARE(selected(m_draft), QStringLiteral("f(x"));
        QCOMPARE(m_dialogs->texts(), QStringList());
    }

    // A plain needle finds accented text in the notes and the draft pad and selects it there; a new
    // search leaves no selection of the last one behind, even where it finds nothing.
    void accentsIgnoredAndOldHitsCleared()
    {
        build({{"menu", "Caf\u00e9 au lait"}}, "the caf\u00e9 opens at 9");
        search(QStringLiteral("cafe"));
        QCOMPARE(m_panel->results().searchResultsPadsSl, QStringList({"menu"}));
        QCOMPARE(selected(m_draft), QString("caf\u00e9"));
        emit m_panel->label_result_pads->clicked();
        QPlainTextEdit* note = noteEditor(QStringLiteral("menu"));
        QCOMPARE(selected(note), QString("Caf\u00e9"));

        search(QStringLiteral("tea"));
        QCOMPARE(selected(m_draft), QString());
        QCOMPARE(selected(note), QString());

        editorSearchSettings().ignoreAccents = false;
        search(QStringLiteral("cafe"));
        QVERIFY(m_panel->results().searchResultsPadsSl.isEmpty());
        QVERIFY(!m_panel->results().results2Found);
    }

    // From the task page with task hits: the page stays; the result lines count, the arrows step
    // through the notes (wrapping forwards only) and open each on the notes page with its hit selected.
    void searchFromTasksPageAndStep()
    {
        build({{"a", "Milk"}, {"b", "bread"}, {"c", "two\nmore MILK"}, {"d", "milk again"}}, "no match here");
        m_taskHits = 2;
        QSignalSpy heights(m_panel, &SearchPanel::heightChanged);
        search(QStringLiteral("mIlk"));

        QCOMPARE(m_calls, QStringList{"keyword:mIlk"});
        QCOMPARE(m_page, SearchPage::Tasks);
        QCOMPARE(m_panel->label_result_pads->text(), QStringLiteral("<a href=>results in 3 pads"));
        QCOMPARE(m_panel->labelResult_taskstable->text(), QStringLiteral("<a href=>results in 2 tasks"));
        QVERIFY(m_panel->label_result_pads->isVisible() && m_panel->labelResults3->isVisible());
        QVERIFY(m_panel->labelResult_taskstable->isVisible() && m_panel->labelResults1->isVisible());
        QVERIFY(!m_panel->labelResult_draftpad->isVisible() && !m_panel->labelResults2->isVisible());
        QVERIFY(m_panel->bSearchPad_Next->isVisible() && m_panel->bSearchPad_Prev->isVisible());
        QVERIFY(m_panel->bClearFilter->isVisible());
        QCOMPARE(m_panel->labelResult_pad_nav->text(), QStringLiteral("pad 1 of 3"));
        QCOMPARE(heights.last().at(0).toInt(), 93);
        QCOMPARE(m_pads->selectedPad, nullptr); // the notes page was not showing: no note opened

        QTest::mouseClick(m_panel->bSearchPad_Next, Qt::LeftButton);
        QCOMPARE(m_page, SearchPage::Notes);
        QCOMPARE(m_panel->labelResult_pad_nav->text(), QStringLiteral("pad 2 of 3"));
        QCOMPARE(m_pads->selectedPad, m_pads->store().FindPadByName("c"));
        QCOMPARE(selected(noteEditor("c")), QStringLiteral("MILK"));

        QTest::mouseClick(m_panel->bSearchPad_Next, Qt::LeftButton);
        QTest::mouseClick(m_panel->bSearchPad_Next, Qt::LeftButton);
        QCOMPARE(m_panel->labelResult_pad_nav->text(), QStringLiteral("pad 1 of 3"));
        QCOMPARE(m_pads->selectedPad, m_pads->store().FindPadByName("a"));
        QTest::mouseClick(m_panel->bSearchPad_Prev, Qt::LeftButton);
        QCOMPARE(m_panel->labelResult_pad_nav->text(), QStringLiteral("pad 1 of 3"));
        QCOMPARE(m_panel->results().searchResultsIdx, 0);

        // A renamed note keeps its place in the results.
        m_pads->store().onRenamed = [this](const QString& o, const QString& n) { m_panel->padRenamed(o, n); };
        m_pads->RenamePad(m_pads->store().FindPadByName("d"), QStringLiteral("dairy"));
        QCOMPARE(m_panel->results().searchResultsPadsSl, QStringList({"a", "c", "dairy"}));

        m_calls.clear();
        QTest::mouseClick(m_panel->bClearFilter, Qt::LeftButton);
        QCOMPARE(m_calls, QStringList{"clear keyword"});
        for (QWidget* w :
             {static_cast<QWidget*>(m_panel->label_result_pads), static_cast<QWidget*>(m_panel->bClearFilter),
              static_cast<QWidget*>(m_panel->labelResult_pad_nav), static_cast<QWidget*>(m_panel->bSearchPad_Next),
              static_cast<QWidget*>(m_panel->labelResults1)}) {
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        }
        QCOMPARE(heights.last().at(0).toInt(), 31);
        QCOMPARE(m_panel->edSearchPads->text(), QStringLiteral("mIlk"));
    }

    // From another page with hits in notes and tasks the notes page opens on the first note; the
    // draft pad selects its first hit; find next there goes on from it and wraps to the top once.
    void searchFromOtherPageOpensFirstNote()
    {
        build({{"a", "bread"}, {"b", "x milk"}}, "milk one\nmilk two");
        m_taskHits = 1;
        m_page = SearchPage::Other;
        search(QStringLiteral("milk"));
        QCOMPARE(m_page, SearchPage::Notes);
        QCOMPARE(m_pads->selectedPad, m_pads->store().FindPadByName("b"));
        QCOMPARE(noteEditor("b")->textCursor().selectionStart(), 2);
        QCOMPARE(selected(noteEditor("b")), QStringLiteral("milk"));
        QVERIFY(!m_panel->bSearchPad_Next->isVisible());
        QVERIFY(!m_panel->labelResult_pad_nav->isVisible());
        QVERIFY(m_panel->labelResult_draftpad->isVisible());
        QCOMPARE(m_draft->textCursor().selectionStart(), 0);

        m_draft->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_draft);
        m_panel->editorSearch().ActionFindNextExecute();
        QCOMPARE(m_draft->textCursor().selectionStart(), 9);
        m_panel->editorSearch().ActionFindNextExecute();
        QCOMPARE(m_draft->textCursor().selectionStart(), 0);
        QCOMPARE(m_status, QString());
        QCOMPARE(m_panel->editorSearch().activeSynEdit.data(), m_draft);
    }

    // Over many notes the click shows the panel saying it searches and filters nothing yet; the task
    // list's and the draft pad's results follow, then the notes' in pad list order. A search started or
    // cleared meanwhile drops the older one's later steps (neither its keyword nor its notes arrive); a
    // note renamed meanwhile (its file moves) is still found, under its new name.
    void manyNotesFollowTheFrame()
    {
        QList<QPair<QString, QString>> notes;
        QStringList withMilk;
        for (int i = 0; i < SearchPanel::kNotesSearchedInBackground + 44; ++i) {
            const QString name = QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0'));
            const bool hit = i % 9 == 4;
            notes.append({name, hit ? QStringLiteral("buy milk ") + name : QStringLiteral("bread ") + name});
            if (hit) {
                withMilk << name;
            }
        }
        build(notes, "milk in the draft");
        m_taskHits = 0;
        m_page = SearchPage::Other;
        QSignalSpy finished(m_panel, &SearchPanel::searchFinished);
        QSignalSpy tasksShown(m_panel, &SearchPanel::tasksAndDraftPadShown);
        QSignalSpy heights(m_panel, &SearchPanel::heightChanged);

        search(QStringLiteral("milk"));
        QVERIFY(m_panel->searchingNotes());
        QCOMPARE(heights.last().at(0).toInt(), 93);
        QCOMPARE(m_panel->labelResult_taskstable->text(), QStringLiteral("searching"));
        QCOMPARE(m_panel->label_result_pads->text(), QStringLiteral("searching"));
        QVERIFY(m_panel->bClearFilter->isVisible());
        QVERIFY(m_calls.isEmpty());
        QVERIFY(!m_panel->labelResult_draftpad->isVisible());
        QVERIFY(!m_draft->textCursor().hasSelection());

        QVERIFY(tasksShown.wait(10000));
        QCOMPARE(m_calls, QStringList{"keyword:milk"});
        QCOMPARE(m_panel->labelResult_taskstable->text(), QStringLiteral("results in 0 tasks"));
        QVERIFY(m_panel->labelResult_draftpad->isVisible());
        QCOMPARE(selected(m_draft), QStringLiteral("milk"));
        QVERIFY(m_panel->searchingNotes());
        QCOMPARE(m_panel->label_result_pads->text(), QStringLiteral("searching"));
        QCOMPARE(m_page, SearchPage::Other); // the notes may still decide the page
        QCOMPARE(finished.size(), 0);
        m_pads->store().onRenamed = [this](const QString& o, const QString& n) { m_panel->padRenamed(o, n); };
        m_pads->RenamePad(m_pads->store().FindPadByName(withMilk.at(1)), QStringLiteral("dairy"));
        withMilk[1] = QStringLiteral("dairy");

        QVERIFY(finished.wait(10000));
        QVERIFY(!m_panel->searchingNotes());
        QCOMPARE(m_panel->results().searchResultsPadsSl, withMilk);
        QCOMPARE(m_panel->label_result_pads->text(),
                 QStringLiteral("<a href=>results in %1 pads").arg(withMilk.size()));
        QCOMPARE(m_panel->labelResult_pad_nav->text(), QStringLiteral("pad 1 of %1").arg(withMilk.size()));
        QCOMPARE(m_page, SearchPage::Notes);
        QCOMPARE(m_pads->selectedPad, m_pads->store().FindPadByName(withMilk.first()));
        QCOMPARE(selected(noteEditor(withMilk.first())), QStringLiteral("milk"));

        // A second search before the first is done shows only its own notes; clearing before the
        // notes are read leaves the panel idle for good.
        m_page = SearchPage::Tasks;
        m_taskHits = 3;
        m_calls.clear();
        search(QStringLiteral("milk"));
        search(QStringLiteral("bread"));
        QCOMPARE(m_page, SearchPage::Tasks);
        QVERIFY(finished.wait(10000));
        QCOMPARE(m_calls, QStringList{"keyword:bread"});
        QCOMPARE(m_panel->results().searchResultsPadsSl.size(), notes.size() - withMilk.size());
        QCOMPARE(m_page, SearchPage::Tasks); // the task page had results: it stays
        QCoreApplication::processEvents();   // a dropped search's report is already posted by then
        QCOMPARE(finished.size(), 2);

        m_calls.clear();
        search(QStringLiteral("milk"));
        QTest::mouseClick(m_panel->bClearFilter, Qt::LeftButton);
        QVERIFY(!m_panel->searchingNotes());
        QCoreApplication::processEvents();
        QCOMPARE(m_calls, QStringList{"clear keyword"});
        QCOMPARE(finished.size(), 2);
        QVERIFY(m_panel->results().searchResultsPadsSl.isEmpty());
        QVERIFY(!m_panel->label_result_pads->isVisible());
    }

    // Query words over many notes: the notes read in the background for the first text word keep only
    // those that hold the others and none of the negated ones, and the note that opens shows the word
    // found selected; a query of task words alone reads no note at all.
    void manyNotesWithQueryWords()
    {
        QList<QPair<QString, QString>> notes;
        QStringList kept;
        for (int i = 0; i < SearchPanel::kNotesSearchedInBackground + 44; ++i) {
            const QString name = QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0'));
            const bool milk = i % 9 == 4;
            const bool goat = i % 2 == 0;
            notes.append({name, (milk ? QStringLiteral("buy MILK ") : QStringLiteral("bread ")) +
                                    (goat ? QStringLiteral("for the goat") : QStringLiteral("today"))});
            if (milk && !goat) {
                kept << name;
            }
        }
        build(notes, "milk for the goat");
        m_taskHits = 0;
        m_page = SearchPage::Other;
        QSignalSpy finished(m_panel, &SearchPanel::searchFinished);

        search(QStringLiteral("cat:Home milk -goat"));
        QVERIFY(m_panel->searchingNotes());
        QVERIFY(!m_panel->labelResult_draftpad->isVisible());
        QVERIFY(finished.wait(10000));
        QCOMPARE(m_panel->results().searchResultsPadsSl, kept);
        QCOMPARE(m_calls.first(), QStringLiteral("keyword:cat:Home milk -goat"));
        QCOMPARE(m_page, SearchPage::Notes);
        QCOMPARE(selected(noteEditor(kept.first())), QStringLiteral("MILK"));

        search(QStringLiteral("cat:Home due:week"));
        QVERIFY(!m_panel->searchingNotes());
        QCOMPARE(m_panel->label_result_pads->text(), QStringLiteral("results in 0 pads"));
        QVERIFY(m_panel->results().searchResultsPadsSl.isEmpty());
    }

    // Nothing but the draft pad matches: the draft pad page is shown. A blank search clears.
    void draftPadOnlyAndBlankSearch()
    {
        build({{"a", "bread"}}, "Some MILK");
        m_taskHits = 0;
        search(QStringLiteral(" milk"));
        QCOMPARE(m_calls, (QStringList{"keyword: milk", "draft"}));
        QCOMPARE(m_panel->label_result_pads->text(), QStringLiteral("results in 0 pads"));
        QCOMPARE(m_panel->labelResult_taskstable->text(), QStringLiteral("results in 0 tasks"));
        QCOMPARE(selected(m_draft), QStringLiteral(" MILK")); // the draft pad gets the text as typed

        m_calls.clear();
        search(QStringLiteral("   "));
        QCOMPARE(m_calls, QStringList{"clear keyword"});
        QVERIFY(!m_panel->labelResult_draftpad->isVisible());
        QCOMPARE(m_panel->results().panelHeight(), 31);
    }

    // The find dialog fills from the settings (never with the regular-expression box ticked), OK
    // searches and stores what was chosen; find previous, then a miss reported in the status bar.
    void findDialogAndCommands()
    {
        build({}, "one two\nTwo three two");
        EditorSearch& search = m_panel->editorSearch();
        editorSearchSettings().regularExpression = true;
        editorSearchSettings().searchTextHistory = QStringList{"older"};

        m_panel->edSearchPads->setFocus();
        search.ActionSearchExecute(); // not in an editor: nothing
        QVERIFY(!dialog());

        m_draft->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_draft);
        search.ActionSearchExecute();
        QVERIFY(dialog());
        QCOMPARE(dialog()->windowTitle(), QStringLiteral("Search Text"));
        QVERIFY(!dialog()->cbRegularExpression->isChecked());
        QCOMPARE(dialog()->cbSearchText->itemText(0), QStringLiteral("older"));
        dialog()->cbSearchText->setEditText(QStringLiteral("two"));
        dialog()->cbSearchCaseSensitive->setChecked(true);
        QTest::mouseClick(dialog()->buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!dialog());
        QTRY_COMPARE(QApplication::focusWidget(), m_draft);
        QCOMPARE(m_draft->textCursor().selectionStart(), 4);
        QVERIFY(editorSearchSettings().caseSensitive);
        QVERIFY(!editorSearchSettings().regularExpression);
        QCOMPARE(editorSearchSettings().searchTextHistory, QStringList({"two", "older"}));

        search.ActionFindNextExecute();
        QCOMPARE(m_draft->textCursor().selectionStart(), 18); // "Two" differs in case
        search.ActionFindPrevExecute();
        QCOMPARE(m_draft->textCursor().selectionStart(), 4);

        editorSearchSettings().searchText = QStringLiteral("four");
        search.ActionFindNextExecute();
        QCOMPARE(m_status, EditorSearch::textNotFound());
        QVERIFY(!m_draft->textCursor().hasSelection());

        // Cancel changes nothing.
        search.ActionSearchExecute();
        QVERIFY(dialog());
        dialog()->cbSearchText->setEditText(QStringLiteral("one"));
        QTest::mouseClick(dialog()->buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QTRY_VERIFY(!dialog());
        QCOMPARE(editorSearchSettings().searchText, QStringLiteral("four"));
    }

    // The replace dialog replaces every occurrence in the whole text when "from caret" is off, as one
    // undo step; an invalid regular expression is reported and changes nothing.
    void replaceDialog()
    {
        build({}, "cat dog cat\ncat");
        EditorSearch& search = m_panel->editorSearch();
        m_draft->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_draft);
        m_draft->moveCursor(QTextCursor::End);

        search.ActionReplaceExecute();
        QVERIFY(dialog());
        QCOMPARE(dialog()->windowTitle(), QStringLiteral("Replace text"));
        dialog()->cbSearchText->setEditText(QStringLiteral("cat"));
        dialog()->cbReplaceText->setEditText(QStringLiteral("cow"));
        QTest::mouseClick(dialog()->buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!dialog());
        QCOMPARE(m_draft->toPlainText(), QStringLiteral("cow dog cow\ncow"));
        QCOMPARE(editorSearchSettings().replaceTextHistory, QStringList{"cow"});
        QVERIFY(search.fSearchFromCaret);
        m_draft->undo();
        QCOMPARE(m_draft->toPlainText(), QStringLiteral("cat dog cat\ncat"));

        m_dialogs->clear();
        QTRY_COMPARE(QApplication::focusWidget(), m_draft);
        search.ActionReplaceExecute();
        QVERIFY(dialog());
        dialog()->cbSearchText->setEditText(QStringLiteral("(cat"));
        dialog()->cbRegularExpression->setChecked(true);
        QTest::mouseClick(dialog()->buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!dialog());
        QCOMPARE(m_dialogs->shown().size(), 1);
        QVERIFY(m_dialogs->lastText().startsWith(QStringLiteral("Invalid regular expression: ")));
        QCOMPARE(m_draft->toPlainText(), QStringLiteral("cat dog cat\ncat"));
    }
};

QTEST_MAIN(TestGuiSearchPanel)
#include "tst_gui_searchpanel.moc"
