// The translated window: every page of the main window, its menus, tray menu and context menus, and the
// windows it opens without waiting for them are built once without a translation and once in German;
// no visible text (label, button, check box, group box, tab, placeholder, column header, menu entry,
// window title) may stay the English one. One test function per area, so a failure names the area.
// The translations are the ones embedded in the program (:/i18n), chosen as at start from the locale.
#include "app/ui/apptranslations.h"
#include "app/ui/capturewindow.h"
#include "app/ui/formtasks.h"
#include "app/ui/maintenancepage.h"
#include "common/cmdline.h"
#include "common/textfiles.h"
#include "diagnostics/crashreport.h"
#include "diagnostics/ui/exceptiondialog.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "install/installation.h"
#include "install/ui/forminstall.h"
#include "listview/ui/tdblistview.h"
#include "listview/ui/tformcolumns.h"
#include "net/ui/formabout.h"
#include "notes/padstore.h"
#include "notes/ui/notesfolderwindows.h"
#include "notes/ui/padspage.h"
#include "search/ui/searchtextdialog.h"
#include "stats/ui/statisticspage.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/ui/importtasksdialog.h"
#include "tasks/ui/repeatruledialog.h"
#include "tasks/ui/taskspage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <memory>

namespace {
// Texts that are the same in German. Each must be true German, not a text left untranslated.
const QStringList kSameInGerman{"OK",
                                "Installation",
                                "Rizoz Manager",
                                "Tovana Rizoz Manager",
                                "Tovana Software",
                                "(A)",
                                "(S)",
                                "Rizoz",
                                "UTF-8",
                                "Editor",
                                "Status",
                                "TSV",
                                "CSV",
                                "Export",
                                "Import",
                                "Name",
                                "Start",
                                "Text",
                                "Position",
                                "April",
                                "August",
                                "September",
                                "November"};
// Controls that show a value rather than a text: the build's version ("debug build:0" in a developer build).
const QStringList kValueControls{"LabelVersion"};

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

Texts menuTexts(const QMenu* menu)
{
    Texts texts{{menu->objectName(), menu->title()}};
    collectMenu(menu, menu->objectName(), texts);
    return texts;
}

// Every menu of the menu bar with all its entries and submenus.
Texts menuBarTexts(const QMenuBar* bar)
{
    Texts texts;
    for (const QMenu* menu : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        texts += menuTexts(menu);
    }
    return texts;
}

// The column titles an item view shows (none when its header is hidden).
void collectHeaders(const QAbstractItemView* view, const QString& where, Texts& texts)
{
    const QHeaderView* header = nullptr;
    if (const auto* tree = qobject_cast<const QTreeView*>(view)) {
        header = tree->header();
    } else if (const auto* table = qobject_cast<const QTableView*>(view)) {
        header = table->horizontalHeader();
    }
    if (!header || header->isHidden() || !view->model()) {
        return;
    }
    for (int section = 0; section < view->model()->columnCount(); ++section) {
        texts.append({where + QStringLiteral(" column ") + QString::number(section),
                      view->model()->headerData(section, Qt::Horizontal).toString()});
    }
}

// Every label, button (push, check, radio, tool), group box, tab, list box choice, text box placeholder,
// column header and menu (a context menu made with its page) under the root, with its visible text, and
// the root's title.
Texts widgetTexts(const QWidget* root)
{
    Texts texts;
    const auto where = [](const QObject* w, int index) -> QString {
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
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                texts.append({where(w, index) + QStringLiteral(" tab ") + QString::number(i), tabs->tabText(i)});
            }
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            // The choices a list offers (a list of the user's names holds none in the empty data folder).
            for (int i = 0; i < combo->count(); ++i) {
                texts.append({where(w, index) + QStringLiteral(" item ") + QString::number(i), combo->itemText(i)});
            }
        } else if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
            texts.append({where(w, index), line->placeholderText()});
        } else if (const auto* box = qobject_cast<const QPlainTextEdit*>(w)) {
            texts.append({where(w, index), box->placeholderText()});
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            collectHeaders(view, where(w, index), texts);
        } else if (const auto* menu = qobject_cast<const QMenu*>(w)) {
            for (const auto& [place, text] : menuTexts(menu)) {
                texts.append({where(w, index) + QLatin1Char(' ') + place, text});
            }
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
        const bool value = kValueControls.contains(german.at(i).first.section(u' ', 1, 1), Qt::CaseInsensitive);
        // An address ("https://example.org/dav/") is the same in every language.
        const bool address = text.contains(QLatin1String("://"));
        if (text == english.at(i).second && hasWords(text) && !value && !address &&
            !kSameInGerman.contains(QString(text).remove(u'&').trimmed())) {
            found.append(german.at(i).first + QStringLiteral(": \"") + text + QLatin1Char('"'));
        }
    }
    return found;
}

