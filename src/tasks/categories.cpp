#include "categories.h"

#include "common/apperror.h"
#include "common/paths.h"
#include "common/sections.h"
#include "common/textfiles.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kCountSection = QStringLiteral("categories Count");
const QString kListSection = QStringLiteral("categories list");
const QString kLegacySection = QStringLiteral("edCategoriesList.Lines");
const QString kRowColorKey = QStringLiteral("row_color");
const QString kFontColorKey = QStringLiteral("fontColor");

// Names that can be stored: a name starting with "[" would end the list section and take every later
// category with it.
bool isStorable(const TCategoryRecord& record)
{
    return !record.isDeleted() && !record.Category.trimmed().startsWith(u'[');
}

// The lines of every category's section by its header line, read in one pass: for each header, the
// lines of its first occurrence that has any (as ReadSection picks them), blank lines skipped. The
// file's own count and list sections are left out, so a category named like one of them (written by
// an earlier version) still finds its own section further down.
QHash<QString, QStringList> sectionsByHeader(const QStringList& lines)
{
    const QString countHeader = u'[' + kCountSection + u']';
    const QString listHeader = u'[' + kListSection + u']';
    QHash<QString, QStringList> sections;
    QStringList current;
    QString header;
    bool seenCount = false;
    bool seenList = false;
    const auto close = [&] {
        if (header.isEmpty() || current.isEmpty()) {
            return;
        }
        if (header == countHeader && !seenCount) {
            seenCount = true;
        } else if (header == listHeader && !seenList) {
            seenList = true;
        } else if (!sections.contains(header)) {
            sections.insert(header, current);
        }
    };
    for (const QString& line : lines) {
        if (line.startsWith(u'[')) {
            // A repeated header before any line keeps collecting, as ReadSection does.
            if (line == header && current.isEmpty()) {
                continue;
            }
            close();
            header = line;
            current.clear();
            continue;
        }
        if (!header.isEmpty() && !line.trimmed().isEmpty()) {
            current.append(line);
        }
    }
    close();
    return sections;
}

// The header line of a category's section, as ReadSection forms it.
QString sectionHeader(const QString& name)
{
    return name.startsWith(u'[') ? name : u'[' + name + u']';
}

bool lessIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

bool IsReservedCategoryName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.compare(kCountSection, Qt::CaseInsensitive) == 0 ||
           trimmed.compare(kListSection, Qt::CaseInsensitive) == 0;
}

namespace {
bool isNoCategory(QStringView trimmed)
{
    return trimmed.isEmpty() || trimmed.compare(kAllCategories, Qt::CaseInsensitive) == 0 ||
           trimmed.compare(kNoCategoryName, Qt::CaseInsensitive) == 0;
}
} // namespace

QString CategoryKey(QStringView name)
{
    const QStringView trimmed = name.trimmed();
    return isNoCategory(trimmed) ? QString() : trimmed.toString().toCaseFolded();
}

bool SameCategory(QStringView a, QStringView b)
{
    // Without building keys: the task list compares every line's category.
    const QStringView ta = a.trimmed();
    const QStringView tb = b.trimmed();
    const bool noneA = isNoCategory(ta);
    const bool noneB = isNoCategory(tb);
    if (noneA || noneB) {
        return noneA == noneB;
    }
    return ta.compare(tb, Qt::CaseInsensitive) == 0;
}

QString ReportCategoryName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return isNoCategory(trimmed) ? kNoCategoryName : trimmed;
}

QString CleanCategoryName(const QString& name)
{
    QString cleaned = name;
    cleaned.remove(u'[');
    return cleaned.trimmed();
}

CategoryList::CategoryList(QString dataFolder) : m_dataFolder(std::move(dataFolder))
{}

QString CategoryList::filePath() const
{
    return PathJoin(m_dataFolder, kCategoriesFileName);
}

