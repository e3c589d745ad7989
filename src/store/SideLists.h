#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The look-ups behind the main window's side lists, on the run state's
// shared views of the open system. Each throws StoreError on failure.
namespace store {

// A Key ID box that holds no ID: empty, blank, or beginning with two blanks.
bool holdsNoKeyId(const QString& text);

// The first word of a Key ID: up to and including its first blank within its
// first 20 characters, or the whole text.
QString firstWord(const QString& text);

// The doors of DoorsView that belong to a Key ID (the first words of the
// door's CutsLabel and of the ID are equal), as "DoorLabel DoorDescription",
// in the view's order.
QStringList doorsOfKey(const QString& keyId);
// The same for several keys in one pass over the view: each key's doors in
// the order of the keys given.
QStringList doorsOfKeys(const QStringList& keyIds);

// The KeyID of every AllKeysView row, in the view's order, whose plain
// cuts the predicate accepts (a master's keys: keying/MasterPattern.h).
QStringList keysWhere(const std::function<bool(const QString& cuts)>& accepts);
// Every AllKeysView row's KeyID and plain cuts, in the view's order.
void forEachKey(const std::function<void(const QString& keyId, const QString& cuts)>& visit);

// The units issued for a Key ID, as "UnitID-UserID": UsertoUnitView is
// opened again in stored order, and a row counts when its KeyID, up to its
// first double blank, begins the ID's label column (A1 finds A1, not A10).
QStringList unitsOfKey(int systemNumber, const QString& keyId);

// One entry per labelled row of PatternsView, in the view's order: its
// Label as a label column, a blank, its Department.
QStringList allKeyIdEntries();

// The first AllKeysView row that reserves a Key ID (compared as 12
// characters): its page, position and plain cuts.
struct Reservation {
    int page = 0;
    int position = 0;
    QString cuts;
};
std::optional<Reservation> firstReservation(const QString& keyId);

// The page and position of the first PatternsView row whose Label, as a
// label column, equals the given one.
struct KeyPlace {
    int page = 0;
    int position = 0;
};
std::optional<KeyPlace> keyPlace(const QString& labelColumn);

} // namespace store