// The areas of the window and of the windows it opens, each with its texts.
using Areas = QMap<QString, Texts>;

// A small fixture for the windows that preview a file or a folder: a task list to import, and a folder
// with a note and a file that is no text (the preview says it is skipped).
struct Fixture
{
    QString tasksFile;
    QString notesFolder;
};

Fixture makeFixture(const QString& root)
{
    Fixture fixture{root + QStringLiteral("/import.csv"), root + QStringLiteral("/notes-in")};
    WriteBytesToNewFile(fixture.tasksFile, "category,description\nWork,Call the bank\nHome,\n");
    QDir().mkpath(fixture.notesFolder);
    WriteBytesToNewFile(fixture.notesFolder + QStringLiteral("/shopping.txt"), "milk\n");
    WriteBytesToNewFile(fixture.notesFolder + QStringLiteral("/binary.txt"), QByteArray("a\0b", 3));
    return fixture;
}

Texts itemTexts(const QTableWidget* table, int column)
{
    Texts texts;
    for (int row = 0; table && row < table->rowCount(); ++row) {
        if (const QTableWidgetItem* item = table->item(row, column)) {
            texts.append({QStringLiteral("row %1").arg(row), item->text()});
        }
    }
    return texts;
}

Areas windowTexts(const Fixture& fixture, const QString& dataFolder)
{
    Areas areas;
    TFormTasks window;
    window.show();
    // The pages are made at the first show; the notes load after it.
    if (!QTest::qWaitForWindowExposed(&window) || !window.statisticsPage()) {
        return {};
    }
    window.ensureNotesLoaded();
    // One note open, so the notes page shows a note's frame, tool bar and context menu too. Its name is
    // no word: a name is the user's, not a text to translate.
    if (auto* pads = window.findChild<PadsPage*>()) {
        pads->store().AddPadWithText(QStringLiteral("N1"), "milk\n");
        pads->notesAdded({QStringLiteral("N1")});
        if (TPadEntry* pad = pads->store().FindPadByName(QStringLiteral("N1"))) {
            pads->ActivatePad(pad, false);
        }
    }
    const auto part = [&window](const char* name) -> const QWidget* {
        return window.findChild<QWidget*>(QLatin1String(name));
    };
    const auto texts = [](const QWidget* root) { return root ? widgetTexts(root) : Texts(); };

    areas[QStringLiteral("menus")] = menuBarTexts(window.menuBar());
    if (const auto* tray = window.findChild<QMenu*>(QStringLiteral("PopupMenuTray"))) {
        areas[QStringLiteral("tray")] = menuTexts(tray);
    }
    areas[QStringLiteral("toolbar")] = texts(part("toolBarMain"));
    areas[QStringLiteral("search")] = texts(part("panelSearch"));
    // The idle text comes a moment after the start.
    if (QTest::qWaitFor([&window] { return !window.statusText(TFormTasks::StatusState).isEmpty(); })) {
        areas[QStringLiteral("statusBar")] = texts(window.statusBar());
    }

    window.showPage(TFormTasks::Page::Tasks);
    Texts tasks = texts(part("tsTasks")) + texts(part("panelTopFilters"));
    if (auto* page = window.findChild<TasksPage*>()) {
        std::unique_ptr<QMenu> context(page->createListContextMenu(&window));
        tasks += menuTexts(context.get());
        if (auto* list = page->findChild<TDBListView*>()) {
            std::unique_ptr<QMenu> columns(list->createColumnsMenu());
            if (columns) {
                tasks += menuTexts(columns.get());
            }
        }
    }
    areas[QStringLiteral("tasks")] = tasks;
    window.showPage(TFormTasks::Page::DraftPad);
    areas[QStringLiteral("draftPad")] = texts(part("tsDraftPad"));
    window.showPage(TFormTasks::Page::Pads);
    Texts notes = texts(part("tsPads"));
    if (auto* pads = window.findChild<PadsPage*>()) {
        if (QDialog* deleted = pads->showDeletedNotes()) {
            notes += texts(deleted);
            deleted->close();
        }
    }
    areas[QStringLiteral("notes")] = notes;
    window.showPage(TFormTasks::Page::Statistics);
    areas[QStringLiteral("statistics")] = texts(window.statisticsPage());
    window.showPage(TFormTasks::Page::Settings);
    areas[QStringLiteral("maintenance")] = texts(window.maintenancePage());
    window.showPage(TFormTasks::Page::Tasks);
    window.openSettingsPanel(0);
    areas[QStringLiteral("settings")] = texts(part("panel_settings"));

    // The windows the main window opens and does not wait for.
    window.openTaskCapture();
    Texts capture = texts(window.captureWindow());
    window.openDraftCapture();
    capture += texts(window.captureWindow());
    window.captureWindow()->hide();
    areas[QStringLiteral("quickCapture")] = capture;

    if (QDialog* keys = window.showKeyboardShortcuts()) {
        Texts shortcuts = texts(keys);
        for (const auto& [key, command] : window.keyboardShortcuts()) {
            shortcuts.append({QStringLiteral("shortcut ") + key, command});
        }
        areas[QStringLiteral("keyboardShortcuts")] = shortcuts;
        keys->close();
    }
    if (std::unique_ptr<QDialog> import{window.importTasksFrom(fixture.tasksFile)}) {
        areas[QStringLiteral("importTasks")] = texts(import.get());
    }
    if (auto* pads = window.findChild<PadsPage*>()) {
        if (std::unique_ptr<QDialog> preview{ShowImportNotesFolder(*pads, fixture.notesFolder)}) {
            // The third column says what happens to each file ("skipped: not text ...").
            areas[QStringLiteral("notesFolderImport")] =
                texts(preview.get()) +
                itemTexts(preview->findChild<QTableWidget*>(QStringLiteral("tvNotesFolderFiles")), 2);
        }
    }

    // The crash report and the recovered text windows, as a start after a crash shows them.
    {
        TExceptionDialog report(QStringLiteral("x"), {});
        areas[QStringLiteral("crashReport")] = texts(&report);
        RecoveredText draft;
        draft.kind = RecoveredText::Kind::DraftPad;
        draft.path = dataFolder + QStringLiteral("recovered.txt");
        RecoveredTextDialog recovered(dataFolder, {draft}, {});
        Texts recoveredTexts = widgetTexts(&recovered);
        if (const auto* list = recovered.findChild<QTreeWidget*>(QStringLiteral("tvRecoveredText"))) {
            recoveredTexts.append({QStringLiteral("whose"), list->topLevelItem(0)->text(0)});
        }
        areas[QStringLiteral("recoveredText")] = recoveredTexts;
    }
    {
        TFormAbout about(QStringLiteral("tasks"));
        areas[QStringLiteral("about")] = texts(&about);
        TFormColumns columns({}, {});
        areas[QStringLiteral("columns")] = texts(&columns);
        TSearchTextDialog find(false);
        TSearchTextDialog replace(true);
        areas[QStringLiteral("findReplace")] = texts(&find) + texts(&replace);
        RepeatRuleDialog repeat(QString(), QDate(2027, 1, 15), nullptr);
        areas[QStringLiteral("repeatRule")] = texts(&repeat);
    }
    return areas;
}

