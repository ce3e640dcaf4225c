#pragma once

// What the folder import (notesfolder.cpp) and export (notesfolderexport.cpp) share. Not for use
// outside them.

#include "notesfolder.h"

// Tells the progress how far the work is; false when it asks to stop.
bool keepGoing(const FolderProgress& progress, qsizetype done, qsizetype total);
