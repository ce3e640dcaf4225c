#pragma once

#include <QString>
#include <QStringList>

// Command-line switches. A switch matches a parameter that equals it exactly, or equals it once a
// "/" is put in front of both (each only when it has none): "debug" and "/debug" match, "-debug"
// does not. Case-sensitive.

// The parameters the switch routines look at (the program's arguments without the executable,
// unless a test sets others).
QStringList CommandLineParameters();
void SetCommandLineParameters(const QStringList& parameters);

int SwitchIndex(const QString& name);
bool HasSwitch(const QString& name);
// The value of a parameter "name=value" or "name:value" (a leading "/" on either is ignored; a
// ":" before the first "=" is the separator); empty when absent.
QString SwitchValue(const QString& name);
