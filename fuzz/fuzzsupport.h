#pragma once

#include "common/dialogservice.h"
#include "common/textfiles.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// The address sanitizer's settings for every harness (each harness is one file, so this header is
// compiled once per program). Only the place of each allocation is recorded, not its call stack:
// recording stacks took a large part of each run, and as Qt and the system libraries keep no frame
// pointers, the quick unwinder read stray words as callers, so the store of stacks grew with every
// run. A finding still shows the full stack of the faulty access; replaying the input with
// ASAN_OPTIONS=malloc_context_size=30 shows where a block was allocated and freed. Freed blocks are
// held back from reuse in 4 MB rather than 256 MB: a run frees a few hundred kilobytes, so that
// still covers several runs (a use after free happens within one), while the default quarantine,
// slowly filling with small blocks, grew every harness by hundreds of megabytes over an hour, and
// recycling a larger one took a fifth of each run. Options in ASAN_OPTIONS take precedence.
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=1:quarantine_size_mb=4";
}

// Local time as UTC, with no daylight-saving gaps, so that every local time names one moment. Set once.
inline void FuzzInUtc()
{
    static const bool utc = [] {
        qputenv("TZ", "UTC");
        tzset();
        return true;
    }();
    Q_UNUSED(utc);
}

// The fuzzer's bytes as the program would read them from a file.
inline QStringList FuzzLines(const uint8_t* data, size_t size)
{
    return DecodeLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
}

// A broken round trip is a finding: print both sides and abort so libFuzzer keeps the input.
inline void RequireSameLines(const QStringList& first, const QStringList& second, const char* what)
{
    if (first == second) {
        return;
    }
    // Control characters are shown as \xNN so that a NUL cannot cut the report short.
    auto shown = [](const QStringList& lines) {
        QString text;
        for (const QChar c : lines.join(u'\n')) {
            text += (c.unicode() < 0x20 && c != u'\n') ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'))
                                                       : QString(c);
        }
        return text.toUtf8();
    };
    std::fprintf(stderr, "%s: the round trip changed the lines\n--- first\n%s\n--- second\n%s\n", what,
                 shown(first).constData(), shown(second).constData());
    std::abort();
}

// The reference reading of a section file: each line starting with "[" opens a block holding the
// non-blank lines up to the next such line; lines before the first one belong to none.
inline QList<QPair<QString, QStringList>> ReferenceBlocks(const QStringList& lines)
{
    QList<QPair<QString, QStringList>> blocks;
    for (const QString& line : lines) {
        if (line.startsWith(u'[')) {
            blocks.append({line, {}});
        } else if (!blocks.isEmpty() && !line.trimmed().isEmpty()) {
            blocks.last().second.append(line);
        }
    }
    return blocks;
}

// Answers every question "no" and shows nothing.
class QuietDialogs : public DialogService
{
public:
    void showInfo(const QString&) override {}
    void showError(const QString&) override {}
    void showWarning(const QString&) override {}
    bool askYesNoCancel(const QString&) override { return false; }
    bool askOkCancel(const QString&) override { return false; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool chooseColor(QColor&) override { return false; }
    bool chooseFont(QFont&) override { return false; }
};

// The fuzzer's bytes unchanged.
inline QByteArray FuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A finding that is no round trip: the reason, then abort so libFuzzer keeps the input.
[[noreturn]] inline void FuzzFail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.toUtf8().constData());
    std::abort();
}

// The parsers report problems through the log and the dialog service: both are silenced once, so
// a run costs only the parsing (writing messages would dominate it and fill the fuzzer's output).
inline void QuietFuzzRun()
{
    static const bool done = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        static QuietDialogs quiet;
        setDialogService(&quiet);
        return true;
    }();
    Q_UNUSED(done);
}
