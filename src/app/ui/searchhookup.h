#pragma once

#include "search/ui/searchpanel.h"
#include "windowframe.h"

class DraftPadPage;
class PadsPage;
class TasksPage;

// The search panel in its place at the right of the window's top row, searching the task list (through
// its keyword filter, on until the search is cleared), the notes and the draft pad, and following the
// window's pages (which box Esc and the go-to keys act on). prepareNotes loads the notes before a search
// reads them.
void HookUpSearchPanel(SearchPanel& panel, QWidget* holder, TasksPage& tasks, PadsPage& pads, DraftPadPage& draftPad,
                       const WindowPageSwitch& pages, const std::function<void()>& prepareNotes);
