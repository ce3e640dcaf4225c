/*
 * Runs the Live Update window as three stacked pages (status, download, install), all driven from
 * plain method calls. start() resets the status page and calls check(), which either uses an
 * answer handed in or asks the server up to four times; showAnswer() then parses the answer and
 * may offer Download. bDownloadClick() fetches the build and its detached signature while
 * packetRead() reports progress, checks size and signature, and moves to the install page;
 * bInstallClick() checks again and starts the build. The m_busy, m_downloading and m_closeWhenIdle
 * flags tie these methods to closeEvent(): a close during a request stops it, and the method that
 * made the request closes the window once it returns.
 */
#include "formupgrade.h"

#include "common/apperror.h"
#include "common/contrast.h"
#include "common/dialogservice.h"
#include "common/encodings.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/shell.h"
#include "net/answerrules.h"
#include "net/buildsignature.h"
#include "net/tiehttp.h"
#include "net/upgrade.h"
#include "settings/vendorserver.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QLabel* addLabel(QWidget* parent, QLayout* layout, const char* name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Most of these show what a server sent: never as rich text.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    return label;
}

// Each memo starts hidden and read-only; showAnswer() fills all three with the release notes but
// makes only the first one visible.
QPlainTextEdit* addMemo(QWidget* parent, QLayout* layout, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setVisible(false);
    layout->addWidget(memo);
    return memo;
}

// The same guard for every request: the window never goes away under one.
struct BusyGuard
{
    // The flag stays true for the guard's whole scope and is cleared on any exit from it,
    // including an exception passing through, so closeEvent() never sees a busy state that has
    // already ended.
    bool& flag;
    explicit BusyGuard(bool& f) : flag(f) { flag = true; }
    ~BusyGuard() { flag = false; }
};
} // namespace

