#include "tasklistdataset.h"

#include "listview/celltext.h"
#include "sqldates.h"

#include <cmath>

namespace {

// The table's 16-bit integer columns.
bool isSmallIntColumn(const QString& name)
{
    return name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("priority"), Qt::CaseInsensitive) == 0;
}

void putDigits(char16_t* p, qint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
}

// "yyyy-MM-dd hh:mm:ss.zzz" of a day number, rounded to the millisecond as SplitDayNumber rounds.
// Calendar arithmetic on plain integers (days to civil date): QDate would work out the same date
// three times over for its year, month and day.
QString dayNumberCellText(double days)
{
    constexpr qint64 kMsPerDay = 86400000;
    qint64 whole = qint64(std::floor(days));
    qint64 ms = std::llround((days - double(whole)) * double(kMsPerDay));
    if (ms >= kMsPerDay) {
        whole += 1;
        ms -= kMsPerDay;
    }
    // Days since 1970-01-01, then shifted to an era starting on 0000-03-01.
    const qint64 z = whole - 25569 + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 day = doy - (153 * mp + 2) / 5 + 1;
    const qint64 month = mp < 10 ? mp + 3 : mp - 9;
    const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 0 || year > 9999) {
        const DayNumberParts parts = SplitDayNumber(days);
        QString text;
        AppendFixedDateTime(text, parts.date, QTime::fromMSecsSinceStartOfDay(parts.msecsOfDay));
        return text;
    }
    QString text(23, Qt::Uninitialized);
    auto* p = reinterpret_cast<char16_t*>(text.data());
    putDigits(p, year, 4);
    p[4] = u'-';
    putDigits(p + 5, month, 2);
    p[7] = u'-';
    putDigits(p + 8, day, 2);
    p[10] = u' ';
    putDigits(p + 11, ms / 3600000, 2);
    p[13] = u':';
    putDigits(p + 14, ms / 60000 % 60, 2);
    p[16] = u':';
    putDigits(p + 17, ms / 1000 % 60, 2);
    p[19] = u'.';
    putDigits(p + 20, ms % 1000, 3);
    return text;
}

FieldType typeOfDeclared(const QString& declared)
{
    const QString type = declared.toLower();
    if (type.contains(QLatin1String("int"))) {
        return FieldType::Integer;
    }
    if (type.contains(QLatin1String("real")) || type.contains(QLatin1String("floa")) ||
        type.contains(QLatin1String("doub"))) {
        return FieldType::Float;
    }
    return FieldType::WideString;
}

} // namespace

void TaskListDataSet::prepare(SqlDatabase& db, const QString& sql)
{
    close();
    SqlStatement statement = db.prepare(sql);
    QStringList names = statement.columnNames();
    QList<FieldType> types;
    for (int field = 0; field < names.size(); ++field) {
        if (statement.isDateColumn(field)) {
            types << FieldType::DateTime;
        } else if (isSmallIntColumn(names.at(field))) {
            types << FieldType::SmallInt;
        } else {
            types << typeOfDeclared(statement.declaredType(field));
        }
    }
    m_statement = std::move(statement);
    m_names = std::move(names);
    m_types = std::move(types);
    m_categoryField = -1;
    for (int field = 0; field < m_names.size(); ++field) {
        if (m_names.at(field).compare(QLatin1String("category"), Qt::CaseInsensitive) == 0) {
            m_categoryField = field;
        }
    }
}

void TaskListDataSet::close()
{
    m_statement = SqlStatement();
    m_names.clear();
    m_types.clear();
    m_categoryField = -1;
    m_recentTexts.clear();
    m_eof = true;
    m_rows = 0;
    m_walked = 0;
}

void TaskListDataSet::release()
{
    if (m_statement.isValid()) {
        m_statement.reset();
    }
    m_eof = true;
}

void TaskListDataSet::first()
{
    if (!isActive()) {
        m_eof = true;
        return;
    }
    m_statement.reset();
    m_walked = 0;
    m_eof = !m_statement.step();
    if (m_eof) {
        m_rows = 0;
    }
}

void TaskListDataSet::next()
{
    if (m_eof) {
        return;
    }
    ++m_walked;
    m_eof = !m_statement.step();
    if (m_eof) {
        m_rows = m_walked;
    }
}

QVariant TaskListDataSet::repeatedText(int field) const
{
    constexpr qsizetype kRemembered = 32;
    const QByteArrayView bytes = m_statement.textBytes(field);
    for (const auto& [seen, text] : std::as_const(m_recentTexts)) {
        if (seen == bytes) {
            return text;
        }
    }
    QVariant text(QString::fromUtf8(bytes));
    if (m_recentTexts.size() == kRemembered) {
        m_recentTexts.removeLast();
    }
    m_recentTexts.prepend({bytes.toByteArray(), text});
    return text;
}

QVariant TaskListDataSet::value(int field) const
{
    if (m_eof) {
        return {};
    }
    if (field == m_categoryField && !m_statement.isNull(field)) {
        return repeatedText(field);
    }
    if (m_types.at(field) != FieldType::DateTime) {
        return m_statement.rawValue(field);
    }
    QVariant raw = m_statement.rawValue(field);
    if (raw.typeId() == QMetaType::Double || raw.typeId() == QMetaType::LongLong) {
        return dayNumberCellText(raw.toDouble());
    }
    // NULL, or a date written as text by another program: the list reads that itself.
    return raw;
}
