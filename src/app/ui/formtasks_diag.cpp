// The main window's part of the exception report: the offers made after a crash and the recovery
// buffers of the editors (Ctrl+B in the About box runs the whole report path on demand).
#include "common/paths.h"
#include "diagnostics/crashreport.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "formtasks.h"
#include "notes/ui/notespages.h"

#include <QTimer>

void TFormTasks::setUpDiagnostics()
{
    auto* tracker = new EditorRecoveryTracker(this);
    // Recovery files say whose text they hold, so it can be put back there.
    tracker->labelOf = [this](QPlainTextEdit* editor) -> QString {
        if (m_notes->isDraftPadEditor(editor)) {
            return RecoveryLabel(RecoveredText::Kind::DraftPad, QString());
        }
        const QString note = m_notes->noteNameOf(editor);
        return note.isEmpty() ? QString() : RecoveryLabel(RecoveredText::Kind::Note, note);
    };

    // Once the event loop runs: what an earlier run left behind.
    QTimer::singleShot(0, this, [this] {
        const QString folder = AppSettingsFolder();
        OfferCrashReports(folder);
        OfferRecoveredText(folder, [this](const RecoveredText& item, const QString& text) {
            return restoreRecoveredText(item, text);
        });
    });
}
