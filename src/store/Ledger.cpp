/*
 * Keeps the key ledger. Each issue, return, loss or find is checked against the rule in
 * LedgerRules, using the unit's state read from KeyUnit, UsertoUnit and its last loss-related
 * event, then appended as a row to KeyEvents and echoed to the change log. Each public write
 * follows one order: check that the ledger exists and the names are given, open a Transaction,
 * mark KeyUsers touched, ask the rule, change the holder rows, record the event, commit. A refusal
 * is thrown before commit. The reports of held, overdue and lost units replay a system's events in
 * EventNumber order into one state per unit (foldedUnits). Histories read rows back in time order.
 */
#include "store/Ledger.h"

#include "store/ChangeLog.h"
#include "store/KeyUsers.h"
#include "store/ListRows.h"
#include "store/RunState.h"
#include "store/TextRules.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVariant>

namespace store {
namespace {

// A function-local static, so the clock exists on first use whatever order other statics are built
// in. It is empty until setLedgerClock stores a function.
LedgerClock& clockFunction()
{
    static LedgerClock clock;
    return clock;
}

// Each fragment holds one placeholder, so queries that use both bind SystemNumber first, then the
// KeyID text, then the UnitID text, in that order.
const QString sameKeySql = sameLabelColumnSql(QStringLiteral("KeyID"));
const QString sameUnitSql = sameLabelColumnSql(QStringLiteral("UnitID"));

// Events store the Key ID as its label column (12 characters), so the
// ledger's reads name it exactly, through the KeyEventsByUnit index.
const QString eventFields = QStringLiteral("EventNumber, SystemNumber, EventTime, RecordedBy, KeyID, UnitID, "
                                           "Holder, Department, Kind, DueDate, Note");

// The placeholders in condition take values in order. Sorting by EventTime and then EventNumber
// keeps events of the same second in the order they were recorded. Without a KeyEvents table the
// result is empty rather than an error.
QList<KeyEvent> eventsWhere(const QString& condition, const QVariantList& values)
{
    QList<KeyEvent> events;
    if (!Store::hasLedgerTable())
        return events;
    QSqlQuery q = runBound(QStringLiteral("SELECT ") + eventFields + QStringLiteral(" FROM KeyEvents WHERE ")
                               + condition + QStringLiteral(" ORDER BY EventTime, EventNumber"),
                           values);
    while (q.next()) {
        KeyEvent e;
        e.number = q.value(0).toLongLong();
        e.systemNumber = q.value(1).toInt();
        e.time = q.value(2).toString();
        e.account = q.value(3).toString();
        e.keyId = q.value(4).toString();
        e.unitId = q.value(5).toString();
        e.holder = q.value(6).toString();
        e.department = q.value(7).toString();
        // An unknown kind is reported as damage here, while foldedUnits treats one as Added; a
        // history never shows a guessed kind.
        const std::optional<EventKind> kind = eventKindNamed(q.value(8).toString());
        if (!kind)
            throw StoreError(QStringLiteral("The store is damaged: KeyEvents.Kind holds \"%1\", where an event "
                                            "kind belongs.")
                                 .arg(shownText(q.value(8).toString(), 40)));
        e.kind = *kind;
        e.dueDate = q.value(9).toString();
        e.note = q.value(10).toString();
        events << e;
    }
    return events;
}

// A unit named by a caption and a UnitID as the tables store it.
struct UnitName {
    QString keyId;
    QString unitId;
};

// Refuses an empty caption or a UnitID of only blanks. For example, "  " is refused, while "A1 "
// passes untrimmed and is only cut to UnitIdWidth characters. The caption becomes its label
// column, which is what KeyEvents stores as KeyID.
UnitName unitNamed(const QString& caption, const QString& unitId)
{
    if (caption.isEmpty() || unitId.trimmed().isEmpty())
        throw LedgerRefusal(QStringLiteral("Choose a Key ID and a unit first."));
    return {labelColumn(caption), unitId.left(UnitIdWidth)};
}

// The public writes call this first and refuse. recordKeyEvent and the reads check hasLedgerTable
// instead and quietly do nothing.
void requireLedger()
{
    if (!Store::hasLedger())
        throw LedgerRefusal(QStringLiteral("This store keeps no key ledger; it was opened for reading only."));
}

// The state is read inside the caller's open transaction, so the rule sees the same rows the
// following writes change.
void refuseUnlessAllowed(int n, const UnitName& u, EventKind kind)
{
    const QString refusal = eventRefusal(unitState(n, u.keyId, u.unitId), kind);
    if (!refusal.isEmpty())
        throw LedgerRefusal(refusal);
}

// The holder texts of the unit's holder rows, in the order they were written.
QStringList holdersOf(int n, const UnitName& u)
{
    // rowid order is the order of insertion. recordWithHolder takes value(0), the first holder,
    // which is an empty text when the unit has none.
    return textsOf(QStringLiteral("SELECT UserID FROM UsertoUnit WHERE SystemNumber = ? AND ") + sameKeySql
                       + QStringLiteral(" AND ") + sameUnitSql + QStringLiteral(" ORDER BY rowid"),
                   {n, u.keyId, u.unitId});
}

// Lost and found name the unit's first holder, if it has one.
void recordWithHolder(int n, const QString& caption, const QString& unitId, EventKind kind, const QString& note)
{
    // The holder rows are left as they are. The event alone records the loss or the find, naming
    // the first holder or nobody.
    requireLedger();
    const UnitName u = unitNamed(caption, unitId);
    Transaction transaction;
    transaction.touches(n, RecordKind::KeyUsers);
    refuseUnlessAllowed(n, u, kind);
    recordKeyEvent(n, u.keyId, u.unitId, holdersOf(n, u).value(0), kind, {}, note);
    transaction.commit();
}

// A unit's state as the recorded events leave it.
struct FoldedUnit {
    QString keyId;
    QString unitId;
    QMap<QString, QString> dueByHolder; // holders issued and not returned
    QString lostBy;
    bool lost = false;
};

// Replays every event of system n. The map key joins both IDs as label columns with a newline, so
// "K1" and "K1  " fold into one unit, which keeps the spelling of its first event. For example,
// Issued to X (due 2024-01-10), Issued to Y, Returned by X leaves dueByHolder as {Y: its due
// date}. Lost and Found change only the lost flag and leave the due dates in place. Added and
// Withdrawn clear everything, so a reused UnitID starts anew.
QList<FoldedUnit> foldedUnits(int n)
{
    QList<FoldedUnit> units;
    if (!Store::hasLedgerTable())
        return units;
    QHash<QString, qsizetype> index;
    // The order recorded, not the clock's: a clock set back must not undo a return.
    QSqlQuery q = runBound(QStringLiteral("SELECT KeyID, UnitID, Holder, Kind, DueDate FROM KeyEvents "
                                          "WHERE SystemNumber = ? ORDER BY EventNumber"),
                           {n});
    while (q.next()) {
        const QString keyId = q.value(0).toString();
        const QString unitId = q.value(1).toString();
        const QString key = labelColumn(keyId) + QLatin1Char('\n') + labelColumn(unitId);
        auto at = index.constFind(key);
        if (at == index.constEnd()) {
            at = index.insert(key, units.size());
            units.append(FoldedUnit{keyId, unitId, {}, {}, false});
        }
        FoldedUnit& unit = units[*at];
        const QString holder = q.value(2).toString();
        // A kind name that is unknown falls back to Added, which resets the unit instead of
        // stopping the report.
        switch (eventKindNamed(q.value(3).toString()).value_or(EventKind::Added)) {
        case EventKind::Added:
        case EventKind::Withdrawn:
            unit.dueByHolder.clear();
            unit.lost = false;
            break;
        case EventKind::Issued:
            // A second issue to the same holder replaces that holder's due date.
            unit.dueByHolder.insert(holder, q.value(4).toString());
            break;
        case EventKind::Returned:
            unit.dueByHolder.remove(holder);
            break;
        case EventKind::Lost:
            unit.lost = true;
            unit.lostBy = holder;
            break;
        case EventKind::Found:
            unit.lost = false;
            break;
        }
    }
    return units;
}

// firstValue gives an invalid (null) value when the query returns no row, so the unit exists
// exactly when a row comes back.
bool unitExists(int n, const QString& keyId, const QString& unitId)
{
    return !firstValue(QStringLiteral("SELECT 1 FROM KeyUnit WHERE SystemNumber = ? AND ") + sameKeySql
                           + QStringLiteral(" AND ") + sameUnitSql + QStringLiteral(" LIMIT 1"),
                       {n, keyId, unitId})
                .isNull();
}

} // namespace

// KeyEventsByUnit serves the KeyID = ? lookups of unitState and the histories. KeyEventsByHolder
// serves holderHistory.
QStringList ledgerStatements()
{
    return {
        "CREATE TABLE KeyEvents (EventNumber INTEGER, SystemNumber INTEGER, EventTime TEXT, RecordedBy TEXT, "
        "KeyID TEXT, UnitID TEXT, Holder TEXT, Department TEXT, Kind TEXT, DueDate TEXT, Note TEXT)",
        // The next event number is read from here inside every writing transaction.
        "CREATE INDEX KeyEventsByNumber ON KeyEvents (EventNumber)",
        "CREATE INDEX KeyEventsByUnit ON KeyEvents (SystemNumber, KeyID, UnitID)",
        "CREATE INDEX KeyEventsByHolder ON KeyEvents (SystemNumber, Holder)",
    };
}

QStringList unitLookupStatements()
{
    // Keyed on the very expression sameLabelColumnSql compares, so that its
    // lookups seek instead of reading every unit of the system; and on the
    // numbering fields, whose highest value every new row is numbered from.
    // These tables come from older stores, which may hold an index of that
    // name already: it is kept rather than failing the first write.
    const auto column = [](const char* field) {
        // Keeps only the left side of the " = " comparison, e.g. rtrim(substr(coalesce(KeyID, ''),
        // 1, 12), ' '), which is the expression the index is built on.
        return sameLabelColumnSql(QLatin1String(field)).section(QStringLiteral(" = "), 0, 0);
    };
    const QString byUnit = QStringLiteral(" (SystemNumber, %1, %2)").arg(column("KeyID"), column("UnitID"));
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS KeyUnitByUnit ON KeyUnit") + byUnit,
        QStringLiteral("CREATE INDEX IF NOT EXISTS UsertoUnitByUnit ON UsertoUnit") + byUnit,
        QStringLiteral("CREATE INDEX IF NOT EXISTS KeyUnitByNumber ON KeyUnit (SystemNumber, UnitIDNumber)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS UsertoUnitByNumber ON UsertoUnit (SystemNumber, UTUID)"),
    };
}

