// The main window's part of the exception report: the offers made after a crash and the recovery
// buffers of the editors (Ctrl+B in the About box runs the whole report path on demand).
#include "common/paths.h"
#include "diagnostics/crashreport.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "formtasks.h"
#include "notes/padstore.h"
#include "notes/ui/codeeditor.h"
#include "notes/ui/draftpadpage.h"
#include "notes/ui/padspage.h"

#include <QTimer>

void TFormTasks::setUpDiagnostics()
{
    auto* tracker = new EditorRecoveryTracker(this);
    // Recovery files say whose text they hold, so it can be put back there.
    tracker->labelOf = [this](QPlainTextEdit* editor) -> QString {
        if (editor == m_draftPadPage->DraftPadEditor) {
            return RecoveryLabel(RecoveredText::Kind::DraftPad, QString());
        }
        for (const auto& pad : m_padsPage->store().entries()) {
            if (pad->editor && m_padsPage->editorOf(pad.get()) == editor) {
                return RecoveryLabel(RecoveredText::Kind::Note, pad->Name);
            }
        }
        return QString();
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
