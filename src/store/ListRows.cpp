#include "store/ListRows.h"

#include "store/Store.h"

#include <QSqlError>

#include <algorithm>

namespace store {

QSqlQuery runBound(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw StoreError(errorText(q.lastError()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    execOrThrow(q);
    return q;
}

QVariant firstValue(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = runBound(sql, values);
    return q.next() ? q.value(0) : QVariant();
}

void sortAsShown(QStringList& texts)
{
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace store
