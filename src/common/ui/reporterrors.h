#pragma once

#include <QString>

#include <functional>

// The one way a page shows a failed piece of work: runs work, and an AppError it raises ends it and is
// shown as an error message, under lead when one is given ("Cannot save to FILE"). False when it failed.
bool ReportErrors(const std::function<void()>& work, const QString& lead = QString());
