#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class TIEHttp;

// The "Live Update" window: checks the vendor's server for a newer build (or shows an answer
// obtained before it opened), downloads the new build with progress, and hands it over. It is not
// modal and frees itself when closed; it never closes while a request of its own is running (a
// close then stops the request and the window closes once it has ended).
//
// Whatever the server sends is shown as plain text. A build is downloaded only over https (http
// only from this machine, for testing) and kept only when its detached signature checks out
// against the vendor's public key; Install then starts the build's installation wizard for this
// program's folder. Without a key the window offers the download page in the browser instead.
class TFormUpgrade : public QDialog
{
    Q_OBJECT

public:
    TFormUpgrade(QWidget* owner, const QString& latestVersionUrl, const QString& windowTitle, bool showProgress,
                 const QString& responseStr = QString());
    ~TFormUpgrade() override;

    // The window's start: shows itself when showProgress, then checks. The creator looks at
    // errorCode and newVersionFound afterwards.
    void start();

    QString latestVersionUrl;
    QString newVersionUrl;
    QString newFilename;
    QString thisProgramVersion;
    bool showProgress = false;
    QString responseStr;
    bool newVersionFound = false;
    int errorCode = 0; // 0 fine, 1 offline, 2 no usable answer
    qint64 announcedSize = 0;
    // The pause between check attempts (tests shorten it).
    int retryPauseMs = 1000;
    // How long a request may go without receiving anything (tests shorten it).
    int timeoutMs = 30000;
    // The vendor's public key the download must be signed with (the deployment setting's).
    QString publicKey;

    void bDownloadClick();
    void bInstallClick();

signals:
    // The downloaded build was started to install itself over this one: the program should end.
    void installStarted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void check();
    void showAnswer(const QString& answer);
    void packetRead();
    bool waitWithoutBlocking(int ms);
    void offerDownloadPage();
    QString fetchSignature(QByteArray& signature);
    QString checkSignature();

    QStackedWidget* m_pages = nullptr;
    QLabel* m_labelThisVersion = nullptr;
    QLabel* m_labelRemoteVersion = nullptr;
    QLabel* m_labelRemoteUrl = nullptr;
    QLabel* m_labelStatus = nullptr;
    QLabel* m_labelManualDownload = nullptr;
    QProgressBar* m_progressCheck = nullptr;
    QTimer* m_timer1 = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    QPlainTextEdit* m_memo2 = nullptr;
    QPlainTextEdit* m_memo3 = nullptr;
    QPushButton* m_bDownload = nullptr;
    QProgressBar* m_progressDownload = nullptr;
    QLabel* m_labelDownloadProgress = nullptr;
    QLabel* m_labelDownloadPerc = nullptr;
    QPushButton* m_bInstall = nullptr;
    std::unique_ptr<TIEHttp> m_http;
    QByteArray m_signature; // of the downloaded build
    bool m_busy = false;
    bool m_downloading = false;
    bool m_closeWhenIdle = false;
};
