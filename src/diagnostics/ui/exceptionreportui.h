#pragma once

#include <QObject>
#include <QString>

// The user-interface side of the exception report: the report window, the facts only widgets know
// (focused control, display), the offers made at start after a crash, and the recovery buffers of
// editors with unsaved text.

// Sets the report's window and facts hooks. Call once the application object exists.
void InstallExceptionReportUi();

// Shows each crash report left by an earlier run in a report window; a report's file is removed
// once its window has been closed. Returns how many were shown.
int OfferCrashReports(const QString& dataFolder);

// Text kept from editors by a crash: asks whether to open the folder that holds it. The files stay
// where they are; each crash's files are offered once. Returns how many were offered.
int OfferRecoveredText(const QString& dataFolder);

// Watches the text editors of the application: an editable QPlainTextEdit that has the focus once
// gets a recovery slot that follows its unsaved text (cleared when it is saved).
class EditorRecoveryTracker : public QObject
{
public:
    explicit EditorRecoveryTracker(QObject* parent = nullptr);
    // Starts following this editor now (normally done when it first takes the focus).
    void track(class QPlainTextEdit* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_counter = 0;
};

// Ctrl+B in the given window (the About box) raises AppError "bug report test", which runs the whole
// report path: window, recent messages and upload.
void InstallBugReportShortcut(class QWidget* window);
