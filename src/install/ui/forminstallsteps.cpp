/*
 * Runs the installer window's install, uninstall and portable-copy actions, and the step the
 * program runs when it is started again as administrator. Install and uninstall first classify the
 * chosen folder. A folder that needs elevation makes the window start the running executable again
 * through runElevated, read its exit code, and then make the user's own parts (shortcuts, icon,
 * install record) itself. IsElevatedInstallStep checks argv to decide whether the process is that
 * elevated step. RunElevatedInstallStep then does the root-side copy or removal and returns
 * kInstallDoneExitCode, kUninstallDoneExitCode or 1. A copy installed by the package manager is
 * refused on both sides.
 */
#include "common/apperror.h"
#include "common/cmdline.h"
#include "common/dialogservice.h"
#include "common/files.h"
#include "common/packagemanager.h"
#include "common/paths.h"
#include "common/shell.h"
#include "forminstall.h"
#include "forminstall_p.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <cstdio>

namespace {
// Only marked for translation here in the TFormInstall context; each use passes it through tr(),
// which does the lookup.
const char kAdminMessage[] =
    QT_TRANSLATE_NOOP("TFormInstall", "Could not start installer as administrator.\r\nPlease choose a folder "
                                      "that does not require administrator access rights.");

} // namespace

// True when elevationTool() names a tool. Otherwise it explains how to get pkexec for the current
// install folder and returns false, so callers return without changing pages.
bool TFormInstall::canElevate()
{
    if (!elevationTool().isEmpty()) {
        return true;
    }
    ShowError(tr("Installing into \"%1\" needs administrator rights, which this program asks for through \"pkexec\". "
                 "pkexec is not installed.\r\nInstall the package \"pkexec\" (for example with \"sudo "
                 "apt install pkexec\"), or choose a folder in your home folder.")
                  .arg(Installation().InstallFolder));
    return false;
}

// A copy that the package manager installed is its to update and remove: nothing is copied over it
// or deleted from it.
bool TFormInstall::refusePackageManaged(const QString& exe)
{
    // Returns true only after the advice has been shown, so callers just return.
    if (!IsInstalledByPackageManager(exe)) {
        return false;
    }
    ShowInfo(PackageManagerAdvice(exe));
    return true;
}

// Acts only from the welcome page, so clicks while installing or after completion do nothing. The
// steps run in order: set the folder, classify it, check the package manager, then either go
// through the elevated path or copy locally.
void TFormInstall::bInstallClick()
{
    if (pcMain->currentWidget() != tsWelcome) {
        return;
    }
    if (IsAlreadyRunning()) {
        ShowInfo(tr("The program is already running. Please close all instanses before installing"));
        return;
    }
    // Installation() is read only after this call, so the folder and exe path checked below come
    // from the edited text.
    SetInstallFolder(edInstallationPath1->text());
    const QString folder = Installation().InstallFolder;
    const InstallPlace place = ClassifyInstallFolder(folder, isElevated());
    if (place == InstallPlace::Refused) {
        ShowInfo(tr("Cannot install at this location"));
        return;
    }
    if (refusePackageManaged(Installation().InstalledExePath)) {
        return;
    }
    if (place == InstallPlace::NeedsElevation) {
        // A process that is already the elevated child does not ask for elevation again; it shows
        // kAdminMessage instead.
        if (elevatedChild()) {
            ShowError(tr(kAdminMessage));
            return;
        }
        if (!canElevate()) {
            return;
        }
        int code = 0;
        // The roaming choice counts only while its checkbox is visible; a hidden, checked box
        // passes false.
        const QStringList arguments = ElevatedInstallArguments(edInstallationPath1->text().trimmed(), shortcutChoice(),
                                                               !cbRoaming->isHidden() && cbRoaming->isChecked());
        // The installing page is shown before the elevated run. If the elevated process cannot be
        // started, the welcome page comes back.
        showPage(tsInstalling);
        if (!runElevated(runningExe, arguments, &code)) {
            showPage(tsWelcome);
            return;
        }
        // Any other exit code, including the 1 that RunElevatedInstallStep returns on an error,
        // ends this process with 1.
        if (code != kInstallDoneExitCode) {
            endProcess(1);
            return;
        }
        // The copy was done as root; entries, icon and record belong to the user.
        try {
            // The source is the copy the elevated step has just installed, not runningExe.
            CopyAndSetUp(Installation().InstalledExePath, InstallIconSvg());
            CreateShortcuts(shortcutChoice());
            WriteInstallRecord();
        } catch (const AppError& error) {
            showError(error.message());
            return;
        }
        showCompleted({QString(), tr("Installation completed."), QString()}, true);
        return;
    }
    // AutoStart runs without questions: the folder is simply created.
    if (!FolderExists(folder) && !HasSwitch(QStringLiteral("AutoStart")) &&
        !AskYesNoCancel(tr("Destination location does not exist.\r\nCreate directory %1?").arg(folder))) {
        return;
    }
    // The question is asked only when an installed exe exists and is newer than the running one.
    // Under AutoStart the older build replaces it without asking.
    if (FileExists(Installation().InstalledExePath) && !HasSwitch(QStringLiteral("AutoStart")) &&
        InstalledIsNewer(Installation().InstalledExePath, runningExe) &&
        !AskYesNoCancel(
            tr("A newer build of the program is installed in %1.\r\nReplace it with this older one?").arg(folder))) {
        return;
    }
    showPage(tsInstalling);
    copyAndSetUp();
    // copyAndSetUp has no return value. The record and roaming marker are written only when it
    // left the window on tsCompleted, which its success path reaches through showCompleted.
    if (pcMain->currentWidget() != tsCompleted) {
        return;
    }
    try {
        WriteInstallRecord();
        SetRoamingMarker(!cbRoaming->isHidden() && cbRoaming->isChecked());
    } catch (const AppError& error) {
        showError(error.message());
        return;
    }
    // For automated runs the process exits with the install-done code instead of staying on the
    // completed page.
    if (HasSwitch(QStringLiteral("AutoExit"))) {
        endProcess(kInstallDoneExitCode);
    }
}

