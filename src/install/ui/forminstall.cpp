/*
 * Builds the wizard's pages and buttons, keeps only the controls of the current page visible, and
 * decides at start whether a wizard runs at all. The constructor first sets the replaceable hooks
 * (runElevated, elevationTool, endProcess, isElevated) to the real routines, then builds the
 * window and fills both folder fields from Installation(). Command-line presets and the roaming
 * rule are then applied, and the first page is shown. Every page change goes through showPage,
 * including errors through showError, so button visibility is decided in one place. Buttons and
 * links reach the wizard's handlers only through the connections made at the end of buildUi.
 */
#include "forminstall.h"

#include "common/apperror.h"
#include "common/cmdline.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/shell.h"
#include "forminstall_p.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

namespace {
// The caption is HTML-escaped inside a single "#" anchor, so a translated caption holding "<" or
// "&" shows literally. The interaction flags and StrongFocus let both mouse and keyboard emit
// linkActivated, which buildUi connects.
QLabel* link(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"), parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

// Auto-default is off so a button does not become the default just by taking focus; only showPage
// makes bInstall the default, and only on the welcome page.
QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The stack owns the page; showPage selects pages by widget, so the order of these calls only
// fixes their index.
QWidget* page(const QString& name, QStackedWidget* stack)
{
    auto* w = new QWidget(stack);
    w->setObjectName(name);
    stack->addWidget(w);
    return w;
}

} // namespace

// Canonical paths resolve symlinks and are empty for a missing file. An empty result for a gives
// false, so two missing files never count as the same file.
bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The resource named install is registered before its ":/" path is opened. An unopenable resource
// gives an empty array, not an error.
QByteArray InstallIconSvg()
{
    Q_INIT_RESOURCE(install);
    QFile file(QStringLiteral(":/install/installicon.svg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TFormInstall::TFormInstall(Mode mode, const QString& running, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TFormInstall"));
    setWindowTitle(tr("Installation Wizard"));
    // Its own task-bar button: no main window exists while the wizard runs.
    setWindowFlag(Qt::Window);
    // An empty argument means the wizard works on the running program itself.
    runningExe = running.isEmpty() ? ExePath() : running;
    // Each hook is a public member, so a test can replace it after construction; these defaults
    // call the real routines.
    runElevated = [](const QString& exe, const QStringList& arguments, int* exitCode) {
        return RunElevated(exe, arguments, QString(), true, exitCode);
    };
    elevationTool = [] { return ElevationToolPath(); };
    // std::exit ends the process at once, without returning to the event loop.
    endProcess = [](int code) { std::exit(code); };
    isElevated = [] { return IsElevated(); };
    buildUi();

    const InstallationValues& v = Installation();
    edInstallationPath1->setText(v.InstallFolder);
    edInstallationPath2->setText(v.InstallFolder);
    // In uninstall mode the folder is taken from the running file's location, replacing the
    // recorded or default folder. SetInstallFolder also moves InstalledExePath, so the uninstall
    // field is filled again afterwards, while edInstallationPath1 keeps the earlier value.
    if (m_mode == Mode::Uninstall) {
        SetInstallFolder(QFileInfo(runningExe).absolutePath());
        edInstallationPath2->setText(Installation().InstallFolder);
    }
    if (FileExists(Installation().InstalledExePath + QStringLiteral(".roaming"))) {
        cbRoaming->setChecked(true);
    }
    // Presets run after the recorded values and the marker, so command-line switches win. The
    // roaming rule runs last so it sees the final path and tick.
    applyPresets();
    applyRoamingRule();
    showPage(m_mode == Mode::Uninstall ? tsUninstall : tsWelcome);
}

TFormInstall::~TFormInstall() = default;

void TFormInstall::buildUi()
{
    resize(560, 380);
    labelHeader = new QLabel(this);
    labelHeader->setObjectName(QStringLiteral("labelHeader"));
    QFont headerFont = labelHeader->font();
    headerFont.setBold(true);
    // The header is 1.4 times the label's size, for example 9 pt becomes 12.6 pt.
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.4);
    labelHeader->setFont(headerFont);
    labelHeader->setText(tr("Installing %1").arg(Installation().ProductTitle));