// Builds all three pages up front and sends nothing until start(). The public key is read from the
// vendor server setting once, here, and checkSignature() uses this copy.
TFormUpgrade::TFormUpgrade(QWidget* owner, const QString& aLatestVersionUrl, const QString& windowTitle,
                           bool aShowProgress, const QString& aResponseStr)
    : QDialog(owner), latestVersionUrl(aLatestVersionUrl), showProgress(aShowProgress), responseStr(aResponseStr),
      publicKey(VendorServerKey())
{
    setObjectName(QStringLiteral("FormUpgrade"));
    // With WA_DeleteOnClose an accepted close frees the window, so a caller must not keep a plain
    // pointer to it across a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(windowTitle.isEmpty() ? tr("Live Update") : tr("%1 - Live Update").arg(windowTitle));
    setMinimumWidth(460);
    auto* root = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcMain"));
    root->addWidget(m_pages);

    auto* tsStatus = new QWidget(m_pages);
    tsStatus->setObjectName(QStringLiteral("tsStatus"));
    auto* status = new QVBoxLayout(tsStatus);
    m_labelThisVersion = addLabel(tsStatus, status, "labelThisVersion", QStringLiteral("-"));
    m_labelRemoteVersion = addLabel(tsStatus, status, "labelRemoteVersion", QStringLiteral("-"));
    m_labelRemoteUrl = addLabel(tsStatus, status, "labelRemoteUrl", QStringLiteral("-"));
    m_labelRemoteUrl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_labelStatus = addLabel(tsStatus, status, "labelStatus");
    m_labelStatus->setWordWrap(true);
    m_progressCheck = new QProgressBar(tsStatus);
    m_progressCheck->setObjectName(QStringLiteral("progressCheckNewVersion"));
    // Twenty steps: Timer1 advances one step every 250 ms and wraps from 20 back to 0, so one
    // sweep takes 21 ticks, about 5.25 s; the bar only shows that a check is running, not how far
    // it has got.
    m_progressCheck->setRange(0, 20);
    m_progressCheck->setTextVisible(false);
    status->addWidget(m_progressCheck);
    m_memo1 = addMemo(tsStatus, status, "Memo1");
    m_labelManualDownload = addLabel(tsStatus, status, "labelManualDownload",
                                     tr("<a href=\"#\">If you have problems downloading click here</a>"));
    m_labelManualDownload->setTextFormat(Qt::RichText); // our own link text
    m_labelManualDownload->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_labelManualDownload->setVisible(false);
    // The link opens whatever URL the last answer named; if that is not a web address, clicking
    // does nothing.
    connect(m_labelManualDownload, &QLabel::linkActivated, this, [this] {
        // Only a web page is opened, and only in the browser.
        const QUrl url(newVersionUrl);
        if (IsWebUrl(url)) {
            shellLauncher().openUrl(url);
        }
    });
    auto* statusButtons = new QHBoxLayout;
    statusButtons->addStretch();
    m_bDownload = new QPushButton(tr("&Download"), tsStatus);
    m_bDownload->setObjectName(QStringLiteral("bDownload"));
    m_bDownload->setVisible(false);
    connect(m_bDownload, &QPushButton::clicked, this, &TFormUpgrade::bDownloadClick);
    statusButtons->addWidget(m_bDownload);
    auto* bClose = new QPushButton(tr("Close"), tsStatus);
    bClose->setObjectName(QStringLiteral("bClose"));
    // Close here and Cancel on the download page both go through close(), so closeEvent() decides
    // whether a running request must be stopped first.
    connect(bClose, &QPushButton::clicked, this, &TFormUpgrade::close);
    statusButtons->addWidget(bClose);
    status->addLayout(statusButtons);
    m_pages->addWidget(tsStatus);

    auto* tsDownload = new QWidget(m_pages);
    tsDownload->setObjectName(QStringLiteral("tsDownload"));
    auto* download = new QVBoxLayout(tsDownload);
    m_progressDownload = new QProgressBar(tsDownload);
    m_progressDownload->setObjectName(QStringLiteral("progressDownload"));
    // packetRead() scales the transfer onto 0..1000, so the bar moves in tenths of a percent.
    m_progressDownload->setRange(0, 1000);
    download->addWidget(m_progressDownload);
    m_labelDownloadProgress = addLabel(tsDownload, download, "labelDownloadProgress", QStringLiteral("--"));
    m_labelDownloadPerc = addLabel(tsDownload, download, "labelDownloadPerc", QStringLiteral("0%"));
    m_memo2 = addMemo(tsDownload, download, "Memo2");
    auto* bCancel = new QPushButton(tr("Cancel"), tsDownload);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    connect(bCancel, &QPushButton::clicked, this, &TFormUpgrade::close);
    download->addWidget(bCancel, 0, Qt::AlignRight);
    m_pages->addWidget(tsDownload);

    auto* tsInstall = new QWidget(m_pages);
    tsInstall->setObjectName(QStringLiteral("tsInstall"));
    auto* install = new QVBoxLayout(tsInstall);
    auto* note = addLabel(tsInstall, install, "labelInstallNote",
                          tr("Install starts the new build with this program's folder; its installer replaces this "
                             "program, which closes now."));
    note->setWordWrap(true);
    m_memo3 = addMemo(tsInstall, install, "Memo3");
    m_bInstall = new QPushButton(tr("&Install"), tsInstall);
    m_bInstall->setObjectName(QStringLiteral("bInstall"));
    m_bInstall->setVisible(false);
    connect(m_bInstall, &QPushButton::clicked, this, &TFormUpgrade::bInstallClick);
    install->addWidget(m_bInstall, 0, Qt::AlignRight);
    m_pages->addWidget(tsInstall);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(250);
    // The next value is (value + 1) % (maximum + 1): from 20 it is 21 % 21 = 0.
    connect(m_timer1, &QTimer::timeout, this,
            [this] { m_progressCheck->setValue((m_progressCheck->value() + 1) % (m_progressCheck->maximum() + 1)); });
}

TFormUpgrade::~TFormUpgrade() = default;

void TFormUpgrade::start()
{
    // The version is read again on every start(), so a reused window shows the current file's
    // version.
    thisProgramVersion = FileVersionText();
    m_labelThisVersion->setText(QStringLiteral("-"));
    m_labelRemoteVersion->setText(QStringLiteral("-"));
    m_labelRemoteUrl->setText(QStringLiteral("-"));
    m_labelStatus->clear();
    m_labelManualDownload->setVisible(false);
    // Without showProgress the window stays hidden during the check; the creator then decides from
    // errorCode and newVersionFound whether to show it.
    if (showProgress) {
        m_progressCheck->setValue(0);
        m_timer1->start();
        show();
    }
    check();
}