// Copies the running exe into the install folder. Shortcuts are skipped under AutoStart. On an
// AppError it shows the error and never reaches the completed page. The desktop-icon line is added
// whenever that checkbox is checked.
void TFormInstall::copyAndSetUp()
{
    try {
        CopyAndSetUp(runningExe, InstallIconSvg());
        if (!HasSwitch(QStringLiteral("AutoStart"))) {
            CreateShortcuts(shortcutChoice());
        }
    } catch (const AppError& error) {
        showError(error.message());
        return;
    }
    QStringList lines{QString(), tr("Installation completed."), QString()};
    if (cbDesktopIcon->isChecked()) {
        lines.append(tr("An icon has been created on your desktop, which you can use to run the Application."));
    }
    showCompleted(lines, true);
}

// The installed flag is kept as the "installed" dynamic property of the text box. When it is true,
// the launch button becomes default and takes focus, so Enter starts the program.
void TFormInstall::showCompleted(const QStringList& lines, bool installed)
{
    edInstallationComplete->setPlainText(lines.join(u'\n'));
    edInstallationComplete->setProperty("installed", installed);
    showPage(tsCompleted);
    if (installed) {
        bLaunchProgram->setDefault(true);
        bLaunchProgram->setFocus();
    }
}

void TFormInstall::bLaunchProgramClick()
{
    const InstallationValues& v = Installation();
    // The install folder becomes the working folder of the started program; the installer closes
    // right after.
    ShellOpen(v.InstalledExePath, QString(), v.InstallFolder);
    close();
}

void TFormInstall::bUninstallClick()
{
    const bool automatic = HasSwitch(QStringLiteral("AutoStart"));
    // The package-manager check uses the path typed on the uninstall page plus ExeName, before the
    // install folder is changed.
    if (refusePackageManaged(IncludeTrailingSlash(edInstallationPath2->text()) + Installation().ExeName)) {
        return;
    }
    // AutoStart skips both the running-instance check and the confirmation.
    if (!automatic) {
        if (IsAlreadyRunning()) {
            ShowInfo(tr("The program is already running. Please close all instanses before uninstalling"));
            return;
        }
        if (!AskYesNoCancel(tr("Are you sure you want to uninstall %1?").arg(Installation().ProductTitle))) {
            return;
        }
    }
    edInstallationPath1->setText(edInstallationPath2->text());
    // From here on, Installation() describes the copy being removed, and the install page shows
    // the same path.
    SetInstallFolder(edInstallationPath2->text());
    const InstallationValues& v = Installation();
    if (ClassifyInstallFolder(v.InstallFolder, isElevated()) != InstallPlace::NeedsElevation) {
        try {
            // Only what the installation made: the program, its marker and record, entries, icon.
            QFile::remove(v.InstalledExePath + QStringLiteral(".roaming"));
            if (FileExists(v.InstalledExePath)) {
                // The exe is handed to ScheduleSelfDelete rather than removed directly.
                ScheduleSelfDelete(v.InstalledExePath);
            }
            // AutoExit leaves right after scheduling the exe, so shortcuts and the install record
            // are not touched in that case.
            if (HasSwitch(QStringLiteral("AutoExit"))) {
                endProcess(kUninstallDoneExitCode);
                return;
            }
            RemoveShortcuts();
            // The record is removed only when it names this folder; uninstalling any other copy
            // leaves the recorded installation's record in place.
            if (RecordedInstallFolder() == v.InstallFolder) {
                QFile::remove(v.InstallIniPath);
            }
        } catch (const AppError& error) {
            showError(error.message());
            return;
        }
        finishUninstall();
        return;
    }
    if (elevatedChild()) {
        ShowError(tr(kAdminMessage));
        return;
    }
    if (!canElevate()) {
        return;
    }
    int code = 0;
    // The elevated step removes only the marker and the exe; shortcuts and the record are removed
    // below, as the user.
    if (!runElevated(runningExe,
                     ElevatedUninstallArguments(edInstallationPath2->text(), cbUninstallProgramSettings->isChecked()),
                     &code)) {
        showPage(tsUninstall);
        return;
    }
    // Any other exit code, including 1 from an error, ends this process with 1.
    if (code != kUninstallDoneExitCode) {
        endProcess(1);
        return;
    }
    RemoveShortcuts();
    if (RecordedInstallFolder() == v.InstallFolder) {
        QFile::remove(v.InstallIniPath);
    }
    finishUninstall();
}