    pcMain = new QStackedWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));

    // Welcome: folder, shortcuts, advanced.
    tsWelcome = page(QStringLiteral("tsWelcome"), pcMain);
    auto* ts1 = new QWidget(tsWelcome);
    ts1->setObjectName(QStringLiteral("ts1"));
    edInstallationPath1 = new QLineEdit(ts1);
    edInstallationPath1->setObjectName(QStringLiteral("edInstallationPath1"));
    cbDesktopIcon = new QCheckBox(tr("Create a desktop icon"), ts1);
    cbDesktopIcon->setObjectName(QStringLiteral("cbDesktopIcon"));
    cbDesktopIcon->setChecked(true);
    cbQuickLaunchIcon = new QCheckBox(tr("Create a Quick Launch icon"), ts1);
    cbQuickLaunchIcon->setObjectName(QStringLiteral("cbQuickLaunchIcon"));
    // There is no quick-launch bar here: shown for the switch's sake, but it does nothing.
    cbQuickLaunchIcon->setEnabled(false);
    cbQuickLaunchIcon->setToolTip(tr("This desktop has no Quick Launch bar"));
    cbStartMenuIcon = new QCheckBox(tr("Create an applications menu entry"), ts1);
    cbStartMenuIcon->setObjectName(QStringLiteral("cbStartMenuIcon"));
    cbStartMenuIcon->setChecked(true);
    lnkAdvanced = link(tr("advanced >>"), QStringLiteral("lnkAdvanced"), ts1);
    panelAdvanced = new QWidget(ts1);
    panelAdvanced->setObjectName(QStringLiteral("panelAdvanced"));
    panelAdvanced->hide();
    // The box is disabled and only shows a decision; applyRoamingRule selects its item by the
    // English value stored as item data.
    ComboBox2 = new QComboBox(panelAdvanced);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The roaming rule names the data location in English (its value); the box shows it translated.
    ComboBox2->addItem(tr("Application Data - Local"), QStringLiteral("Application Data - Local"));
    ComboBox2->addItem(tr("Application Data - Roaming"), QStringLiteral("Application Data - Roaming"));
    ComboBox2->addItem(tr(".exe folder", "the folder of the program file"), QStringLiteral(".exe folder"));
    ComboBox2->setEnabled(false);
    cbRoaming = new QCheckBox(tr("use roaming profile"), panelAdvanced);
    cbRoaming->setObjectName(QStringLiteral("cbRoaming"));
    // Checked by default; the marker check in the constructor and the LocalProfile switch can
    // change it later.
    cbRoaming->setChecked(true);
    auto* advancedLayout = new QHBoxLayout(panelAdvanced);
    advancedLayout->addWidget(new QLabel(tr("Settings:"), panelAdvanced));
    advancedLayout->addWidget(ComboBox2, 1);
    advancedLayout->addWidget(cbRoaming);
    auto* folderLayout = new QVBoxLayout(ts1);
    folderLayout->addWidget(new QLabel(tr("Destination folder:"), ts1));
    folderLayout->addWidget(edInstallationPath1);
    folderLayout->addWidget(cbDesktopIcon);
    folderLayout->addWidget(cbQuickLaunchIcon);
    folderLayout->addWidget(cbStartMenuIcon);
    folderLayout->addWidget(lnkAdvanced);
    folderLayout->addWidget(panelAdvanced);
    folderLayout->addStretch();
    auto* welcomeLayout = new QVBoxLayout(tsWelcome);
    welcomeLayout->addWidget(ts1);

    tsInstalling = page(QStringLiteral("tsInstalling"), pcMain);
    auto* installingLayout = new QVBoxLayout(tsInstalling);
    installingLayout->addWidget(new QLabel(tr("Installation in progress. Please wait..."), tsInstalling));
    installingLayout->addStretch();

    tsError = page(QStringLiteral("tsError"), pcMain);
    auto* advice = new QPlainTextEdit(tsError);
    advice->setObjectName(QStringLiteral("edErrorAdvice"));
    advice->setReadOnly(true);
    advice->setPlainText(tr("Problems encountered during the Installation.\n"
                            "Please make sure other program instances are not running.\n"
                            "If the problem persists, you may need to restart the computer and try "
                            "again."));
    edError = new QPlainTextEdit(tsError);
    edError->setObjectName(QStringLiteral("edError"));
    edError->setReadOnly(true);
    // Both the advice and the message are drawn in red through the palette's text colour.
    for (QPlainTextEdit* box : {advice, edError}) {
        QPalette red = box->palette();
        red.setColor(QPalette::Text, Qt::red);
        box->setPalette(red);
    }
    auto* errorLayout = new QVBoxLayout(tsError);
    errorLayout->addWidget(advice);
    errorLayout->addWidget(edError);

    tsCompleted = page(QStringLiteral("tsCompleted"), pcMain);
    edInstallationComplete = new QPlainTextEdit(tsCompleted);
    edInstallationComplete->setObjectName(QStringLiteral("edInstallationComplete"));
    edInstallationComplete->setReadOnly(true);
    auto* completedLayout = new QVBoxLayout(tsCompleted);
    completedLayout->addWidget(edInstallationComplete);

    tsUninstall = page(QStringLiteral("tsUninstall"), pcMain);
    edInstallationPath2 = new QLineEdit(tsUninstall);
    edInstallationPath2->setObjectName(QStringLiteral("edInstallationPath2"));
    edInstallationPath2->setReadOnly(true);
    cbUninstallProgramSettings = new QCheckBox(tr("also delete program settings"), tsUninstall);
    cbUninstallProgramSettings->setObjectName(QStringLiteral("cbUninstallProgramSettings"));
    // Disabled, so its state comes only from the RemoveSettings switch in applyPresets.
    cbUninstallProgramSettings->setEnabled(false);
    auto* uninstallLayout = new QVBoxLayout(tsUninstall);
    uninstallLayout->addWidget(new QLabel(tr("Installed in:"), tsUninstall));
    uninstallLayout->addWidget(edInstallationPath2);
    uninstallLayout->addWidget(cbUninstallProgramSettings);
    uninstallLayout->addStretch();

    tsManual = page(QStringLiteral("tsManual"), pcMain);
    labelManual = new QLabel(tr("Please Wait..."), tsManual);
    labelManual->setObjectName(QStringLiteral("labelManual"));
    labelManual->setWordWrap(true);
    lvStaging = new QListView(tsManual);
    lvStaging->setObjectName(QStringLiteral("lvStaging"));
    lvStaging->setDragEnabled(true);
    lvStaging->setDragDropMode(QAbstractItemView::DragOnly);
    bOpenStagingFolder = button(tr("Open in file manager"), QStringLiteral("bOpenStagingFolder"), tsManual);
    auto* manualLayout = new QVBoxLayout(tsManual);
    manualLayout->addWidget(labelManual);
    manualLayout->addWidget(lvStaging, 1);
    manualLayout->addWidget(bOpenStagingFolder, 0, Qt::AlignLeft);

    LabelVersion = new QLabel(FileVersionText(), this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    // This reads IsElevated directly, so replacing the isElevated hook after construction does not
    // change the label.
    Label5 = new QLabel(IsElevated() ? QStringLiteral("(A)") : QStringLiteral("(S)"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    lnkManualInstallation = link(tr("Manual Installation"), QStringLiteral("lnkManualInstallation"), this);
    lnkUninstall = link(tr("Uninstall"), QStringLiteral("lnkUninstall"), this);
    bInstall = button(tr("Install >>"), QStringLiteral("bInstall"), this);
    bExit = button(tr("Exit"), QStringLiteral("bExit"), this);
    bUninstall = button(tr("Uninstall"), QStringLiteral("bUninstall"), this);
    bTryAgain = button(tr("Try again"), QStringLiteral("bTryAgain"), this);
    bLaunchProgram = button(tr("Launch program"), QStringLiteral("bLaunchProgram"), this);
    bBack = button(tr("<< Back"), QStringLiteral("bBack"), this);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelVersion);
    bottom->addWidget(Label5);
    bottom->addWidget(lnkManualInstallation);
    bottom->addWidget(lnkUninstall);
    bottom->addStretch();
    // All buttons sit in the bar at once; showPage decides which of them are visible.
    for (QPushButton* b : {bBack, bTryAgain, bInstall, bLaunchProgram, bUninstall, bExit}) {
        bottom->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labelHeader);
    layout->addWidget(pcMain, 1);
    layout->addLayout(bottom);

    connect(bInstall, &QPushButton::clicked, this, &TFormInstall::bInstallClick);
    connect(bUninstall, &QPushButton::clicked, this, &TFormInstall::bUninstallClick);
    connect(bExit, &QPushButton::clicked, this, &QDialog::close);
    // Try again returns to the welcome page with the fields as they were left.
    connect(bTryAgain, &QPushButton::clicked, this, [this] { showPage(tsWelcome); });
    connect(bLaunchProgram, &QPushButton::clicked, this, &TFormInstall::bLaunchProgramClick);
    connect(bBack, &QPushButton::clicked, this, &TFormInstall::bBackClick);
    connect(lnkManualInstallation, &QLabel::linkActivated, this, &TFormInstall::lnkManualInstallationClick);
    // The typed folder is trimmed and given a trailing slash, for example "/opt/App " becomes
    // "/opt/App/". It is set as the install folder, so InstalledExePath follows, before the
    // uninstall page shows.
    connect(lnkUninstall, &QLabel::linkActivated, this, [this] {
        edInstallationPath2->setText(IncludeTrailingSlash(edInstallationPath1->text().trimmed()));
        SetInstallFolder(edInstallationPath2->text());
        showPage(tsUninstall);
    });
    connect(lnkAdvanced, &QLabel::linkActivated, this,
            [this] { panelAdvanced->setVisible(!panelAdvanced->isVisible()); });
    // Typing and leaving the field both rerun the roaming rule; Enter in the field starts the
    // installation.
    connect(edInstallationPath1, &QLineEdit::textChanged, this, &TFormInstall::applyRoamingRule);
    connect(edInstallationPath1, &QLineEdit::editingFinished, this, &TFormInstall::applyRoamingRule);
    connect(edInstallationPath1, &QLineEdit::returnPressed, this, &TFormInstall::bInstallClick);
    // clicked fires only on user action, not on setChecked, so presets do not trigger it.
    connect(cbRoaming, &QCheckBox::clicked, this, &TFormInstall::applyRoamingRule);
    connect(bOpenStagingFolder, &QPushButton::clicked, this, [] { ShowInExplorer(PortableStagingFolder()); });
}

void TFormInstall::applyPresets()
{
    // The switch value may come quoted; Unquote strips the quotes before it reaches the field.
    const QString path = SwitchValue(QStringLiteral("InstallationPath"));
    if (!path.isEmpty()) {
        edInstallationPath1->setText(Unquote(path));
    }
    // An empty value means the switch was not given and leaves the box as built. "1" ticks it, and
    // any other value clears it.
    const auto preset = [](const char* name, QCheckBox* box) {
        const QString value = SwitchValue(QLatin1String(name));
        if (!value.isEmpty()) {
            box->setChecked(value == u"1");
        }
    };
    preset("DesktopIcon", cbDesktopIcon);
    preset("StartMenuEntry", cbStartMenuIcon);
    // The switch is inverted: LocalProfile=1 clears roaming, while LocalProfile=0 ticks it.
    const QString local = SwitchValue(QStringLiteral("LocalProfile"));
    if (!local.isEmpty()) {
        cbRoaming->setChecked(local != u"1");
    }
    const QString remove = SwitchValue(QStringLiteral("RemoveSettings"));
    if (!remove.isEmpty()) {
        cbUninstallProgramSettings->setChecked(remove == u"1");
    }
}

void TFormInstall::applyRoamingRule()
{
    // The decision uses the raw field text and the current tick. When findData finds no item it
    // returns -1, which leaves the box with no selection.
    const RoamingDisplay d = DecideRoamingDisplay(edInstallationPath1->text(), cbRoaming->isChecked());
    cbRoaming->setVisible(d.showRoaming);
    ComboBox2->setCurrentIndex(ComboBox2->findData(d.dataLocation));
}

void TFormInstall::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_autoStarted makes a second show start nothing. The 100 ms timer lets the window appear
    // before the work begins.
    if (!m_autoStarted && HasSwitch(QStringLiteral("AutoStart"))) {
        m_autoStarted = true;
        QTimer::singleShot(100, this, [this] {
            // Uninstall runs when either this switch is given or the wizard was opened in
            // uninstall mode.
            if (HasSwitch(tr("Uninstall")) || m_mode == Mode::Uninstall) {
                bUninstallClick();
            } else {
                bInstallClick();
            }
        });
    }
}

