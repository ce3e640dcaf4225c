#pragma once

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <memory>
#include <sys/prctl.h>

// Radicale (Debian's radicale) on a free loopback port, serving a storage folder with one user whose
// password is in a plain htpasswd file. For the sync tests and benchmarks.
class Radicale
{
public:
    Radicale(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password)) {}

    bool start(const QString& folder)
    {
        m_folder = folder;
        if (m_port == 0) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0)) {
                return false;
            }
            m_port = probe.serverPort();
        }
        QFile users(folder + QStringLiteral("/users"));
        users.open(QIODevice::WriteOnly);
        users.write((m_user + u':' + m_password + u'\n').toUtf8());
        users.close();
        QFile config(folder + QStringLiteral("/config"));
        config.open(QIODevice::WriteOnly);
        config.write(QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n"
                                    "[auth]\ntype = htpasswd\nhtpasswd_filename = %2/users\n"
                                    "htpasswd_encryption = plain\n"
                                    "[storage]\nfilesystem_folder = %2/storage\n"
                                    "[logging]\nlevel = warning\n")
                         .arg(m_port)
                         .arg(folder)
                         .toUtf8());
        config.close();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The server ends with the test, even one that crashes.
        m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process->start(QStringLiteral("radicale"), {QStringLiteral("--config"), folder + QStringLiteral("/config")});
        if (!m_process->waitForStarted(10000)) {
            return false;
        }
        // Ready once it accepts connections.
        for (int i = 0; i < 200; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(100)) {
                return true;
            }
            if (m_process->state() != QProcess::Running) {
                return false;
            }
            QThread::msleep(50);
        }
        return false;
    }
    void stop()
    {
        if (m_process) {
            m_process->terminate();
            m_process->waitForFinished(10000);
            m_process.reset();
        }
    }
    ~Radicale() { stop(); }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)); }
    quint16 port() const { return m_port; }

private:
    QString m_user;
    QString m_password;
    QString m_folder;
    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_process;
};
