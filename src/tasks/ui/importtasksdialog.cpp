/*
 * Lets the user choose how a file is read, see what importing it would do to the task table, and
 * then import it. load() reads the whole file into m_bytes, selects the guessed format without
 * firing the format box's signal, and calls parse(). parse() turns the bytes into a plan on a
 * worker thread, compares the plan with the table, and lets fillPreview() show the counts, the
 * first rows and the problems. Choosing another format runs parse() again on the same bytes.
 * import() compares with the table again, applies only the rows that are not unchanged, collects
 * the ids of the tasks it wrote, and emits imported() before closing.
 */
#include "importtasksdialog.h"

#include "common/apperror.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/dialogservice.h"
#include "tasks/datephrases.h"
#include "tasks/repeatrule.h"
#include "tasks/sqldates.h"
#include "tasks/taskextras.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Only this many rows of the plan go into the table; the summary above it still counts every row.
constexpr int kPreviewRows = 50;

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Runs work on a worker thread; the window keeps painting, and a busy progress window appears
// when the work takes longer than a moment.
void RunWithProgress(QWidget* parent, const QString& text, const std::function<void()>& work)
{
    // A range of 0 to 0 shows a busy bar. The empty cancel text gives no Cancel button, because
    // the worker cannot be stopped. The window appears only after 400 ms.
    QProgressDialog progress(text, QString(), 0, 0, parent);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    QEventLoop loop;
    QThread* thread = QThread::create(work);
    // finished reaches the loop through the event queue, so the loop still quits when the work
    // ends before exec() starts.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // The loop keeps the window painting but drops clicks and keys, so nothing can start a second
    // parse or import while the worker runs.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // wait() makes sure the thread has fully stopped before it is deleted. The work writes into
    // variables captured by reference, which stay valid because this function returns only now.
    thread->wait();
    delete thread;
}
} // namespace

ImportTasksDialog::ImportTasksDialog(TaskDatabase& db, CategoryList& categories, QString path, QWidget* parent)
    : QDialog(parent), m_db(db), m_categories(categories), m_path(std::move(path))
{
    setObjectName(QStringLiteral("ImportTasksDialog"));
    setWindowTitle(tr("Import tasks - %1").arg(QFileInfo(m_path).fileName()));
    cbImportFormat = named(new QComboBox(this), "cbImportFormat");
    // Each choice carries its TransferFormat as int data; parse() and load() find the format
    // through that data.
    cbImportFormat->addItem(tr("Table export (TSV)"), int(TransferFormat::Tsv));
    cbImportFormat->addItem(tr("CSV with a header row"), int(TransferFormat::Csv));
    cbImportFormat->addItem(tr("Taskwarrior export (JSON)"), int(TransferFormat::Taskwarrior));
    cbImportFormat->addItem(tr("iCalendar tasks (ICS)"), int(TransferFormat::ICalendar));
    lbImportSummary = named(new QLabel(this), "lbImportSummary");
    // Shown only while CSV is chosen (see parse()).
    lbCsvHeaders = named(
        new QLabel(tr("The first row names the columns (letter case ignored):\n%1").arg(CsvHeaderNames().join(u'\n')),
                   this),
        "lbCsvHeaders");
    const QStringList columns{tr("Category"), tr("Description"), tr("Entered"),  tr("Completed"), tr("Due"),
                              tr("Remind"),   tr("Repeat"),      tr("Priority"), tr("Import"),    tr("Changes")};
    tvImportPreview = named(new QTableWidget(0, int(columns.size()), this), "tvImportPreview");
    tvImportPreview->setHorizontalHeaderLabels(columns);
    tvImportPreview->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tvImportPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the buttons (the arrow keys go from cell to cell).
    tvImportPreview->setTabKeyNavigation(false);
    tvImportPreview->setAccessibleName(tr("Tasks to import"));
    edImportProblems = named(new QPlainTextEdit(this), "edImportProblems");
    edImportProblems->setReadOnly(true);
    edImportProblems->setMaximumHeight(90);
    edImportProblems->setAccessibleName(tr("Problems"));
    bImport = named(new QPushButton(tr("Import"), this), "bImport");
    bCancelImport = named(new QPushButton(tr("Cancel"), this), "bCancelImport");
    bImport->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bImport);
    buttons->addWidget(bCancelImport);
    // The label names the format box for a screen reader and gives it Alt+F.
    auto* formatRow = new QHBoxLayout;
    auto* formatLabel = new QLabel(tr("&Format:"), this);
    formatLabel->setBuddy(cbImportFormat);
    formatRow->addWidget(formatLabel);
    formatRow->addWidget(cbImportFormat, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formatRow);
    layout->addWidget(lbCsvHeaders);
    layout->addWidget(lbImportSummary);
    layout->addWidget(tvImportPreview, 1);
    layout->addWidget(edImportProblems);
    layout->addLayout(buttons);
    resize(900, 480);

    // Changing the format reparses the bytes already read; the file is not read again.
    connect(cbImportFormat, &QComboBox::currentIndexChanged, this, [this] { parse(); });
    connect(bImport, &QPushButton::clicked, this, &ImportTasksDialog::import);
    connect(bCancelImport, &QPushButton::clicked, this, &QDialog::reject);
}

