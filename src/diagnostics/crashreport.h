#pragma once

#include "exceptionreport.h"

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
    // name: a short, file-name safe label of the editor (its note's name).
    explicit RecoverySlot(const QString& name);
    ~RecoverySlot();
    RecoverySlot(const RecoverySlot&) = delete;
    RecoverySlot& operator=(const RecoverySlot&) = delete;

    // The unsaved text (empty clears the slot: nothing to recover).
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // Where a crash would write it.
    QString recoveryPath() const;

private:
    int m_index = -1;
    QString m_name;
};

// The folder of recovery files ("Recovered/" in the data folder).
QString RecoveryFolder(const QString& dataFolder);
// Recovery files written by a crash and not offered yet ("*.pending.txt").
QStringList PendingRecoveryFiles(const QString& dataFolder);
// Marks them offered (renames them to "*.txt"); the text stays in the folder. Returns the new paths.
QStringList MarkRecoveryFilesOffered(const QStringList& paths);

// Writes the crash file and the recovery buffers the way the signal handler does, without ending the
// process (tests).
void WriteCrashFilesForTest(int signal);
