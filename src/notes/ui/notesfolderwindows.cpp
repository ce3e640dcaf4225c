/*
 * Builds the windows that move notes between the notes page and a folder of files. An import runs
 * in two steps: ShowImportNotesFolder plans it against the names the store already holds, under a
 * progress window, and opens a preview dialog that lists each planned note and each skipped file
 * without waiting for it; the dialog's Import applies the plan to the page's store, tells the page
 * which notes were added, closes, emits imported and reports. An export saves modified editors,
 * gathers the notes and writes them under a progress window. FolderImportText and FolderExportText
 * build each report, shown as an error when anything failed and as information otherwise.
 */
#include "notesfolderwindows.h"

#include "common/dialogservice.h"
#include "notes/padstore.h"
#include "padspage.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Sets the object name and returns the same pointer, so a widget can be made and named in one
// expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A progress window for work on many files; it shows only when the work lasts, and its Cancel stops
// the work between two files.
class FolderProgressWindow
{
public:
    // The range 0 to 0 shows a busy bar until the callback sets a maximum; the dialog appears only
    // after the work has lasted 400 ms, and reaching the maximum does not reset it.
    FolderProgressWindow(QWidget* parent, const QString& text)
        : m_dialog(text, ImportNotesFolderDialog::tr("Cancel"), 0, 0, parent)
    {
        m_dialog.setObjectName(QStringLiteral("NotesFolderProgress"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(400);
        m_dialog.setAutoReset(false);
    }
    // The callback keeps this window's address, so it is used only inside the block that holds the
    // window. Counts above INT_MAX are clamped because the dialog takes ints; it returns false
    // once Cancel was pressed, which stops the work.
    FolderProgress callback()
    {
        return [this](qsizetype done, qsizetype total) {
            m_dialog.setMaximum(int(std::min<qsizetype>(total, INT_MAX)));
            m_dialog.setValue(int(std::min<qsizetype>(done, INT_MAX)));
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};

// A file's or note's name on one line: a line break or other control character shows as "?".
QString oneLine(QString text)
{
    // The text is a copy, so the caller's string is untouched; characters below 0x20 and 0x7f
    // become "?", so "a\nb" shows as "a?b".
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            c = u'?';
        }
    }
    return text;
}

// Problems in a message: the first few named, the rest counted.
QString problemLines(const QList<FolderFileProblem>& problems)
{
    // Each problem gets its own line: with 13 problems, 10 lines name a file and its reason and
    // one more says "… and 3 more".
    constexpr qsizetype kShown = 10;
    QString text;
    for (qsizetype i = 0; i < std::min(problems.size(), kShown); ++i) {
        text += u'\n' + ImportNotesFolderDialog::tr("%1: %2").arg(oneLine(problems.at(i).file), problems.at(i).reason);
    }
    if (problems.size() > kShown) {
        text += u'\n' + ImportNotesFolderDialog::tr("… and %Ln more", nullptr, int(problems.size() - kShown));
    }
    return text;
}

// Marked and unmarked UTF-8 show alike, as do both UTF-16 byte orders; a value not listed gives an
// empty remark.
QString encodingText(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Marked:
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16");
    case TextEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    return {};
}

// Only notes that have a name are listed; the plan compares the folder's file names with these to
// decide which get a number added.
QStringList namesOf(const PadStore& store)
{
    QStringList names;
    for (const auto& pad : store.entries()) {
        if (pad->hasName()) {
            names.append(pad->Name);
        }
    }
    return names;
}
} // namespace

ImportNotesFolderDialog::ImportNotesFolderDialog(PadsPage& page, FolderImportPlan plan, QWidget* parent)
    : QDialog(parent), m_page(page), m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("dlgImportNotesFolder"));
    setWindowTitle(tr("Import notes - %1").arg(QDir::toNativeSeparators(m_plan.folder)));
    // One sentence for each count. English takes its singular from its own text (an untranslated plural
    // message has no singular); a translation's plural forms come from the %Ln message (the count in the
    // locale's digits).
    const int files = int(m_plan.files.size());
    QStringList summary{files == 1 ? tr("1 file becomes a note.") : tr("%Ln files become notes.", nullptr, files)};
    if (const int renamed = int(m_plan.renamedCount()); renamed > 0) {
        summary.append(renamed == 1 ? tr("1 of them gets a number added (the name is taken).")
                                    : tr("%Ln of them get a number added (the name is taken).", nullptr, renamed));
    }
    if (const int skipped = int(m_plan.skipped.size()); skipped > 0) {
        summary.append(skipped == 1 ? tr("1 file is skipped.") : tr("%Ln files are skipped.", nullptr, skipped));
    }
    if (const int other = int(m_plan.otherFiles); other > 0) {
        summary.append(other == 1 ? tr("1 file of another type is left alone.")
                                  : tr("%Ln files of other types are left alone.", nullptr, other));
    }
    // The summary sentences are joined with single spaces into one wrapped paragraph.
    lbNotesFolderSummary = named(new QLabel(summary.join(u' '), this), "lbNotesFolderSummary");
    lbNotesFolderSummary->setWordWrap(true);

    const QStringList columns{tr("File"), tr("Note"), tr("Remark")};
    // One row for each planned file, followed by one for each skipped file; row runs through both
    // loops in that order.
    tvNotesFolderFiles =
        named(new QTableWidget(int(m_plan.files.size() + m_plan.skipped.size()), int(columns.size()), this),
              "tvNotesFolderFiles");
    tvNotesFolderFiles->setHorizontalHeaderLabels(columns);
    tvNotesFolderFiles->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    tvNotesFolderFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvNotesFolderFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvNotesFolderFiles->verticalHeader()->hide();
    int row = 0;
    // Only the file column goes through oneLine; the note name and remark are shown as given.
    const auto put = [this](int r, const QString& file, const QString& note, const QString& remark) {
        tvNotesFolderFiles->setItem(r, 0, new QTableWidgetItem(oneLine(file)));
        tvNotesFolderFiles->setItem(r, 1, new QTableWidgetItem(note));
        tvNotesFolderFiles->setItem(r, 2, new QTableWidgetItem(remark));
    };
    for (const FolderImportFile& f : m_plan.files) {
        QStringList remarks;
        // Remarks are joined with "; ", so a renamed file named from its title and read as UTF-8
        // reads as "\"x\" is taken; name from its title; UTF-8".
        if (f.renamed()) {
            remarks.append(tr("\"%1\" is taken").arg(f.wanted));
        }
        if (f.fromTitle) {
            remarks.append(tr("name from its title"));
        }
        remarks.append(encodingText(f.encoding));
        put(row++, f.relative, f.name, remarks.join(QStringLiteral("; ")));
    }
    for (const FolderFileProblem& p : m_plan.skipped) {
        // A skipped file has no note, so its Note cell is empty and the remark carries the reason.
        put(row++, p.file, QString(), tr("skipped: %1").arg(p.reason));
    }
    tvNotesFolderFiles->resizeColumnsToContents();

    bImportNotesFolder = named(new QPushButton(tr("Import"), this), "bImportNotesFolder");
    bCancelNotesFolder = named(new QPushButton(tr("Cancel"), this), "bCancelNotesFolder");
    bImportNotesFolder->setDefault(true);
    // With no file to import, only Cancel does anything, even when the table lists skipped files.
    bImportNotesFolder->setEnabled(!m_plan.files.isEmpty());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bImportNotesFolder);
    buttons->addWidget(bCancelNotesFolder);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbNotesFolderSummary);
    layout->addWidget(tvNotesFolderFiles, 1);
    layout->addLayout(buttons);
    resize(760, 440);

    connect(bImportNotesFolder, &QPushButton::clicked, this, &ImportNotesFolderDialog::import);
    connect(bCancelNotesFolder, &QPushButton::clicked, this, &QDialog::reject);
}

