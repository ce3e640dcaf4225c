// The notes and draft pad pages' part of the main window.
#include "common/alerts.h"
#include "common/apperror.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "diagnostics/crashreport.h"
#include "formtasks.h"
#include "maintenancepage.h"
#include "notes/notefilewatch.h"
#include "notes/padeditorport.h"
#include "notes/padstore.h"
#include "notes/ui/codeeditor.h"
#include "notes/ui/draftpadpage.h"
#include "notes/ui/padspage.h"
#include "settings/ui/ttovanaproject.h"

#include <QCheckBox>
#include <QDir>
#include <QLayout>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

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
}

void TFormTasks::goToNotes()
{
    if (currentPage() == Page::Pads) {
        m_padsPage->focusTree();
    } else {
        showPage(Page::Pads);
    }
}

QList<PageCommand> TFormTasks::notesCommands()
{
    const QString notes = QStringLiteral("miNotes");
    return {
        {QStringLiteral("ActionAddNote"),
         QStringLiteral("Add note"),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
         [this] {
             // Until the notes are loaded there is no list to add to.
             if (m_padsPage->isEnabled()) {
                 showPage(Page::Pads);
                 m_padsPage->bAddPadClick();
             }
         },
         notes},
        {QStringLiteral("Action_ClosePad"),
         QStringLiteral("Close note"),
         {QKeySequence(Qt::CTRL | Qt::Key_F4)},
         [this] {
             if (currentPage() == Page::Pads) {
                 m_padsPage->Action_ClosePadExecute();
             }
         },
         notes},
    };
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
    qCInfo(lcNotes) << "notes loaded";
}

void TFormTasks::ensureNotesLoaded()
{
    if (m_notesLoadDone || !m_notesLoadStarted || m_closed) {
        return;
    }
    m_notesLoadDone = true;
    m_notesLoadWaiting = false;
    notesFirstShowLoadPads();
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

QStringList TFormTasks::notesKeepUnsavedText()
{
    QStringList lines;
    const QString folder = AppSettingsFolder();
    const auto keep = [&](RecoveredText::Kind kind, const QString& name, const QString& text, const QString& whose) {
        try {
            const QString path = WriteRecoveryFile(folder, kind, name, text);
            lines.append(whose + QStringLiteral(": kept in ") + QDir::toNativeSeparators(path) +
                         QStringLiteral(", offered to put back at the next start."));
        } catch (const AppError& error) {
            lines.append(whose + QStringLiteral(": could not be kept either, and is lost when the program ends.\n") +
                         error.message());
        }
    };
    if (m_draftPadLoaded && m_draftPadPage->DraftPadEditor->document()->isModified()) {
        keep(RecoveredText::Kind::DraftPad, QString(), m_draftPadPage->DraftPadEditor->toPlainText(),
             QStringLiteral("The draft pad"));
    }
    if (m_padsLoaded) {
        for (const auto& pad : m_padsPage->store().entries()) {
            if (pad->editor && pad->loaded && pad->isModified()) {
                keep(RecoveredText::Kind::Note, pad->Name, pad->editor->text(),
                     QStringLiteral("The note \"") + pad->Name + u'"');
            }
        }
    }
    return lines;
}

bool TFormTasks::restoreRecoveredText(const RecoveredText& item, const QString& text)
{
    // Put in as one edit (Ctrl+Z takes it back) and left unsaved: the user sees it before it is kept.
    const auto replaceText = [&text](QPlainTextEdit* editor) {
        QTextCursor cursor(editor->document());
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        cursor.endEditBlock();
        editor->document()->setModified(true);
    };
    if (item.kind == RecoveredText::Kind::Note) {
        ensureNotesLoaded();
    }
    TPadEntry* pad = item.kind == RecoveredText::Kind::Note && m_padsLoaded && !item.nameCut
                         ? m_padsPage->store().FindPadByName(item.name)
                         : nullptr;
    if (pad) {
        showPage(Page::Pads);
        m_padsPage->ActivatePad(pad, true);
        QPlainTextEdit* editor = m_padsPage->editorOf(pad);
        if (!pad->loaded || editor == nullptr) {
            // The note's file could not be read (already reported).
            return false;
        }
        replaceText(editor);
        return true;
    }
    if (!m_draftPadLoaded) {
        ShowError(QStringLiteral("The recovered text of ") + item.whose() +
                  QStringLiteral(" cannot be put back: the draft pad could not be loaded. It stays in ") +
                  QDir::toNativeSeparators(item.path));
        return false;
    }
    showPage(Page::DraftPad);
    QPlainTextEdit* draft = m_draftPadPage->DraftPadEditor;
    if (item.kind == RecoveredText::Kind::DraftPad) {
        replaceText(draft);
        return true;
    }
    // A note that no longer exists (or another editor's text): added at the end of the draft pad under a
    // line saying whose it was.
    QTextCursor end(draft->document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    const QString heading = QStringLiteral("Recovered text of ") + item.whose() + u':';
    end.insertText((draft->document()->isEmpty() ? QString() : QStringLiteral("\n\n")) + heading + u'\n' + text);
    end.endEditBlock();
    return true;
}
