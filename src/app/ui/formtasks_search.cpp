// The search panel's part of the main window.
#include "formtasks.h"

void TFormTasks::setUpSearchPanel()
{}
