/*
 * A strip on the task page for when the task database or another page file cannot be loaded. It
 * holds a wrapping plain-text label that can be selected and copied, and a "Try again" button
 * whose click is passed on as retryRequested. The two static functions build the problem texts,
 * with paths in the platform's separators.
 */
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
    // With plain text, a reason or path containing angle brackets is never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_label, 1);
    auto* retry = new QPushButton(tr("Try again"), this);
    retry->setObjectName(QStringLiteral("bRetryDatabase"));
    layout->addWidget(retry, 0, Qt::AlignTop);
    connect(retry, &QPushButton::clicked, this, &DatabaseProblemPanel::retryRequested);
    hide();
}

void DatabaseProblemPanel::setProblem(const QString& problem)
{
    // Visibility follows the text: an empty problem hides the panel.
    setVisible(!problem.isEmpty());
    m_label->setText(problem);
}

QString DatabaseProblemPanel::DatabaseProblemText(const QString& path, const QString& reason)
{
    // The folder named in the advice is the file's absolute parent directory, so a relative path
    // still shows the full folder to move the file out of.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    return tr("The task database %1 cannot be opened:\r\n%2\r\n\r\nYour notes and the draft pad are not affected. "
              "If another program is using the file, close it; if the file is damaged, put a good copy in its "
              "place. Then click \"Try again\". To start over with an empty task list, move the file out of %3 "
              "and click \"Try again\".")
        .arg(QDir::toNativeSeparators(path), reason, folder);
}

QString DatabaseProblemPanel::TaskPageFileProblemText(const QString& reason)
{
    return tr("The task page cannot be loaded:\r\n%1\r\n\r\nThe task database is not affected, nor are your notes "
              "and the draft pad. Fix or move away the file named above, then click \"Try again\".")
        .arg(reason);
}
