#include "categorysql.h"

#include "categories.h"
#include "sqlengine.h"

QString CategoryCondition(SqlDatabase& db, const QString& category, QVariantList& values)
{
    if (category == kAllCategories) {
        return {};
    }
    SqlStatement names = db.prepare(QStringLiteral("select distinct category from tasks"));
    QStringList terms;
    QStringList placeholders;
    while (names.step()) {
        if (names.isNull(0)) {
            if (SameCategory(QString(), category)) {
                terms.append(QStringLiteral("category is null"));
            }
            continue;
        }
        const QString name = names.textValue(0);
        if (SameCategory(name, category)) {
            values.append(name);
            placeholders.append(QStringLiteral("?"));
        }
    }
    if (!placeholders.isEmpty()) {
        terms.append(QStringLiteral("category in (") + placeholders.join(u',') + u')');
    }
    if (terms.isEmpty()) {
        terms.append(QStringLiteral("0"));
    }
    return QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + u')';
}
