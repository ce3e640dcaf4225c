#include "searchhookup.h"

#include "listview/ui/tdblistdelegate.h"
#include "listview/ui/tdblistview.h"
#include "notes/ui/draftpadpage.h"
#include "notes/ui/padspage.h"
#include "search/taskquerywords.h"
#include "tasks/tasklist.h"
#include "tasks/ui/taskspage.h"

#include <QLayout>

namespace {
// The window's page as the search panel knows it.
SearchPage SearchPageOf(WindowPage page)
{
    switch (page) {
    case WindowPage::Tasks:
        return SearchPage::Tasks;
    case WindowPage::DraftPad:
        return SearchPage::DraftPad;
    case WindowPage::Pads:
        return SearchPage::Notes;
    default:
        return SearchPage::Other;
    }
}
} // namespace

void HookUpSearchPanel(SearchPanel& panel, QWidget* holder, TasksPage& tasks, PadsPage& pads, DraftPadPage& draftPad,
                       const WindowPageSwitch& pages, const std::function<void()>& prepareNotes)
{
    holder->layout()->addWidget(&panel);

    SearchPanel::Host& host = panel.host;
    host.pads = &pads;
    host.draftPadEditor = draftPad.searchEditor();
    host.applyTaskKeyword = [&tasks](const QString& keyword) {
        tasks.setKeyword(keyword);
        return int(tasks.filteredIds().size());
    };
    host.clearTaskKeyword = [&tasks] { tasks.clearKeyword(); };
    host.taskKeywordOn = [&tasks] { return !tasks.keyword().isEmpty(); };
    // The search text's query words (cat:Work due:week ...) narrow the task list.
    tasks.taskList().setQueryReader(ReadTaskQueryWords);
    host.categoryNames = [&tasks] { return tasks.newEntryCategories(); };
    // The words found are marked in the task descriptions.
    if (auto* delegate = qobject_cast<TDBListDelegate*>(tasks.TasksDbListView1->itemDelegate())) {
        delegate->markTexts(QStringLiteral("description"), [&tasks] { return MarkedTaskTexts(tasks.keyword()); });
    }
    QObject::connect(&pads, &PadsPage::noteRenamed, &panel, &SearchPanel::padRenamed);

    // A task was added: the search box empties.
    QObject::connect(&tasks, &TasksPage::searchBoxCleared, &panel, &SearchPanel::clearSearchBox);

    // Results make the panel (and the row) taller.
    QObject::connect(&panel, &SearchPanel::heightChanged, holder,
                     [holder](int height) { holder->setFixedHeight(height); });

    host.prepareNotes = prepareNotes;
    host.currentPage = [current = pages.current] { return SearchPageOf(current()); };
    // The go-to commands as their keys run them (the notes command focuses the tree on its own page).
    host.goToNotes = pages.goToNotes;
    host.goToDraftPad = [show = pages.show] { show(WindowPage::DraftPad); };
    host.goToTasks = [show = pages.show] { show(WindowPage::Tasks); };
}
