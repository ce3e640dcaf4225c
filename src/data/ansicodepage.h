#pragma once

#include <QByteArray>
#include <QString>

// The single-byte "ANSI" code page of the program's text files: Windows-1252.
QString AnsiToString(const char* bytes, qsizetype size);
inline QString AnsiToString(const QByteArray& bytes)
{
    return AnsiToString(bytes.constData(), bytes.size());
}
