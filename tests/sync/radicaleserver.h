/*
 * Writes a users file and an INI config into the given folder, starts radicale on them as a child
 * process, and polls the chosen port until it accepts connections. stop() ends it, and the
 * destructor calls stop(). The port is chosen on the first start() and kept, so url() stays the
 * same when a test stops and starts the server again.
 */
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
// password is in a plain htpasswd file. For the sync tests and benchmarks. Serves http, or https with a
// certificate given by useTls().
class Radicale
{
public:
    Radicale(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password)) {}

    // Serves https with this certificate and key (PEM files) from the next start().
    void useTls(const QString& certificate, const QString& key)
    {
        m_certificate = certificate;
        m_key = key;
    }

    bool start(const QString& folder)
    {
        m_folder = folder;
        if (m_port == 0) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0)) {
                return false;
            }
            // The probe server closes when it leaves scope, freeing the port for radicale to bind.
            m_port = probe.serverPort();
        }
        QFile users(folder + QStringLiteral("/users"));
        users.open(QIODevice::WriteOnly);
        users.write((m_user + u':' + m_password + u'\n').toUtf8());
        users.close();
        QFile config(folder + QStringLiteral("/config"));
        config.open(QIODevice::WriteOnly);
        const QString tls = m_certificate.isEmpty()
                                ? QString()
                                : QStringLiteral("ssl = True\ncertificate = %1\nkey = %2\n").arg(m_certificate, m_key);
        config.write(QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n%3"
                                    "[auth]\ntype = htpasswd\nhtpasswd_filename = %2/users\n"
                                    "htpasswd_encryption = plain\n"
                                    "[storage]\nfilesystem_folder = %2/storage\n"
                                    "[logging]\nlevel = warning\n")
                         .arg(m_port)
                         .arg(folder, tls)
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
            // Waits up to 10 s, then drops the process so a later start() makes a new one and a
            // second stop() does nothing.
            m_process->terminate();
            m_process->waitForFinished(10000);
            m_process.reset();
        }
    }
    ~Radicale() { stop(); }

    QUrl url() const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/")
                        .arg(m_certificate.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"))
                        .arg(m_port));
    }
    quint16 port() const { return m_port; }
    // 0 when no server process exists.
    qint64 processId() const { return m_process ? m_process->processId() : 0; }

private:
    QString m_user;
    QString m_password;
    QString m_folder;
    QString m_certificate;
    QString m_key;
    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_process;
};
