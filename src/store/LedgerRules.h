#pragma once

#include <QDate>
#include <QString>

#include <optional>

// What may happen to a unit of a key next, as one rule without the store:
// the ledger's writes ask it before they write anything.
namespace store {

// What happened to a unit. The stored names are the lower-case words.
enum class EventKind { Added, Issued, Returned, Lost, Found, Withdrawn };

QString eventKindName(EventKind kind);
// The kind a stored name stands for; empty for a name that is none.
std::optional<EventKind> eventKindNamed(const QString& name);

// A unit as the store holds it when an event is asked for.
struct UnitState {
    bool exists = false; // a KeyUnit row
    int holders = 0;     // its UsertoUnit rows
    bool lost = false;   // its last lost or found event was a loss
};

// Empty when the event may be recorded; otherwise the text that says why not.
QString eventRefusal(const UnitState& unit, EventKind kind);

// Empty when dueDate is empty or a date written YYYY-MM-DD on or after the
// day of issue; otherwise the text that says why not.
QString dueDateRefusal(const QString& dueDate, const QDate& issueDay);

} // namespace store
