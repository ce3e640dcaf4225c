// The task page in another language: the drop-downs show translated words while the filter, the settings
// and the rule reader go on with the English values they keep. A small translator stands in for the
// German one, so the test follows the code rather than the wording of the .ts.
#include "app/ui/formtasks.h"
#include "common/appstate.h"
#include "support/scripteddialogs.h"
#include "support/testenv.h"
#include "tasks/repeatrule.h"
#include "tasks/ui/duefieldseditor.h"
#include "tasks/ui/taskspage.h"
#include "taskwindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include <algorithm>

namespace {

class FakeGerman : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* /*disambiguation*/, int /*n*/) const override
    {
        static const QHash<QPair<QByteArray, QByteArray>, QString> words{
            {{"TasksPage", "All"}, QStringLiteral("Alle")},
            {{"TaskFilter", "Open"}, QStringLiteral("Offen")},
            {{"TaskFilter", "Closed"}, QStringLiteral("Erledigt")},
            {{"TaskFilter", "Both"}, QStringLiteral("Beide")},
            {{"DueFieldsEditor", "daily"}, QStringLiteral("täglich")},
            {{"DueFieldsEditor", "every 2 weeks"}, QStringLiteral("alle 2 Wochen")},
        };
        return words.value({QByteArray(context), QByteArray(source)});
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class TestGuiTaskTranslated : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TFormTasks> m_window;
    FakeGerman m_german;
    TasksPage* m_page = nullptr;
    TDBListView* m_list = nullptr;

    QList<int> shownIds() const
    {
        QList<int> ids = ShownIds(m_list);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    void chooseStatus(const QString& shown)
    {
        const int index = m_page->cbTaskStatus->findText(shown);
        QVERIFY2(index >= 0, qPrintable(shown));
        m_page->cbTaskStatus->setCurrentIndex(index);
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        QCoreApplication::installTranslator(&m_german);
    }
    void init()
    {
        SetExitRequested(false);
        m_dialogs = std::make_unique<ScriptedDialogs>();
        // Tasks 1 and 3 at work (3 completed), task 2 at home.
        WriteTestTasks(m_env->resetDataFolder(),
                       {TestTask(1, "work", 1), TestTask(2, "home", 2), TestTask(3, "work", 3, true)});
        OpenTaskWindow(m_window, m_page, m_list);
    }
    void cleanup()
    {
        m_window.reset();
        m_dialogs.reset();
    }
    void cleanupTestCase() { QCoreApplication::removeTranslator(&m_german); }

    // "Alle" lists every category and the statuses filter by what they stand for; the settings keep the
    // English status, the one a start reads back.
    void filtersByTheKeptValues()
    {
        QCOMPARE(m_page->cbCategories->currentText(), QString("Alle"));
        QCOMPARE(m_page->cbTaskStatus->currentText(), QString("Offen"));
        QCOMPARE(shownIds(), (QList<int>{1, 2}));

        chooseStatus("Beide");
        QCOMPARE(shownIds(), (QList<int>{1, 2, 3}));
        QCOMPARE(m_page->listChoices().status, QString("Both"));
        chooseStatus("Erledigt");
        QCOMPARE(shownIds(), (QList<int>{3}));
        QCOMPARE(m_page->listChoices().status, QString("Closed"));

        chooseStatus("Beide");
        m_page->cbCategories->setCurrentText("home");
        QCOMPARE(shownIds(), (QList<int>{2}));
        m_page->cbCategories->setCurrentText("Alle");
        QCOMPARE(shownIds(), (QList<int>{1, 2, 3}));
        QVERIFY(m_page->cbCategories->findText("All") < 0);
    }

    // A ready-made repeat rule shown in German reads as the rule its English words name.
    void repeatChoicesReadAsTheirRules_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("english");
        QTest::newRow("daily") << "täglich"
                               << "daily";
        QTest::newRow("every 2 weeks") << "alle 2 Wochen"
                                       << "every 2 weeks";
    }
    void repeatChoicesReadAsTheirRules()
    {
        QFETCH(QString, shown);
        QFETCH(QString, english);
        QComboBox* box = m_page->newDueFields->cbRepeat;
        const int index = box->findText(shown);
        QVERIFY2(index > 0, qPrintable(shown));
        box->setCurrentIndex(index);
        QString error;
        const std::optional<TaskExtras> extras = m_page->newDueFields->read(error);
        QVERIFY2(extras, qPrintable(error));
        QCOMPARE(extras->repeat, RecurrenceOfInput(english).value_or(QString()));
        QVERIFY(!extras->repeat.isEmpty());
    }
};

QTEST_MAIN(TestGuiTaskTranslated)
#include "tst_gui_tasktranslated.moc"
