/*
 * Builds the list's in-memory table from a dataset and serves it to Qt views. LoadDataIntoMemory
 * walks the dataset once. It encodes every cell into one shared string, keeping a start offset per
 * cell plus one end offset per line, and creates one TLineData per record. The FillListView
 * overloads then choose which of those lines are visible, and only the visible lines are the
 * model's rows. Lookups go by key, by visible row or by data column name, and the model methods
 * map each list column to its data column through visibleFieldsAr.
 */
#include "tdblistmodel.h"

#include "common/dialogservice.h"
#include "listdataset.h"
#include "tdblistmodel_p.h"

#include <algorithm>

namespace {

// Puts the dataset back as the load found it, however the load ends.
class DataSetLoadGuard
{
public:
    // Reads the dataset's filter state before switching it off, so the destructor can restore the
    // caller's setting.
    explicit DataSetLoadGuard(ListDataSet& dataSet) : m_dataSet(dataSet), m_filtered(dataSet.filtered())
    {
        m_dataSet.disableControls();
        m_dataSet.setFiltered(false);
    }
    // Runs when the load's block ends, also when an exception leaves the record loop, and so
    // before the outer catch runs.
    ~DataSetLoadGuard()
    {
        m_dataSet.enableControls();
        m_dataSet.setFiltered(m_filtered);
    }
    DataSetLoadGuard(const DataSetLoadGuard&) = delete;
    DataSetLoadGuard& operator=(const DataSetLoadGuard&) = delete;

private:
    ListDataSet& m_dataSet;
    bool m_filtered;
};
} // namespace

// A value that does not convert to an integer, a null value included, gives key 0.
qint32 keyOf(const QVariant& value)
{
    bool ok = false;
    const qlonglong key = value.toLongLong(&ok);
    return ok ? qint32(key) : 0;
}

TDBListModel::TDBListModel(QObject* parent) : QAbstractTableModel(parent)
{}

TDBListModel::~TDBListModel() = default;

void TDBListModel::clearLines()
{
    // All line state is dropped together: the text ranks index loaded lines, and the generation
    // bump marks the old visible lines as replaced.
    LvItems.clear();
    dataAr.clear();
    primaryKeysValuesAr.clear();
    m_cells.clear();
    m_cellStart.clear();
    m_deadChars = 0;
    m_textRanks.clear();
    m_visibleOrder = VisibleOrder::LoadOrder;
    ++m_visibleGeneration;
    m_quickFilterColumn = -1;
    m_quickFilterValue.clear();
}

void TDBListModel::LoadDataIntoMemory(const QString& primaryKey)
{
    // With no dataset or a closed one, this returns with the model and its columns untouched and
    // signals no reset.
    if (!m_dataSet || !m_dataSet->isActive()) {
        return;
    }
    ListDataSet& ds = *m_dataSet;
    QStringList messages;
    // The reset opens before anything is cleared and is closed on every path below, the catch
    // included, so views never read a half-built model.
    beginResetModel();
    _flagDisableDraw = true;
    clearLines();
    dataColumnsAr.clear();
    dataFieldTypesAr.clear();
    visibleFieldsAr.clear();
    FKeyField.clear();
    m_keyColumn = -1;
    try {
        const int fieldCount = ds.fieldCount();
        int keyIndex = -1;
        bool typesDiffer = false;
        // Matching is case-insensitive and the last matching field wins; FKeyField takes the
        // caller's spelling, not the field's.
        for (int f = 0; f < fieldCount; ++f) {
            dataColumnsAr << ds.fieldName(f);
            dataFieldTypesAr << ds.fieldType(f);
            typesDiffer = typesDiffer || ds.declaredFieldType(f) != ds.fieldType(f);
            if (dataColumnsAr.last().compare(primaryKey, Qt::CaseInsensitive) == 0) {
                keyIndex = f;
                FKeyField = primaryKey;
            }
        }
        // Without a key the field names and types stay, but no line is loaded and FKeyField stays
        // empty, so canDraw stays false.
        if (keyIndex < 0) {
            messages << tr("primary key not found: %1").arg(primaryKey);
        } else {
            // Scoped to this branch, so the dataset's filter is off and its controls frozen only
            // while the records are copied.
            DataSetLoadGuard guard(ds);
            const CellEncoder encoder;
            std::vector<qsizetype> starts;
            ds.first();
            // Checked after first(), so an empty dataset raises no notice.
            if (typesDiffer && !ds.eof()) {
                // One notice per load: a broken dataset must not bury the user in message boxes.
                messages << tr("error FieldDefs 101");
            }
            int lines = 0;
            while (!ds.eof()) {
                for (int f = 0; f < fieldCount; ++f) {
                    const QVariant value = ds.value(f);
                    starts.push_back(m_cells.size());
                    encoder.append(m_cells, value, dataFieldTypesAr.at(f));
                    if (f == keyIndex) {
                        // Exactly one key is appended per record, so index i of
                        // primaryKeysValuesAr is the key of loaded line i.
                        primaryKeysValuesAr << keyOf(value);
                    }
                }
                // Each line ends with its own end, so a line edited later can live elsewhere in the text.
                starts.push_back(m_cells.size());
                ++lines;
                ds.next();
            }
            // Frees the spare capacity left from growing the text while appending.
            m_cells.squeeze();
            m_cellStart = std::move(starts);
            // Reserved once, so the lines are created without reallocating; each TLineData gets
            // the model and its load index.
            dataAr.reserve(lines);
            for (int i = 0; i < lines; ++i) {
                dataAr.emplace_back(this, i);
            }
            m_keyColumn = keyIndex;
        }
    } catch (...) {
        // Leaves an empty model with no key, closes the reset opened above and passes the
        // exception on; the guard has already restored the dataset.
        clearLines();
        FKeyField.clear();
        m_keyColumn = -1;
        _flagDisableDraw = false;
        rebuildVisibleFields();
        endResetModel();
        throw;
    }
    _flagDisableDraw = false;
    rebuildVisibleFields();
    endResetModel();
    // Messages are shown only after the reset has ended, so the views hold a finished model while
    // a message is up.
    for (const QString& message : messages) {
        ShowInfo(message);
    }
}