bool ImportTasksDialog::load()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(tr("Cannot read %1: %2").arg(m_path, file.errorString()));
        return false;
    }
    // The whole file is held in memory, so a change of format can parse it again without opening
    // the file.
    m_bytes = file.readAll();
    const TransferFormat guessed = GuessImportFormat(m_path, m_bytes);
    // Without the blocker, setCurrentIndex would fire currentIndexChanged and the file would be
    // parsed twice.
    const QSignalBlocker blocker(cbImportFormat);
    cbImportFormat->setCurrentIndex(cbImportFormat->findData(int(guessed)));
    parse();
    return true;
}

// Problems come first, then notes, and each kind is cut to shownPerKind lines. Example: with 5 per
// kind and 12 problems, five "line N: reason" lines are followed by "7 more rows skipped (12 in
// all)". A problem with no line above 0 shows only its reason.
QStringList ImportReportLines(const ImportPlan& plan, qsizetype shownPerKind)
{
    // A file of thousands of bad rows would bury the preview: the first few are named, the rest counted.
    QStringList lines;
    for (qsizetype i = 0; i < std::min(plan.problems.size(), shownPerKind); ++i) {
        const ImportProblem& p = plan.problems.at(i);
        lines << (p.line > 0 ? ImportTasksDialog::tr("line %1: %2").arg(p.line).arg(p.reason) : p.reason);
    }
    if (plan.problems.size() > shownPerKind) {
        lines << ImportTasksDialog::tr("%n more rows skipped (%1 in all)", nullptr,
                                       int(plan.problems.size() - shownPerKind))
                     .arg(plan.problems.size());
    }
    lines << plan.notes.mid(0, shownPerKind);
    if (plan.notes.size() > shownPerKind) {
        lines << ImportTasksDialog::tr("%n more notes about what was not kept as it stood (%1 in all)", nullptr,
                                       int(plan.notes.size() - shownPerKind))
                     .arg(plan.notes.size());
    }
    return lines;
}

void ImportTasksDialog::parse()
{
    const auto format = TransferFormat(cbImportFormat->currentData().toInt());
    // Read once, before the worker starts, so every relative date in the file is resolved against
    // the same moment.
    const QDateTime now = appClock().now();
    ImportPlan plan;
    RunWithProgress(this, tr("Reading %1...").arg(QFileInfo(m_path).fileName()),
                    [&] { plan = ParseImport(format, m_bytes, now); });
    // The plan is filled on the worker and moved into m_plan only after RunWithProgress has
    // returned.
    m_plan = std::move(plan);
    try {
        m_preview = PreviewImport(m_db, m_plan);
    } catch (const AppError&) {
        // The table cannot be read: every row counts as new, and Import says what is wrong.
        m_preview = ImportPreview();
        // fill with a size also resizes actions to one entry per task.
        m_preview.actions.fill(ImportAction::Add, m_plan.tasks.size());
        m_preview.toAdd = int(m_plan.tasks.size());
    }
    lbCsvHeaders->setVisible(format == TransferFormat::Csv);
    fillPreview();
}

