/*
 * Replaces the program's shell launcher with a recorder: each URL that would be opened, and each
 * program with its arguments that would be started, is stored in public lists and reported as a
 * success.
 */
#pragma once

#include "common/shell.h"

#include <QList>
#include <QUrl>

// Records what would be opened instead of opening it.
class RecordingLauncher : public ShellLauncher
{
public:
    // Registers itself through setShellLauncher on construction and clears it on destruction, so
    // each instance must live as long as the code under test may launch anything.
    RecordingLauncher() { setShellLauncher(this); }
    ~RecordingLauncher() override { setShellLauncher(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    bool startDetached(const QString& program, const QStringList& arguments, const QString&, qint64*) override
    {
        started.append(program);
        startedArguments.append(arguments);
        return true;
    }
    QList<QUrl> opened;
    QStringList started;
    QList<QStringList> startedArguments;
};
