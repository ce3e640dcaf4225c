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
    std::fprintf(stderr, "%s: the round trip changed the lines\n--- first\n%s\n--- second\n%s\n", what,
                 first.join(u'\n').toUtf8().constData(), second.join(u'\n').toUtf8().constData());
    std::abort();
}
