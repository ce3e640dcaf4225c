#include "application.h"

#include "app/legacytransfer.h"
#include "app/quickcapture.h"
#include "app/singleinstance.h"
#include "app/staletempfiles.h"
#include "apptranslations.h"
#include "buildversion.h"
#include "common/apperror.h"
#include "common/cmdline.h"
#include "common/contrast.h"
#include "common/dialogservice.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/ui/qtdialogservice.h"
#include "controls/ui/popupalerts.h"
#include "diagnostics/crashreport.h"
#include "diagnostics/exceptionhandler.h"
#include "diagnostics/ui/exceptionreportui.h"
#include "formsplash.h"
#include "formtasks.h"
#include "install/ui/forminstall.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(lcApp, "rizoz.app")

// Errors that leave an event handler are reported and the program goes on.
// RIZOZ_COLOR_SCHEME=dark starts with the Fusion style and a dark palette. Whatever the palette, its
// link colours are made readable on its window and lists.
void ApplyColorScheme()
{
    if (qEnvironmentVariable("RIZOZ_COLOR_SCHEME").compare(QLatin1String("dark"), Qt::CaseInsensitive) == 0) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(DarkPalette());
    }
    const QPalette readable = WithReadableLinks(QApplication::palette());
    if (readable != QApplication::palette()) {
        QApplication::setPalette(readable);
    }
}

class RizozApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ShowExceptionGui();
        }
        return false;
    }
};

int g_signalFds[2] = {-1, -1};

void onTerminateSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalFds[0], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP (the terminal or the session went away) end the program through the same
// path as "Exit".
void installTerminateHandler(QObject* context, const std::function<void()>& handler)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0) {
        qCWarning(lcApp) << "no signal socket; SIGTERM ends the program without saving";
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [handler] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(g_signalFds[1], &byte, 1);
        handler();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// The display connection breaking (the X server ended) ends the process from inside Qt, right after
// this warning, with no event loop left: the close work runs here, before that.
std::function<void()> g_onDisplayLost;
QtMessageHandler g_previousMessageHandler = nullptr;

void watchForLostDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previousMessageHandler) {
        g_previousMessageHandler(type, context, message);
    }
    // Only on the main thread, which owns the windows (the report comes from there when the event loop
    // finds the connection broken).
    if (g_onDisplayLost && message.startsWith(QLatin1String("The X11 connection broke")) &&
        QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        const auto onLost = std::move(g_onDisplayLost);
        g_onDisplayLost = nullptr;
        onLost();
    }
}

bool dataFolderWritable(const QString& folder)
{
    if (!ForcePrivateFolders(folder)) {
        return false;
    }
    QTemporaryFile probe(folder + QStringLiteral("probe_XXXXXX"));
    return probe.open();
}
} // namespace

int RunApplication(int argc, char* argv[])
{
    // The elevated copy step of an installation runs as root without any window.
    if (IsElevatedInstallStep(argc, argv)) {
        return RunElevatedInstallStep(argc, argv);
    }
    RizozApplication app(argc, argv);
    InstallTranslations(app);
    SetUpExceptionReport();
    InstallExceptionReportUi();
    QApplication::setApplicationName(QStringLiteral("tasks"));
    QApplication::setOrganizationName(QStringLiteral("Tovana Software"));
    // The version made into this build; without one, FileVersionText says "debug build:0".
    QApplication::setApplicationVersion(QString::fromLatin1(RizozBuildVersion()));
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyColorScheme();

    QtDialogService dialogService;
    setDialogService(&dialogService);
    setAlertService(&popupAlerts());

    InitInstallation(DefaultInstallFolder(), QStringLiteral("tasks"), QStringLiteral("Tovana Rizoz Manager"),
                     QStringLiteral("Tovana Software"));
    if (RunInstallerIfRequested()) {
        return 0;
    }

    const QString dataFolder = AppSettingsFolder();
    InstallCrashHandler(dataFolder);
    if (!dataFolderWritable(dataFolder)) {
        ShowError(QCoreApplication::translate(
                      "Application",
                      "The data folder cannot be written: %1\r\nChanges to tasks, notes and settings may not be saved.")
                      .arg(dataFolder));
    }
    TransferSettingsFromProgramFilesToLocalSettings();

    QApplication::setApplicationDisplayName(QStringLiteral("Rizoz Manager"));
    QString lockFolderProblem;
    SingleInstance instance(QFileInfo(ExePath()).fileName().toUpper(), dataFolder,
                            SingleInstance::defaultFolder(&lockFolderProblem));
    if (!lockFolderProblem.isEmpty()) {
        qCWarning(lcApp).noquote() << lockFolderProblem;
        dialogs().showWarning(lockFolderProblem);
    }
    // "newtask" / "appenddraft": the capture window of the running copy, or of this one once started.
    const CaptureRequest request = CaptureRequestFromSwitches();
    if (!HasSwitch(QStringLiteral("nomutex"))) {
        if (instance.acquire(request) != SingleInstance::Outcome::Primary) {
            return 0;
        }
        // No other copy is writing now: what a killed copy left half-written can go.
        for (const QString& leftover : RemoveStaleTemporaryFiles(dataFolder)) {
            qCInfo(lcApp) << "removed a temporary file left by an earlier run:" << leftover;
        }
    }

    auto* splash = new TFormSplash;
    splash->showNow();

    TFormTasks window;
    dialogService.setOwner(&window);
    QPointer<TFormSplash> splashGuard(splash);
    window.onFirstShowDone = [&] {
        if (splashGuard) {
            splashGuard->close();
            splashGuard->deleteLater();
        }
        if (!HasSwitch(QStringLiteral("nomutex"))) {
            instance.listen();
        }
        qCInfo(lcApp) << "main window ready";
        if (request != CaptureRequest::Show) {
            // After the first show's own messages and focus.
            QTimer::singleShot(0, &window, [&window, request] {
                window.openCapture(request);
                qCInfo(lcApp) << "capture window opened at start:" << CaptureRequestWord(request);
            });
        }
    };
    QObject::connect(&instance, &SingleInstance::showRequested, &window, [&window] {
        window.bringToFront();
        qCInfo(lcApp) << "brought to the front on request of another copy, visible:" << window.isVisible();
    });
    QObject::connect(&instance, &SingleInstance::captureRequested, &window, [&window](CaptureRequest asked) {
        window.openCapture(asked);
        qCInfo(lcApp) << "capture window opened on request of another copy:" << CaptureRequestWord(asked);
    });
    // The session manager's save checkpoint is not a quit: save and go on. The real end comes as a
    // quit (the session manager's "die", which the window takes as an exit whatever the tray options
    // say), SIGTERM, or the display going away, each of which takes the exit path.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.commitSessionData(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] {
        if (!window.hasClosed()) {
            window.requestExit();
        }
    });
    installTerminateHandler(&window, [&window] { window.terminate(); });
    g_onDisplayLost = [&window, &instance] {
        qCWarning(lcApp) << "the display connection is lost: saving and ending";
        window.closeWithoutDisplay();
        instance.release();
    };
    g_previousMessageHandler = qInstallMessageHandler(watchForLostDisplay);

    window.show();
    // The exit can come while the first show still runs (SIGTERM while a start-up message is open):
    // the event loop must not start then, or nothing would ever end it.
    if (window.hasClosed()) {
        qCInfo(lcApp) << "ended during start-up";
        g_onDisplayLost = nullptr;
        setDialogService(nullptr);
        return 0;
    }
    const int code = QApplication::exec();
    g_onDisplayLost = nullptr;
    setDialogService(nullptr);
    return code;
}
