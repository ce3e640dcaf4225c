// The notes and draft pad pages' part of the main window.
#include "common/alerts.h"
#include "formtasks.h"
#include "maintenancepage.h"
#include "notes/ui/draftpadpage.h"
#include "notes/ui/padspage.h"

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
    m_draftPadPage->ClearBackupFolder(m_maintenance->cb_InsaneBackup_Tasks->isChecked(),
                                      m_maintenance->cb_InsaneBackup_Draftpad->isChecked());
}

void TFormTasks::notesFirstShowLoadDraftPad()
{
    m_draftPadPage->LoadDraftPad();
}

void TFormTasks::notesFirstShowLoadPads()
{
    m_padsPage->LoadPads();
}

void TFormTasks::notesFirstShowAfterLoad()
{
    m_draftPadPage->ArchiveBackupFolder();
}

void TFormTasks::notesCloseWork()
{
    m_draftPadPage->BackupDraftPadOnClose(m_maintenance->cb_InsaneBackup_Draftpad->isChecked());
    m_draftPadPage->SaveModifiedEditors();
    // The look of the notes and the tree order are kept even when no note was added, deleted or renamed.
    m_padsPage->SavePadsIfChanged();
}
