#pragma once

#include "install/installation.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QFileSystemModel;

// The installation wizard: install, uninstall, or stage a portable copy. Thin: the work is done by
// the routines of installation.h.
class TFormInstall : public QDialog
{
    Q_OBJECT
public:
    enum class Mode
    {
        Install,
        Uninstall
    };

    // running: the file the wizard copies or uninstalls (ExePath when empty).
    explicit TFormInstall(Mode mode, const QString& running = QString(), QWidget* parent = nullptr);
    ~TFormInstall() override;

    // How the elevated child runs (RunElevated unless a test records): false when it did not start.
    std::function<bool(const QString& exe, const QStringList& arguments, int* exitCode)> runElevated;
    // The program that asks for the administrator's password (ElevationToolPath unless a test
    // decides); empty when it is missing.
    std::function<QString()> elevationTool;
    // Ends the process with the code (the elevated-child protocol); exit() unless a test records.
    std::function<void(int code)> endProcess;
    // Whether this process runs as root (IsElevated unless a test decides).
    std::function<bool()> isElevated;
    // The running file.
    QString runningExe;

    void bInstallClick();
    void bUninstallClick();
    void lnkManualInstallationClick();
    void bBackClick();
    void bLaunchProgramClick();

    QStackedWidget* pcMain = nullptr;
    QWidget* tsWelcome = nullptr;
    QWidget* tsInstalling = nullptr;
    QWidget* tsError = nullptr;
    QWidget* tsCompleted = nullptr;
    QWidget* tsUninstall = nullptr;
    QWidget* tsManual = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void applyPresets();
    void applyRoamingRule();
    void showPage(QWidget* page);
    void showError(const QString& message);
    void copyAndSetUp();
    void showCompleted(const QStringList& lines, bool installed);
    void finishUninstall();
    ShortcutChoice shortcutChoice() const;
    bool elevatedChild() const;
    bool canElevate();
    bool refusePackageManaged(const QString& exe);

    Mode m_mode;
    bool m_autoStarted = false;
    bool m_portablePrepared = false;

    QLabel* labelHeader = nullptr;
    QLineEdit* edInstallationPath1 = nullptr;
    QCheckBox* cbDesktopIcon = nullptr;
    QCheckBox* cbQuickLaunchIcon = nullptr;
    QCheckBox* cbStartMenuIcon = nullptr;
    QLabel* lnkAdvanced = nullptr;
    QWidget* panelAdvanced = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QCheckBox* cbRoaming = nullptr;
    QPlainTextEdit* edError = nullptr;
    QPlainTextEdit* edInstallationComplete = nullptr;
    QLineEdit* edInstallationPath2 = nullptr;
    QCheckBox* cbUninstallProgramSettings = nullptr;
    QLabel* labelManual = nullptr;
    QListView* lvStaging = nullptr;
    QFileSystemModel* m_stagingModel = nullptr;
    QPushButton* bOpenStagingFolder = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lnkManualInstallation = nullptr;
    QLabel* lnkUninstall = nullptr;
    QPushButton* bInstall = nullptr;
    QPushButton* bExit = nullptr;
    QPushButton* bUninstall = nullptr;
    QPushButton* bTryAgain = nullptr;
    QPushButton* bLaunchProgram = nullptr;
    QPushButton* bBack = nullptr;
};

// The program's icon as installed into the icon theme (SVG).
QByteArray InstallIconSvg();

// At start, before the program: the uninstall wizard with "uninstall", the installation wizard in
// install mode. True when a wizard ran: the process then ends.
bool RunInstallerIfRequested();

// The elevated child ("ForceInstall AutoStart AutoExit" as root) needs no window: it does the copy
// or removal and ends with 10 / 11, or 1 on failure. Runs before any GUI exists.
bool IsElevatedInstallStep(int argc, char* argv[]);
int RunElevatedInstallStep(int argc, char* argv[]);
