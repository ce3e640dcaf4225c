#pragma once

#include "cli/taskscli.h"
#include "tasks/taskdatabase.h"
#include "tasks/taskextras.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

// One data folder of the program, as a side of a sync.
struct Side
{
    QTemporaryDir dir;
    std::unique_ptr<TaskDatabase> db;

    Side()
    {
        db = std::make_unique<TaskDatabase>(dir.path());
        db->createIfMissing();
        EnsureTaskExtrasTable(db->db().handle());
    }
    int add(const QString& description, const QString& category = QStringLiteral("Work"))
    {
        return db->addTask(category, description, QDateTime::currentDateTime().addSecs(-3600));
    }
    int idOf(const QString& description)
    {
        return db->db().scalar(QStringLiteral("select id from tasks where description = ?"), {description}).toInt();
    }
    int count() { return db->db().scalar(QStringLiteral("select count(*) from tasks")).toInt(); }
    bool has(const QString& description) { return idOf(description) > 0; }
    // Runs tasks-cli with these arguments after "--data DIR"; the status, and what it wrote.
    int cli(const QStringList& args, QString& out, QString& err)
    {
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CliConsole console{outStream, errStream};
        db->close();
        const int status = RunTasksCli(QStringList{QStringLiteral("--data"), dir.path()} + args, console);
        outStream.flush();
        errStream.flush();
        db = std::make_unique<TaskDatabase>(dir.path());
        return status;
    }
    // A password file readable by its owner only, holding these bytes.
    QString passwordFile(const QByteArray& bytes = "secret\n")
    {
        const QString path = dir.filePath(QStringLiteral("password"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
};
