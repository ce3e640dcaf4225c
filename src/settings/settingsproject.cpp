#include "settingsproject.h"

#include "common/apperror.h"
#include "common/dialogservice.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/sections.h"
#include "common/textfiles.h"
#include "settings/settingsescape.h"
#include "settings/settingsfilenames.h"
#include "settings/vendorserver.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSettings, "rizoz.settings")

namespace {
QString headerOf(const QString& entry)
{
    return QStringLiteral("[") + entry + QStringLiteral("]");
}

// No settings file comes near this size: a larger one is not read.
constexpr qint64 kMaxSettingsFileBytes = 16 * 1024 * 1024;

// Absolute names as they are; anything else in the data folder.
QString resolve(const QString& name)
{
    return QFileInfo(name).isAbsolute() ? name : ResolveDataPath(name);
}
} // namespace

SettingsProject::SettingsProject(PropertyAccess& access, QObject* parent) : QObject(parent), m_access(access)
{}

void SettingsProject::setProjectExtension(const QString& extension)
{
    if (extension.isEmpty()) {
        m_projectExtension = QStringLiteral(".ini");
    } else if (!extension.startsWith(u'.')) {
        m_projectExtension = u'.' + extension;
    } else {
        m_projectExtension = extension;
    }
}

void SettingsProject::openSingleProject(const QString& exeFileName)
{
    if (m_singleProjectInitialized) {
        ShowInfo(tr("The settings file is open already."));
        return;
    }
    m_singleProjectInitialized = true;
    const QString path = resolve(SettingsFileName(exeFileName));
    EnsureExactFileNameCase(path);
    open(path);
}

void SettingsProject::open(const QString& fileName)
{
    QString name = fileName;
    if (QFileInfo(name).suffix().isEmpty()) {
        name += m_projectExtension;
    }
    m_projectFn = resolve(name);
    m_projectName = QFileInfo(m_projectFn).completeBaseName();

    // A settings file in the data folder is the program's own: a link or a pipe another program put in
    // its place is set aside unread, and the options start from their defaults. (A folder there leads
    // nowhere else: it is a file that cannot be read, said below, and left as it is.)
    const bool own = IsInDataFolder(m_projectFn);
    if (own && (IsSymLink(m_projectFn) || (IsForeignEntryAt(m_projectFn) && !QFileInfo(m_projectFn).isDir()))) {
        const QString aside = SetAsideAsOtherProgram(m_projectFn);
        if (!aside.isEmpty()) {
            dialogs().showWarning(tr("The settings file %1 was replaced by another program with a link or something "
                                     "else that is not a file of this program's own. Nothing was read from it or "
                                     "written to it; it is kept as %2. The options show their default values, and "
                                     "the next save writes a settings file of this program's own.")
                                      .arg(m_projectFn, aside));
        }
    }
    const bool existed = QFile::exists(m_projectFn);
    m_storedEntries.clear();
    QStringList lines;
    m_unreadable =
        !(own ? LoadOwnLinesRetry(lines, m_projectFn, kMaxSettingsFileBytes) : LoadLinesRetry(lines, m_projectFn));
    if (m_unreadable) {
        qCWarning(lcSettings) << "settings file could not be read, controls keep their design values:" << m_projectFn;
        // Said once, here: the options now show their defaults and changes to them are not kept.
        dialogs().showWarning(tr("The settings file %1 cannot be read. The options show their default values, and "
                                 "changes to them are not saved while the file cannot be read; the file itself and "
                                 "the backup folder are left as they are.")
                                  .arg(m_projectFn));
    } else {
        applyLines(lines);
        // The server address is written by hand, not by a control: keep it through saves.
        m_vendorServerLines = ReadSection(lines, kVendorServerSection);
        if (m_singleProjectInitialized) {
            SetConfiguredVendorServer(VendorServerFromLines(lines), VendorKeyFromLines(lines));
        }
    }
    if (!existed) {
        emit setProjectDefaultValues();
    }
    emit projectLoad();
}

bool SettingsProject::resolveEntry(const QString& entry, QString& component, QString& property)
{
    if (!SplitPropertyEntry(entry, component, property)) {
        return false;
    }
    if (!m_access.hasComponent(component)) {
        ShowInfo(tr("Component %1 not found").arg(component));
        return false;
    }
    return true;
}

void SettingsProject::reportStatus(PropertyAccess::Status status, const QString& component)
{
    switch (status) {
    case PropertyAccess::Status::Ok:
        break;
    case PropertyAccess::Status::UnsupportedClass:
        ShowInfo(tr("Unknown class for object %1").arg(component));
        break;
    case PropertyAccess::Status::UnsupportedListViewClass:
        ShowInfo(tr("Unknown LV class for object: %1, class: %2").arg(component, m_access.className(component)));
        break;
    }
}

void SettingsProject::applyLines(const QStringList& lines)
{
    const QString fileText = lines.join(QStringLiteral("\r\n"));
    for (const QString& entry : std::as_const(m_propertiesList)) {
        QString component;
        QString property;
        if (!resolveEntry(entry, component, property)) {
            continue;
        }
        // A control the file says nothing about keeps its design value.
        if (!fileText.contains(entry)) {
            continue;
        }
        const PropertyKind kind = PropertyKindOf(property);
        if (kind == PropertyKind::Unknown) {
            ShowInfo(tr("Unknown property: %1").arg(property));
            continue;
        }
        const QString value = UnescapeSettingsValue(ReadSectionText(lines, entry));
        const PropertyAccess::Status status = m_access.writeValue(component, kind, value);
        if (status == PropertyAccess::Status::Ok) {
            m_storedEntries.append(entry);
        }
        reportStatus(status, component);
    }
}

QStringList SettingsProject::buildLines()
{
    QStringList lines;
    for (const QString& entry : std::as_const(m_propertiesList)) {
        QString component;
        QString property;
        if (!resolveEntry(entry, component, property)) {
            continue;
        }
        const PropertyKind kind = PropertyKindOf(property);
        if (kind == PropertyKind::Unknown) {
            ShowInfo(tr("Unknown property: %1").arg(property));
            continue;
        }
        QString value;
        const PropertyAccess::Status status = m_access.readValue(component, kind, value);
        if (status != PropertyAccess::Status::Ok) {
            reportStatus(status, component);
            continue;
        }
        lines.append(headerOf(entry));
        lines.append(SplitTextLines(IsEscapedKind(kind) ? EscapeSettingsValue(value) : value.trimmed()));
    }
    if (!m_vendorServerLines.isEmpty()) {
        lines.append(QStringLiteral("[") + kVendorServerSection + QStringLiteral("]"));
        lines.append(m_vendorServerLines);
    }
    return lines;
}

bool SettingsProject::SaveSettingsX()
{
    if (!isOpen()) {
        return false;
    }
    if (m_unreadable) {
        qCWarning(lcSettings) << "not saving over a settings file that could not be read:" << m_projectFn;
        return false;
    }
    emit projectBeforeSave();
    // One attempt: the write is atomic, so a failure (a full disk) leaves the old file whole, and the
    // user hears of it now rather than after a round of retries.
    bool written = true;
    try {
        if (IsInDataFolder(m_projectFn)) {
            // A link in the file's place is replaced, never written through.
            WriteBytesToNewFile(m_projectFn, EncodeLines(buildLines()), AtLink::Replace);
        } else {
            SaveLines(buildLines(), m_projectFn);
        }
    } catch (const AppError& error) {
        written = false;
        ShowError(tr("Saving to %1 FAILED\r\n%2").arg(m_projectFn, error.message()));
    }
    emit projectSave();
    return written;
}