// Passing an empty function brings back the system clock, because ledgerTimeText tests the
// function before calling it.
void setLedgerClock(LedgerClock clock) { clockFunction() = std::move(clock); }

QString ledgerTimeText()
{
    const LedgerClock& clock = clockFunction();
    // toUTC below turns a clock that returns local time into UTC, so stored times all share one
    // zone.
    const QDateTime now = clock ? clock() : QDateTime::currentDateTimeUtc();
    return now.toUTC().toString(Qt::ISODate);
}

QString holderName(const QString& holderText)
{
    // Splits at the first " - " only. For example, "Doe Jane - SALES" gives "Doe Jane", and "A - B
    // - C" gives "A". With no separator the whole text is the name.
    const qsizetype dash = holderText.indexOf(QStringLiteral(" - "));
    return dash < 0 ? holderText : holderText.left(dash);
}

QString holderDepartment(const QString& holderText)
{
    const qsizetype dash = holderText.indexOf(QStringLiteral(" - "));
    // "Doe Jane - SALES" gives "SALES", and "A - B - C" gives "B - C". With no separator the
    // department is empty.
    return dash < 0 ? QString() : holderText.mid(dash + 3);
}

void recordKeyEvent(int n, const QString& keyIdColumn, const QString& unitId, const QString& holderText,
                    EventKind kind, const QString& dueDate, const QString& note)
{
    if (!Store::hasLedgerTable())
        return;
    // The next number is the highest in the whole table plus one, across all systems (1 in an
    // empty table), so event numbers are unique across KeyEvents. Reading the highest and
    // inserting happen in the caller's transaction.
    const qint64 number =
        firstValue(QStringLiteral("SELECT coalesce(MAX(EventNumber), 0) + 1 FROM KeyEvents")).toLongLong();
    runBound(QStringLiteral("INSERT INTO KeyEvents (") + eventFields
                 + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {number, n, ledgerTimeText(), runState().AccountName, keyIdColumn, unitId, holderName(holderText),
              holderDepartment(holderText), eventKindName(kind), dueDate, note});
    // The change log gets one entry per event, named by its event number, with the kind as the
    // field and the event's details as the new value.
    recordChange(QStringLiteral("KeyEvents"), QStringLiteral("event %1").arg(number), eventKindName(kind), {},
                 eventChangeText(n, keyIdColumn, unitId, holderText, dueDate, note));
}