// Each button is shown only on its own page. Launch program also needs install mode and the
// "installed" property on the completion text to be true.
void TFormInstall::showPage(QWidget* target)
{
    pcMain->setCurrentWidget(target);
    const bool welcome = target == tsWelcome;
    bInstall->setVisible(welcome);
    bUninstall->setVisible(target == tsUninstall);
    bTryAgain->setVisible(target == tsError);
    bBack->setVisible(target == tsManual);
    bLaunchProgram->setVisible(target == tsCompleted && m_mode == Mode::Install &&
                               edInstallationComplete->property("installed").toBool());
    lnkManualInstallation->setVisible(welcome);
    // The uninstall link needs an installed file that is not the running file, so the copy in use
    // is never offered for removal from here.
    lnkUninstall->setVisible(welcome && FileExists(Installation().InstalledExePath) &&
                             !sameFile(Installation().InstalledExePath, runningExe));
    if (welcome) {
        bInstall->setDefault(true);
        labelHeader->setText(tr("Installing %1").arg(Installation().ProductTitle));
    } else if (target == tsUninstall) {
        labelHeader->setText(tr("Uninstalling %1").arg(Installation().ProductTitle));
    }
}

// The message replaces any earlier one before the error page is shown.
void TFormInstall::showError(const QString& message)
{
    edError->setPlainText(message);
    showPage(tsError);
}

