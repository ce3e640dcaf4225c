#pragma once

#include "app/ui/formtasks.h"
#include "search/ui/searchpanel.h"

class DraftPadPage;
class PadsPage;
class TasksPage;

// The search panel in its place at the right of the window's top row, searching the task list (through
// its keyword filter, on until the search is cleared), the notes and the draft pad. The host's page and
// go-to functions are the window's; the rest is filled here.
void HookUpSearchPanel(SearchPanel& panel, QWidget* holder, TasksPage& tasks, PadsPage& pads, DraftPadPage& draftPad);

// The window's page as the search panel knows it (which box Esc and the go-to keys act on).
SearchPage SearchPageOf(TFormTasks::Page page);
