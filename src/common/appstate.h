#pragma once

// Process-wide state of the program's lifecycle.

// Set only by the paths that really end the program (Exit, session end, SIGTERM). Read by the
// close query, the idle status timer and deferred status updates.
bool ExitRequested();
void SetExitRequested(bool requested = true);
