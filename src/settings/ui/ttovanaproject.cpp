/*
 * Ties a settings project and a session file to one top-level window. The constructor forwards the
 * project's four signals, names the session file after the executable, folds the older positions
 * file into it and installs an event filter on the window. On the first Show event the filter
 * opens the single settings file, restores the saved geometry and connects each listed control's
 * change signal to a deferred save. On each Close event it writes the window geometry. m_active
 * gates all of this, and m_formInitialized makes the first-show work run once and keeps geometry
 * from being stored before it.
 */
#include "ttovanaproject.h"

#include "common/apperror.h"
#include "common/dialogservice.h"
#include "common/paths.h"
#include "settings/sessionfile.h"
#include "settings/settingsfilenames.h"
#include "settings/valuecodecs.h"
#include "settings/windowposition.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
QRect workArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the empty rectangle makes FormSize_Load skip restoring.
    return screen ? screen->availableGeometry() : QRect();
}

// The properties whose change notification means "the user changed the stored value".
QList<const char*> notifyingProperties(PropertyKind kind)
{
    // Candidates are tried in order, and the first existing property with a notify signal is used,
    // so a QComboBox's Text entry is watched through currentText. Kinds not listed here, such as
    // Lines or Columns, give no candidate.
    switch (kind) {
    case PropertyKind::Checked:
        return {"checked"};
    case PropertyKind::Text:
        return {"text", "currentText"};
    case PropertyKind::ItemIndex:
        return {"currentIndex", "currentRow"};
    case PropertyKind::Value:
        return {"value"};
    case PropertyKind::Date:
        return {"dateTime", "date", "selectedDate"};
    default:
        return {};
    }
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

    // Here no event filter is installed and m_active stays false, so no settings or position is
    // ever loaded or saved, though the signal forwarding above is already in place.
    if (!owner || !owner->isWindow()) {
        ShowInfo(tr("project: self.Owner is not TForm"));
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
        // Returning the base result lets the window still handle Show and Close itself after this
        // work.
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
    // m_formInitialized is already set at this point, so even without single-project mode later
    // closes store the window position.
    if (!m_singleProjectMode) {
        return;
    }
    m_project.openSingleProject(m_exeFileName);
    FormSize_Load();
    watchListedControls();
    emit firstShowReady();
}

void TTovanaProject::watchListedControls()
{
    // The slot is found by its normalized signature. Qt::UniqueConnection keeps two entries that
    // name the same control and map to the same signal from connecting it twice.
    const int slot = metaObject()->indexOfSlot("scheduleSave()");
    for (const QString& entry : m_project.PropertiesList()) {
        QString component;
        QString property;
        if (!SplitPropertyEntry(entry, component, property)) {
            continue;
        }
        QObject* control = m_owner->findChild<QObject*>(component);
        if (!control) {
            continue;
        }
        const PropertyKind kind = PropertyKindOf(property);
        const QMetaObject* meta = control->metaObject();
        int signal = -1;
        for (const char* name : notifyingProperties(kind)) {
            const int index = meta->indexOfProperty(name);
            if (index >= 0 && meta->property(index).hasNotifySignal()) {
                signal = meta->property(index).notifySignalIndex();
                break;
            }
        }
        // This is the fallback for text controls whose property gives no notify signal, such as a
        // QPlainTextEdit listed as Lines, which still emits textChanged().
        if (signal < 0 && (kind == PropertyKind::Text || kind == PropertyKind::Lines)) {
            signal = meta->indexOfSignal("textChanged()");
        }
        if (signal >= 0) {
            QMetaObject::connect(control, signal, this, slot, Qt::UniqueConnection);
        }
    }
}

void TTovanaProject::scheduleSave()
{
    // A burst of changes (typing into a text control) is written once, after the event that caused it.
    if (m_savePending) {
        return;
    }
    m_savePending = true;
    // The flag is cleared before saving, so a change made during the save schedules another one.
    QTimer::singleShot(0, this, [this] {
        m_savePending = false;
        SaveSettingsX();
    });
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
    // The client area, as FormSize_Save stores it: the frame a window manager adds is not known before
    // the window is mapped, so a frame position given now would be taken for the client's and the
    // window would move by the title bar's height at every start.
    m_owner->setGeometry(placement.geometry);
    // Minimized and full-screen are dropped, and maximized follows the stored placement; the
    // normal geometry is set first, just above.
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
    // No value means nothing is written and nothing is reported. A failed write shows the reason
    // that writeFormPosition gave.
    const std::optional<QString> value = WindowPositionValue(m_owner->geometry(), m_owner->isMaximized(), area);
    QString reason;
    if (value && !SessionFile(m_sessionFn).writeFormPosition(*value, &reason)) {
        ShowError(tr("Saving to %1 FAILED\r\n%2").arg(m_sessionFn, reason));
    }
}
