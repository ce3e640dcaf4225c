/*
 * Places the pads page and the draft pad page in the given holders and wraps both in a NotesPages
 * object, through which the other methods act. The maintenance page's draft-pad backup option and
 * its deleted-notes buttons are wired to the pads page; the option is read again at the first
 * show. The methods follow the window's life: firstShowBeforeLoad, then firstShowDone, and at
 * close closeWork, then keepUnsavedText. setUpRecovery labels each editor for recovery and, once
 * the event loop runs, offers crash reports and recovered text; the recovered text is put back
 * through restoreRecoveredText. followPages gives NotesPages the window's page switching.
 */
#include "windownotes.h"

#include "common/alerts.h"
#include "common/apperror.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "diagnostics/crashreport.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "maintenancepage.h"
#include "notes/notefilewatch.h"
#include "notes/ui/draftpadpage.h"
#include "notes/ui/notespages.h"
#include "notes/ui/padspage.h"
#include "settings/ui/ttovanaproject.h"
#include "windowframe.h"

#include <QCheckBox>
#include <QDir>
#include <QLayout>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>

namespace {
Q_LOGGING_CATEGORY(lcNotes, "rizoz.app")
}

WindowNotes::WindowNotes(QWidget* padsHolder, QWidget* draftPadHolder, MaintenancePage& maintenance,
                         TTovanaProject& settings, QObject* parent)
    : QObject(parent), m_maintenance(maintenance), m_settings(settings)
{
    m_padsPage = new PadsPage(padsHolder);
    padsHolder->layout()->addWidget(m_padsPage);
    // The draft pad page takes the pads page, so it has to be made after it.
    m_draftPadPage = new DraftPadPage(m_padsPage, draftPadHolder);
    draftPadHolder->layout()->addWidget(m_draftPadPage);
    m_draftPadPage->showAlert = [](const QString& text) { ShowAlert(text); };
    // Each notice from the file watcher is both logged and shown to the user.
    connect(&m_padsPage->fileWatcher(), &NoteFileWatcher::notice, this, [](const QString& text) {
        qCInfo(lcNotes).noquote() << text;
        ShowAlert(text);
    });
    // NotesPages takes both pages by reference, so it is made only once they exist.
    m_notes = new NotesPages(*m_padsPage, *m_draftPadPage, this);

    // This sets the starting value. The connection below keeps the page following later changes to
    // the option.
    m_padsPage->setInsaneBackup(m_maintenance.draftPadBackupsWanted());
    connect(&m_maintenance, &MaintenancePage::draftPadBackupsChanged, m_padsPage, &PadsPage::setInsaneBackup);
    // Both buttons work through the maintenance page's single edDeletedPads box.
    connect(m_maintenance.bGetDeletedPads, &QPushButton::clicked, this,
            [this] { m_padsPage->bGetDeletedPadsClick(m_maintenance.edDeletedPads); });
    connect(m_maintenance.bRecoverDeletedPads, &QPushButton::clicked, this,
            [this] { m_padsPage->bRecoverDeletedPadsClick(m_maintenance.edDeletedPads); });
}

void WindowNotes::followPages(const WindowPageSwitch& pages)
{
    // The functions are copied into the lambdas, so the WindowPageSwitch passed in may be a
    // temporary.
    m_notes->showPads = [show = pages.show] { show(WindowPage::Pads); };
    m_notes->showDraftPad = [show = pages.show] { show(WindowPage::DraftPad); };
    m_notes->padsShowing = [current = pages.current] { return current() == WindowPage::Pads; };
}

void WindowNotes::firstShowBeforeLoad()
{
    // The option settings were applied before the first show: follow the stored value.
    m_padsPage->setInsaneBackup(m_maintenance.draftPadBackupsWanted());
    // The backup folder is cleared only when the settings file really said both backups are off: a
    // settings file that is missing, empty (a full disk) or unreadable says nothing, and the folder
    // may hold the only copies of the user's work.
    const bool backupsOffByChoice = m_settings.valueWasStored(QStringLiteral("cb_InsaneBackup_Tasks.Checked")) &&
                                    m_settings.valueWasStored(QStringLiteral("cb_InsaneBackup_Draftpad.Checked"));
    if (backupsOffByChoice) {
        m_draftPadPage->ClearBackupFolder(m_maintenance.taskBackupsWanted(), m_maintenance.draftPadBackupsWanted());
    }
}

