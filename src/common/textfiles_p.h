#pragma once

// What the text files' code shares: textfiles.cpp (file errors, atomic writes, reads), textencoding.cpp
// (the bytes of a text: encodings and lines) and textfilesretry.cpp (access retried, appends). Not for use
// outside them.

#include <QByteArray>

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