Texts installerTexts(TFormInstall::Mode mode)
{
    TFormInstall wizard(mode, QStringLiteral("/nonexistent/tasks_setup"));
    Texts texts = widgetTexts(&wizard);
    return texts;
}

// The accelerator letter of a caption ("&File" → 'f'; "&&" is a literal ampersand).
QChar accelerator(const QString& text)
{
    for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'&', at + 2)) {
        if (text.at(at + 1) != u'&') {
            return text.at(at + 1).toLower();
        }
    }
    return {};
}

// The captions in one menu or one window that share an accelerator letter.
QStringList acceleratorClashes(const QString& where, const QStringList& captions)
{
    QStringList clashes;
    QHash<QChar, QString> taken;
    for (const QString& caption : captions) {
        const QChar key = accelerator(caption);
        if (key.isNull()) {
            continue;
        }
        if (taken.contains(key)) {
            clashes.append(
                QStringLiteral("%1: \"%2\" and \"%3\" both use Alt+%4").arg(where, taken.value(key), caption, key));
        } else {
            taken.insert(key, caption);
        }
    }
    return clashes;
}

QStringList menuClashes(const QMenu* menu)
{
    QStringList captions;
    QStringList clashes;
    for (const QAction* action : menu->actions()) {
        captions.append(action->text());
        if (action->menu()) {
            clashes += menuClashes(action->menu());
        }
    }
    return acceleratorClashes(menu->objectName(), captions) + clashes;
}
} // namespace

