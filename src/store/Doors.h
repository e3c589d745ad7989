#pragma once

#include "store/ShownRecords.h"

#include <QString>
#include <QStringList>

#include <optional>

// The doors of a key system and their assignment to Key IDs. A door's
// assignment is its CutsLabel: the label column of one Key ID, or blanks.
// Lists show a door by its label column, so a new door's label fits in
// those 12 characters and differs there from every other door's.
namespace store {

// Stored lengths of a door's texts.
inline constexpr int DoorLocationWidth = 50;
inline constexpr int DoorDescriptionWidth = 60;
inline constexpr int DoorLabelWidth = 12; // a new door's label, its label column

// What is wrong with a new door's label: empty or blanks only, beginning
// with two blanks (no list shows such a door), or longer than its label
// column.
enum class DoorLabelFault { None, Empty, LeadingBlanks, TooLong };
DoorLabelFault doorLabelFault(const QString& label);
// What the doors window says about it.
QString doorLabelFaultText(DoorLabelFault fault);

// A Key ID entry of the doors window: the label column of the key's Label,
// then its Description. A door entry: the label column of DoorLabel, then
// DoorDescription. The first 12 characters of an entry are its label column.
QString doorKeyEntry(const QString& label, const QString& description);
QString doorEntry(const QString& doorLabel, const QString& doorDescription);

// What the doors window lists (its RefreshDoorLists), each list in the order
// the sorted list shows it.
struct DoorLists {
    bool hasPatterns = false; // the system has patterns: the four edit buttons follow IssueKeys
    QStringList keyIds;       // "All keyable Key ID's": labelled keys that are not masters
    QStringList doorLabels;   // the door label box
    QStringList doors;        // "All Doors"
};

// The lists of the doors window. Doors whose label is empty or begins with
// two blanks are not listed. Raises the run state's DoorSequence to the
// highest door sequence number (Doorid - SystemNumber x 10000) of the
// system's doors, listed or not. Throws StoreError.
DoorLists doorLists(int systemNumber);

// Loading the doors window: opens its shared views (PatternsView by page)
// and returns doorLists. Throws StoreError.
DoorLists loadDoors(int systemNumber);

// The doors assigned to the Key ID of a Key ID entry (the doors window's
// ShowAssignedDoors):
// every door whose CutsLabel, as a label column, is the entry's first 12
// characters. An entry whose label column is blank has no assigned doors.
struct AssignedDoors {
    bool anyDoors = false; // the system has a door: Delete is enabled
    QStringList entries;   // door entries, in the order the sorted list shows them
};
AssignedDoors assignedDoors(int systemNumber, const QString& keyEntry);

// The location and description of the first door (stored order) whose
// label is exactly label; nullopt when there is none. Throws StoreError.
struct DoorDetails {
    QString location;
    QString description;
};
std::optional<DoorDetails> doorDetails(int systemNumber, const QString& label);

// The door of a label as the doors window showed it (none: it showed no door
// of that label, and a save adds one), for SaveDoor and deleteDoor to compare
// with the stored door.
RecordTexts shownDoor(const std::optional<DoorDetails>& details);

// SaveDoor: the first door whose label is exactly label takes the location
// and description; without one a door is added with the next sequence
// number: DoorSequence + 1 (DoorSequence never below the system's highest),
// Doorid = that number + SystemNumber x 10000, CutsLabel blank. A new door
// whose label has a fault (doorLabelFault), or whose label column is another
// door's, is refused: nothing is written and refusal says why. Location and
// description are cut to their stored lengths. One transaction; DoorsView
// is opened again when open. Throws StoreError; nothing is written then.
// With shown, the door as stored when the save begins must be the one shown
// (shownDoor), else RecordChanged is thrown and nothing is written.
struct SavedDoor {
    bool added = false;
    double doorid = 0;
    QString refusal; // empty when saved
};
SavedDoor SaveDoor(int systemNumber, const QString& label, const QString& location, const QString& description,
                   const std::optional<RecordTexts>& shown = std::nullopt);

// Deletes the first door whose label is exactly label, with its assignment.
// Returns whether a door was deleted. With shown, a door that is gone or
// differs from it is refused with RecordChanged. Throws StoreError.
bool deleteDoor(int systemNumber, const QString& label, const std::optional<RecordTexts>& shown = std::nullopt);

// Assigns the door of doorEntry (the first door, stored order, whose entry
// is doorEntry whole and which is not assigned to that Key ID yet) to the
// Key ID of keyEntry (its first 12 characters as a label column; an empty
// keyEntry therefore removes the door's assignment). A door assigned to
// another Key ID moves. Returns the doors changed, 0 or 1. One transaction.
// Throws StoreError.
int assignDoor(int systemNumber, const QString& doorEntry, const QString& keyEntry);

// Removes the assignment of the door of doorEntry assigned to the Key ID of
// keyEntry (the first such door, stored order). Returns the doors changed,
// 0 or 1. One transaction. Throws StoreError.
int removeDoor(int systemNumber, const QString& doorEntry, const QString& keyEntry);

} // namespace store
