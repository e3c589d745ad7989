/*
 * Reads key systems from the KeySystem table through Recordset, and deletes one system row by row
 * across its tables inside one Transaction, so a failure leaves every row in place.
 */
#include "store/Systems.h"

#include "store/ChangeLog.h"
#include "store/Recordset.h"
#include "store/Store.h"

namespace store {
namespace {

// Every table that holds rows of one key system by its SystemNumber, in the
// order they are cleared; the KeySystem row itself goes last.
const char* const systemTables[] = {"Doors", "KeyUnit", "KeyUsers", "Patterns", "UsertoUnit", "Department", "AllKeys"};

void deleteRowsOf(const QString& table, const QString& field, int systemId)
{
    // Every row matching the field is deleted while the recordset is walked from its first row.
    auto rows = Recordset::openWhere(table, field, systemId);
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        rows.Delete();
}

} // namespace

QList<SystemEntry> systemList()
{
    QList<SystemEntry> out;
    auto systems = Recordset::openTable(QStringLiteral("KeySystem"));
    for (systems.MoveFirst(); !systems.Eof(); systems.MoveNext())
        out << SystemEntry{systems.integer(QStringLiteral("SystemID")), systems.text(QStringLiteral("SystemName"))};
    return out;
}

QString systemName(int systemId)
{
    auto systems = Recordset::openWhere(QStringLiteral("KeySystem"), QStringLiteral("SystemID"), systemId);
    systems.MoveFirst();
    // When no row matches, the recordset is at Eof and a null QString is returned.
    return systems.Eof() ? QString() : systems.text(QStringLiteral("SystemName"));
}

bool hasSystems() { return Recordset::openTable(QStringLiteral("KeySystem")).RecordCount() > 0; }

void deleteSystem(int systemId)
{
    Transaction transaction;
    transaction.touches(systemId, everyRecordKind);
    // The deletion is recorded before any row goes, within the same transaction.
    recordSystemDeleted(systemId);
    for (const char* table : systemTables)
        deleteRowsOf(QString::fromLatin1(table), QStringLiteral("SystemNumber"), systemId);
    // The KeySystem row is matched on SystemID instead of SystemNumber, and it is deleted only
    // after all the other tables.
    deleteRowsOf(QStringLiteral("KeySystem"), QStringLiteral("SystemID"), systemId);
    transaction.commit();
}

} // namespace store
