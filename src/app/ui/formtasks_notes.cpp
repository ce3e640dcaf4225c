// The notes and draft pad pages' part of the main window.
#include "formtasks.h"

void TFormTasks::setUpNotesPages()
{}

void TFormTasks::notesFirstShowBeforeLoad()
{}

void TFormTasks::notesFirstShowLoadDraftPad()
{}

void TFormTasks::notesFirstShowLoadPads()
{}

void TFormTasks::notesFirstShowAfterLoad()
{}

void TFormTasks::notesCloseWork()
{}
