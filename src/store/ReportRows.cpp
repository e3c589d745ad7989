/*
 * Reads the report rows from the store with plain SQL selects, one function per table, each
 * filtered by system number and ordered as its view is. The local selectOfSystem prepares, binds
 * and runs each select forward-only, and text() turns NULL text columns into empty texts. Integers
 * and booleans go through storedInteger and storedBoolean with their table and field names.
 * Scrambled columns go through UnscrambleText.
 */
#include "store/ReportRows.h"

#include "store/Scramble.h"
#include "store/Store.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace store {
namespace {

// A select over one system's rows; the number is a bound value.
QSqlQuery selectOfSystem(const QString& sql, int systemNumber)
{
    // Forward-only suits callers that step through the rows once with next(), and Qt then need not
    // keep earlier rows for moving back.
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    prepareOrThrow(q, sql);
    // The number is bound to the one placeholder, so each SQL text passed here holds exactly one
    // ?.
    q.addBindValue(systemNumber);
    execOrThrow(q);
    return q;
}

// Text fields never lack a value; a NULL reads as an empty text.
QString text(const QSqlQuery& q, int column)
{
    // QVariant::toString() of a NULL gives a null QString, and the literal replaces it with an
    // empty, non-null text, so a NULL Address and an Address of '' come back alike.
    const QString t = q.value(column).toString();
    return t.isNull() ? QStringLiteral("") : t;
}

} // namespace

std::optional<ReportSystemRow> reportSystem(int systemNumber)
{
    QSqlQuery q =
        selectOfSystem(QStringLiteral("SELECT SystemID, SystemName, Address, LockBrand, NumberOfPins, "
                                      "MasterKey FROM KeySystem WHERE SystemID = ? ORDER BY rowid"),
                       systemNumber);
    // Only the first row is read, so if several KeySystem rows share the number, ORDER BY rowid
    // makes the earliest stored one the answer.
    if (!q.next())
        return std::nullopt;
    return ReportSystemRow{storedInteger(q.value(0), QStringLiteral("KeySystem"), QStringLiteral("SystemID")),
                           text(q, 1),
                           text(q, 2),
                           text(q, 3),
                           storedInteger(q.value(4), QStringLiteral("KeySystem"), QStringLiteral("NumberOfPins")),
                           UnscrambleText(text(q, 5))};
}

std::optional<QString> companyName()
{
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    execOrThrow(q, QStringLiteral("SELECT CompanyName FROM CompanyInfo ORDER BY rowid LIMIT 1"));
    // An empty table gives nullopt, while a row whose CompanyName is NULL gives an empty text.
    if (!q.next())
        return std::nullopt;
    return text(q, 0);
}

bool isLabelled(const QString& label)
{
    // 'A1' is labelled, but ' A1' and '' are not.
    return !label.isEmpty() && label.at(0) != QLatin1Char(' ');
}

// The WHERE clause makes the same test as isLabelled in SQL. A NULL Label fails both comparisons,
// just as its empty text would fail isLabelled.
std::vector<LabelledPatternRow> labelledPatterns(int systemNumber)
{
    // The same order as the patterns view by Key ID.
    QSqlQuery q = selectOfSystem(
        QStringLiteral("SELECT ") + QLatin1String(labelledPatternFields)
            + QStringLiteral(" FROM Patterns "
                             "WHERE SystemNumber = ? AND Label <> '' AND substr(Label, 1, 1) <> ' ' "
                             "ORDER BY Label COLLATE NOCASE, rowid"),
        systemNumber);
    std::vector<LabelledPatternRow> rows;
    while (q.next())
        rows.push_back(labelledPatternRow(q));
    return rows;
}

LabelledPatternRow labelledPatternRow(const QSqlQuery& q)
{
    // Columns are taken by position, 0 to 6, so q must select labelledPatternFields in that order;
    // cuts comes from column 4, before description at 5.
    return {text(q, 0),
            storedInteger(q.value(1), QStringLiteral("Patterns"), QStringLiteral("PageNumber")),
            storedInteger(q.value(2), QStringLiteral("Patterns"), QStringLiteral("Position")),
            storedBoolean(q.value(3), QStringLiteral("Patterns"), QStringLiteral("Master")),
            UnscrambleText(text(q, 4)), text(q, 5), text(q, 6)};
}

std::vector<KeyRegisterRow> keyRegisterRows(int systemNumber)
{
    QSqlQuery q = selectOfSystem(
        QStringLiteral("SELECT KeyID, Cuts FROM AllKeys WHERE SystemNumber = ? ORDER BY rowid"),
        systemNumber);
    std::vector<KeyRegisterRow> rows;
    while (q.next())
        rows.push_back({text(q, 0), UnscrambleText(text(q, 1))});
    return rows;
}

std::vector<DoorRow> doorRows(int systemNumber)
{
    QSqlQuery q = selectOfSystem(QStringLiteral("SELECT DoorLabel, DoorDescription, DoorLocation, CutsLabel "
                                                "FROM Doors WHERE SystemNumber = ? ORDER BY rowid"),
                                 systemNumber);
    std::vector<DoorRow> rows;
    while (q.next())
        rows.push_back({text(q, 0), text(q, 1), text(q, 2), text(q, 3)});
    return rows;
}

std::vector<KeyUnitRow> keyUnitRows(int systemNumber)
{
    QSqlQuery q = selectOfSystem(
        QStringLiteral("SELECT KeyID, UnitID FROM KeyUnit WHERE SystemNumber = ? ORDER BY rowid"),
        systemNumber);
    std::vector<KeyUnitRow> rows;
    while (q.next())
        rows.push_back({text(q, 0), text(q, 1)});
    return rows;
}

std::vector<UnitHolderRow> unitHolderRows(int systemNumber, HolderOrder order)
{
    // The orders of the unit-holder view: texts without regard to case, ties
    // in stored order.
    const QString orderBy = order == HolderOrder::ByKeyAndUnit
                                ? QStringLiteral("KeyID COLLATE NOCASE, UnitID COLLATE NOCASE, rowid")
                                : QStringLiteral("UserID COLLATE NOCASE, rowid");
    // Only the two fixed order texts above are joined into the SQL. Any order other than
    // ByKeyAndUnit sorts by UserID, and rowid last keeps equal texts in stored order.
    QSqlQuery q = selectOfSystem(
        QStringLiteral("SELECT KeyID, UnitID, UserID FROM UsertoUnit WHERE SystemNumber = ? ORDER BY ") +
            orderBy,
        systemNumber);
    std::vector<UnitHolderRow> rows;
    while (q.next())
        rows.push_back({text(q, 0), text(q, 1), text(q, 2)});
    return rows;
}

std::vector<KeyUserRow> keyUserRows(int systemNumber)
{
    QSqlQuery q = selectOfSystem(QStringLiteral("SELECT Lastname, Firstname, Department FROM KeyUsers "
                                                "WHERE SystemNumber = ? ORDER BY rowid"),
                                 systemNumber);
    std::vector<KeyUserRow> rows;
    while (q.next())
        rows.push_back({text(q, 0), text(q, 1), text(q, 2)});
    return rows;
}

} // namespace store
