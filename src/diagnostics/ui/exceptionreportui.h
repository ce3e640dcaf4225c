#pragma once

#include "diagnostics/crashreport.h"

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The user-interface side of the exception report: the report window, the facts only widgets know
// (focused control, display), the offers made at start after a crash, and the recovery buffers of
// editors with unsaved text.

// Sets the report's window and facts hooks. Call once the application object exists.
void InstallExceptionReportUi();

// Shows each crash report left by an earlier run in a report window; a report's file is removed
// once its window has been closed. Returns how many were shown.
int OfferCrashReports(const QString& dataFolder);

// Puts a recovered text back where it belongs (its note, the draft pad) as unsaved text; false (with
// the reason shown) when it could not.
using RestoreRecoveredText = std::function<bool(const RecoveredText& item, const QString& text)>;

// Text kept in the recovery folder (by a crash, or by a close that could not save it): a window lists
// whose text it is, when it was kept and its first line, and puts the chosen ones back with one click.
// A file is marked answered only once it was put back or the user chose "Keep in folder only"; texts
// left unanswered are offered again at the next start. Returns the window (not modal, deleted when
// closed), or nullptr when there is nothing to offer.
class RecoveredTextDialog;
RecoveredTextDialog* OfferRecoveredText(const QString& dataFolder, RestoreRecoveredText restore);

class RecoveredTextDialog : public QDialog
{
public:
    RecoveredTextDialog(const QString& dataFolder, const QList<RecoveredText>& items, RestoreRecoveredText restore,
                        QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    // Restores the selected texts (all of them when none is selected).
    void restoreSelected();
    // Marks the selected (or all) texts answered: they stay in the folder and are not offered again.
    void keepSelected();

private:
    QList<int> chosenRows() const;
    void removeRows(const QList<int>& rows);

    QString m_dataFolder;
    QList<RecoveredText> m_items;
    RestoreRecoveredText m_restore;
    QTreeWidget* m_list = nullptr;
};

// Watches the text editors of the application: an editable QPlainTextEdit that has the focus once
// gets a recovery slot that follows its unsaved text (cleared when it is saved).
class EditorRecoveryTracker : public QObject
{
public:
    explicit EditorRecoveryTracker(QObject* parent = nullptr);
    // Whose text an editor holds, as a recovery file label (RecoveryLabel); without it, or when it
    // answers empty, the label is made from the editor's object name.
    std::function<QString(QPlainTextEdit*)> labelOf;
    // Starts following this editor now (normally done when it first takes the focus).
    void track(QPlainTextEdit* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_counter = 0;
};

// Ctrl+B in the given window (the About box) raises AppError "bug report test", which runs the whole
// report path: window, recent messages and upload.
void InstallBugReportShortcut(class QWidget* window);
