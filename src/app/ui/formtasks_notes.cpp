// The notes and draft pad pages' part of the main window.
#include "common/alerts.h"
#include "common/apperror.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "diagnostics/crashreport.h"
#include "formtasks.h"
#include "maintenancepage.h"
#include "notes/notefilewatch.h"
#include "notes/ui/draftpadpage.h"
#include "notes/ui/notespages.h"
#include "notes/ui/padspage.h"
#include "settings/ui/ttovanaproject.h"

#include <QCheckBox>
#include <QDir>
#include <QLayout>
#include <QLoggingCategory>
#include <QPushButton>

namespace {
Q_LOGGING_CATEGORY(lcNotes, "rizoz.app")
}

void TFormTasks::setUpNotesPages()
{
    m_padsPage = new PadsPage(m_tsPads);
    m_tsPads->layout()->addWidget(m_padsPage);
    m_draftPadPage = new DraftPadPage(m_padsPage, m_tsDraftPad);
    m_tsDraftPad->layout()->addWidget(m_draftPadPage);
    m_draftPadPage->showAlert = [](const QString& text) { ShowAlert(text); };
    connect(&m_padsPage->fileWatcher(), &NoteFileWatcher::notice, this, [](const QString& text) {
        qCInfo(lcNotes).noquote() << text;
        ShowAlert(text);
    });
    m_notes = new NotesPages(*m_padsPage, *m_draftPadPage, this);
    m_notes->showPads = [this] { showPage(Page::Pads); };
    m_notes->showDraftPad = [this] { showPage(Page::DraftPad); };
    m_notes->padsShowing = [this] { return currentPage() == Page::Pads; };

    QCheckBox* draftBackup = m_maintenance->cb_InsaneBackup_Draftpad;
    m_padsPage->setInsaneBackup(draftBackup->isChecked());
    connect(draftBackup, &QCheckBox::toggled, m_padsPage, &PadsPage::setInsaneBackup);
    connect(m_maintenance->bGetDeletedPads, &QPushButton::clicked, this,
            [this] { m_padsPage->bGetDeletedPadsClick(m_maintenance->edDeletedPads); });
    connect(m_maintenance->bRecoverDeletedPads, &QPushButton::clicked, this,
            [this] { m_padsPage->bRecoverDeletedPadsClick(m_maintenance->edDeletedPads); });
}

void TFormTasks::goToNotes()
{
    if (currentPage() == Page::Pads) {
        m_padsPage->focusTree();
    } else {
        showPage(Page::Pads);
    }
}

void TFormTasks::notesFirstShowBeforeLoad()
{
    // The option settings were applied before the first show: follow the stored value.
    m_padsPage->setInsaneBackup(m_maintenance->cb_InsaneBackup_Draftpad->isChecked());
    // The backup folder is cleared only when the settings file really said both backups are off: a
    // settings file that is missing, empty (a full disk) or unreadable says nothing, and the folder
    // may hold the only copies of the user's work.
    const bool backupsOffByChoice =
        ApplicationSettings->valueWasStored(QStringLiteral("cb_InsaneBackup_Tasks.Checked")) &&
        ApplicationSettings->valueWasStored(QStringLiteral("cb_InsaneBackup_Draftpad.Checked"));
    if (backupsOffByChoice) {
        m_draftPadPage->ClearBackupFolder(m_maintenance->cb_InsaneBackup_Tasks->isChecked(),
                                          m_maintenance->cb_InsaneBackup_Draftpad->isChecked());
    }
}

void TFormTasks::ensureNotesLoaded()
{
    if (m_notesLoadDone || !m_notesLoadStarted || m_closed) {
        return;
    }
    m_notesLoadDone = true;
    m_notesLoadWaiting = false;
    m_notes->loadPads();
}

QStringList TFormTasks::notesKeepUnsavedText()
{
    // Text still unsaved after the close work goes to the recovery folder, to be offered at the next start.
    QStringList lines;
    const QString folder = AppSettingsFolder();
    for (const NotesPages::UnsavedText& unsaved : m_notes->unsavedTexts()) {
        try {
            const QString path =
                WriteRecoveryFile(folder, unsaved.draftPad ? RecoveredText::Kind::DraftPad : RecoveredText::Kind::Note,
                                  unsaved.noteName, unsaved.text);
            lines.append(unsaved.whose + QStringLiteral(": kept in ") + QDir::toNativeSeparators(path) +
                         QStringLiteral(", offered to put back at the next start."));
        } catch (const AppError& error) {
            lines.append(unsaved.whose +
                         QStringLiteral(": could not be kept either, and is lost when the program ends.\n") +
                         error.message());
        }
    }
    return lines;
}

bool TFormTasks::restoreRecoveredText(const RecoveredText& item, const QString& text)
{
    if (item.kind == RecoveredText::Kind::Note) {
        ensureNotesLoaded();
        if (!item.nameCut) {
            switch (m_notes->putBackNote(item.name, text)) {
            case NotesPages::PutBack::Done:
                return true;
            case NotesPages::PutBack::Failed:
                return false;
            case NotesPages::PutBack::NoSuchNote:
                break;
            }
        }
    }
    if (!m_notes->draftPadLoaded()) {
        ShowError(QStringLiteral("The recovered text of ") + item.whose() +
                  QStringLiteral(" cannot be put back: the draft pad could not be loaded. It stays in ") +
                  QDir::toNativeSeparators(item.path));
        return false;
    }
    if (item.kind == RecoveredText::Kind::DraftPad) {
        return m_notes->putBackDraftPad(text);
    }
    // A note that no longer exists (or another editor's text): added at the end of the draft pad under a
    // line saying whose it was.
    return m_notes->appendToDraftPad(QStringLiteral("Recovered text of ") + item.whose() + u':', text);
}
