#include "store/KeyUsers.h"

#include "store/Departments.h"
#include "store/ListRows.h"
#include "store/RunState.h"
#include "store/SharedViews.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QVariant>

namespace store {
namespace {

// The Key ID of a unit named by a key caption.
QString captionColumn(const QString& caption) { return labelColumn(caption.left(12)); }

// Unit IDs are compared filled with blanks to 12 characters.
bool sameUnit(const QString& a, const QString& b) { return fixedWidth(a, 12) == fixedWidth(b, 12); }

qint64 highest(const QString& field, const QString& table, int n)
{
    return firstValue(QStringLiteral("SELECT coalesce(MAX(") + field + QStringLiteral("), 0) FROM ") + table
                          + QStringLiteral(" WHERE SystemNumber = ?"),
                      {n})
        .toLongLong();
}

void deleteRows(const QString& table, const QList<qint64>& rowids)
{
    for (qint64 rowid : rowids)
        runBound(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE rowid = ?"), {rowid});
}

struct HolderRow {
    qint64 rowid;
    QString keyId;
    QString unitId;
    QString userId;
};

QList<HolderRow> holderRows(int n)
{
    QList<HolderRow> rows;
    QSqlQuery q = runBound(
        QStringLiteral("SELECT rowid, KeyID, UnitID, UserID FROM UsertoUnit WHERE SystemNumber = ? ORDER BY rowid"),
        {n});
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return rows;
}

// The rowids of the system's units of one Key ID (a label column) and unit.
QList<qint64> unitsNamed(int n, const QString& column, const QString& unitId)
{
    QList<qint64> rows;
    QSqlQuery q =
        runBound(QStringLiteral("SELECT rowid, KeyID, UnitID FROM KeyUnit WHERE SystemNumber = ? ORDER BY rowid"), {n});
    while (q.next())
        if (labelColumn(q.value(1).toString()) == column && sameUnit(q.value(2).toString(), unitId))
            rows << q.value(0).toLongLong();
    return rows;
}

} // namespace

QString keyUsersKeyEntry(const QString& label, const QString& description)
{
    return labelColumn(label) + QStringLiteral("-  ") + description;
}

QString keyCaption(const QString& keyEntry)
{
    const qsizetype dash = keyEntry.left(20).lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : keyEntry.left(dash);
}

QString storedHolderText(const QString& holderText) { return holderText.left(StoredHolderWidth); }

QString unitUserEntry(const QString& unitId, const QString& userId) { return unitId + QStringLiteral(" - ") + userId; }

QStringList FillKeyIDList(int n)
{
    QStringList entries;
    QSqlQuery q = runBound(QStringLiteral("SELECT Label, Description FROM Patterns WHERE SystemNumber = ? "
                                          "AND Label <> '' AND substr(Label, 1, 1) <> ' ' "
                                          "ORDER BY PageNumber, Position, rowid"),
                           {n});
    while (q.next())
        entries << keyUsersKeyEntry(q.value(0).toString(), q.value(1).toString());
    sortAsShown(entries);
    return entries;
}

QStringList FillUserDepartments(int n)
{
    QStringList names;
    QSqlQuery q =
        runBound(QStringLiteral("SELECT Department FROM Department WHERE SystemNumber = ? ORDER BY rowid"), {n});
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char(' ')))
            names << name;
    }
    sortAsShown(names);
    return names;
}

