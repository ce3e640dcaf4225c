#pragma once

#include "settings/propertyaccess.h"

#include <QObject>
#include <QStringList>

// Keeps the values of chosen controls of a window in a settings file: one section per
// "control.Property" entry of PropertiesList, in list order, the header "[" + entry + "]" followed
// by the value lines. Reading applies every entry whose text occurs in the file; controls without
// a section keep their design values.
class SettingsProject : public QObject
{
    Q_OBJECT

public:
    explicit SettingsProject(PropertyAccess& access, QObject* parent = nullptr);

    QStringList PropertiesList() const { return m_propertiesList; }
    void setPropertiesList(const QStringList& entries) { m_propertiesList = entries; }

    // An empty extension becomes ".ini"; one without a leading "." gets one.
    QString ProjectExtension() const { return m_projectExtension; }
    void setProjectExtension(const QString& extension);

    QString ProjectFn() const { return m_projectFn; }
    QString ProjectName() const { return m_projectName; }
    // A settings file has been opened (so SaveSettingsX knows where to write).
    bool isOpen() const { return !m_projectFn.isEmpty(); }

    // The program's one settings file, named after the executable, in the data folder: opened and
    // applied once; a second call only reports "setSingleProjectInitialized".
    void openSingleProject(const QString& exeFileName);
    // Opens a settings file (relative names are in the data folder; a name without extension gets
    // ProjectExtension) and applies its values to the controls.
    void open(const QString& fileName);
    // Writes the values of all listed controls to the opened settings file. Does nothing before a
    // file was opened, or when the opened file existed but could not be read (its content would be
    // lost). A failed write leaves the old file as it was and is reported at once with
    // "Saving to <path> FAILED" and the reason. Returns whether it wrote.
    bool SaveSettingsX();

    // The opened file existed but could not be read: the controls keep their design values.
    bool unreadable() const { return m_unreadable; }
    // The entry's value came from the settings file (not the control's design value). An empty,
    // missing or unreadable file holds no values.
    bool valueWasStored(const QString& entry) const { return m_storedEntries.contains(entry); }

    // The file's lines applied to the controls, and the lines for the controls' current values.
    void applyLines(const QStringList& lines);
    QStringList buildLines();

signals:
    // After opening when the settings file did not exist.
    void setProjectDefaultValues();
    // After every opening.
    void projectLoad();
    void projectBeforeSave();
    void projectSave();

private:
    // The entry's component when the entry is valid and the component exists ("not found" reported).
    bool resolveEntry(const QString& entry, QString& component, QString& property);
    void reportStatus(PropertyAccess::Status status, const QString& component);

    PropertyAccess& m_access;
    QStringList m_propertiesList;
    QString m_projectExtension = QStringLiteral(".ini");
    QString m_projectFn;
    QString m_projectName;
    bool m_singleProjectInitialized = false;
    bool m_unreadable = false;
    QStringList m_storedEntries;
    QStringList m_vendorServerLines; // the hand-written server section, written back as it was
};