class TestGuiGerman : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    // Whatever the windows would ask or report is answered here, never on screen.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    Fixture m_fixture;
    Areas m_english;
    Areas m_german;
    Texts m_englishInstall;
    Texts m_englishUninstall;

    // Fails with every text of the area that stayed English; an area missing from either window fails too.
    void checkArea(const char* area)
    {
        const QString name = QLatin1String(area);
        QVERIFY2(m_english.contains(name) && !m_english.value(name).isEmpty(),
                 qPrintable(QStringLiteral("no texts found for ") + name));
        QVERIFY2(m_german.contains(name), qPrintable(QStringLiteral("the German window has no ") + name));
        const QStringList english = leftInEnglish(m_english.value(name), m_german.value(name));
        QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("left in English:\n") + english.join(u'\n')));
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        SetCommandLineParameters({});
        InitInstallation(DefaultInstallFolder(), "tasks", "Tovana Rizoz Manager", "Tovana Software");
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_fixture = makeFixture(m_env->root());
        // First the English windows, then the translations as the program installs them at start; each
        // window starts from an empty data folder.
        m_english = windowTexts(m_fixture, m_env->resetDataFolder());
        m_englishInstall = installerTexts(TFormInstall::Mode::Install);
        m_englishUninstall = installerTexts(TFormInstall::Mode::Uninstall);
        QVERIFY(!m_english.value("menus").isEmpty() && !m_english.value("statistics").isEmpty());
        const QLocale german(QLocale::German, QLocale::Germany);
        QLocale::setDefault(german);
        QVERIFY2(InstallTranslations(*qApp, german), "no German translation is embedded");
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        m_german = windowTexts(m_fixture, m_env->resetDataFolder());
        // A sample that shows the translation is the one meant, not just some other text.
        QVERIFY(!m_german.value("menus").isEmpty());
        QCOMPARE(m_german.value("menus").first().second, QString("&Datei"));
    }

    void menus() { checkArea("menus"); }
    void trayMenu() { checkArea("tray"); }
    void pageButtons() { checkArea("toolbar"); }
    void searchBox() { checkArea("search"); }
    void statusBar() { checkArea("statusBar"); }
    void tasksPage() { checkArea("tasks"); }
    void draftPadPage() { checkArea("draftPad"); }
    void notesPage() { checkArea("notes"); }
    void statisticsPage() { checkArea("statistics"); }
    void maintenancePage() { checkArea("maintenance"); }
    void settingsPanel() { checkArea("settings"); }
    void quickCapture() { checkArea("quickCapture"); }
    void keyboardShortcuts() { checkArea("keyboardShortcuts"); }
    void importTasksPreview() { checkArea("importTasks"); }
    void notesFolderImportPreview() { checkArea("notesFolderImport"); }
    void crashReport() { checkArea("crashReport"); }
    void recoveredTextWindow() { checkArea("recoveredText"); }
    void aboutBox() { checkArea("about"); }
    void columnsWindow() { checkArea("columns"); }
    void findAndReplace() { checkArea("findReplace"); }
    void repeatRule() { checkArea("repeatRule"); }

    void installerInGerman()
    {
        const QStringList install = leftInEnglish(m_englishInstall, installerTexts(TFormInstall::Mode::Install));
        QVERIFY2(install.isEmpty(), qPrintable(install.join(u'\n')));
        const QStringList uninstall = leftInEnglish(m_englishUninstall, installerTexts(TFormInstall::Mode::Uninstall));
        QVERIFY2(uninstall.isEmpty(), qPrintable(uninstall.join(u'\n')));
    }

    // The accelerator letters stay unique in German within the menu bar, each menu, and each window the
    // main window opens, or Alt+letter would pick one of two entries.
    void acceleratorsUnique()
    {
        TFormTasks window;
        QStringList clashes;
        QStringList titles;
        for (const QMenu* menu : window.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
            titles.append(menu->title());
            clashes += menuClashes(menu);
        }
        clashes += acceleratorClashes(QStringLiteral("menu bar"), titles);
        QVERIFY(!titles.isEmpty());
        if (const auto* tray = window.findChild<QMenu*>(QStringLiteral("PopupMenuTray"))) {
            clashes += menuClashes(tray);
        }
        for (const char* area : {"quickCapture", "importTasks", "notesFolderImport", "crashReport", "recoveredText",
                                 "about", "columns", "findReplace", "repeatRule"}) {
            // A caption met twice (the quick capture opened for a task, then for the draft pad) counts once.
            QStringList captions;
            for (const auto& [where, text] : m_german.value(QLatin1String(area))) {
                if (!captions.contains(text)) {
                    captions.append(text);
                }
            }
            clashes += acceleratorClashes(QLatin1String(area), captions);
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
    }

    // A right-to-left locale mirrors the window even without a translation of its own: the menu bar and
    // the page buttons start at the right.
    void rightToLeftLocaleMirrors()
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QVERIFY(!InstallTranslations(*qApp, QLocale(QLocale::Arabic, QLocale::Egypt), QStringLiteral(":/i18n")));
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        {
            TFormTasks window;
            window.resize(1280, 900);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const auto left = [&window](const char* name) {
                const auto* widget = window.findChild<QWidget*>(QLatin1String(name));
                return widget ? widget->mapTo(&window, QPoint()).x() : -1;
            };
            QVERIFY(left("bMain_Tasks") > left("bMain_Statistics"));
            QVERIFY(left("bMain_Statistics") > 0);
            const QList<QAction*> menus = window.menuBar()->actions();
            QVERIFY(menus.size() > 1);
            QVERIFY(window.menuBar()->actionGeometry(menus.first()).x() >
                    window.menuBar()->actionGeometry(menus.last()).x());
        }
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

QTEST_MAIN(TestGuiGerman)
#include "tst_gui_german.moc"