void ImportNotesFolderDialog::import()
{
    FolderImportResult result;
    {
        // The inner block ends the progress window before the page is told of the new notes and
        // before any message opens.
        FolderProgressWindow progress(this, tr("Importing notes…"));
        result = ApplyFolderImport(m_plan, m_page.store(), progress.callback());
    }
    // The page is told of the added notes even when the import was canceled or partly failed,
    // since those notes stay.
    m_page.notesAdded(result.added);
    accept();
    emit imported(result);
    const QString text = FolderImportText(result);
    // A file that failed or a notes list that could not be written makes the report an error; a
    // cancel alone does not.
    if (!result.failed.isEmpty() || !result.listError.isEmpty()) {
        ShowError(text);
    } else {
        ShowInfo(text);
    }
}

QString FolderImportText(const FolderImportResult& result)
{
    const int added = int(result.added.size());
    // For example, 3 notes added, then a cancel and one failed file give "Imported 3 notes. The
    // import was canceled…", then the heading line and the file with its reason.
    QString text = added == 1 ? ImportNotesFolderDialog::tr("Imported 1 note.")
                              : ImportNotesFolderDialog::tr("Imported %Ln notes.", nullptr, added);
    if (result.stopped) {
        text += u' ' + ImportNotesFolderDialog::tr("The import was canceled; the notes imported until then stay.");
    }
    if (!result.failed.isEmpty()) {
        text += u'\n' + ImportNotesFolderDialog::tr("These files were not imported:") + problemLines(result.failed);
    }
    if (!result.listError.isEmpty()) {
        text += u'\n' + ImportNotesFolderDialog::tr("The list of notes could not be written: %1").arg(result.listError);
    }
    return text;
}

