#pragma once

#include "settings/settingsproject.h"
#include "settings/ui/widgetpropertyaccess.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

// Keeps chosen control values of a window in the settings file "<exe>.ini" and the window's
// position in "<exe>.Session.ini", both in the data folder. It hooks the window itself (an event
// filter on the window, so it runs before the window's own showEvent/closeEvent):
//  - first show: applies the stored values to the controls and restores the position, then emits
//    firstShowReady, all before the window's own show handling sees the event;
//  - every close request: stores the window position, before the window decides whether to close.
// Control values are written by SaveSettingsX, which the window calls when it really closes, and
// (once the stored values are applied) whenever the user changes one of the listed controls, so a
// crash or a kill loses no option.
class TTovanaProject : public QObject
{
    Q_OBJECT

public:
    // owner: the window; it must be a top-level widget, or the component stays inactive.
    // exeFileName names the files (default: the running executable's file name). Folds the
    // positions file of older versions into the session file.
    explicit TTovanaProject(QWidget* owner, const QString& exeFileName = QString());

    QStringList PropertiesList() const { return m_project.PropertiesList(); }
    void setPropertiesList(const QStringList& entries) { m_project.setPropertiesList(entries); }
    QString ProjectExtension() const { return m_project.ProjectExtension(); }
    void setProjectExtension(const QString& extension) { m_project.setProjectExtension(extension); }
    bool SingleProjectMode() const { return m_singleProjectMode; }
    void setSingleProjectMode(bool on) { m_singleProjectMode = on; }
    bool SaveFormSize() const { return m_saveFormSize; }
    void setSaveFormSize(bool on) { m_saveFormSize = on; }

    bool Active() const { return m_active; }
    QString ProjectFn() const { return m_project.ProjectFn(); }
    QString ProjectName() const { return m_project.ProjectName(); }
    QString sessionFn() const { return m_sessionFn; }

    // The first-show work (settings file applied, position restored, firstShowReady emitted); runs
    // once. The show hook calls it; a window may call it earlier itself, e.g. before show().
    void applyBeforeFirstShow();
    // Writes the listed control values to the settings file (only after they were loaded).
    void SaveSettingsX();
    // The stored values were applied (the first show happened) and the entry's value came from the
    // settings file. False for a missing, empty or unreadable file.
    bool valueWasStored(const QString& entry) const { return m_formInitialized && m_project.valueWasStored(entry); }
    // The settings file exists but could not be read; nothing is written over it.
    bool settingsUnreadable() const { return m_project.unreadable(); }
    // Restores and stores the window position (with SaveFormSize).
    void FormSize_Load();
    void FormSize_Save();

signals:
    void firstShowReady();
    void setProjectDefaultValues();
    void projectLoad();
    void projectBeforeSave();
    void projectSave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void scheduleSave();

private:
    void watchListedControls();

    QPointer<QWidget> m_owner;
    WidgetPropertyAccess m_access;
    SettingsProject m_project;
    QString m_exeFileName;
    QString m_sessionFn;
    bool m_active = false;
    bool m_singleProjectMode = true;
    bool m_saveFormSize = true;
    bool m_formInitialized = false;
    bool m_savePending = false;
};
