#include "store/LostKeyRows.h"

#include "store/ListRows.h"
#include "store/Store.h"

#include <QVariant>

namespace store {

namespace {

QString text(const QSqlQuery& q, int column)
{
    const QString t = q.value(column).toString();
    return t.isNull() ? QStringLiteral("") : t;
}

// The texts whose label column may be the key's lie between the key without
// its trailing blanks and that text followed by the highest character: a
// range an index (or a cheap comparison) serves, checked exactly after.
QVariantList keyRange(const QString& keyColumn)
{
    QString low = keyColumn.left(12);
    while (low.endsWith(QLatin1Char(' ')))
        low.chop(1);
    return {low, low + QString::fromUcs4(U"\U0010FFFF")};
}

// The rows of a select from a table with a KeyID, of the system and the key,
// in stored order.
QSqlQuery rowsOfKey(const QString& select, int systemNumber, const QString& keyColumn)
{
    return runBound(select + QStringLiteral(" WHERE SystemNumber = ? AND KeyID >= ? AND KeyID < ? AND ")
                        + sameLabelColumnSql(QStringLiteral("KeyID")) + QStringLiteral(" ORDER BY rowid"),
                    QVariantList{systemNumber} + keyRange(keyColumn) + QVariantList{keyColumn});
}

} // namespace

std::vector<LabelledPatternRow> labelledPatternsOf(int systemNumber, const QString& keyColumn)
{
    QSqlQuery q = runBound(QStringLiteral("SELECT ") + QLatin1String(labelledPatternFields)
                               + QStringLiteral(" FROM Patterns WHERE SystemNumber = ? AND Label <> '' "
                                                "AND substr(Label, 1, 1) <> ' ' AND Label COLLATE NOCASE >= ? "
                                                "AND Label COLLATE NOCASE < ? AND ")
                               + sameLabelColumnSql(QStringLiteral("Label"))
                               + QStringLiteral(" ORDER BY Label COLLATE NOCASE, rowid"),
                           QVariantList{systemNumber} + keyRange(keyColumn) + QVariantList{keyColumn});
    std::vector<LabelledPatternRow> rows;
    while (q.next())
        rows.push_back(labelledPatternRow(q));
    return rows;
}

std::vector<KeyUnitRow> keyUnitRowsOf(int systemNumber, const QString& keyColumn)
{
    QSqlQuery q = rowsOfKey(QStringLiteral("SELECT KeyID, UnitID FROM KeyUnit"), systemNumber, keyColumn);
    std::vector<KeyUnitRow> rows;
    while (q.next())
        rows.push_back({text(q, 0), text(q, 1)});
    return rows;
}

std::vector<UnitHolderRow> unitHolderRowsOf(int systemNumber, const QString& keyColumn)
{
    QSqlQuery q = rowsOfKey(QStringLiteral("SELECT KeyID, UnitID, UserID FROM UsertoUnit"), systemNumber, keyColumn);
    std::vector<UnitHolderRow> rows;
    while (q.next())
        rows.push_back({text(q, 0), text(q, 1), text(q, 2)});
    return rows;
}

} // namespace store
