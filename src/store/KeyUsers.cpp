/*
 * Reads the lists of the key users window and performs its writes on KeyUsers, Department, KeyUnit
 * and UsertoUnit for one system number n. Every write opens a Transaction and marks it as touching
 * the system's key users. When asked, it checks listed rows again with refuseGone, then writes and
 * records each change with recordChange; unit writes also call recordKeyEvent. It then commits.
 * New numbers are the highest plus one, checked by nextNumber and read inside the transaction that
 * inserts them. Only addKeyUser and deleteKeyUser reopen the shared views, after their commit.
 */
#include "store/KeyUsers.h"

#include "store/ChangeLog.h"
#include "store/Departments.h"
#include "store/Ledger.h"
#include "store/ListRows.h"
#include "store/RunState.h"
#include "store/SharedViews.h"
#include "store/ShownRecords.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QVariant>

namespace store {
namespace {

// The Key ID of a unit named by a key caption.
QString captionColumn(const QString& caption) { return labelColumn(caption); }

// Unit IDs are compared filled with blanks to 12 characters, as label columns are.
const QString sameUnitSql = sameLabelColumnSql(QStringLiteral("UnitID"));
// Key IDs are compared the same padded way. Each fragment takes one bound value, so callers bind
// the Key ID column and then the unit after the system number.
const QString sameKeySql = sameLabelColumnSql(QStringLiteral("KeyID"));

// Holder rows listed for a key caption: those whose KeyID is the caption's
// beginning (counted in characters, as the caption is). The prefix test
// decides; the IN list before it only lets the lookup seek through
// UsertoUnitByUnit. Such a row's KeyID cut to 12 characters without its
// trailing blanks is the caption's first 0 to 12 characters without theirs,
// so the list holds each of those and drops no row the test keeps.
constexpr int captionBeginnings = 13;
// Takes the part of sameKeySql before its first " = ", the KeyID expression it compares by. It
// tests that expression against the caption's beginnings of length 0 to 12, each without trailing
// blanks; for caption "AB" these are "", "A", "AB", "AB" and so on. The prefix test follows, with
// a NULL KeyID counting as empty. The text holds 14 "?" in all.
QString holderOfCaptionSqlText()
{
    QStringList beginnings;
    for (int length = 0; length < captionBeginnings; ++length)
        beginnings << QStringLiteral("rtrim(substr(?, 1, %1), ' ')").arg(length);
    return sameKeySql.section(QStringLiteral(" = "), 0, 0) + QStringLiteral(" IN (") + beginnings.join(QStringLiteral(", "))
           + QStringLiteral(") AND substr(?, 1, length(coalesce(KeyID, ''))) = coalesce(KeyID, '')");
}
// Built once, at static initialisation, and reused by every query that lists or removes a
// caption's holder rows.
const QString holderOfCaptionSql = holderOfCaptionSqlText();

// The values holderOfCaptionSql is bound to: the caption, once for each "?".
QVariantList holderOfCaptionValues(const QString& caption)
{
    // Thirteen copies for the IN list and one for the prefix test make 14, matching the "?" of
    // holderOfCaptionSql; hence the <=.
    QVariantList values;
    for (int i = 0; i <= captionBeginnings; ++i)
        values << caption;
    return values;
}

// The entry of a holder row: UnitID, " - ", UserID.
const QString unitUserSql = QStringLiteral("coalesce(UnitID, '') || ' - ' || coalesce(UserID, '')");

// The holder text of a KeyUsers row.
const QString holderSql =
    QStringLiteral("coalesce(Lastname, '') || ' ' || coalesce(Firstname, '') || ' - ' || coalesce(Department, '')");

// The system's highest value of a numbering field, 0 when it has none.
qint64 highest(const QString& field, const QString& table, int n)
{
    // MAX over no rows is NULL, which coalesce turns into 0, so a system's first number is 1. The
    // result is read through storedInteger with the table and field names.
    return storedInteger(firstValue(QStringLiteral("SELECT coalesce(MAX(") + field + QStringLiteral("), 0) FROM ")
                                        + table + QStringLiteral(" WHERE SystemNumber = ?"),
                                    {n}),
                         table, field);
}

// The next number of a numbering field, refused when the field cannot hold it.
qint64 nextNumber(qint64 number, qint64 limit, const char* what)
{
    // Example: with UserID 32767 taken, 32768 is refused. The StoreError is thrown inside the
    // caller's transaction, before its commit.
    if (number > limit)
        throw StoreError(QStringLiteral("%1 are numbered up to %2; this system has no number left for another.")
                             .arg(QLatin1String(what))
                             .arg(limit));
    return number;
}

// Refuses a write on a row a window listed (shown, its entry there) that
// the store no longer holds; stored says whether it does, as read inside the
// writing transaction.
void refuseGone(const QString& record, const QString& shown, bool stored)
{
    // The stored side is the shown entry itself when the row exists and nothing when it does not.
    // refuseIfChanged therefore sees a difference, and refuses, only when the row is gone.
    refuseIfChanged(record, {{QStringLiteral("entry")}}, QStringList{shown},
                    stored ? RecordTexts(QStringList{shown}) : RecordTexts());
}

// Names the unit in a refusal message, both IDs without surrounding blanks.
QString unitRecord(const QString& unitId, const QString& column)
{
    return QStringLiteral("The unit %1 of Key ID %2").arg(unitId.trimmed(), column.trimmed());
}

// The binds follow the placeholders: system, Key ID column, unit. Unlike the duplicate test in
// issueUnit, this read appends lockingRead().
bool unitStored(int n, const QString& column, const QString& unit)
{
    return !firstValue(QStringLiteral("SELECT 1 FROM KeyUnit WHERE SystemNumber = ? AND ") + sameKeySql
                           + QStringLiteral(" AND ") + sameUnitSql + QStringLiteral(" LIMIT 1") + lockingRead(),
                       {n, column, unit})
                .isNull();
}

} // namespace

QString keyUsersKeyEntry(const QString& label, const QString& description)
{
    return labelColumn(label) + QStringLiteral("-  ") + description;
}

QString keyCaption(const QString& keyEntry)
{
    // Example: an entry built by keyUsersKeyEntry from label "K1" has its "-" just after the
    // 12-character label column, so the caption is "K1" and ten blanks. An entry with no "-" among
    // its first 20 characters gives the empty caption, which issueUnit, deleteUnit and assignUser
    // treat as no key chosen.
    const qsizetype dash = keyEntry.left(20).lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : keyEntry.left(dash);
}

QString storedHolderText(const QString& holderText) { return holderText.left(StoredHolderWidth); }

bool holderIsNamed(const QString& storedHolder, const QString& name)
{
    // An empty name never matches. The name and " - " are cut to 49 characters, as the stored text
    // is. A name of 49 characters or more therefore matches any holder whose stored text begins
    // with its first 49.
    return !name.isEmpty() && storedHolder.startsWith(storedHolderText(name + QStringLiteral(" - ")));
}

bool holderIsInDepartment(const QString& storedHolder, const QString& department)
{
    // Only the ending is checked. Department "SALES" matches a text ending " - SALES" but not one
    // ending " - SALES EAST". A text cut inside its department ends differently and matches
    // neither.
    return storedHolder.endsWith(QStringLiteral(" - ") + department);
}

QString unitUserEntry(const QString& unitId, const QString& userId) { return unitId + QStringLiteral(" - ") + userId; }

QStringList keyIdEntries(int n)
{
    // Keeps Patterns rows whose Label is neither empty nor begins with a blank; a NULL Description
    // shows as empty. The SQL order only fixes the order sortAsShown starts from.
    QStringList entries = textsOf(QStringLiteral("SELECT ") + labelColumnSql(QStringLiteral("Label"))
                                      + QStringLiteral(" || '-  ' || coalesce(Description, '') FROM Patterns "
                                                       "WHERE SystemNumber = ? AND Label <> '' "
                                                       "AND substr(Label, 1, 1) <> ' ' "
                                                       "ORDER BY PageNumber, Position, rowid"),
                                  {n});
    sortAsShown(entries);
    return entries;
}

QStringList departmentEntries(int n)
{
    // As with Key IDs, names that are empty or begin with a blank are left out.
    QStringList names = textsOf(QStringLiteral("SELECT Department FROM Department WHERE SystemNumber = ? "
                                               "AND Department <> '' AND substr(Department, 1, 1) <> ' ' "
                                               "ORDER BY rowid"),
                                {n});
    sortAsShown(names);
    return names;
}

QStringList holderEntries(int n)
{
    // NULL names and departments count as empty, so every KeyUsers row of the system gives an
    // entry. holderSql is the same text that deleteKeyUser and assignUser match against.
    QStringList holders =
        textsOf(QStringLiteral("SELECT ") + holderSql + QStringLiteral(" FROM KeyUsers WHERE SystemNumber = ? "
                                                                        "ORDER BY rowid"),
                {n});
    sortAsShown(holders);
    return holders;
}

QStringList unitEntries(int n, const QString& caption)
{
    // "+rowid": the same order, sorted after the seek, so that the planner
    // seeks the key's units through KeyUnitByUnit rather than reading every
    // unit of the system in the order of KeyUnitBySystem.
    QStringList units = textsOf(QStringLiteral("SELECT UnitID FROM KeyUnit WHERE SystemNumber = ? AND ") + sameKeySql
                                    + QStringLiteral(" ORDER BY +rowid"),
                                {n, captionColumn(caption)});
    sortAsShown(units);
    return units;
}

QStringList unitUserEntries(int n, const QString& caption)
{
    // Binds the system number, then the 14 copies of the caption. With the empty caption that
    // loadKeyUsers passes, the prefix test keeps only rows whose KeyID is empty or NULL.
    QStringList entries = textsOf(QStringLiteral("SELECT ") + unitUserSql
                                      + QStringLiteral(" FROM UsertoUnit WHERE SystemNumber = ? AND ")
                                      + holderOfCaptionSql + QStringLiteral(" ORDER BY +rowid"),
                                  QVariantList{n} + holderOfCaptionValues(caption));
    sortAsShown(entries);
    return entries;
}

KeyUsersLists loadKeyUsers(int n)
{
    // The views are opened before any list is read, so a failure there throws before any reads.
    openKeyUsersViews(n);
    return {keyIdEntries(n), departmentEntries(n), holderEntries(n), unitUserEntries(n, QString())};
}

AddedUser addKeyUser(int n, const QString& lastname, const QString& firstname, const QString& department)
{
    AddedUser added;
    // Normalised before the transaction: " sales " becomes "SALES", cut to 34 characters. The same
    // text goes on the user and on any Department row added.
    added.department = department.trimmed().toUpper().left(DepartmentWidth);
    {
        Transaction transaction;
        transaction.touches(n, RecordKind::KeyUsers);
        // The highest UserID plus one, read inside the transaction that inserts it. Past 32767
        // nextNumber throws, and the commit is never reached.
        added.userId = static_cast<int>(
            nextNumber(highest(QStringLiteral("UserID"), QStringLiteral("KeyUsers"), n) + 1, 32767, "Key users"));
        runBound(QStringLiteral("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {n, added.userId, lastname.left(NameWidth), firstname.left(NameWidth), added.department});
        recordChange(QStringLiteral("KeyUsers"), QStringLiteral("system %1 user %2").arg(n).arg(added.userId),
                     QStringLiteral("key user"), {},
                     lastname.left(NameWidth) + QLatin1Char(' ') + firstname.left(NameWidth) + QStringLiteral(" - ")
                         + added.department);
        // A department of zero or one character never adds a Department row.
        if (added.department.size() > 1) {
            // A department whose name begins the text counts as the same one.
            bool known = false;
            const QStringList names =
                textsOf(QStringLiteral("SELECT Department FROM Department WHERE SystemNumber = ?"), {n});
            for (const QString& name : names)
                known = known || (!name.isEmpty() && added.department.left(name.size()).toUpper() == name.toUpper());
            if (!known) {
                runBound(QStringLiteral("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)"),
                         {n, added.department});
                recordChange(QStringLiteral("Department"), QStringLiteral("system %1").arg(n),
                             QStringLiteral("Department"), {}, added.department);
                added.departmentAdded = true;
            }
        }
        transaction.commit();
    }
    // After the commit the key users views are reopened; the department view is reopened only when
    // a row was added.
    reopenOpenViews(n, KeyUsersShared | (added.departmentAdded ? DepartmentShared : 0u));
    return added;
}

int deleteKeyUser(int n, const QString& holder)
{
    int deleted = 0;
    {
        Transaction transaction;
        transaction.touches(n, RecordKind::KeyUsers);
        // Deletes every row whose built holder text equals the given text, so duplicates all go.
        // The count decides whether a change is recorded and whether the views are reopened.
        deleted = runBound(QStringLiteral("DELETE FROM KeyUsers WHERE SystemNumber = ? AND ") + holderSql
                               + QStringLiteral(" = ?"),
                           {n, holder})
                      .numRowsAffected();
        if (deleted > 0)
            recordChange(QStringLiteral("KeyUsers"), QStringLiteral("system %1").arg(n), QStringLiteral("key user"),
                         holder, {});
        transaction.commit();
    }
    if (deleted > 0)
        reopenOpenViews(n, KeyUsersShared);
    return deleted;
}

IssuedUnit issueUnit(int n, const QString& caption, const QString& unitId)
{
    IssuedUnit issued;
    // With no caption it returns the default outcome, NoKey, without opening a transaction.
    if (caption.isEmpty())
        return issued;
    // The cut comes before the blank test: eight blanks followed by "X" cut to eight blanks and
    // give BlankUnitId.
    const QString unit = unitId.left(UnitIdWidth);
    if (unit.trimmed().isEmpty()) {
        issued.outcome = IssueOutcome::BlankUnitId;
        return issued;
    }
    const QString column = captionColumn(caption);
    {
        Transaction transaction;
        transaction.touches(n, RecordKind::KeyUsers);
        // Read before the duplicate test, inside the same transaction as the insert.
        qint64 m = highest(QStringLiteral("UnitIDNumber"), QStringLiteral("KeyUnit"), n);
        if (!firstValue(QStringLiteral("SELECT 1 FROM KeyUnit WHERE SystemNumber = ? AND ") + sameKeySql
                            + QStringLiteral(" AND ") + sameUnitSql + QStringLiteral(" LIMIT 1"),
                        {n, column, unit})
                 .isNull()) {
            issued.outcome = IssueOutcome::AlreadyIssued;
            // Returns before the commit; nothing has been written.
            return issued;
        }
        // Numbers start in the system's own range. System 2 with no units has m = 0, which is
        // raised to 200000 and gives 200001; a highest of 200005 stays as it is and gives 200006.
        // From system 21475 on, the base alone exceeds 2147483647 and nextNumber throws.
        const qint64 base = qint64(n) * 100000;
        if (m < base)
            m += base;
        issued.unitIdNumber = nextNumber(m + 1, 2147483647, "Units");
        runBound(QStringLiteral("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, ?, ?)"),
                 {n, issued.unitIdNumber, column, unit});
        recordChange(QStringLiteral("KeyUnit"), unitRecordText(n, column, unit), QStringLiteral("unit"), {},
                     QStringLiteral("added"));
        recordKeyEvent(n, column, unit, QString(), EventKind::Added);
        transaction.commit();
    }
    // Set only after the commit has returned.
    issued.outcome = IssueOutcome::Issued;
    return issued;
}

DeletedUnit deleteUnit(int n, const QString& caption, const QString& unitId, bool listed)
{
    DeletedUnit deleted;
    // With an empty caption or unit both counts stay 0 and no transaction is opened.
    if (caption.isEmpty() || unitId.isEmpty())
        return deleted;
    // Shared by both deletes. Here unitId is bound uncut, while the ledger event below takes its
    // first 8 characters.
    const QVariantList binds{n, captionColumn(caption), unitId};
    {
        Transaction transaction;
        transaction.touches(n, RecordKind::KeyUsers);
        // The refusal comes before any delete, so when it throws nothing has been deleted.
        if (listed)
            refuseGone(unitRecord(unitId, captionColumn(caption)), unitId,
                       unitStored(n, captionColumn(caption), unitId));
        // Holder rows go first, then units; each count comes from its own DELETE.
        deleted.holders = runBound(QStringLiteral("DELETE FROM UsertoUnit WHERE SystemNumber = ? AND ") + sameKeySql
                                       + QStringLiteral(" AND ") + sameUnitSql,
                                   binds)
                              .numRowsAffected();
        deleted.units = runBound(QStringLiteral("DELETE FROM KeyUnit WHERE SystemNumber = ? AND ") + sameKeySql
                                     + QStringLiteral(" AND ") + sameUnitSql,
                                 binds)
                            .numRowsAffected();
        if (deleted.units > 0)
            recordChange(QStringLiteral("KeyUnit"), unitRecordText(n, captionColumn(caption), unitId),
                         QStringLiteral("unit"), QStringLiteral("on record"),
                         QStringLiteral("deleted with %1 holder rows").arg(deleted.holders));
        // The ledger event is written when either count is non-zero, so holder rows left over for
        // a unit no longer stored are withdrawn too.
        if (deleted.units + deleted.holders > 0)
            recordKeyEvent(n, captionColumn(caption), unitId.left(UnitIdWidth), QString(), EventKind::Withdrawn);
        transaction.commit();
    }
    return deleted;
}

void addHolderRow(int n, const QString& column, const QString& unit, const QString& stored)
{
    // Runs in the caller's transaction, which holds both the read of the highest UTUID and the
    // insert. Past 32767 nextNumber throws.
    const qint64 utuid =
        nextNumber(highest(QStringLiteral("UTUID"), QStringLiteral("UsertoUnit"), n) + 1, 32767, "Unit holders");
    runBound(QStringLiteral("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES (?, ?, ?, ?, ?)"),
             {n, utuid, column, unit, stored});
    recordChange(QStringLiteral("UsertoUnit"), unitRecordText(n, column, unit), QStringLiteral("holder"), {}, stored);
}

AssignOutcome assignUser(int n, const QString& caption, const QString& unitId, const QString& holder, bool listed)
{
    // Checked before any transaction is opened.
    if (caption.isEmpty() || unitId.isEmpty() || holder.isEmpty())
        return AssignOutcome::Incomplete;
    const QString column = captionColumn(caption);
    const QString unit = unitId.left(UnitIdWidth);
    // The holder is stored cut to 49 characters, while the ledger event below gets the full text.
    const QString stored = storedHolderText(holder);
    Transaction transaction;
    transaction.touches(n, RecordKind::KeyUsers);
    // Both refusals run before the duplicate test, and either one throws before the commit.
    if (listed) {
        refuseGone(unitRecord(unit, column), unit, unitStored(n, column, unit));
        refuseGone(QStringLiteral("The key user ") + holder, holder,
                   !firstValue(QStringLiteral("SELECT 1 FROM KeyUsers WHERE SystemNumber = ? AND ") + holderSql
                                   + QStringLiteral(" = ? LIMIT 1") + lockingRead(),
                               {n, holder})
                        .isNull());
    }
    // UserID and UnitID are compared exactly, and the Key ID through sameKeySql. The binds follow
    // the placeholders: system, holder, unit, column. On a match it returns AlreadyAssigned before
    // the commit, having written nothing.
    if (!firstValue(QStringLiteral("SELECT 1 FROM UsertoUnit WHERE SystemNumber = ? AND UserID = ? AND UnitID = ? AND ")
                        + sameKeySql + QStringLiteral(" LIMIT 1"),
                    {n, stored, unit, column})
             .isNull())
        return AssignOutcome::AlreadyAssigned;
    addHolderRow(n, column, unit, stored);
    recordKeyEvent(n, column, unit, holder, EventKind::Issued);
    transaction.commit();
    return AssignOutcome::Assigned;
}

// There is no empty-caption test here: an empty caption matches only holder rows whose KeyID is
// empty or NULL.
int removeUser(int n, const QString& caption, const QString& entry, bool listed)
{
    Transaction transaction;
    transaction.touches(n, RecordKind::KeyUsers);
    // The entry is a list row as shown, so it names its row whole.
    const QString which = QStringLiteral(" FROM UsertoUnit WHERE SystemNumber = ? AND ") + holderOfCaptionSql
                          + QStringLiteral(" AND ") + unitUserSql + QStringLiteral(" = ?");
    // The system number, 14 copies of the caption, then the entry, in the order of the
    // placeholders in which.
    const QVariantList values = QVariantList{n} + holderOfCaptionValues(caption) + QVariantList{entry};
    // Matching rows are read with the same clause before the delete, so each removed row's own
    // KeyID, UnitID and UserID can be recorded afterwards.
    QSqlQuery rows = runBound(QStringLiteral("SELECT KeyID, UnitID, UserID") + which + QStringLiteral(" ORDER BY +rowid"),
                              values);
    QList<QStringList> returned;
    while (rows.next())
        returned.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString()});
    // Refused only when nothing matched, before the delete runs.
    if (listed)
        refuseGone(QStringLiteral("The holder %1 of Key ID %2").arg(entry.trimmed(), captionColumn(caption).trimmed()),
                   entry, !returned.isEmpty());
    // The count returned is the DELETE's own; the logging loop below uses the rows read above.
    const int removed = runBound(QStringLiteral("DELETE") + which, values).numRowsAffected();
    // Writes one change record and one Returned ledger event for each row read.
    for (const QStringList& row : returned) {
        recordChange(QStringLiteral("UsertoUnit"), unitRecordText(n, row[0], row[1]), QStringLiteral("holder"),
                     row[2], {});
        recordKeyEvent(n, row[0], row[1], row[2], EventKind::Returned);
    }
    transaction.commit();
    return removed;
}

} // namespace store
