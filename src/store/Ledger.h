#pragma once

#include "store/LedgerRules.h"
#include "store/Store.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// The key ledger: a dated record of what happened to every unit of a key,
// kept in the KeyEvents table and never deleted by the program. Units are
// named as the key users window names them: the key caption (its first 12
// characters are the Key ID) and the UnitID.
namespace store {

// The schema of the ledger, added to a store opened for writing that lacks
// it by its first write transaction (see Transaction).
QStringList ledgerStatements();
// Indexes on KeyUnit and UsertoUnit that the ledger's writes find a unit and
// its holders through, added in the same transaction as the ledger's schema;
// the tables and their fields stay as they are.
QStringList unitLookupStatements();

// The clock events are dated by; an empty function restores the system clock.
using LedgerClock = std::function<QDateTime()>;
void setLedgerClock(LedgerClock clock);
// The current time as events store it: UTC, ISO 8601 ("2026-03-05T14:07:00Z").
QString ledgerTimeText();

// A refused event: nothing was written; what() says why.
class LedgerRefusal : public StoreError {
public:
    using StoreError::StoreError;
};

struct KeyEvent {
    qint64 number = 0;
    int systemNumber = 0;
    QString time;       // UTC, ISO 8601
    QString account;    // the program account that recorded it
    QString keyId;      // the label column, 12 characters
    QString unitId;
    QString holder;     // "Lastname Firstname", empty when none
    QString department; // the holder's department, empty when none
    EventKind kind = EventKind::Added;
    QString dueDate;    // YYYY-MM-DD or empty
    QString note;
};

// The holder's name and department in a holder text as lists show it
// ("Lastname Firstname - DEPARTMENT"): split at its first " - ".
QString holderName(const QString& holderText);
QString holderDepartment(const QString& holderText);

// Records one event inside the caller's open transaction; nothing when the
// store keeps no ledger. Used by the store's own writes.
void recordKeyEvent(int systemNumber, const QString& keyIdColumn, const QString& unitId,
                    const QString& holderText, EventKind kind, const QString& dueDate = {},
                    const QString& note = {});

// The unit's state as the event rule sees it.
UnitState unitState(int systemNumber, const QString& keyCaption, const QString& unitId);

// The ledger's own writes, each one transaction. A refused event (the rule
// of LedgerRules, a wrong due date, no ledger in the store) throws
// LedgerRefusal and writes nothing; other failures throw StoreError.
// Issue: gives the unit to the holder (a holder row, as Assign User adds).
void issueUnitTo(int systemNumber, const QString& keyCaption, const QString& unitId, const QString& holderText,
                 const QString& dueDate = {}, const QString& note = {});
// Return: takes every holder off the unit, one event for each.
void returnUnit(int systemNumber, const QString& keyCaption, const QString& unitId, const QString& note = {});
// Lost and found: the holder rows stay; the events name the holder of the day.
void reportUnitLost(int systemNumber, const QString& keyCaption, const QString& unitId, const QString& note = {});
void reportUnitFound(int systemNumber, const QString& keyCaption, const QString& unitId, const QString& note = {});

// Histories in time order (events of one time in the order recorded).
// Without a ledger they are empty.
QList<KeyEvent> unitHistory(int systemNumber, const QString& keyCaption, const QString& unitId);
QList<KeyEvent> holderHistory(int systemNumber, const QString& holder); // "Lastname Firstname"
QList<KeyEvent> keyHistory(int systemNumber, const QString& keyCaption);
QList<KeyEvent> departmentHistory(int systemNumber, const QString& department); // letter case aside

// A unit someone holds, or one the ledger finds overdue or lost.
struct UnitOnRecord {
    QString keyId;  // the label column
    QString unitId;
    QString holder; // "Lastname Firstname"
    QString dueDate;
    bool lost = false;

    bool operator==(const UnitOnRecord&) const = default;
};

// The leaver's list: every unit the holder has now (its holder rows, in the
// order they were written), with the due date of its issue and whether it
// is reported lost.
QList<UnitOnRecord> unitsHeldBy(int systemNumber, const QString& holder);
// Units issued and neither returned nor lost whose due date is before day.
QList<UnitOnRecord> overdueUnits(int systemNumber, const QDate& day);
// Units reported lost and not found since, still in the store.
QList<UnitOnRecord> lostUnits(int systemNumber);

} // namespace store

namespace store {

// The choices of the history window, each list sorted as lists show it.
// People: the holder text of every key user, and the name of everyone the
// ledger names who is a key user no longer (a leaver whose record was
// deleted, whose units may still be held under that name).
QStringList historyHolderEntries(int systemNumber);
// Units of a key: those it has, and those the ledger names that it has no
// longer (withdrawn).
QStringList historyUnitEntries(int systemNumber, const QString& keyCaption);

} // namespace store