// Runs a nested event loop for ms milliseconds so the window keeps painting and can take a close
// meanwhile; returns false when such a close asked the window to go, which ends the retry loop.
bool TFormUpgrade::waitWithoutBlocking(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return !m_closeWhenIdle;
}

void TFormUpgrade::check()
{
    m_pages->setCurrentIndex(0);
    m_labelStatus->setText(tr("Checking for Updates..."));
    m_labelThisVersion->setText(thisProgramVersion);
    if (latestVersionUrl.isEmpty()) {
        // Nothing is sent anywhere without a configured server.
        m_timer1->stop();
        m_progressCheck->setVisible(false);
        m_labelStatus->setText(tr("No update server is configured, so nothing was checked."));
        return;
    }
    const QString url = WindowCheckUrl(latestVersionUrl, thisProgramVersion);
    // An answer handed in by the creator is used as it is and nothing is sent; only an empty one
    // leads to requests.
    QString answer = responseStr;
    QString lastError;
    if (answer.isEmpty()) {
        // The guard covers only the request loop, so it has ended before the close() below, and
        // that close is accepted instead of being deferred again.
        BusyGuard busy(m_busy);
        m_http = std::make_unique<TIEHttp>();
        m_http->SetTimeoutMs(timeoutMs);
        m_http->SetBlockingMode(false);
        m_http->MaxBodyBytes = kTextAnswerLimit;
        // At most four attempts with a pause of retryPauseMs before each retry: with the default
        // 1000 ms, up to three seconds of waiting come on top of the requests themselves.
        for (int attempt = 0; attempt < 4 && !m_closeWhenIdle; ++attempt) {
            if (attempt > 0 && !waitWithoutBlocking(retryPauseMs)) {
                break;
            }
            answer.clear();
            try {
                m_http->ExecuteUrl(url);
                if (!m_http->FailureText.isEmpty()) {
                    lastError = m_http->FailureText;
                } else if (m_http->HttpStatus != 200) {
                    // An error page is no answer, whatever it says.
                    lastError = HttpStatusText(m_http->HttpStatus, m_http->HttpReason);
                } else {
                    answer = m_http->ResultSl.join(QStringLiteral("\r\n"));
                    // Set in advance: this text is reported only if the joined body turns out not
                    // to be a usable update answer.
                    lastError = tr("The server's answer is not an update answer.");
                }
            } catch (const AppError& e) {
                // The transfer's own failure text is preferred over the exception's message
                // whenever it has one.
                lastError = m_http->FailureText.isEmpty() ? e.message() : m_http->FailureText;
            }
            // A canceled request or a usable answer ends the loop; any other outcome is retried
            // unless the error code below rules that out.
            if (m_http->Canceled() || IsUsableUpgradeAnswer(answer)) {
                break;
            }
            // A server that stalls or sends too much would only do it again.
            if (m_http->ErrorCode == TIEHttp::kErrorTimeout || m_http->ErrorCode == TIEHttp::kErrorTooLarge ||
                m_http->ErrorCode == TIEHttp::kErrorRefused) {
                break;
            }
        }
    }
    // The bar is filled and the timer stopped whether the check succeeded or not.
    m_progressCheck->setValue(m_progressCheck->maximum());
    m_timer1->stop();
    // A close asked for during the check is carried out here, now that m_busy is false again.
    if (m_closeWhenIdle) {
        close();
        return;
    }
    const UpgradeAnswer parsed = ParseUpgradeAnswer(answer);
    // A usable answer must also name a version; otherwise errorCode 2 is left for the creator and
    // the window closes after the message.
    if (!IsUsableUpgradeAnswer(answer) || parsed.latestVersion.isEmpty()) {
        errorCode = 2;
        if (lastError.isEmpty()) {
            lastError = tr("The server's answer is not an update answer.");
        }
        ShowError(tr("Error while contacting the update server.\r\nDetails: %1").arg(lastError));
        close();
        return;
    }
    showAnswer(answer);
}