void TDBListModel::setVisibleLines(QList<TLineData*> lines)
{
    // Any rebuild of the visible lines as a whole returns to load order, changes the generation
    // and forgets the quick filter.
    beginResetModel();
    LvItems = std::move(lines);
    m_visibleOrder = VisibleOrder::LoadOrder;
    ++m_visibleGeneration;
    m_quickFilterColumn = -1;
    m_quickFilterValue.clear();
    endResetModel();
}

void TDBListModel::FillListView()
{
    QList<TLineData*> lines;
    lines.reserve(qsizetype(dataAr.size()));
    // Pointers into dataAr; they hold only while dataAr neither reallocates nor shrinks.
    for (TLineData& line : dataAr) {
        lines << &line;
    }
    setVisibleLines(std::move(lines));
}

void TDBListModel::FillListView(const LineFilter& accept)
{
    QList<TLineData*> lines;
    lines.reserve(qsizetype(dataAr.size()));
    for (TLineData& line : dataAr) {
        // The filter sees each loaded line once, in load order; the loaded lines themselves are
        // not changed.
        if (accept(line)) {
            lines << &line;
        }
    }
    setVisibleLines(std::move(lines));
}

void TDBListModel::ClearData()
{
    beginResetModel();
    clearLines();
    dataColumnsAr.clear();
    dataFieldTypesAr.clear();
    visibleFieldsAr.clear();
    m_keyColumn = -1;
    endResetModel();
}

TLineData* TDBListModel::loadedLine(int index) const
{
    // Out-of-range indexes give null. The const_cast hands out a modifiable line from a const
    // method, because the lines live in dataAr by value.
    if (index < 0 || size_t(index) >= dataAr.size()) {
        return nullptr;
    }
    return const_cast<TLineData*>(&dataAr[size_t(index)]);
}

bool TDBListModel::canDraw() const
{
    // False during a load, when nothing is loaded, when the dataset is gone or closed, or when the
    // load found no key.
    return !_flagDisableDraw && !dataAr.empty() && m_dataSet && m_dataSet->isActive() && !FKeyField.isEmpty();
}

QStringView TDBListModel::cellView(int lineIndex, int dataColumn) const
{
    const qsizetype columns = dataColumnsAr.size();
    if (dataColumn < 0 || dataColumn >= columns || lineIndex < 0 || size_t(lineIndex) >= dataAr.size()) {
        return {};
    }
    const size_t at = size_t(lineIndex) * size_t(columns + 1) + size_t(dataColumn);
    const qsizetype start = m_cellStart[at];
    return QStringView(m_cells).mid(start, m_cellStart[at + 1] - start);
}