QStringList ShowKeyHolders(int n)
{
    QStringList holders;
    QSqlQuery q = runBound(
        QStringLiteral("SELECT Lastname, Firstname, Department FROM KeyUsers WHERE SystemNumber = ? ORDER BY rowid"),
        {n});
    while (q.next())
        holders << holderText(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    sortAsShown(holders);
    return holders;
}

QStringList ShowKeyUnits(int n, const QString& caption)
{
    const QString column = captionColumn(caption);
    QStringList units;
    QSqlQuery q =
        runBound(QStringLiteral("SELECT KeyID, UnitID FROM KeyUnit WHERE SystemNumber = ? ORDER BY rowid"), {n});
    while (q.next())
        if (labelColumn(q.value(0).toString()) == column)
            units << q.value(1).toString();
    sortAsShown(units);
    return units;
}

QStringList ShowUnitUsers(int n, const QString& caption)
{
    QStringList entries;
    for (const HolderRow& row : holderRows(n))
        if (caption.startsWith(row.keyId))
            entries << unitUserEntry(row.unitId, row.userId);
    sortAsShown(entries);
    return entries;
}

KeyUsersLists loadKeyUsers(int n)
{
    openKeyUsersViews(n);
    return {FillKeyIDList(n), FillUserDepartments(n), ShowKeyHolders(n), ShowUnitUsers(n, QString())};
}

AddedUser addKeyUser(int n, const QString& lastname, const QString& firstname, const QString& department)
{
    AddedUser added;
    added.department = department.trimmed().toUpper().left(DepartmentWidth);
    {
        Transaction transaction;
        added.userId = static_cast<int>(highest(QStringLiteral("UserID"), QStringLiteral("KeyUsers"), n) + 1);
        runBound(QStringLiteral("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {n, added.userId, lastname.left(NameWidth), firstname.left(NameWidth), added.department});
        if (added.department.size() > 1) {
            // A department whose name begins the text counts as the same one.
            bool known = false;
            QSqlQuery q = runBound(QStringLiteral("SELECT Department FROM Department WHERE SystemNumber = ?"), {n});
            while (q.next() && !known) {
                const QString name = q.value(0).toString();
                known = !name.isEmpty() && added.department.left(name.size()).toUpper() == name.toUpper();
            }
            if (!known) {
                runBound(QStringLiteral("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)"),
                         {n, added.department});
                added.departmentAdded = true;
            }
        }
        transaction.commit();
    }
    reopenOpenViews(n, KeyUsersShared | (added.departmentAdded ? DepartmentShared : 0u));
    return added;
}

int deleteKeyUser(int n, const QString& holder)
{
    QList<qint64> rows;
    {
        Transaction transaction;
        QSqlQuery q = runBound(QStringLiteral("SELECT rowid, Lastname, Firstname, Department FROM KeyUsers "
                                              "WHERE SystemNumber = ? ORDER BY rowid"),
                               {n});
        while (q.next())
            if (holderText(q.value(1).toString(), q.value(2).toString(), q.value(3).toString()) == holder)
                rows << q.value(0).toLongLong();
        deleteRows(QStringLiteral("KeyUsers"), rows);
        transaction.commit();
    }
    if (!rows.isEmpty())
        reopenOpenViews(n, KeyUsersShared);
    return static_cast<int>(rows.size());
}

IssuedUnit issueUnit(int n, const QString& caption, const QString& unitId)
{
    IssuedUnit issued;
    if (caption.isEmpty())
        return issued;
    const QString unit = unitId.left(UnitIdWidth);
    if (unit.trimmed().isEmpty()) {
        issued.outcome = IssueOutcome::BlankUnitId;
        return issued;
    }
    const QString column = captionColumn(caption);
    {
        Transaction transaction;
        qint64 m = highest(QStringLiteral("UnitIDNumber"), QStringLiteral("KeyUnit"), n);
        if (!unitsNamed(n, column, unit).isEmpty()) {
            issued.outcome = IssueOutcome::AlreadyIssued;
            return issued;
        }
        const qint64 base = qint64(n) * 100000;
        if (m < base)
            m += base;
        issued.unitIdNumber = m + 1;
        runBound(QStringLiteral("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, ?, ?)"),
                 {n, issued.unitIdNumber, column, unit});
        transaction.commit();
    }
    issued.outcome = IssueOutcome::Issued;
    reopenOpenViews(n, KeyUnitShared);
    return issued;
}

DeletedUnit deleteUnit(int n, const QString& caption, const QString& unitId)
{
    DeletedUnit deleted;
    if (caption.isEmpty() || unitId.isEmpty())
        return deleted;
    const QString column = captionColumn(caption);
    {
        Transaction transaction;
        QList<qint64> holders;
        for (const HolderRow& row : holderRows(n))
            if (labelColumn(row.keyId) == column && sameUnit(row.unitId, unitId))
                holders << row.rowid;
        deleteRows(QStringLiteral("UsertoUnit"), holders);
        const QList<qint64> units = unitsNamed(n, column, unitId);
        deleteRows(QStringLiteral("KeyUnit"), units);
        transaction.commit();
        deleted.holders = static_cast<int>(holders.size());
        deleted.units = static_cast<int>(units.size());
    }
    if (deleted.units > 0)
        reopenOpenViews(n, KeyUnitShared);
    return deleted;
}

AssignOutcome assignUser(int n, const QString& caption, const QString& unitId, const QString& holder)
{
    if (caption.isEmpty() || unitId.isEmpty() || holder.isEmpty())
        return AssignOutcome::Incomplete;
    const QString column = captionColumn(caption);
    const QString unit = unitId.left(UnitIdWidth);
    const QString stored = storedHolderText(holder);
    Transaction transaction;
    const qint64 u = highest(QStringLiteral("UTUID"), QStringLiteral("UsertoUnit"), n);
    for (const HolderRow& row : holderRows(n))
        if (row.userId == stored && row.unitId == unit && labelColumn(row.keyId) == column)
            return AssignOutcome::AlreadyAssigned;
    runBound(QStringLiteral("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES (?, ?, ?, ?, ?)"),
             {n, u + 1, column, unit, stored});
    transaction.commit();
    return AssignOutcome::Assigned;
}

int removeUser(int n, const QString& caption, const QString& entry)
{
    QList<qint64> rows;
    Transaction transaction;
    for (const HolderRow& row : holderRows(n))
        if (caption.startsWith(row.keyId) && entry.startsWith(unitUserEntry(row.unitId, row.userId)))
            rows << row.rowid;
    deleteRows(QStringLiteral("UsertoUnit"), rows);
    transaction.commit();
    return static_cast<int>(rows.size());
}

} // namespace store