// Parses the answer again, fills the status page, and takes the status text and colour from
// comparing this build with the offered one; only NewVersion sets newVersionFound and may show
// Download.
void TFormUpgrade::showAnswer(const QString& answer)
{
    const UpgradeAnswer parsed = ParseUpgradeAnswer(answer);
    // The manual-download link appears only when the offered URL is a web address, which matches
    // the test in its click handler.
    m_labelManualDownload->setVisible(IsWebUrl(QUrl(parsed.url)));
    m_labelStatus->clear();
    m_progressCheck->setVisible(false);
    // announcedSize later caps the download's body in bDownloadClick() and, when above zero, must
    // equal the saved file's length there.
    announcedSize = DownloadSizeBytes(parsed.size);
    m_labelRemoteVersion->setText(parsed.latestVersion + QStringLiteral(", ") + DownloadSizeText(parsed.size));
    m_labelRemoteUrl->setText(parsed.url);
    newVersionUrl = parsed.url;
    const QString notes = parsed.releaseNotes.join(u'\n');
    for (QPlainTextEdit* memo : {m_memo1, m_memo2, m_memo3}) {
        memo->setPlainText(notes);
    }
    m_memo1->setVisible(true);
    // About 17 pixels per note line, kept between 17 and 120: three lines give 51, ten lines would
    // give 170 and are held at 120, and no notes give 17.
    m_memo1->setMinimumHeight(qBound(17, 17 * int(parsed.releaseNotes.size()), 120));
    QString colour;
    switch (CompareBuilds(thisProgramVersion, parsed.latestVersion)) {
    case BuildComparison::PreRelease:
        m_labelStatus->setText(tr("You are using a special pre-release version"));
        colour = QStringLiteral("blue");
        break;
    case BuildComparison::Latest:
        m_labelStatus->setText(tr("You already have the latest version"));
        colour = QStringLiteral("green");
        break;
    case BuildComparison::NewVersion:
        m_labelStatus->setText(tr("New version available"));
        colour = QStringLiteral("red");
        newVersionFound = true;
        // Download is offered only for a web URL; bDownloadClick() still demands a secure transfer
        // URL on top of that.
        m_bDownload->setVisible(IsWebUrl(QUrl(newVersionUrl)));
        m_bDownload->setFocus();
        break;
    }
    // The colour's hue in the shade that reads on this window (pure blue or red do not on every palette).
    const QColor readable = ReadableTintOn(palette().color(QPalette::Window), QColor(colour));
    m_labelStatus->setStyleSheet(QStringLiteral("color: ") + readable.name());
}

// Called for each packet through fOnPacketRead while the download runs.
void TFormUpgrade::packetRead()
{
    const double read = static_cast<double>(m_http->BytesReadTotal);
    const double total = static_cast<double>(m_http->ContentSize);
    // Without a ContentSize the range 0..0 turns the bar into a busy indicator; the range goes
    // back to 0..1000 as soon as a size is known.
    if (total <= 0) {
        // No length announced: the bar only shows that something is happening.
        m_progressDownload->setRange(0, 0);
        m_labelDownloadProgress->setText(tr("%1 KB downloaded").arg(FloatTextGrouped(read / 1024, 0)));
        m_labelDownloadPerc->clear();
        return;
    }
    m_progressDownload->setRange(0, 1000);
    m_labelDownloadProgress->setText(
        tr("%1 KB of %2 KB downloaded").arg(FloatTextGrouped(read / 1024, 0), FloatTextGrouped(total / 1024, 0)));
    m_labelDownloadPerc->setText(QString::number(qRound(m_http->GetProgressPercentage())) + u'%');
    // With GetProgress() at 0.5 the bar shows 500 of 1000; qMin keeps a value above 1 from going
    // past the maximum.
    m_progressDownload->setValue(
        qMin(m_progressDownload->maximum(), int(qRound(m_progressDownload->maximum() * m_http->GetProgress()))));
}

// Reached when no public key parses: this program then downloads nothing itself, and on Yes only
// the page is opened in the browser.
void TFormUpgrade::offerDownloadPage()
{
    if (AskYesNoCancel(tr("No key to check downloaded builds with is configured, so this program does not install "
                          "new versions itself.\r\nOpen the download page in your browser?"))) {
        shellLauncher().openUrl(QUrl(newVersionUrl));
    }
}

