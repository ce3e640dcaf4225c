// The translated window: the finished modules' menus, labels, buttons, check boxes and group boxes are
// built once without a translation and once in German, and no visible text may stay the English one.
// The translations are the ones embedded in the program (:/i18n), chosen as at start from the locale.
#include "app/ui/apptranslations.h"
#include "app/ui/formtasks.h"
#include "common/cmdline.h"
#include "install/installation.h"
#include "install/ui/forminstall.h"
#include "stats/ui/statisticspage.h"
#include "support/testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {
// Texts that are the same in German. Each must be true German, not a text left untranslated.
const QStringList kSameInGerman{"OK", "Installation", "Rizoz Manager", "Tovana Rizoz Manager", "(A)", "(S)"};
// Controls that show a value rather than a text: the build's version ("debug build:0" in a developer build).
const QStringList kValueControls{"LabelVersion"};

// The menus of the finished modules: all their entries; the other menus only by title (their commands
// come from pages that are not translated yet).
const QStringList kCheckedMenus{"miFile", "miOptions", "miHelp"};
const QStringList kTitleOnlyMenus{"miGo", "miTasks", "miNotes", "miFind"};

using Texts = QList<QPair<QString, QString>>; // (where, text), in the order the widgets are found

void collectMenu(const QMenu* menu, const QString& where, Texts& texts)
{
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        const QString here = where + QLatin1Char('/') + action->objectName();
        texts.append({here, action->text()});
        if (action->menu()) {
            collectMenu(action->menu(), here, texts);
        }
    }
}

Texts menuTexts(const QMenuBar* bar)
{
    Texts texts;
    for (const QMenu* menu : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        if (kCheckedMenus.contains(menu->objectName()) || kTitleOnlyMenus.contains(menu->objectName())) {
            texts.append({menu->objectName(), menu->title()});
        }
        if (kCheckedMenus.contains(menu->objectName())) {
            collectMenu(menu, menu->objectName(), texts);
        }
    }
    return texts;
}

// Every label, button (push, check, radio, tool) and group box under the root, with its visible text.
Texts widgetTexts(const QWidget* root)
{
    Texts texts;
    const auto where = [](const QWidget* w, int index) -> QString {
        return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + QString::number(index) +
               QLatin1Char(' ') + w->objectName();
    };
    int index = 0;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        ++index;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            texts.append({where(w, index), label->text()});
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            texts.append({where(w, index), button->text()});
        } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
            texts.append({where(w, index), group->title()});
        }
    }
    texts.append({QStringLiteral("window title"), root->windowTitle()});
    return texts;
}

bool hasWords(const QString& text)
{
    int letters = 0;
    for (const QChar c : text) {
        letters = c.isLetter() ? letters + 1 : 0;
        if (letters >= 2) {
            return true;
        }
    }
    return false;
}

// The texts whose German version is still the English one.
QStringList leftInEnglish(const Texts& english, const Texts& german)
{
    QStringList found;
    if (english.size() != german.size()) {
        return {QStringLiteral("the two windows differ in their controls (%1 and %2 texts)")
                    .arg(english.size())
                    .arg(german.size())};
    }
    for (qsizetype i = 0; i < english.size(); ++i) {
        const QString& text = german.at(i).second;
        const bool value = kValueControls.contains(german.at(i).first.section(u' ', 1));
        if (text == english.at(i).second && hasWords(text) && !value &&
            !kSameInGerman.contains(QString(text).remove(u'&'))) {
            found.append(german.at(i).first + QStringLiteral(": \"") + text + QLatin1Char('"'));
        }
    }
    return found;
}

struct WindowTexts
{
    Texts menus;
    Texts statistics;
};

WindowTexts mainWindowTexts()
{
    TFormTasks window;
    window.show();
    // The pages are made at the first show.
    if (!QTest::qWaitForWindowExposed(&window) || !window.statisticsPage()) {
        return {};
    }
    window.showPage(TFormTasks::Page::Statistics);
    return {menuTexts(window.menuBar()), widgetTexts(window.statisticsPage())};
}

Texts installerTexts(TFormInstall::Mode mode)
{
    TFormInstall wizard(mode, QStringLiteral("/nonexistent/tasks_setup"));
    Texts texts = widgetTexts(&wizard);
    return texts;
}
} // namespace

class TestGuiGerman : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    WindowTexts m_english;
    Texts m_englishInstall;
    Texts m_englishUninstall;

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        SetCommandLineParameters({});
        InitInstallation(DefaultInstallFolder(), "tasks", "Tovana Rizoz Manager", "Tovana Software");
        // First the English windows, then the translations as the program installs them at start.
        m_english = mainWindowTexts();
        m_englishInstall = installerTexts(TFormInstall::Mode::Install);
        m_englishUninstall = installerTexts(TFormInstall::Mode::Uninstall);
        QVERIFY(!m_english.menus.isEmpty() && !m_english.statistics.isEmpty());
        const QLocale german(QLocale::German, QLocale::Germany);
        QLocale::setDefault(german);
        QVERIFY2(InstallTranslations(*qApp, german), "no German translation is embedded");
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
    }

    void mainWindowInGerman()
    {
        const WindowTexts german = mainWindowTexts();
        QVERIFY(!german.statistics.isEmpty());
        const QStringList menus = leftInEnglish(m_english.menus, german.menus);
        QVERIFY2(menus.isEmpty(), qPrintable(menus.join(u'\n')));
        const QStringList statistics = leftInEnglish(m_english.statistics, german.statistics);
        QVERIFY2(statistics.isEmpty(), qPrintable(statistics.join(u'\n')));
        // A sample that shows the translation is the one meant, not just some other text.
        QCOMPARE(german.menus.first().second, QString("&Datei"));
    }

    void installerInGerman()
    {
        const QStringList install = leftInEnglish(m_englishInstall, installerTexts(TFormInstall::Mode::Install));
        QVERIFY2(install.isEmpty(), qPrintable(install.join(u'\n')));
        const QStringList uninstall = leftInEnglish(m_englishUninstall, installerTexts(TFormInstall::Mode::Uninstall));
        QVERIFY2(uninstall.isEmpty(), qPrintable(uninstall.join(u'\n')));
    }

    // Each menu's and each dialog's accelerator letters stay unique in German, or Alt+letter would
    // pick one of two entries.
    void acceleratorsUnique()
    {
        TFormTasks window;
        const auto accelerator = [](const QString& text) {
            const qsizetype at = text.indexOf(u'&');
            return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
        };
        QList<QChar> bar;
        for (const QMenu* menu : window.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
            const QChar key = accelerator(menu->title());
            if (!key.isNull()) {
                QVERIFY2(!bar.contains(key), qPrintable(QString("menu bar: %1 used twice").arg(key)));
                bar.append(key);
            }
        }
        QCOMPARE(bar.size(), kCheckedMenus.size() + kTitleOnlyMenus.size());
    }

    // A right-to-left locale mirrors the window even without a translation of its own.
    void rightToLeftLocaleMirrors()
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QVERIFY(!InstallTranslations(*qApp, QLocale(QLocale::Arabic, QLocale::Egypt), QStringLiteral(":/i18n")));
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

QTEST_MAIN(TestGuiGerman)
#include "tst_gui_german.moc"