void ImportTasksDialog::fillPreview()
{
    // Example: "3 to add, 2 to update, 1 unchanged, 4 rows with errors", then the skipped kinds,
    // then "; columns ignored: …" when the file had columns that could not be used. The add count
    // is always shown, even at 0.
    QStringList counts{tr("%n to add", nullptr, m_preview.toAdd)};
    if (m_preview.toUpdate > 0) {
        counts << tr("%n to update", nullptr, m_preview.toUpdate);
    }
    if (m_preview.unchanged > 0) {
        counts << tr("%n unchanged", nullptr, m_preview.unchanged);
    }
    if (!m_plan.problems.isEmpty()) {
        counts << tr("%n rows with errors", nullptr, int(m_plan.problems.size()));
    }
    counts << m_plan.skippedKinds;
    QString summary = counts.join(QStringLiteral(", "));
    if (!m_plan.ignoredColumns.isEmpty()) {
        summary = tr("%1; columns ignored: %2").arg(summary, m_plan.ignoredColumns.join(QStringLiteral(", ")));
    }
    lbImportSummary->setText(summary);

    const int rows = int(std::min<qsizetype>(kPreviewRows, m_plan.tasks.size()));
    tvImportPreview->setRowCount(rows);
    // A full date-time is preferred; without one the day number is used, and without that the cell
    // stays empty.
    auto date = [](const QDateTime& t, const std::optional<double>& day) {
        return t.isValid() ? DateTimeText(t) : day ? DayNumberText(*day) : QString();
    };
    auto when = [](const std::optional<double>& day, bool allDay) { return day ? WhenText(*day, allDay) : QString(); };
    // The list position when the file has one, else the importance other programs give (H, M, L).
    auto priority = [](const TaskRecord& t, const TaskExtras& extras) {
        if (t.priority) {
            return QString::number(*t.priority);
        }
        return extras.priority == u"H"   ? ImportTasksDialog::tr("High")
               : extras.priority == u"M" ? ImportTasksDialog::tr("Medium")
               : extras.priority == u"L" ? ImportTasksDialog::tr("Low")
                                         : QString();
    };
    // The rule in words, as the window's repeat boxes show it; the rule as the file has it in the tooltip.
    constexpr int kRepeatColumn = 6;
    const auto repeat = [](const QString& rule) {
        const QString words = DescribeRule(rule);
        return words.isEmpty() ? rule : words;
    };
    for (int r = 0; r < rows; ++r) {
        const TaskRecord& t = m_plan.tasks.at(r);
        // extras and actions may be shorter than tasks; a row past their end shows no extras and
        // counts as an add.
        const TaskExtras extras = r < m_plan.extras.size() ? m_plan.extras.at(r) : TaskExtras();
        const ImportAction action = r < m_preview.actions.size() ? m_preview.actions.at(r) : ImportAction::Add;
        const QStringList cells{t.category, t.description, date(t.inputDate, t.inputDay),
                                date(t.completionDate, t.completionDay), when(extras.due, extras.dueAllDay),
                                when(extras.remindAt, false), repeat(extras.repeat), priority(t, extras),
                                action == ImportAction::Add      ? tr("add")
                                : action == ImportAction::Update ? tr("update")
                                                                 : tr("unchanged"),
                                // What an update changes in the task ("due, repeat").
                                m_preview.changes.value(r).join(QStringLiteral(", "))};
        for (int c = 0; c < cells.size(); ++c) {
            tvImportPreview->setItem(r, c, new QTableWidgetItem(cells.at(c)));
        }
        // The item exists because each row sets one cell for each of the ten columns.
        if (!extras.repeat.isEmpty()) {
            tvImportPreview->item(r, kRepeatColumn)->setToolTip(extras.repeat);
        }
    }
    const QStringList problems = ImportReportLines(m_plan);
    edImportProblems->setPlainText(problems.join(u'\n'));
    edImportProblems->setVisible(!problems.isEmpty());
    // A file whose rows are all in the table as they stand has nothing to import.
    bImport->setEnabled(m_preview.toAdd + m_preview.toUpdate > 0);
}

void ImportTasksDialog::import()
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Looked at again: the table may have changed while the window was open.
        m_preview = PreviewImport(m_db, m_plan);
        // Rows the new preview finds unchanged are dropped, so from here the indices follow plan
        // and no longer m_plan.
        const ImportPlan plan = WithoutUnchanged(m_plan, m_preview);
        // Taken before applying, so that ids given to added rows without a uid can be found
        // afterwards.
        const int highestBefore = m_db.highestId();
        const ImportResult result = ApplyImport(m_db, m_categories, plan);
        QApplication::restoreOverrideCursor();
        // Rows found as the file has them after the preview (the table changed meanwhile) count as unchanged too.
        m_unchanged = m_preview.unchanged + result.unchanged;
        m_importedIds.clear();
        sqlite3* handle = m_db.db().handle();
        // With keepIds the file's own ids are used. Otherwise a row is looked up by its uid, and a
        // row without a uid or not found adds nothing here.
        for (qsizetype i = 0; i < plan.tasks.size(); ++i) {
            const QString uid = i < plan.extras.size() ? plan.extras.at(i).uid : QString();
            if (plan.keepIds) {
                m_importedIds << plan.tasks.at(i).id;
            } else if (const std::optional<int> id = uid.isEmpty() ? std::nullopt : FindTaskByUid(handle, uid)) {
                m_importedIds << *id;
            }
        }
        // Added rows without a uid took the ids after the highest one.
        for (int id = highestBefore + 1; !plan.keepIds && id <= m_db.highestId(); ++id) {
            if (!m_importedIds.contains(id)) {
                m_importedIds << id;
            }
        }
        emit imported(result);
        accept();
    } catch (const AppError& e) {
        // The cursor set before the work is restored here as well, so a failed import does not
        // leave the wait cursor showing.
        QApplication::restoreOverrideCursor();
        ShowError(e.message());
    }
}

// The unchanged count is named only when it is above 0; %n takes the number added, so the plural
// follows that count.
QString ImportResultText(const ImportResult& result, int unchanged, int skipped)
{
    if (unchanged > 0) {
        return ImportTasksDialog::tr("%n tasks imported, %1 updated, %2 skipped, %3 unchanged", nullptr, result.added)
            .arg(result.updated)
            .arg(skipped)
            .arg(unchanged);
    }
    return ImportTasksDialog::tr("%n tasks imported, %1 updated, %2 skipped", nullptr, result.added)
        .arg(result.updated)
        .arg(skipped);
}