// Replaces m_http with a second request, https only and size-limited, for the signature file
// derived from the build's URL. Returns an empty text both on success and on cancel; the caller
// tells these apart through m_http->Canceled(), which now refers to this request, and on cancel
// signature is left untouched.
QString TFormUpgrade::fetchSignature(QByteArray& signature)
{
    m_http = std::make_unique<TIEHttp>();
    m_http->SetTimeoutMs(timeoutMs);
    m_http->SetBlockingMode(false);
    m_http->SecureOnly = true;
    m_http->MaxBodyBytes = kSignatureFileLimit;
    QString failure;
    try {
        m_http->ExecuteUrl(SignatureUrlOf(newVersionUrl));
    } catch (const AppError& e) {
        failure = m_http->FailureText.isEmpty() ? e.message() : m_http->FailureText;
    }
    if (m_http->Canceled()) {
        return {};
    }
    // Failures follow an order of precedence: exception, transfer failure, HTTP status, then a
    // body that does not parse; the first one found is kept.
    if (failure.isEmpty() && !m_http->FailureText.isEmpty()) {
        failure = m_http->FailureText;
    }
    if (failure.isEmpty() && m_http->HttpStatus != 200) {
        failure = HttpStatusText(m_http->HttpStatus, m_http->HttpReason);
    }
    if (failure.isEmpty()) {
        signature = ParseSignature(m_http->ResultRaw);
        if (signature.isEmpty()) {
            failure = tr("The server's signature file is not a signature.");
        }
    }
    return failure.isEmpty() ? QString()
                             : tr("The signature of the new version could not be downloaded: %1").arg(failure);
}

// Maps the verdict to a message; an empty text means the file at newFilename matches m_signature
// under publicKey.
QString TFormUpgrade::checkSignature()
{
    switch (VerifyBuildSignature(newFilename, m_signature, publicKey)) {
    case SignatureVerdict::Valid:
        return {};
    case SignatureVerdict::NoKey:
        return tr("No usable key to check the new version with is configured.");
    case SignatureVerdict::Unreadable:
        return tr("The downloaded file could not be read: %1").arg(newFilename);
    case SignatureVerdict::Invalid:
        break;
    }
    return tr("The downloaded file is not signed with the vendor's key, so it was not kept. It may have been changed "
              "on its way; nothing was started.");
}

// m_busy stops a second start while a request runs. The URL must allow a secure transfer and a key
// must parse before anything is fetched.
void TFormUpgrade::bDownloadClick()
{
    if (m_busy || newVersionUrl.isEmpty()) {
        return;
    }
    const QUrl url(newVersionUrl);
    if (!IsSecureTransferUrl(url)) {
        ShowError(tr("The new version could not be downloaded.\r\n%1").arg(InsecureUrlText(url)));
        return;
    }
    if (ParsePublicKey(publicKey).isEmpty()) {
        offerDownloadPage();
        return;
    }
    m_pages->setCurrentIndex(1);
    m_progressDownload->setRange(0, 1000);
    m_progressDownload->setValue(0);
    m_labelDownloadProgress->setText(QStringLiteral("--"));
    m_labelDownloadPerc->setText(QStringLiteral("0%"));
    // The build is saved in the temporary folder under the name taken from its URL; m_signature is
    // cleared so an earlier download's signature is never checked against this file.
    newFilename = ResolveTempPath(DownloadFileNameOf(newVersionUrl));
    m_signature.clear();
    m_http = std::make_unique<TIEHttp>();
    m_http->SetTimeoutMs(timeoutMs);
    m_http->SetBlockingMode(false);
    m_http->AllowCompression = false;
    m_http->SecureOnly = true;
    m_http->MaxBodyBytes = DownloadLimitBytes(announcedSize);
    m_http->DownloadFileName = newFilename;
    m_http->fOnPacketRead = [this](TIEHttp*) { packetRead(); };
    QString failure;
    {
        // Both guards end with this block, so the checks and close() after it run with m_busy and
        // m_downloading false, and a close at that point is accepted.
        BusyGuard busy(m_busy);
        BusyGuard downloading(m_downloading);
        try {
            m_http->ExecuteUrl(newVersionUrl);
        } catch (const AppError& e) {
            failure = e.message();
        }
        if (!m_http->DownloadError.isEmpty()) {
            failure = m_http->DownloadError; // says more than the transfer error behind it
        }
        // The signature is fetched only after a download that neither failed nor was canceled.
        if (failure.isEmpty() && !m_http->Canceled() && !m_closeWhenIdle) {
            failure = fetchSignature(m_signature);
        }
    }
    // A cancel from closeEvent() during either request lands here: the partial or unchecked file
    // is deleted and the deferred close is carried out.
    if (m_http->Canceled() || m_closeWhenIdle) {
        QFile::remove(newFilename);
        newFilename.clear();
        close();
        return;
    }
    const qint64 got = FileSize(newFilename);
    // The length check is skipped when the server announced no size (announcedSize 0).
    if (failure.isEmpty() && announcedSize > 0 && got != announcedSize) {
        failure = tr("The file has %1 bytes, not the %2 bytes the server announced.")
                      .arg(QString::number(got), QString::number(announcedSize));
    }
    if (failure.isEmpty()) {
        failure = checkSignature();
    }
    if (!failure.isEmpty()) {
        // Never keep, let alone start, a build that did not arrive whole.
        QFile::remove(newFilename);
        newFilename.clear();
        m_pages->setCurrentIndex(0);
        ShowError(tr("The new version could not be downloaded.\r\n%1").arg(failure));
        return;
    }
    // Written only after both the size and the signature checks have passed.
    WriteUpgradeMarker(newFilename);
    m_pages->setCurrentIndex(2);
    m_bInstall->setVisible(true);
    m_bInstall->setFocus();
    m_labelDownloadProgress->setText(tr("Update downloaded, click install to continue."));
    m_progressDownload->setValue(m_progressDownload->maximum());
}

