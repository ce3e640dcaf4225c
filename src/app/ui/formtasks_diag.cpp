// The main window's part of the exception report: the Help menu's test entry, the offers made
// after a crash, and the recovery buffers of the editors.
#include "common/apperror.h"
#include "common/paths.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "formtasks.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

void TFormTasks::setUpDiagnostics()
{
    new EditorRecoveryTracker(this);

    QMenu* help = menuBar()->findChild<QMenu*>(QStringLiteral("miHelp"));
    if (help == nullptr) {
        help = menuBar()->addMenu(QStringLiteral("&Help"));
        help->setObjectName(QStringLiteral("miHelp"));
    }
    // What Ctrl+B in the About box does: runs the whole report path on demand.
    QAction* test = help->addAction(QStringLiteral("Bug report test"));
    test->setObjectName(QStringLiteral("miBugReportTest"));
    connect(test, &QAction::triggered, this, [] { throw AppError(QStringLiteral("bug report test")); });

    // Once the event loop runs: what an earlier crash left behind.
    QTimer::singleShot(0, this, [] {
        const QString folder = AppSettingsFolder();
        OfferCrashReports(folder);
        OfferRecoveredText(folder);
    });
}
