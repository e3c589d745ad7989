#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The doors of a key system and their assignment to Key IDs. A door's
// assignment is its CutsLabel: the label column of one Key ID, or blanks.
// Doors and keys are matched by label columns, so door labels that agree in
// their first 12 characters are one door to the assignment operations.
namespace store {

// Stored lengths of a door's texts.
inline constexpr int DoorLocationWidth = 50;
inline constexpr int DoorDescriptionWidth = 60;

// A Key ID entry of the doors window: the label column of the key's Label,
// then its Description. A door entry: the label column of DoorLabel, then
// DoorDescription. The first 12 characters of an entry are its label column.
QString doorKeyEntry(const QString& label, const QString& description);
QString doorEntry(const QString& doorLabel, const QString& doorDescription);

// What the doors window lists (RefreshDoorLists), each list in the order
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
DoorLists RefreshDoorLists(int systemNumber);

// Loading the doors window: opens its shared views (PatternsView by page)
// and returns RefreshDoorLists. Throws StoreError.
DoorLists loadDoors(int systemNumber);

// The doors assigned to the Key ID of a Key ID entry (ShowAssignedDoors):
// every door whose CutsLabel, as a label column, is the entry's first 12
// characters. An entry whose label column is blank has no assigned doors.
struct AssignedDoors {
    bool anyDoors = false; // the system has a door: Delete is enabled
    QStringList entries;   // door entries, in the order the sorted list shows them
};
AssignedDoors ShowAssignedDoors(int systemNumber, const QString& keyEntry);

// The location and description of the first door (stored order) whose
// label is exactly label; nullopt when there is none. Throws StoreError.
struct DoorDetails {
    QString location;
    QString description;
};
std::optional<DoorDetails> doorDetails(int systemNumber, const QString& label);

// SaveDoor: the first door whose label is exactly label takes the location
// and description; without one a door is added with the next sequence
// number: DoorSequence + 1 (DoorSequence never below the system's highest),
// Doorid = that number + SystemNumber x 10000, CutsLabel blank. Location and
// description are cut to their stored lengths. One transaction; DoorsView
// is opened again when open. Throws StoreError; nothing is written then.
struct SavedDoor {
    bool added = false;
    double doorid = 0;
};
SavedDoor SaveDoor(int systemNumber, const QString& label, const QString& location, const QString& description);

// Deletes the first door whose label is exactly label, with its assignment.
// Returns whether a door was deleted. Throws StoreError.
bool deleteDoor(int systemNumber, const QString& label);

// Assigns every door whose label column is the first 12 characters of
// doorEntry to the Key ID of keyEntry (its first 12 characters as a label
// column; an empty keyEntry therefore removes the doors' assignment). A door
// assigned to another Key ID moves. Returns the doors changed. One
// transaction. Throws StoreError.
int assignDoor(int systemNumber, const QString& doorEntry, const QString& keyEntry);

// Removes the assignment of every door whose label column is the first 12
// characters of doorEntry. Returns the doors changed. One transaction.
// Throws StoreError.
int removeDoor(int systemNumber, const QString& doorEntry);

} // namespace store
