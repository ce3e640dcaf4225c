#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// Installs the translations for the desktop's language (QLocale(): LANGUAGE, LC_ALL, LC_MESSAGES, LANG):
// the program's own, embedded as :/i18n/rizoz_<lang>.qm, and Qt's for its standard dialogs
// (qtbase_<lang>.qm in Qt's translations folder). The layout direction follows the locale, so a
// right-to-left language mirrors the windows even before a translation for it exists.
// qmFolder is where the program's .qm files are looked for (the embedded ones unless a test says).
// Returns whether the program's own translation was found.
bool InstallTranslations(QCoreApplication& app, const QLocale& locale = QLocale(),
                         const QString& qmFolder = QStringLiteral(":/i18n"));