void WindowNotes::firstShowDone()
{
    m_draftPadPage->ArchiveBackupFolder();
}

void WindowNotes::closeWork()
{
    m_notes->closeWork(m_maintenance.draftPadBackupsWanted());
}

QStringList WindowNotes::keepUnsavedText()
{
    QStringList lines;
    // The folder is looked up once and used for every editor.
    const QString folder = AppSettingsFolder();
    for (const NotesPages::UnsavedText& unsaved : m_notes->unsavedTexts()) {
        // Each editor has its own try, so a failed write does not stop the others from being kept.
        // Every editor yields exactly one line, kept or lost.
        try {
            const QString path =
                WriteRecoveryFile(folder, unsaved.draftPad ? RecoveredText::Kind::DraftPad : RecoveredText::Kind::Note,
                                  unsaved.noteName, unsaved.text);
            lines.append(tr("%1: kept in %2, offered to put back at the next start.")
                             .arg(unsaved.whose, QDir::toNativeSeparators(path)));
        } catch (const AppError& error) {
            lines.append(tr("%1: could not be kept either, and is lost when the program ends.\n%2")
                             .arg(unsaved.whose, error.message()));
        }
    }
    return lines;
}

bool WindowNotes::restoreRecoveredText(const RecoveredText& item, const QString& text)
{
    if (item.kind == RecoveredText::Kind::Note) {
        // A note can only be found once the notes are loaded. Without a loader set, the lookup
        // runs on whatever is already loaded.
        if (ensureNotesLoaded) {
            ensureNotesLoaded();
        }
        // With nameCut set, the note lookup is skipped and the text goes to the draft pad, as it
        // does for a missing note.
        if (!item.nameCut) {
            switch (m_notes->putBackNote(item.name, text)) {
            case NotesPages::PutBack::Done:
                return true;
            case NotesPages::PutBack::Failed:
                return false;
            // The note is gone, so control falls out of the switch to the draft pad path below.
            case NotesPages::PutBack::NoSuchNote:
                break;
            }
        }
    }
    // Both the draft pad's own text and every fallback need a loaded draft pad. Without one, false
    // is returned and the recovery file stays where it is.
    if (!m_notes->draftPadLoaded()) {
        ShowError(tr("The recovered text of %1 cannot be put back: the draft pad could not be loaded. It stays in %2")
                      .arg(item.whose(), QDir::toNativeSeparators(item.path)));
        return false;
    }
    if (item.kind == RecoveredText::Kind::DraftPad) {
        return m_notes->putBackDraftPad(text);
    }
    // A note that no longer exists (or another editor's text): added at the end of the draft pad under a
    // line saying whose it was.
    return m_notes->appendToDraftPad(tr("Recovered text of %1:").arg(item.whose()), text);
}

void WindowNotes::setUpRecovery()
{
    trackEditorRecovery();
    // A zero-delay timer holds the offers until the event loop runs, after the window's setup has
    // finished.
    QTimer::singleShot(0, this, [this] {
        const QString folder = AppSettingsFolder();
        // Crash reports are offered first, then the recovered text.
        OfferCrashReports(folder);
        OfferRecoveredText(folder, [this](const RecoveredText& item, const QString& text) {
            return restoreRecoveredText(item, text);
        });
    });
}

void WindowNotes::trackEditorRecovery()
{
    auto* tracker = new EditorRecoveryTracker(this);
    // A draft pad editor gets the draft pad label and a note's editor gets its note's label. An
    // editor that belongs to neither gets an empty string.
    tracker->labelOf = [this](QPlainTextEdit* editor) -> QString {
        if (m_notes->isDraftPadEditor(editor)) {
            return RecoveryLabel(RecoveredText::Kind::DraftPad, QString());
        }
        const QString note = m_notes->noteNameOf(editor);
        return note.isEmpty() ? QString() : RecoveryLabel(RecoveredText::Kind::Note, note);
    };
}
