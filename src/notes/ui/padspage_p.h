#pragma once

// What the notes page's files share: padspage.cpp (the page, its tree and its panels) and
// padspagecommands.cpp (the commands on the notes). Not for use outside them.

#include "common/apperror.h"
#include "common/dialogservice.h"

#include <Qt>

// Where a node of the notes tree keeps its image (0 closed, 1 open).
constexpr int kImageRole = Qt::UserRole + 1;

// A write of the pads list that failed is reported at once, naming the file and the reason; the notes
// stay as they are in memory, and the next save (at the latest the close) writes the list again.
template <class F> void reportingWriteErrors(F&& work)
{
    try {
        work();
    } catch (const AppError& e) {
        ShowError(e.message());
    }
}

struct FlagGuard
{
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;
    bool& m_flag;
};
