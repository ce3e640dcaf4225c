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

bool lessIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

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

TCategoryRecord* CategoryList::find(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (const auto& record : m_records) {
        if (record->Category.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            return record.get();
        }
    }
    return nullptr;
}

TCategoryRecord& CategoryList::findOrAdd(const QString& name)
{
    if (TCategoryRecord* found = find(name)) {
        return *found;
    }
    auto record = std::make_unique<TCategoryRecord>();
    record->Category = name;
    m_records.push_back(std::move(record));
    return *m_records.back();
}

bool CategoryList::deleteCategory(TCategoryRecord& record)
{
    if (record.EntriesCount > 0) {
        return false;
    }
    record.Category.clear();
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
    m_records.clear();
    for (const QString& line : ReadSection(lines, kListSection)) {
        const QString name = line.trimmed();
        if (name.isEmpty()) {
            continue;
        }
        TCategoryRecord& record = findOrAdd(name);
        for (const QString& setting : ReadSection(lines, name)) {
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
