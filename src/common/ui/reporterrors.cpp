/*
 * Runs work and turns only an AppError into a shown error message; any other exception passes on
 * to the caller.
 */
#include "reporterrors.h"

#include "common/apperror.h"
#include "common/dialogservice.h"

bool ReportErrors(const std::function<void()>& work, const QString& lead)
{
    try {
        work();
        return true;
    } catch (const AppError& error) {
        ShowError(lead.isEmpty() ? error.message() : lead + u'\n' + error.message());
        return false;
    }
}
