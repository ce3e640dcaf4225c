// The task page's part of the main window.
#include "formtasks.h"

void TFormTasks::setUpTasksPage()
{}

void TFormTasks::tasksFirstShowBeforeLoad()
{}

void TFormTasks::tasksFirstShowLoad()
{}

void TFormTasks::tasksFirstShowAfterLoad()
{}

bool TFormTasks::escapeTasksPanels()
{
    return false;
}

void TFormTasks::tasksSettingsPanelOpening()
{}