// Checks again, makes the file executable for its owner and starts it detached with the installer
// arguments for this program's folder; only a successful start emits installStarted() and closes
// the window.
void TFormUpgrade::bInstallClick()
{
    if (newFilename.isEmpty()) {
        return;
    }
    // Checked again right before it starts: the file waited in a folder others could reach.
    const QString refused = checkSignature();
    if (!refused.isEmpty()) {
        QFile::remove(newFilename);
        newFilename.clear();
        m_bInstall->setVisible(false);
        ShowError(tr("The new version was not installed.\r\n%1").arg(refused));
        return;
    }
    // The new build installs itself: its installation wizard opens for this program's folder and
    // this program's data folder, and replaces this program once it has ended. It never runs as a
    // portable copy from the download folder.
    QFile::setPermissions(newFilename, QFile::permissions(newFilename) | QFileDevice::ExeOwner);
    // A file named like the program with .roaming appended selects the roaming form of the
    // installer arguments.
    const bool roaming = QFileInfo::exists(ExePath() + QStringLiteral(".roaming"));
    // The working folder is the download folder; if the start fails, the file is kept and its
    // folder is shown so it can be started by hand.
    if (!shellLauncher().startDetached(newFilename, InstallerArguments(ExeFolder(), roaming),
                                       QFileInfo(newFilename).absolutePath(), nullptr)) {
        ShowError(tr("The new version could not be started: %1\r\nIts folder opens now; start it from there.")
                      .arg(newFilename));
        ShowInExplorer(newFilename);
        return;
    }
    emit installStarted();
    close();
}

// Escape and every other reject go through close(), so they meet the same guards as the Close
// button.
void TFormUpgrade::reject()
{
    close();
}

void TFormUpgrade::closeEvent(QCloseEvent* event)
{
    // During a download the user is asked first; on Yes the request is stopped and the window
    // hidden, and bDownloadClick() closes it once the transfer has returned. The event is ignored
    // either way.
    if (m_downloading) {
        if (AskYesNoCancel(tr("Are you sure you want to cancel the current download?"))) {
            m_closeWhenIdle = true;
            m_http->StopRequest();
            hide();
        }
        event->ignore();
        return;
    }
    if (m_busy) {
        // A check is running: stop it; the window closes when it has ended.
        m_closeWhenIdle = true;
        if (m_http) {
            m_http->StopRequest();
        }
        hide();
        event->ignore();
        return;
    }
    // Not QDialog::closeEvent: it would call reject(), which comes back here.
    event->accept();
}
