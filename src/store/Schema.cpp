/*
 * Defines the store's tables and indexes as SQL and creates a new SQLite store file from them.
 * tableNames lists the eleven tables in the order schemaStatements creates them.
 * createDeliveredStore runs every statement, then inserts an Administrator account with all seven
 * rights, all inside one transaction. It removes the file again when any step fails.
 */
#include "store/Schema.h"

#include "store/Passwords.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace store {

QStringList tableNames()
{
    return {"KeySystem", "Patterns",   "AllKeys",      "Doors",       "Department", "KeyUsers",
            "KeyUnit",   "UsertoUnit", "ProgramUsers", "CompanyInfo", "Manufacturer"};
}

QStringList schemaStatements()
{
    // Builds ', Bottom0 TEXT' through ', Bottom9 TEXT', then Top0 to Top9 the same way: twenty
    // text columns after Manufacturer's Name.
    QString pinFields;
    for (int i = 0; i <= 9; ++i)
        pinFields += QStringLiteral(", Bottom%1 TEXT").arg(i);
    for (int i = 0; i <= 9; ++i)
        pinFields += QStringLiteral(", Top%1 TEXT").arg(i);

    // Tables come before indexes, so each CREATE INDEX finds its table when the statements run in
    // this order.
    return {
        "CREATE TABLE KeySystem (SystemID INTEGER, SystemName TEXT, Address TEXT, LockBrand TEXT, "
        "minimumpin SMALLINT, MaximumPin SMALLINT, SafetyFactor SMALLINT, NumberOfPins SMALLINT, "
        "PinIncrement SMALLINT, MasterKey TEXT)",
        "CREATE TABLE Patterns (SystemNumber INTEGER, Cuts TEXT, PageNumber INTEGER, Position INTEGER, "
        "Master BOOLEAN, Label TEXT, Department TEXT, Description TEXT)",
        "CREATE TABLE AllKeys (SystemNumber INTEGER, KeyID TEXT, Cuts TEXT, PageNumber INTEGER, "
        "Position INTEGER)",
        "CREATE TABLE Doors (SystemNumber INTEGER, Doorid DOUBLE, DoorLabel TEXT, DoorLocation TEXT, "
        "DoorDescription TEXT, CutsLabel TEXT)",
        "CREATE TABLE Department (SystemNumber INTEGER, Department TEXT)",
        "CREATE TABLE KeyUsers (SystemNumber INTEGER, UserID INTEGER, Lastname TEXT, Firstname TEXT, "
        "Department TEXT)",
        "CREATE TABLE KeyUnit (SystemNumber INTEGER, UnitIDNumber INTEGER, KeyID TEXT, UnitID TEXT)",
        "CREATE TABLE UsertoUnit (SystemNumber INTEGER, UTUID INTEGER, KeyID TEXT, UnitID TEXT, "
        "UserID TEXT)",
        "CREATE TABLE ProgramUsers (ProgramUserID INTEGER, UserName TEXT, Password TEXT, "
        "CreateSystem BOOLEAN, ReadPrintPinning BOOLEAN, IssueKeys BOOLEAN, AddEditProgramUsers BOOLEAN, "
        "AddEditKeyUsers BOOLEAN, AlterKeyInformation BOOLEAN, RunReports BOOLEAN)",
        "CREATE TABLE CompanyInfo (CompanyName TEXT, CompanyAddress TEXT, CompanySlogan TEXT, "
        "CompanyMemo TEXT)",
        "CREATE TABLE Manufacturer (Name TEXT" + pinFields + ")",
        // A page of the main window is read by its number.
        "CREATE INDEX PatternsByPage ON Patterns (SystemNumber, PageNumber, Position)",
        // The upper master cells of a page are found by the beginning of their cuts.
        "CREATE INDEX PatternsByCuts ON Patterns (SystemNumber, Cuts)",
        // The patterns view by Key ID is read in this order (letter case aside,
        // ties in stored order), so that opening it needs no sort.
        "CREATE INDEX PatternsByLabelNoCase ON Patterns (SystemNumber, Label COLLATE NOCASE)",
        "CREATE INDEX AllKeysBySystem ON AllKeys (SystemNumber, KeyID)",
        "CREATE INDEX DoorsBySystem ON Doors (SystemNumber)",
        "CREATE INDEX DepartmentBySystem ON Department (SystemNumber)",
        "CREATE INDEX KeyUsersBySystem ON KeyUsers (SystemNumber)",
        "CREATE INDEX KeyUnitBySystem ON KeyUnit (SystemNumber)",
        "CREATE INDEX UsertoUnitBySystem ON UsertoUnit (SystemNumber)",
    };
}

bool createDeliveredStore(const QString& path, const QString& adminPassword, QString* error)
{
    // An existing file is refused before anything opens it, so neither the schema nor the removal
    // after a failure can touch it.
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 exists already; it is left as it is.").arg(path);
        return false;
    }
    // The UUID makes the connection name unique, so this connection never replaces another named
    // connection.
    const QString connection = QStringLiteral("cyl-create-") + QUuid::createUuid().toString();
    bool ok = true;
    {
        // db and q live in this block so both are destroyed before removeDatabase below; otherwise
        // Qt warns of a connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Records the driver's own message when there is one, else Qt's text, and marks the
        // creation failed.
        auto fail = [&](const QSqlError& e) {
            if (error)
                *error = e.databaseText().isEmpty() ? e.text() : e.databaseText();
            ok = false;
        };
        // SQLite creates the file at path on open when it does not exist.
        if (!db.open()) {
            fail(db.lastError());
        } else {
            QSqlQuery q(db);
            db.transaction();
            // Stops at the first statement that fails, and ok then skips the insert.
            for (const QString& sql : schemaStatements()) {
                if (!q.exec(sql)) {
                    fail(q.lastError());
                    break;
                }
            }
            if (ok) {
                // The first account gets ProgramUserID 1 and the name Administrator, with the
                // hashed password bound rather than spliced in. Each of the seven right columns
                // gets 1.
                q.prepare(QStringLiteral(
                    "INSERT INTO ProgramUsers (ProgramUserID, UserName, Password, CreateSystem, "
                    "ReadPrintPinning, IssueKeys, AddEditProgramUsers, AddEditKeyUsers, "
                    "AlterKeyInformation, RunReports) VALUES (1, ?, ?, 1, 1, 1, 1, 1, 1, 1)"));
                q.addBindValue(QStringLiteral("Administrator"));
                q.addBindValue(hashPassword(adminPassword));
                if (!q.exec())
                    fail(q.lastError());
            }
            // The commit happens only when every statement and the insert succeeded. Otherwise the
            // rollback leaves no partial schema.
            if (ok)
                db.commit();
            else
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    // Removes the file this call created; the check at the top means a file that existed before is
    // never removed.
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace store
