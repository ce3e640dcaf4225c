#pragma once

// What the CalDAV client's files share: caldavclient.cpp (the requests: limits, redirects, the rules
// for addresses), caldavxml.cpp (the WebDAV XML read and written) and caldavtasklist.cpp (the steps on
// the task list: finding it, listing, fetching, writing and deleting its tasks). Not for use outside them.

#include "caldavclient.h"

#include <QByteArray>
#include <QString>

// A text of ours as XML character data.
QByteArray xmlEscape(const QString& s);

// Ends the sync with this failure.
[[noreturn]] void fail(SyncFailure::Kind kind, const QString& message);
