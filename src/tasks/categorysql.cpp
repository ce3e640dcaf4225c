#include "categorysql.h"

#include "categories.h"
#include "sqlengine.h"

#include <optional>

namespace {
// Calls take(name) for every stored name, as "select distinct category from tasks" gives them (letter case
// aside: one spelling of each name the column's collation holds equal), null first. Through the category
// index it seeks from one name to the next instead of reading every row; without the index (a database
// that could not take it) it reads the rows.
template <typename Take> void forEachStoredName(SqlDatabase& db, Take take)
{
    if (!db.scalar(QStringLiteral("select 1 from sqlite_master where type = 'index' and name = "
                                  "'tasks_category_dates'"))
             .isValid()) {
        SqlStatement names = db.prepare(QStringLiteral("select distinct category from tasks"));
        while (names.step()) {
            take(names.isNull(0) ? std::nullopt : std::optional<QString>(names.textValue(0)));
        }
        return;
    }
    if (db.scalar(QStringLiteral("select 1 from tasks where category is null limit 1")).isValid()) {
        take(std::nullopt);
    }
    SqlStatement first =
        db.prepare(QStringLiteral("select category from tasks where category is not null order by category limit 1"));
    SqlStatement next =
        db.prepare(QStringLiteral("select category from tasks where category > ? order by category limit 1"));
    if (!first.step()) {
        return;
    }
    // The stored value itself (text, or a number a program wrote) is where the next seek starts.
    QVariant name = first.rawValue(0);
    while (true) {
        take(std::optional<QString>(name.toString()));
        next.reset();
        next.bind(1, name);
        if (!next.step()) {
            return;
        }
        name = next.rawValue(0);
    }
}
} // namespace

QString CategoryCondition(SqlDatabase& db, const QString& category, QVariantList& values)
{
    if (category == kAllCategories) {
        return {};
    }
    QStringList terms;
    QStringList placeholders;
    forEachStoredName(db, [&](const std::optional<QString>& name) {
        if (!name) {
            if (SameCategory(QString(), category)) {
                terms.append(QStringLiteral("category is null"));
            }
            return;
        }
        if (SameCategory(*name, category)) {
            values.append(*name);
            placeholders.append(QStringLiteral("?"));
        }
    });
    if (!placeholders.isEmpty()) {
        terms.append(QStringLiteral("category in (") + placeholders.join(u',') + u')');
    }
    if (terms.isEmpty()) {
        terms.append(QStringLiteral("0"));
    }
    return QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + u')';
}