QString CategoryList::lookupKey(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

TCategoryRecord* CategoryList::find(const QString& name) const
{
    const QString key = lookupKey(name);
    if (key.isEmpty()) {
        return nullptr;
    }
    return m_byName.value(key, nullptr);
}

TCategoryRecord& CategoryList::findOrAdd(const QString& name)
{
    if (TCategoryRecord* found = find(name)) {
        return *found;
    }
    auto record = std::make_unique<TCategoryRecord>();
    record->Category = name;
    const QString key = lookupKey(name);
    if (!key.isEmpty()) {
        m_byName.insert(key, record.get());
    }
    m_records.push_back(std::move(record));
    return *m_records.back();
}

void CategoryList::rename(TCategoryRecord& record, const QString& newName)
{
    const QString oldKey = lookupKey(record.Category);
    if (m_byName.value(oldKey, nullptr) == &record) {
        m_byName.remove(oldKey);
    }
    record.Category = newName;
    const QString newKey = lookupKey(newName);
    if (!newKey.isEmpty()) {
        m_byName.insert(newKey, &record);
    }
}

bool CategoryList::deleteCategory(TCategoryRecord& record)
{
    if (record.EntriesCount > 0) {
        return false;
    }
    rename(record, QString());
    return true;
}

void CategoryList::load()
{
    const QString path = filePath();
    const bool fileExists = QFileInfo::exists(path);
    QStringList lines;
    if (fileExists) {
        lines = ReadFromFile_s_5x(path);
    } else {
        const QString legacyPath = PathJoin(m_dataFolder, kLegacySettingsFileName);
        if (QFileInfo::exists(legacyPath)) {
            // The old settings file kept the categories file's lines behind one extra character each, so
            // that its headers did not end the settings section.
            for (const QString& line : ReadSection(ReadFromFile_s_5x(legacyPath), kLegacySection)) {
                lines.append(line.mid(1));
            }
        }
    }
    loadFromLines(lines);
    if (!fileExists) {
        save();
    }
}

void CategoryList::loadFromLines(const QStringList& lines)
{
    m_byName.clear();
    m_records.clear();
    const QHash<QString, QStringList> sections = sectionsByHeader(lines);
    for (const QString& line : ReadSection(lines, kListSection)) {
        const QString name = line.trimmed();
        if (name.isEmpty()) {
            continue;
        }
        TCategoryRecord& record = findOrAdd(name);
        for (const QString& setting : sections.value(sectionHeader(name))) {
            const QStringList pieces = setting.split(u'=');
            if (pieces.size() != 2) {
                continue;
            }
            // A colour that is neither a name nor a number is skipped rather than failing the whole load:
            // the next save would otherwise drop every category after it.
            TColor color = 0;
            if (!TryStringToColor(pieces.at(1).trimmed(), color)) {
                continue;
            }
            const QString key = pieces.at(0).trimmed();
            if (key == kRowColorKey) {
                record.RowBackColor = color;
            } else if (key == kFontColorKey) {
                record.FontColor = color;
            }
        }
    }
}

QStringList CategoryList::toLines() const
{
    QStringList lines{u'[' + kCountSection + u']', QString::number(m_records.size()), u'[' + kListSection + u']'};
    for (const auto& record : m_records) {
        if (isStorable(*record)) {
            lines.append(record->Category.trimmed());
        }
    }
    for (const auto& record : m_records) {
        if (isStorable(*record)) {
            lines.append(u'[' + record->Category.trimmed() + u']');
            lines.append(kRowColorKey + u'=' + ColorToString(record->RowBackColor));
            lines.append(kFontColorKey + u'=' + ColorToString(record->FontColor));
        }
    }
    return lines;
}

void CategoryList::save() const
{
    SaveLines(toLines(), filePath());
}

bool CategoryList::registerCategory(const QString& name)
{
    if (find(name)) {
        return false;
    }
    findOrAdd(name);
    save();
    return true;
}

void CategoryList::recount(const QList<CategoryCount>& counts)
{
    for (const auto& record : m_records) {
        record->EntriesCount = 0;
    }
    for (const CategoryCount& count : counts) {
        // A blank category in the table is no category of the list (it could never be shown or chosen).
        if (count.category.trimmed().isEmpty()) {
            continue;
        }
        findOrAdd(count.category).EntriesCount = count.count;
    }
}

QList<TCategoryRecord*> CategoryList::sortedRecords() const
{
    QList<TCategoryRecord*> sorted;
    for (const auto& record : m_records) {
        if (!record->isDeleted() && record->Category != kAllCategories) {
            sorted.append(record.get());
        }
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const TCategoryRecord* a, const TCategoryRecord* b) {
        return lessIgnoringCase(a->Category, b->Category);
    });
    return sorted;
}

QStringList CategoryList::sortedNames() const
{
    QStringList names;
    for (const TCategoryRecord* record : sortedRecords()) {
        names.append(record->Category);
    }
    return names;
}

QStringList CategoryList::filterNames() const
{
    return QStringList{kAllCategories} + sortedNames();
}
