#include "ttovanaproject.h"

#include "common/apperror.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "settings/sessionfile.h"
#include "settings/settingsfilenames.h"
#include "settings/windowposition.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
QRect workArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.append(screen->availableGeometry());
    }
    return areas;
}
} // namespace

TTovanaProject::TTovanaProject(QWidget* owner, const QString& exeFileName)
    : QObject(owner), m_owner(owner), m_access(owner), m_project(m_access),
      m_exeFileName(exeFileName.isEmpty() ? QFileInfo(ExePath()).fileName() : exeFileName)
{
    connect(&m_project, &SettingsProject::setProjectDefaultValues, this, &TTovanaProject::setProjectDefaultValues);
    connect(&m_project, &SettingsProject::projectLoad, this, &TTovanaProject::projectLoad);
    connect(&m_project, &SettingsProject::projectBeforeSave, this, &TTovanaProject::projectBeforeSave);
    connect(&m_project, &SettingsProject::projectSave, this, &TTovanaProject::projectSave);

    if (!owner || !owner->isWindow()) {
        ShowInfo(QStringLiteral("project: self.Owner is not TForm"));
        return;
    }
    m_sessionFn = ResolveDataPath(SessionFileName(m_exeFileName));
    EnsureExactFileNameCase(m_sessionFn);
    try {
        SessionFile(m_sessionFn).migrateOldPositionsFile(ResolveDataPath(OldPositionsFileName(m_exeFileName)));
    } catch (const AppError& e) {
        // The window must still open; the old file stays for the next start.
        ShowError(e.message());
    }
    m_active = true;
    owner->installEventFilter(this);
}

bool TTovanaProject::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
        if (event->type() == QEvent::Show && !m_formInitialized) {
            applyBeforeFirstShow();
        } else if (event->type() == QEvent::Close) {
            FormSize_Save();
        }
    }
    return QObject::eventFilter(watched, event);
}

void TTovanaProject::applyBeforeFirstShow()
{
    if (m_formInitialized || !m_active) {
        return;
    }
    m_formInitialized = true;
    if (!m_singleProjectMode) {
        return;
    }
    m_project.openSingleProject(m_exeFileName);
    FormSize_Load();
    emit firstShowReady();
}

void TTovanaProject::SaveSettingsX()
{
    if (m_active) {
        m_project.SaveSettingsX();
    }
}

void TTovanaProject::FormSize_Load()
{
    const QRect area = workArea();
    if (!m_active || !m_saveFormSize || !m_owner || area.isEmpty()) {
        return;
    }
    const QRect current(m_owner->pos(), m_owner->size());
    const WindowPlacement placement =
        PlanWindowPlacement(SessionFile(m_sessionFn).readFormPosition(), current, area, screenAreas());
    // Frame position and window size: the same pair FormSize_Save stores.
    m_owner->move(placement.geometry.topLeft());
    m_owner->resize(placement.geometry.size());
    Qt::WindowStates state = m_owner->windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen);
    state.setFlag(Qt::WindowMaximized, placement.maximized);
    m_owner->setWindowState(state);
}

void TTovanaProject::FormSize_Save()
{
    // Before the first show the window still has its design geometry, not the user's.
    if (!m_active || !m_saveFormSize || !m_owner || !m_formInitialized) {
        return;
    }
    const QRect area = workArea();
    const std::optional<QString> value =
        WindowPositionValue(QRect(m_owner->pos(), m_owner->size()), m_owner->isMaximized(), area);
    if (value) {
        SessionFile(m_sessionFn).writeFormPosition(*value);
    }
}
