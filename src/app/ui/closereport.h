#pragma once

#include <QString>
#include <QStringList>

// The one message of a close that could not save everything: the failures, then where the unsaved text
// went. Empty when there is nothing to say.
QString CloseReport(const QStringList& problems, const QStringList& kept);

// Rejects every dialog still showing: a message box left open from before the exit (the start-up error,
// when SIGTERM or the session's end comes) would keep its own event loop, and so the process, alive.
void CloseLeftoverDialogs();
