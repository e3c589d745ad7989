#include "store/PinSizeRows.h"

#include "store/PinSizes.h"
#include "store/Store.h"

#include <QSqlQuery>
#include <QVariant>

namespace store {

std::optional<PinSizeRow> pinSizesOfBrand(const QString& brand, BrandRow which)
{
    // A blank row left by an earlier version is no brand's sizes.
    if (isBlankBrand(brand))
        return std::nullopt;
    QString fields = QStringLiteral("Name");
    for (const char* side : {"Bottom", "Top"}) {
        for (int i = 0; i <= 9; ++i)
            fields += QStringLiteral(", %1%2").arg(QLatin1String(side)).arg(i);
    }
    // The table holds a row per brand, so it is read whole and the names are
    // compared here: SQL's own case folding stops at ASCII.
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    execOrThrow(q, QStringLiteral("SELECT %1 FROM Manufacturer ORDER BY rowid").arg(fields));
    std::optional<PinSizeRow> found;
    while (q.next()) {
        if (q.value(0).toString().compare(brand, Qt::CaseInsensitive) != 0)
            continue;
        PinSizeRow row;
        row.name = q.value(0).toString();
        for (int i = 0; i < 10; ++i) {
            row.bottom << q.value(1 + i).toString();
            row.top << q.value(11 + i).toString();
        }
        found = std::move(row);
        if (which == BrandRow::First)
            break;
    }
    return found;
}

QStringList systemsOfBrand(const QString& brand)
{
    QStringList names;
    if (isBlankBrand(brand))
        return names;
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    execOrThrow(q, QStringLiteral("SELECT SystemName, LockBrand FROM KeySystem ORDER BY rowid"));
    while (q.next())
        if (q.value(1).toString().compare(brand, Qt::CaseInsensitive) == 0)
            names << q.value(0).toString();
    return names;
}

} // namespace store