int TDBListModel::GetDataColumnIdx(const QString& column) const
{
    // A linear, case-insensitive search; the first match wins.
    for (qsizetype i = 0; i < dataColumnsAr.size(); ++i) {
        if (dataColumnsAr.at(i).compare(column, Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    return -1;
}

TLineData* TDBListModel::GetDataLineByLV(int lvRowiId) const
{
    // Rows index the visible lines, not the loaded ones.
    return lvRowiId >= 0 && lvRowiId < LvItems.size() ? LvItems.at(lvRowiId) : nullptr;
}

TLineData* TDBListModel::GetDataLineByPK(int keyValue) const
{
    // When keys repeat, the first loaded line with that key wins.
    const qsizetype i = primaryKeysValuesAr.indexOf(keyValue);
    return i < 0 ? nullptr : loadedLine(int(i));
}

QString TDBListModel::GetValueXYByPK(int keyValue, const QString& columnStr) const
{
    const TLineData* line = GetDataLineByPK(keyValue);
    return line ? line->GetValueXY_bydata(columnStr) : QString();
}

QString TDBListModel::valueAt(int row, const QString& columnStr) const
{
    const TLineData* line = GetDataLineByLV(row);
    return line ? line->GetValueXY_bydata(columnStr) : QString();
}

QString TDBListModel::valueAt(int row, int lvColumnIdx) const
{
    const TLineData* line = GetDataLineByLV(row);
    return line ? line->GetValueXY_bylv(lvColumnIdx) : QString();
}

int TDBListModel::findRow(const QString& columnStr, const QString& value) const
{
    const int dataColumn = GetDataColumnIdx(columnStr);
    if (dataColumn < 0) {
        return -1;
    }
    for (qsizetype row = 0; row < LvItems.size(); ++row) {
        // Compares the stored text, not the displayed text, so date values must be given in the
        // stored form; the match is exact and case-sensitive.
        if (LvItems.at(row)->cell(dataColumn) == value) {
            return int(row);
        }
    }
    return -1;
}

const RegionalDateFormat& TDBListModel::dateFormat() const
{
    // Cached, and rebuilt only when the default locale no longer matches the cached one; the
    // member is mutable so const readers can refresh it.
    if (!m_dateFormat || m_dateFormat->locale() != QLocale()) {
        m_dateFormat = std::make_unique<RegionalDateFormat>();
    }
    return *m_dateFormat;
}

QString TDBListModel::displayText(const TLineData& line, int dataColumn) const
{
    const QStringView cell = line.cell(dataColumn);
    // A data column out of range counts as FieldType::Unknown and so never goes through the date
    // format.
    if (isDateField(dataFieldTypesAr.value(dataColumn, FieldType::Unknown))) {
        return dateFormat().display(cell);
    }
    return cell.toString();
}

// --- QAbstractItemModel ---

QModelIndex TDBListModel::index(int row, int column, const QModelIndex& parent) const
{
    // The view asks for the index of every row each time it lays the rows out: the bounds are checked
    // here directly rather than through two more virtual calls.
    if (parent.isValid() || row < 0 || column < 0 || row >= LvItems.size() || column >= m_columns.size()) {
        return {};
    }
    return createIndex(row, column);
}

int TDBListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(LvItems.size());
}

int TDBListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDBListModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid indexes and any with a parent, so the row read from LvItems below is in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TLineData& line = *LvItems.at(index.row());
    // -1 when the list column shows no data column.
    const int dataColumn = visibleFieldsAr.value(index.column(), -1);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(line, dataColumn);
    case RawTextRole:
        return line.GetValueXY_bydata(dataColumn);
    case Qt::ToolTipRole:
        // Only the owner's words make a tooltip: without a callback, or when it returns empty
        // text, the cell has none.
        if (m_cellToolTip && dataColumn >= 0) {
            const QString text = m_cellToolTip(line, dataColumn);
            if (!text.isEmpty()) {
                return text;
            }
        }
        return {};
    case Qt::TextAlignmentRole:
        // Numeric columns and right-aligned columns both draw right; every cell is vertically
        // centred.
        return QVariant::fromValue(Qt::Alignment(
            (m_columns.at(index.column()).drawnRight() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    default:
        return {};
    }
}

void TDBListModel::setHeaderTitles(const QHash<QString, QString>& titles)
{
    m_headerTitles.clear();
    for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
        // Keys are lowered so that headerTitle, which lowers the caption, matches regardless of
        // case.
        m_headerTitles.insert(it.key().toLower(), it.value());
    }
    // With no columns the last section would be -1, so nothing is announced.
    if (!m_columns.isEmpty()) {
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
    }
}

QVariant TDBListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) {
        // Vertical headers and sections out of range get the base class behaviour.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const ListColumn& column = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return headerTitle(column.caption);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment((column.drawnRight() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case SortImageRole:
        // The mark says how the rows stand: lines rebuilt in load order carry none.
        return m_visibleOrder == VisibleOrder::Sorted ? column.imageIndex : int(ListColumn::NoImage);
    case QuickFilterRole:
        // Compared by data column, so the mark follows the data whichever list column shows it.
        if (m_quickFilterColumn >= 0 && dataColumnOf(section) == m_quickFilterColumn) {
            return m_quickFilterValue;
        }
        return {};
    case Qt::ToolTipRole:
        if (m_quickFilterColumn >= 0 && dataColumnOf(section) == m_quickFilterColumn) {
            return tr("Quick filter: %1 (\"Clear filter\" in the column's menu shows every row)")
                .arg(m_quickFilterValue);
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TDBListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // There is no ItemIsEditable, so views offer no in-place editing.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
