#include "databaseproblempanel.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

DatabaseProblemPanel::DatabaseProblemPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelDatabaseProblem"));
    auto* layout = new QHBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblDatabaseProblem"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_label, 1);
    auto* retry = new QPushButton(QStringLiteral("Try again"), this);
    retry->setObjectName(QStringLiteral("bRetryDatabase"));
    layout->addWidget(retry, 0, Qt::AlignTop);
    connect(retry, &QPushButton::clicked, this, &DatabaseProblemPanel::retryRequested);
    hide();
}

void DatabaseProblemPanel::setProblem(const QString& problem)
{
    setVisible(!problem.isEmpty());
    m_label->setText(problem);
}

QString DatabaseProblemPanel::DatabaseProblemText(const QString& path, const QString& reason)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    return QStringLiteral("The task database ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" cannot be opened:\r\n") + reason +
           QStringLiteral("\r\n\r\nYour notes and the draft pad are not affected. If another program is using the "
                          "file, close it; if the file is damaged, put a good copy in its place. Then click "
                          "\"Try again\". To start over with an empty task list, move the file out of ") +
           folder + QStringLiteral(" and click \"Try again\".");
}

QString DatabaseProblemPanel::TaskPageFileProblemText(const QString& reason)
{
    return QStringLiteral("The task page cannot be loaded:\r\n") + reason +
           QStringLiteral("\r\n\r\nThe task database is not affected, nor are your notes and the draft pad. Fix or "
                          "move away the file named above, then click \"Try again\".");
}