QString FolderExportText(const FolderExportResult& result, const QList<FolderFileProblem>& unreadable,
                         const QString& dir)
{
    const int written = int(result.written.size());
    // The renamed count is its own line only when positive; the folder is shown with the
    // platform's separators.
    QString text = (written == 1 ? ImportNotesFolderDialog::tr("Exported 1 note to %1.")
                                 : ImportNotesFolderDialog::tr("Exported %Ln notes to %1.", nullptr, written))
                       .arg(QDir::toNativeSeparators(dir));
    if (result.renamed > 0) {
        text += u'\n' + ImportNotesFolderDialog::tr(
                            "%Ln got a number added to the file name: a file of that name was there already.", nullptr,
                            int(result.renamed));
    }
    if (result.stopped) {
        text += u'\n' + ImportNotesFolderDialog::tr("The export was canceled; the files written until then stay.");
    }
    if (!unreadable.isEmpty() || !result.failed.isEmpty()) {
        // Notes that could not be read come first, then those whose writing failed, together in
        // one list of which at most ten are named.
        text += u'\n' + ImportNotesFolderDialog::tr("These notes were not exported:") +
                problemLines(unreadable + result.failed);
    }
    return text;
}

ImportNotesFolderDialog* ShowImportNotesFolder(PadsPage& page, const QString& dir)
{
    FolderImportPlan plan;
    {
        FolderProgressWindow progress(&page, ImportNotesFolderDialog::tr("Reading the folder…"));
        plan = PlanFolderImport(dir, namesOf(page.store()), progress.callback());
    }
    if (!plan.error.isEmpty()) {
        ShowError(plan.error);
        return nullptr;
    }
    // A canceled plan returns null without a message: the user chose to stop.
    if (plan.stopped) {
        return nullptr;
    }
    // The preview's parent is the page's window; it deletes itself when closed, and open() returns
    // at once, so the caller gets it while it is shown.
    auto* dialog = new ImportNotesFolderDialog(page, std::move(plan), page.window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void ChooseNotesFolderToImport(PadsPage& page)
{
    // The chooser starts in the user's documents folder; an empty result means it was canceled,
    // and nothing is planned.
    const QString dir =
        QFileDialog::getExistingDirectory(page.window(), ImportNotesFolderDialog::tr("Import notes from a folder"),
                                          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!dir.isEmpty()) {
        ShowImportNotesFolder(page, dir);
    }
}

FolderExportResult ExportNotesToFolderOf(PadsPage& page, const QString& dir)
{
    // Modified editors are saved first, so the files written hold the text the editors show.
    page.SaveModifiedEditors();
    QList<FolderFileProblem> unreadable;
    const QList<ExportedNote> notes = NotesForExport(page.store(), &unreadable);
    FolderExportResult result;
    {
        FolderProgressWindow progress(&page, ImportNotesFolderDialog::tr("Exporting notes…"));
        result = ExportNotesToFolder(notes, dir, progress.callback());
    }
    const QString text = FolderExportText(result, unreadable, dir);
    // As with an import, any unread or unwritten note makes the report an error.
    if (!unreadable.isEmpty() || !result.failed.isEmpty()) {
        ShowError(text);
    } else {
        ShowInfo(text);
    }
    return result;
}

void ChooseNotesFolderToExport(PadsPage& page)
{
    const QString dir =
        QFileDialog::getExistingDirectory(page.window(), ImportNotesFolderDialog::tr("Export the notes to a folder"),
                                          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // An empty path means the chooser was canceled, so nothing is exported.
    if (!dir.isEmpty()) {
        ExportNotesToFolderOf(page, dir);
    }
}
