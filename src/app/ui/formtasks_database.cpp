// The task database's part of the first show: opening it, and the task page's notice when it
// cannot be opened.
#include "common/apperror.h"
#include "common/dialogservice.h"
#include "formtasks.h"
#include "maintenancepage.h"
#include "settingspanel.h"
#include "tasks/taskdatabase.h"
#include "tasks/ui/taskspage.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
Q_LOGGING_CATEGORY(lcDatabase, "rizoz.app.database")

QString databaseProblemText(const QString& path, const QString& reason)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    return QStringLiteral("The task database ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" cannot be opened:\r\n") + reason +
           QStringLiteral("\r\n\r\nYour notes and the draft pad are not affected. If another program is using the "
                          "file, close it; if the file is damaged, put a good copy in its place. Then click "
                          "\"Try again\". To start over with an empty task list, move the file out of ") +
           folder + QStringLiteral(" and click \"Try again\".");
}

// Another file the task page needs (the categories file) could not be read: the database is fine, and
// moving it away would not help.
QString taskPageFileProblemText(const QString& reason)
{
    return QStringLiteral("The task page cannot be loaded:\r\n") + reason +
           QStringLiteral("\r\n\r\nThe task database is not affected, nor are your notes and the draft pad. Fix or "
                          "move away the file named above, then click \"Try again\".");
}
} // namespace

void TFormTasks::createDatabaseProblemPanel()
{
    m_panelDatabaseProblem = new QWidget(m_tsTasks);
    m_panelDatabaseProblem->setObjectName(QStringLiteral("panelDatabaseProblem"));
    auto* layout = new QHBoxLayout(m_panelDatabaseProblem);
    m_lblDatabaseProblem = new QLabel(m_panelDatabaseProblem);
    m_lblDatabaseProblem->setObjectName(QStringLiteral("lblDatabaseProblem"));
    m_lblDatabaseProblem->setTextFormat(Qt::PlainText);
    m_lblDatabaseProblem->setWordWrap(true);
    m_lblDatabaseProblem->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_lblDatabaseProblem, 1);
    auto* retry = new QPushButton(QStringLiteral("Try again"), m_panelDatabaseProblem);
    retry->setObjectName(QStringLiteral("bRetryDatabase"));
    layout->addWidget(retry, 0, Qt::AlignTop);
    connect(retry, &QPushButton::clicked, this, [this] {
        if (!flagApplicationInitialized) {
            FormShow();
        }
    });
    static_cast<QVBoxLayout*>(m_tsTasks->layout())->insertWidget(0, m_panelDatabaseProblem);
    m_panelDatabaseProblem->hide();
}

bool TFormTasks::loadTaskDatabase(QString* problem)
{
    QString text;
    try {
        // A file moved away since the last try is created anew (an empty task list).
        m_db->createIfMissing();
        m_db->readHighestId();
    } catch (const AppError& error) {
        text = databaseProblemText(m_db->path(), error.message());
    }
    if (text.isEmpty()) {
        try {
            tasksFirstShowLoad();
            // The list holds the tasks now: the pages cached while reading them make room for the
            // notes, which load next.
            m_db->db().releaseCachedPages();
        } catch (const SqlError& error) {
            text = databaseProblemText(m_db->path(), error.message());
        } catch (const AppError& error) {
            text = taskPageFileProblemText(error.message());
        }
    }
    if (!text.isEmpty()) {
        // A connection left half-open would answer the next try from its cache.
        m_db->close();
        qCWarning(lcDatabase).noquote() << text;
        setTaskPageUsable(false, text);
        if (problem) {
            *problem = text;
        }
        return false;
    }
    setTaskPageUsable(true, QString());
    return true;
}

void TFormTasks::setTaskPageUsable(bool usable, const QString& problem)
{
    m_panelDatabaseProblem->setVisible(!usable);
    m_lblDatabaseProblem->setText(problem);
    for (QWidget* widget :
         {static_cast<QWidget*>(m_tasksPage), m_panelTopFilters, m_panelSettings->categoriesPage(),
          static_cast<QWidget*>(m_maintenance->bLoadCategories), static_cast<QWidget*>(m_maintenance->bSaveCategories),
          static_cast<QWidget*>(m_maintenance->bExportEntireDatabase),
          static_cast<QWidget*>(m_maintenance->bImportTasks)}) {
        widget->setEnabled(usable);
    }
    // The commands that act on tasks rest while the database is not open.
    for (const Command& command : m_commands) {
        if (command.needsTaskDatabase) {
            command.action->setEnabled(usable);
        }
    }
    m_manageCategoriesAction->setEnabled(usable);
}
