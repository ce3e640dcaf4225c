#include "apptranslations.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace {
Q_LOGGING_CATEGORY(lcTranslations, "rizoz.translations")
}

bool InstallTranslations(QCoreApplication& app, const QLocale& locale, const QString& qmFolder)
{
    // QTranslator::load(QLocale, ...) tries each of the locale's UI languages in turn (de_AT, de, ...).
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    auto* own = new QTranslator(&app);
    const bool found = own->load(locale, QStringLiteral("rizoz"), QStringLiteral("_"), qmFolder);
    if (found) {
        QCoreApplication::installTranslator(own);
        qCInfo(lcTranslations) << "translation" << own->language() << "installed";
    } else {
        delete own;
    }
    // A translation can declare its direction (QT_LAYOUT_DIRECTION), but a right-to-left locale without
    // one must mirror too.
    if (qobject_cast<QGuiApplication*>(&app) != nullptr) {
        QGuiApplication::setLayoutDirection(locale.textDirection());
    }
    return found;
}