// holders counts UsertoUnit rows. lost comes from the latest event by EventNumber among lost,
// found, added and withdrawn. For example, lost (#5) then found (#7) gives "found", so lost is
// false. A withdrawal or re-adding after a loss also clears it. Without a KeyEvents table, lost
// stays false.
UnitState unitState(int n, const QString& caption, const QString& unitId)
{
    const QString keyId = labelColumn(caption);
    const QString unit = unitId.left(UnitIdWidth);
    UnitState state;
    state.exists = unitExists(n, keyId, unit);
    state.holders = firstValue(QStringLiteral("SELECT count(*) FROM UsertoUnit WHERE SystemNumber = ? AND ")
                                   + sameKeySql + QStringLiteral(" AND ") + sameUnitSql,
                               {n, keyId, unit})
                        .toInt();
    if (Store::hasLedgerTable()) {
        // A unit withdrawn and issued again under the same ID starts anew.
        state.lost = firstValue(QStringLiteral("SELECT Kind FROM KeyEvents WHERE SystemNumber = ? AND KeyID = ? AND ")
                                    + sameUnitSql
                                    + QStringLiteral(" AND Kind IN ('lost', 'found', 'added', 'withdrawn') "
                                                     "ORDER BY EventNumber DESC LIMIT 1"),
                                {n, keyId, unit})
                         .toString()
                     == eventKindName(EventKind::Lost);
    }
    return state;
}

