// The main window's part of the exception report: the offers made after a crash and the recovery
// buffers of the editors (Ctrl+B in the About box runs the whole report path on demand).
#include "common/paths.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "formtasks.h"

#include <QTimer>

void TFormTasks::setUpDiagnostics()
{
    new EditorRecoveryTracker(this);

    // Once the event loop runs: what an earlier crash left behind.
    QTimer::singleShot(0, this, [] {
        const QString folder = AppSettingsFolder();
        OfferCrashReports(folder);
        OfferRecoveredText(folder);
    });
}
