#pragma once

#include "common/textfiles.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