void issueUnitTo(int n, const QString& caption, const QString& unitId, const QString& holderText,
                 const QString& dueDate, const QString& note)
{
    requireLedger();
    const UnitName u = unitNamed(caption, unitId);
    if (holderText.isEmpty())
        throw LedgerRefusal(QStringLiteral("Choose the holder first."));
    // The due date is checked before any transaction opens, against the date part of the ledger
    // clock's UTC time, so a due date of that same day passes.
    const QString dueRefusal = dueDateRefusal(dueDate, QDateTime::fromString(ledgerTimeText(), Qt::ISODate).date());
    if (!dueRefusal.isEmpty())
        throw LedgerRefusal(dueRefusal);
    Transaction transaction;
    transaction.touches(n, RecordKind::KeyUsers);
    refuseUnlessAllowed(n, u, EventKind::Issued);
    // The holder row stores storedHolderText. The event gets the holder text as given, because
    // recordKeyEvent splits it into name and department.
    addHolderRow(n, u.keyId, u.unitId, storedHolderText(holderText));
    recordKeyEvent(n, u.keyId, u.unitId, holderText, EventKind::Issued, dueDate, note);
    transaction.commit();
}

void returnUnit(int n, const QString& caption, const QString& unitId, const QString& note)
{
    requireLedger();
    const UnitName u = unitNamed(caption, unitId);
    Transaction transaction;
    transaction.touches(n, RecordKind::KeyUsers);
    refuseUnlessAllowed(n, u, EventKind::Returned);
    // The holders are read before the delete so that each one can still be logged and given its
    // own Returned event after the rows are gone.
    const QStringList holders = holdersOf(n, u);
    runBound(QStringLiteral("DELETE FROM UsertoUnit WHERE SystemNumber = ? AND ") + sameKeySql
                 + QStringLiteral(" AND ") + sameUnitSql,
             {n, u.keyId, u.unitId});
    for (const QString& holder : holders) {
        recordChange(QStringLiteral("UsertoUnit"), unitRecordText(n, u.keyId, u.unitId), QStringLiteral("holder"),
                     holder, {});
        recordKeyEvent(n, u.keyId, u.unitId, holder, EventKind::Returned, {}, note);
    }
    transaction.commit();
}

void reportUnitLost(int n, const QString& caption, const QString& unitId, const QString& note)
{
    recordWithHolder(n, caption, unitId, EventKind::Lost, note);
}

void reportUnitFound(int n, const QString& caption, const QString& unitId, const QString& note)
{
    recordWithHolder(n, caption, unitId, EventKind::Found, note);
}

QList<KeyEvent> unitHistory(int n, const QString& caption, const QString& unitId)
{
    // KeyID is compared exactly because events store the label column. The UnitID is compared as a
    // label column, so trailing blanks do not matter.
    return eventsWhere(QStringLiteral("SystemNumber = ? AND KeyID = ? AND ") + sameUnitSql,
                       {n, labelColumn(caption), unitId.left(UnitIdWidth)});
}

QList<KeyEvent> holderHistory(int n, const QString& holder)
{
    return eventsWhere(QStringLiteral("SystemNumber = ? AND Holder = ?"), {n, holder});
}

QList<KeyEvent> keyHistory(int n, const QString& caption)
{
    return eventsWhere(QStringLiteral("SystemNumber = ? AND KeyID = ?"), {n, labelColumn(caption)});
}

QList<KeyEvent> departmentHistory(int n, const QString& department)
{
    // Both sides are upper-cased, and the text asked for is trimmed, so " sales" finds "SALES".
    return eventsWhere(QStringLiteral("SystemNumber = ? AND upper(Department) = upper(?)"), {n, department.trimmed()});
}

