#pragma once

#include "exceptionreport.h"

#include <QDateTime>
#include <QList>
#include <QByteArray>
#include <QString>
#include <QStringList>

// A crash by signal (SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL) cannot run the normal report: the
// handler writes what it can with async-signal-safe calls only (the raw stack, the memory map and
// facts prepared at start) to a file in the data folder, writes the unsaved editors' recovery
// buffers, and ends the process. The next start turns the file into a report.

// Prepares the file names and facts and installs the handlers. Call again when the data folder
// changes. The facts never hold note or task text.
void InstallCrashHandler(const QString& dataFolder);

// "crash_*.dump" files left in the data folder by earlier crashes.
QStringList PendingCrashReports(const QString& dataFolder);

struct CrashReport
{
    QString message; // "Access violation (SIGSEGV)"
    ExceptionReportText text;
};
// The report of a crash file, its frames symbolised where the module is loaded here too (and the
// executable is still the one that crashed). False when the file is not a crash report.
bool LoadCrashReport(const QString& path, CrashReport& report);
// The same from the file's bytes; currentMaps is this process's memory map (/proc/self/maps), which
// names the frames of modules loaded in both.
bool ParseCrashReport(const QByteArray& bytes, const QByteArray& currentMaps, CrashReport& report);

// The name of a signal and the message a report gives it.
QString SignalName(int signal);
QString SignalMessage(int signal);

// Text of an editor that is not saved yet, kept ready so a crash can write it to a recovery file
// without touching the editor. One slot per editor; the text is updated as it changes.
class RecoverySlot
{
public:
    // name: the label of the editor's recovery files (RecoveryLabel: whose text it is).
    explicit RecoverySlot(const QString& name);
    ~RecoverySlot();
    RecoverySlot(const RecoverySlot&) = delete;
    RecoverySlot& operator=(const RecoverySlot&) = delete;

    // The unsaved text (empty clears the slot: nothing to recover).
    void setText(const QString& text);
    // A new label (the note was renamed); takes effect with the next setText.
    void setName(const QString& name) { m_name = name; }
    const QString& name() const { return m_name; }
    void clear() { setText(QString()); }
    // Where a crash would write it.
    QString recoveryPath() const;

private:
    int m_index = -1;
    QString m_name;
};

// The folder of recovery files ("Recovered/" in the data folder).
QString RecoveryFolder(const QString& dataFolder);

// Text kept in the recovery folder because it could not be saved (a crash, or a save that failed at
// the close), and whose it is. Its file is "<label>_<pid>[_<n>].pending.txt" until it has been
// offered and answered; then "….txt", which stays in the folder.
struct RecoveredText
{
    enum class Kind
    {
        DraftPad,
        Note,
        Other // an editor of unknown kind (also files of older versions)
    };
    Kind kind = Kind::Other;
    // The note's name (Note), the editor's name (Other).
    QString name;
    QString path;
    QDateTime written;
    // The first line that is not blank (cut to a sensible length).
    QString firstLine;
    // Whether the name was cut to fit a file name.
    bool nameCut = false;

    // "Draft pad", "Note \"memo\"", "Editor PadEditor".
    QString whose() const;
};
// The label of the recovery files of an editor: "draftpad", "note_<name>" (the name percent-encoded,
// so any note name makes a safe file name; a very long one is cut), "editor_<name>".
QString RecoveryLabel(RecoveredText::Kind kind, const QString& name);
// What a recovery file's name and contents say (the file's time is when it was written).
RecoveredText ReadRecoveredTextInfo(const QString& path);
// The text of a recovery file (as the editors read their files); raises AppError when it cannot be read.
QString LoadRecoveredText(const QString& path);
// Writes text that could not be saved where it belongs to a new pending recovery file and returns its
// path; raises AppError (naming the file and the reason) when even that fails.
QString WriteRecoveryFile(const QString& dataFolder, RecoveredText::Kind kind, const QString& name,
                          const QString& text);

// Recovery files not answered yet ("*.pending.txt").
QStringList PendingRecoveryFiles(const QString& dataFolder);
// The same, described, oldest first.
QList<RecoveredText> PendingRecoveredTexts(const QString& dataFolder);
// Marks them answered (renames them to "*.txt"); the text stays in the folder. Returns the new paths.
QStringList MarkRecoveryFilesOffered(const QStringList& paths);

// Writes the crash file and the recovery buffers the way the signal handler does, without ending the
// process (tests).
void WriteCrashFilesForTest(int signal);
