// The notes and draft pad pages' part of the main window.
#include "common/alerts.h"
#include "common/apperror.h"
#include "common/dialogservice.h"
#include "formtasks.h"
#include "maintenancepage.h"
#include "notes/ui/codeeditor.h"
#include "notes/ui/draftpadpage.h"
#include "notes/ui/padspage.h"
#include "settings/ui/ttovanaproject.h"

#include <QCheckBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>

void TFormTasks::setUpNotesPages()
{
    m_padsPage = new PadsPage(m_tsPads);
    m_tsPads->layout()->addWidget(m_padsPage);
    m_draftPadPage = new DraftPadPage(m_padsPage, m_tsDraftPad);
    m_tsDraftPad->layout()->addWidget(m_draftPadPage);
    m_draftPadPage->showAlert = [](const QString& text) { ShowAlert(text); };
    // Until their files are loaded, the editors take no text: what they would save would replace
    // the user's files.
    m_draftPadPage->DraftPadEditor->setReadOnly(true);
    m_padsPage->setEnabled(false);

    QCheckBox* draftBackup = m_maintenance->cb_InsaneBackup_Draftpad;
    m_padsPage->setInsaneBackup(draftBackup->isChecked());
    connect(draftBackup, &QCheckBox::toggled, m_padsPage, &PadsPage::setInsaneBackup);
    connect(m_maintenance->bGetDeletedPads, &QPushButton::clicked, this,
            [this] { m_padsPage->bGetDeletedPadsClick(m_maintenance->edDeletedPads); });
    connect(m_maintenance->bRecoverDeletedPads, &QPushButton::clicked, this,
            [this] { m_padsPage->bRecoverDeletedPadsClick(m_maintenance->edDeletedPads); });

    addCommand(QStringLiteral("ActionGoToDraftPad"), {QKeySequence(Qt::CTRL | Qt::Key_W)},
               [this] { showPage(Page::DraftPad); });
    addCommand(QStringLiteral("Action_GoToPads"), {QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] {
        if (currentPage() == Page::Pads) {
            m_padsPage->focusTree();
        } else {
            showPage(Page::Pads);
        }
    });
    addCommand(QStringLiteral("Action_ClosePad"), {QKeySequence(Qt::CTRL | Qt::Key_F4)}, [this] {
        if (currentPage() == Page::Pads) {
            m_padsPage->Action_ClosePadExecute();
        }
    });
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

void TFormTasks::notesFirstShowLoadDraftPad()
{
    try {
        m_draftPadPage->LoadDraftPad();
        m_draftPadLoaded = true;
        m_draftPadPage->DraftPadEditor->setReadOnly(false);
    } catch (const AppError& error) {
        ShowError(error.message());
    }
}

void TFormTasks::notesFirstShowLoadPads()
{
    try {
        m_padsPage->LoadPads();
        m_padsLoaded = true;
        m_padsPage->setEnabled(true);
    } catch (const AppError& error) {
        ShowError(error.message());
    }
}

void TFormTasks::notesFirstShowAfterLoad()
{
    m_draftPadPage->ArchiveBackupFolder();
}

void TFormTasks::notesCloseWork()
{
    if (m_draftPadLoaded) {
        m_draftPadPage->BackupDraftPadOnClose(m_maintenance->cb_InsaneBackup_Draftpad->isChecked());
    }
    notesSaveModifiedEditors();
    // The look of the notes and the tree order are kept even when no note was added, deleted or renamed.
    if (m_padsLoaded) {
        m_padsPage->SavePadsIfChanged();
    }
}

void TFormTasks::notesSaveModifiedEditors()
{
    if (m_padsLoaded) {
        m_padsPage->SaveModifiedEditors();
    }
    if (m_draftPadLoaded && m_draftPadPage->DraftPadEditor->document()->isModified()) {
        m_draftPadPage->timerKickSaveDraftPadTimer();
    }
}