// Lists today's UsertoUnit rows that holderIsNamed matches for the holder, and joins each to the
// folded ledger state by label columns. If several folded units match, the last one wins. A unit
// with no issue event on record gets an empty due date.
QList<UnitOnRecord> unitsHeldBy(int n, const QString& holder)
{
    QList<UnitOnRecord> held;
    if (holder.isEmpty())
        return held;
    const QList<FoldedUnit> folded = foldedUnits(n);
    QSqlQuery q = runBound(QStringLiteral("SELECT KeyID, UnitID, UserID FROM UsertoUnit WHERE SystemNumber = ? "
                                          "ORDER BY rowid"),
                           {n});
    while (q.next()) {
        if (!holderIsNamed(q.value(2).toString(), holder))
            continue;
        UnitOnRecord unit{q.value(0).toString(), q.value(1).toString(), holder, {}, false};
        for (const FoldedUnit& f : folded) {
            if (labelColumn(f.keyId) == labelColumn(unit.keyId) && labelColumn(f.unitId) == labelColumn(unit.unitId)) {
                unit.dueDate = f.dueByHolder.value(holder);
                unit.lost = f.lost;
            }
        }
        held << unit;
    }
    return held;
}

QList<UnitOnRecord> overdueUnits(int n, const QDate& day)
{
    QList<UnitOnRecord> overdue;
    // Both sides are yyyy-MM-dd texts. With day 2024-03-05, a due date of "2024-03-04" is overdue,
    // but "2024-03-05" (due today) and an empty due date are not.
    const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
    for (const FoldedUnit& f : foldedUnits(n)) {
        // A lost unit is never listed as overdue, even though its due dates stay in the fold.
        if (f.lost)
            continue;
        for (auto due = f.dueByHolder.constBegin(); due != f.dueByHolder.constEnd(); ++due) {
            // YYYY-MM-DD texts sort as the dates they name.
            if (!due.value().isEmpty() && due.value() < dayText)
                overdue << UnitOnRecord{f.keyId, f.unitId, due.key(), due.value(), false};
        }
    }
    return overdue;
}

QList<UnitOnRecord> lostUnits(int n)
{
    QList<UnitOnRecord> lost;
    for (const FoldedUnit& f : foldedUnits(n)) {
        // A lost unit whose KeyUnit row is gone drops out of the list, even if no Withdrawn event
        // was recorded.
        if (f.lost && unitExists(n, f.keyId, f.unitId))
            lost << UnitOnRecord{f.keyId, f.unitId, f.lostBy, {}, true};
    }
    return lost;
}

} // namespace store

namespace store {
namespace {

// The entries of today, and those the ledger names that none of them stands
// for (compared through key), sorted as lists show them.
QStringList withNamed(QStringList entries, const QStringList& named, QString (*key)(const QString&))
{
    // Keys are compared through key, so a named text is added only when no entry (and no named
    // text added earlier) has the same key. For example, with holderName, the entry "Doe Jane -
    // SALES" covers the named "Doe Jane", while "Roe Ann" is added.
    QSet<QString> seen;
    for (const QString& entry : std::as_const(entries))
        seen.insert(key(entry));
    for (const QString& text : named)
        if (!seen.contains(key(text))) {
            seen.insert(key(text));
            entries << text;
        }
    sortAsShown(entries);
    return entries;
}

} // namespace

QStringList historyHolderEntries(int n)
{
    if (!Store::hasLedgerTable())
        return holderEntries(n);
    // KeyEvents.Holder keeps only the name part, so today's entries are compared through
    // holderName.
    return withNamed(holderEntries(n),
                     textsOf(QStringLiteral("SELECT Holder FROM KeyEvents WHERE SystemNumber = ? "
                                            "AND Holder <> '' GROUP BY Holder ORDER BY Holder"),
                             {n}),
                     holderName);
}

QStringList historyUnitEntries(int n, const QString& caption)
{
    // With no caption there is no key to search the ledger by, so only today's units are listed.
    if (caption.isEmpty() || !Store::hasLedgerTable())
        return unitEntries(n, caption);
    return withNamed(unitEntries(n, caption),
                     textsOf(QStringLiteral("SELECT UnitID FROM KeyEvents WHERE SystemNumber = ? "
                                            "AND KeyID = ? GROUP BY UnitID ORDER BY UnitID"),
                             {n, labelColumn(caption)}),
                     labelColumn);
}

} // namespace store
