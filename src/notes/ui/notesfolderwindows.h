#pragma once

#include "notes/notesfolder.h"

#include <QDialog>

class PadsPage;
class QLabel;
class QPushButton;
class QTableWidget;

// Notes → "Import folder…": the preview of a folder's import, a table of its files with the note each
// becomes (a renamed clash and a skipped file say why), then Import or Cancel. Import adds the notes to
// the page with a progress window while it works.
class ImportNotesFolderDialog : public QDialog
{
    Q_OBJECT

public:
    ImportNotesFolderDialog(PadsPage& page, FolderImportPlan plan, QWidget* parent = nullptr);

    const FolderImportPlan& plan() const { return m_plan; }

    QLabel* lbNotesFolderSummary = nullptr;
    QTableWidget* tvNotesFolderFiles = nullptr;
    QPushButton* bImportNotesFolder = nullptr;
    QPushButton* bCancelNotesFolder = nullptr;

signals:
    void imported(const FolderImportResult& result);

private:
    void import();

    PadsPage& m_page;
    FolderImportPlan m_plan;
};

// The folder chooser, then the preview (not waited for).
void ChooseNotesFolderToImport(PadsPage& page);
// The preview of importing dir into the page's notes, shown and not waited for; null when the folder
// cannot be read or the plan was canceled (the first said in a message).
ImportNotesFolderDialog* ShowImportNotesFolder(PadsPage& page, const QString& dir);
// The folder chooser, then ExportNotesToFolderOf.
void ChooseNotesFolderToExport(PadsPage& page);
// Every note of the page written to dir (unsaved text saved first); a message says what was written.
FolderExportResult ExportNotesToFolderOf(PadsPage& page, const QString& dir);
// What an import or an export did, in a few lines for a message.
QString FolderImportText(const FolderImportResult& result);
QString FolderExportText(const FolderExportResult& result, const QList<FolderFileProblem>& unreadable,
                         const QString& dir);