// When the removed copy is the running exe, the window just closes. Otherwise the completed page
// is shown with installed false and both action buttons hidden, so nothing can be installed or
// removed again from this window.
void TFormInstall::finishUninstall()
{
    if (!sameFile(Installation().InstalledExePath, runningExe)) {
        showCompleted({QString(), tr("Uninstallation completed."), QString()}, false);
        bInstall->hide();
        bUninstall->hide();
    } else {
        close();
    }
}

// The portable copy is prepared once per window. The flag is set only after PreparePortableCopy
// succeeds, so after an error the label shows the message and the next click tries again. The
// staging model is created once and pointed at the new folder.
void TFormInstall::lnkManualInstallationClick()
{
    labelHeader->setText(tr("Portable installation"));
    showPage(tsManual);
    if (!m_portablePrepared) {
        labelManual->setText(tr("Please Wait..."));
        try {
            const QString folder = PreparePortableCopy(runningExe);
            m_portablePrepared = true;
            if (m_stagingModel == nullptr) {
                m_stagingModel = new QFileSystemModel(this);
            }
            m_stagingModel->setRootPath(folder);
            lvStaging->setModel(m_stagingModel);
            lvStaging->setRootIndex(m_stagingModel->index(folder));
            labelManual->setText(tr("Drag the program file to the folder of your choice (a USB stick, for "
                                    "example). It keeps its data beside itself."));
            ShowInExplorer(folder);
        } catch (const AppError& error) {
            labelManual->setText(error.message());
        }
    }
}

// Each switch counts with or without a leading slash. For example, "/ForceInstall AutoStart
// /AutoExit" in an elevated process gives true; if any of the three is missing, or the process is
// not elevated, it gives false.
bool IsElevatedInstallStep(int argc, char* argv[])
{
    bool force = false;
    bool autoStart = false;
    bool autoExit = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        force = force || a == u"/ForceInstall" || a == u"ForceInstall";
        autoStart = autoStart || a == u"/AutoStart" || a == u"AutoStart";
        autoExit = autoExit || a == u"/AutoExit" || a == u"AutoExit";
    }
    return force && autoStart && autoExit && IsElevated();
}

// Runs without a window under a QCoreApplication. The defaults from InitInstallation apply unless
// ElevatedStepFolder gives a non-empty folder. Each failure prints its message to stderr and
// returns 1, which the waiting window treats as failure.
int RunElevatedInstallStep(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    InitInstallation(DefaultInstallFolder(), QStringLiteral("tasks"), QStringLiteral("Tovana Rizoz Manager"),
                     QStringLiteral("Tovana Software"));
    const QString path = ElevatedStepFolder();
    if (!path.isEmpty()) {
        SetInstallFolder(path);
    }
    const InstallationValues& v = Installation();
    try {
        // Running as root: the package manager's files are never replaced or removed from here.
        if (IsInstalledByPackageManager(v.InstalledExePath)) {
            throw AppError(PackageManagerAdvice(v.InstalledExePath));
        }
        // The uninstall step removes only the roaming marker and the exe; the user-side process
        // removes the rest.
        if (HasSwitch(QStringLiteral("Uninstall"))) {
            QFile::remove(v.InstalledExePath + QStringLiteral(".roaming"));
            if (FileExists(v.InstalledExePath)) {
                ScheduleSelfDelete(v.InstalledExePath);
            }
            return kUninstallDoneExitCode;
        }
        // Classified as elevated, so only a Refused folder stops the copy here.
        if (ClassifyInstallFolder(v.InstallFolder, true) == InstallPlace::Refused) {
            throw AppError(QStringLiteral("Cannot install at this location"));
        }
        // The icon and entries are the user's; the parent makes them.
        CopyAndSetUp(ExePath(), QByteArray());
        const QString local = SwitchValue(QStringLiteral("LocalProfile"));
        // The marker only means something where the roaming choice is offered.
        SetRoamingMarker(local != u"1" && DecideRoamingDisplay(v.InstallFolder, true).showRoaming);
        return kInstallDoneExitCode;
    } catch (const AppError& error) {
        std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        return 1;
    }
}
