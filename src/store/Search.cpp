#include "store/Search.h"

#include "store/ListRows.h"
#include "store/Scramble.h"
#include "store/SharedViews.h"
#include "store/TextRules.h"

#include <QVariant>

namespace store {
namespace {

// Positions above the page master's hold the upper masters, which every page shows.
constexpr int pageMasterPosition = 104;

// The first pattern of the system, in the page order of the find window's
// view, whose field begins with prefix. substr and length count characters
// alike, so this is a plain prefix test whatever the text holds.
FoundKey firstBeginningWith(int n, const QString& fieldExpression, const QString& prefix)
{
    QSqlQuery q = runBound(QStringLiteral("SELECT PageNumber, Position FROM Patterns WHERE SystemNumber = ? AND substr(")
                               + fieldExpression
                               + QStringLiteral(", 1, length(?)) = ? ORDER BY PageNumber, Position, rowid LIMIT 1"),
                           {n, prefix, prefix});
    FoundKey key;
    if (q.next()) {
        key.found = true;
        key.page = q.value(0).toInt();
        key.position = q.value(1).toInt();
        key.onNumerousPages = key.position > pageMasterPosition;
    }
    return key;
}

struct HolderRow {
    QString keyId;
    QString unitId;
    QString userId;
};

QList<HolderRow> holderRows(int n, const QString& userId = QString(), bool onlyUser = false)
{
    QList<HolderRow> rows;
    QSqlQuery q = onlyUser ? runBound(QStringLiteral("SELECT KeyID, UnitID, UserID FROM UsertoUnit "
                                                     "WHERE SystemNumber = ? AND UserID = ? ORDER BY rowid"),
                                      {n, userId})
                           : runBound(QStringLiteral("SELECT KeyID, UnitID, UserID FROM UsertoUnit "
                                                     "WHERE SystemNumber = ? ORDER BY rowid"),
                                      {n});
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

} // namespace

FindKeyLists loadFindKey(int n)
{
    openFindKeyViews(n);
    FindKeyLists lists;
    {
        QSqlQuery q = runBound(QStringLiteral("SELECT Lastname, Firstname, Department FROM KeyUsers "
                                              "WHERE SystemNumber = ? ORDER BY rowid"),
                               {n});
        while (q.next())
            lists.users << holderText(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    }
    {
        QSqlQuery q =
            runBound(QStringLiteral("SELECT Department FROM Department WHERE SystemNumber = ? ORDER BY rowid"), {n});
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (!name.isEmpty() && !name.startsWith(QLatin1Char(' ')))
                lists.departments << name;
        }
    }
    {
        QSqlQuery q = runBound(QStringLiteral("SELECT Description FROM Patterns WHERE SystemNumber = ? "
                                              "AND Description <> '' AND substr(Description, 1, 1) <> ' ' "
                                              "ORDER BY PageNumber, Position, rowid"),
                               {n});
        while (q.next())
            lists.descriptions << q.value(0).toString();
    }
    sortAsShown(lists.users);
    sortAsShown(lists.departments);
    sortAsShown(lists.descriptions);
    return lists;
}

FoundKey findByKeyId(int n, const QString& text)
{
    return firstBeginningWith(n, QStringLiteral("Label || ' '"), text + QLatin1Char(' '));
}

FoundKey findByCuts(int n, int pinCount, const QString& text)
{
    if (pinCount <= 0 || text.size() < pinCount)
        return {};
    // Cuts are scrambled character by character, one-to-one, so the stored
    // cuts begin with the scrambled head exactly when the cuts begin with it.
    return firstBeginningWith(n, QStringLiteral("Cuts"), ScrambleText(text.left(pinCount)));
}

FoundKey findByDescription(int n, const QString& entry)
{
    if (entry.isEmpty())
        return {};
    return firstBeginningWith(n, QStringLiteral("Description"), entry);
}

QStringList keysOfUser(int n, const QString& holder)
{
    QStringList entries;
    for (const HolderRow& row : holderRows(n, holder, true))
        entries << CutAtDoubleSpace(row.userId, 36) + QStringLiteral(" - ") + row.keyId + QStringLiteral("  ")
                       + row.unitId;
    sortAsShown(entries);
    return entries;
}

bool departmentMeansEveryone(const QString& department)
{
    return department.left(3).compare(QLatin1String("all"), Qt::CaseInsensitive) == 0
           || department.left(8).compare(QLatin1String("everyone"), Qt::CaseInsensitive) == 0;
}

QStringList keysOfDepartment(int n, const QString& department)
{
    const bool everyone = departmentMeansEveryone(department);
    QStringList entries;
    for (const HolderRow& row : holderRows(n))
        if (everyone || row.userId.endsWith(department))
            entries << row.keyId + QStringLiteral("  ") + row.unitId + QStringLiteral(" - ") + row.userId;
    sortAsShown(entries);
    return entries;
}

} // namespace store