// The Quick Launch choice is always false, whatever the disabled box shows.
ShortcutChoice TFormInstall::shortcutChoice() const
{
    return {cbDesktopIcon->isChecked(), false, cbStartMenuIcon->isChecked()};
}

// Both switches must be present; either one alone does not make an elevated child.
bool TFormInstall::elevatedChild() const
{
    return HasSwitch(QStringLiteral("ForceInstall")) && HasSwitch(QStringLiteral("AutoStart"));
}

// The header is set after showPage, replacing the "Installing %1" text that showPage wrote.
void TFormInstall::bBackClick()
{
    showPage(tsWelcome);
    labelHeader->setText(tr("Installation"));
}

// The staging folder is removed once, and clearing the flag keeps a later close from removing it
// again.
void TFormInstall::closeEvent(QCloseEvent* event)
{
    if (m_portablePrepared) {
        RemovePortableStaging();
        m_portablePrepared = false;
    }
    QDialog::closeEvent(event);
}

// Debug builds stop at the assertion, and release builds raise AppError instead. The uninstall
// switch takes precedence over install mode. exec blocks until the wizard closes, and true tells
// the caller to end the process.
bool RunInstallerIfRequested()
{
    Q_ASSERT_X(Installation().isComplete(), "RunInstallerIfRequested", "InitInstallation first");
    if (!Installation().isComplete()) {
        throw AppError(QStringLiteral("The installation values are not set"));
    }
    if (HasSwitch(QStringLiteral("uninstall"))) {
        TFormInstall wizard(TFormInstall::Mode::Uninstall);
        wizard.exec();
        return true;
    }
    if (IsInstallMode()) {
        TFormInstall wizard(TFormInstall::Mode::Install);
        wizard.exec();
        return true;
    }
    return false;
}
