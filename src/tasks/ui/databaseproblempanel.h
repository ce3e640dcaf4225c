#pragma once

#include <QWidget>

class QLabel;

// What a task database that cannot be opened says on the task page: the problem (selectable, to copy)
// and "Try again".
class DatabaseProblemPanel : public QWidget
{
    Q_OBJECT

public:
    explicit DatabaseProblemPanel(QWidget* parent);

    // Shows the problem; an empty one hides the panel.
    void setProblem(const QString& problem);

    // The problem with the database file at path, and what the user can do about it.
    static QString DatabaseProblemText(const QString& path, const QString& reason);
    // Another file the task page needs (the categories file) could not be read: the database is fine, and
    // moving it away would not help.
    static QString TaskPageFileProblemText(const QString& reason);

signals:
    void retryRequested();

private:
    QLabel* m_label;
};
