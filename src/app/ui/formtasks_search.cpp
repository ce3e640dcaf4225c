// The search panel's part of the main window.
#include "formtasks.h"
#include "notes/padstore.h"
#include "notes/ui/codeeditor.h"
#include "notes/ui/draftpadpage.h"
#include "notes/ui/padspage.h"
#include "search/ui/editorsearch.h"
#include "search/ui/searchpanel.h"
#include "tasks/ui/taskspage.h"

#include <QAction>
#include <QLayout>
#include <QPlainTextEdit>

namespace {
SearchPage searchPageOf(TFormTasks::Page page)
{
    switch (page) {
    case TFormTasks::Page::Tasks:
        return SearchPage::Tasks;
    case TFormTasks::Page::DraftPad:
        return SearchPage::DraftPad;
    case TFormTasks::Page::Pads:
        return SearchPage::Notes;
    default:
        return SearchPage::Other;
    }
}
} // namespace

void TFormTasks::setUpSearchPanel()
{
    m_searchPanel = new SearchPanel(this, m_panelSearch);
    m_panelSearch->layout()->addWidget(m_searchPanel);

    SearchPanel::Host& host = m_searchPanel->host;
    host.pads = m_padsPage;
    host.prepareNotes = [this] { ensureNotesLoaded(); };
    host.draftPadEditor = m_draftPadPage ? m_draftPadPage->DraftPadEditor : nullptr;
    // The task list's part of the search is its keyword filter, on until the search is cleared.
    host.applyTaskKeyword = [this](const QString& keyword) {
        if (!m_tasksPage) {
            return 0;
        }
        m_tasksPage->setKeyword(keyword);
        return int(m_tasksPage->filteredIds().size());
    };
    host.clearTaskKeyword = [this] {
        if (m_tasksPage) {
            m_tasksPage->clearKeyword();
        }
    };
    host.taskKeywordOn = [this] { return m_tasksPage && !m_tasksPage->keyword().isEmpty(); };
    host.currentPage = [this] { return searchPageOf(currentPage()); };
    // The go-to commands as their keys run them (the notes command focuses the tree on its own page).
    host.goToNotes = [this] { goToNotes(); };
    host.goToDraftPad = [this] { showPage(Page::DraftPad); };
    host.goToTasks = [this] { showPage(Page::Tasks); };
    if (m_padsPage) {
        m_padsPage->store().onRenamed = [this](const QString& oldName, const QString& newName) {
            m_searchPanel->padRenamed(oldName, newName);
        };
    }

    // A task was added: the search box empties.
    connect(m_tasksPage, &TasksPage::searchBoxCleared, m_searchPanel, &SearchPanel::clearSearchBox);

    // The panel has its place at the right of the top row; results make it (and the row) taller.
    connect(m_searchPanel, &SearchPanel::heightChanged, this,
            [this](int height) { m_panelSearch->setFixedHeight(height); });

    m_searchPanel->editorSearch().setStatusText = [this](const QString& text) { setStatusText(StatusState, text); };
}
