#include "store/PageRows.h"

#include "store/Store.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace store {
namespace {

// The same ORDER BY the shared view uses (Recordset): texts without regard
// to case, ties in stored order; rid is the rowid. Within one look-up by
// index the first term is written as an expression (+Label), so that the
// planner keeps to the look-up's own index rather than walking the whole
// system in label order.
QString orderClause(PatternOrder order, bool lookUp = false)
{
    const QString first = lookUp ? QStringLiteral("+") : QString();
    return order == PatternOrder::ByLabel
               ? QStringLiteral(" ORDER BY ") + first + QStringLiteral("Label COLLATE NOCASE, rid")
               : QStringLiteral(" ORDER BY ") + first
                     + QStringLiteral("PageNumber COLLATE NOCASE, Position COLLATE NOCASE, rid");
}

// The smallest text greater than every text that begins with prefix.
QString prefixEnd(const QString& prefix)
{
    QString end = prefix;
    end[end.size() - 1] = QChar(end.at(end.size() - 1).unicode() + 1);
    return end;
}

} // namespace

int maxPageNumber(int systemNumber)
{
    QSqlQuery q(Store::db());
    prepareOrThrow(q, QStringLiteral("SELECT MAX(PageNumber) FROM Patterns WHERE SystemNumber = ?"));
    q.addBindValue(systemNumber);
    execOrThrow(q);
    if (!q.next() || q.value(0).isNull())
        return 0;
    return storedInteger(q.value(0), QStringLiteral("Patterns"), QStringLiteral("PageNumber"));
}

QString storedCutsAt(int systemNumber, int page, int position, PatternOrder order)
{
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    prepareOrThrow(q, QStringLiteral("SELECT rowid AS rid, Cuts, Label, PageNumber, Position FROM Patterns "
                                     "WHERE SystemNumber = ? AND PageNumber = ? AND Position = ?")
                          + orderClause(order, true) + QStringLiteral(" LIMIT 1"));
    q.addBindValue(systemNumber);
    q.addBindValue(page);
    q.addBindValue(position);
    execOrThrow(q);
    return q.next() ? q.value(1).toString() : QString();
}

std::vector<PageRow> pageRows(int systemNumber, int page, const QStringList& storedPrefixes, PatternOrder order)
{
    // The stored cuts are scrambled position by position, so a plain prefix
    // is a scrambled prefix and a range of the cuts index finds it.
    const QString columns = QStringLiteral("SELECT rowid AS rid, Cuts, PageNumber, Position, Label, "
                                           "Description, Department FROM Patterns WHERE SystemNumber = ? ");
    QString sql = columns + QStringLiteral("AND PageNumber = ?");
    QVariantList binds{systemNumber, page};
    for (const QString& prefix : storedPrefixes) {
        if (prefix.isEmpty())
            continue;
        sql += QStringLiteral(" UNION ") + columns + QStringLiteral("AND Cuts >= ? AND Cuts < ?");
        binds << systemNumber << prefix << prefixEnd(prefix);
    }
    sql += orderClause(order);

    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    prepareOrThrow(q, sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    execOrThrow(q);
    std::vector<PageRow> rows;
    while (q.next())
        rows.push_back(PageRow{q.value(1).toString(),
                               storedInteger(q.value(2), QStringLiteral("Patterns"), QStringLiteral("PageNumber")),
                               storedInteger(q.value(3), QStringLiteral("Patterns"), QStringLiteral("Position")),
                               q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    return rows;
}

} // namespace store
