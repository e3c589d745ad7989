#pragma once

#include <QString>
#include <QStringList>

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

// The pattern of a master's keys: for each of the pinCount positions "x"
// where the master's cut equals the system master key's, else the master's
// cut. A key agrees with it where it has the same cut or the pattern an "x".
QString masterPattern(const QString& masterCuts, const QString& systemMasterCuts, int pinCount);
// The KeyID of every AllKeysView row whose cuts agree with a master pattern.
QStringList keysOfPattern(const QString& pattern, int pinCount);

// The units issued for a Key ID, as "UnitID-UserID": UsertoUnitView is
// opened again in stored order, and a row counts when its KeyID, up to its
// first double blank, begins the ID's label column (A1 finds A1, not A10).
QStringList unitsOfKey(int systemNumber, const QString& keyId);

// One entry per labelled row of PatternsView, in the view's order: its
// Label as a label column, a blank, its Department.
QStringList allKeyIdEntries();

// The page and position of the first PatternsView row whose Label, as a
// label column, equals the given one.
struct KeyPlace {
    int page = 0;
    int position = 0;
};
std::optional<KeyPlace> keyPlace(const QString& labelColumn);

} // namespace store
