#pragma once

#include <QString>
#include <QStringList>

// Key users, issued units and who holds which unit, as the key users window
// reads and writes them. A unit is named by its Key ID (a label column) and
// its UnitID; a holder row (UsertoUnit) names a unit and the holder text of
// a person cut to 49 characters.
//
// The key caption is the Key ID whose units the window shows (see
// keyCaption); every operation takes the first 12 characters of the caption,
// padded with blanks, as the unit's Key ID.
namespace store {

// Stored lengths.
inline constexpr int NameWidth = 50;       // Lastname, Firstname
inline constexpr int UnitIdWidth = 8;      // KeyUnit.UnitID, UsertoUnit.UnitID
inline constexpr int StoredHolderWidth = 49; // UsertoUnit.UserID

// A Key ID entry of the key users window: the label column of the Label,
// "-  ", then the Description.
QString keyUsersKeyEntry(const QString& label, const QString& description);

// The key caption chosen by a Key ID entry: the entry up to, not including,
// the last "-" among its first 20 characters; empty when there is none.
QString keyCaption(const QString& keyEntry);

// The holder text as UsertoUnit stores it: its first 49 characters.
QString storedHolderText(const QString& holderText);

// Whether a stored holder text belongs to the person named name (Lastname,
// a blank, Firstname): the whole text before its " - " is the name. When the
// name fills the 49 stored characters, every name that begins alike matches.
bool holderIsNamed(const QString& storedHolder, const QString& name);
// Whether a stored holder text belongs to someone of the department: the
// whole text after " - " is the department. A holder text cut inside its
// department belongs to none.
bool holderIsInDepartment(const QString& storedHolder, const QString& department);

// An entry of the list of a key's holders: UnitID, " - ", UserID.
QString unitUserEntry(const QString& unitId, const QString& userId);

// The lists of the window, each in the order the sorted list shows it.
QStringList keyIdEntries(int systemNumber);      // every labelled key, masters included
QStringList departmentEntries(int systemNumber); // Department rows not empty, not beginning with a blank
QStringList holderEntries(int systemNumber);     // the holder text of every key user
QStringList unitEntries(int systemNumber, const QString& keyCaption); // UnitIDs of the caption's Key ID
// The holder entries of every holder row whose KeyID is the beginning of the
// key caption.
QStringList unitUserEntries(int systemNumber, const QString& keyCaption);

struct KeyUsersLists {
    QStringList keyIds;
    QStringList departments;
    QStringList holders;
    QStringList unitUsers; // of the empty caption the window opens with
};
// Loading the window: opens its shared views (PatternsView by page) and
// returns its lists. Throws StoreError.
KeyUsersLists loadKeyUsers(int systemNumber);

// Add User: a KeyUsers row numbered one above the system's highest UserID,
// names as typed (cut to 50), the department without blanks around it, in
// upper case, cut to 34. When that department has more than one character
// and no Department row's name is its beginning (letter case ignored:
// SALES EAST adds nothing while SALES exists), a Department row is added
// too. Empty names are allowed. One transaction. Throws StoreError; nothing
// is written then.
struct AddedUser {
    int userId = 0;
    QString department;          // as stored on the user
    bool departmentAdded = false;
};
AddedUser addKeyUser(int systemNumber, const QString& lastname, const QString& firstname, const QString& department);

// Delete User: deletes every key user whose holder text is exactly
// holderText. The units they hold stay recorded under the old holder text.
// Returns how many were deleted. Throws StoreError.
int deleteKeyUser(int systemNumber, const QString& holderText);

// The writes below record what they did to a unit in the key ledger
// (store/Ledger.h), inside their own transaction: Issue Unit `added`,
// Assign User `issued`, Remove User `returned` for each row it removes,
// Delete Unit `withdrawn`.
//
// Issue Unit. NoKey: the caption is empty (no Key ID chosen: the window says
// "You Must Select a Key ID First!"). BlankUnitId: the unit ID is empty or
// blanks only (such a unit could not be told from no unit). AlreadyIssued:
// the Key ID has a unit of that UnitID (compared padded to 12). Otherwise
// the unit is added, its UnitIDNumber one above the system's highest, that
// highest first raised by SystemNumber x 100000 when below it (the first
// unit of system 2 is 200001). The unit ID is cut to 8 first. One
// transaction. Throws StoreError.
enum class IssueOutcome { Issued, NoKey, BlankUnitId, AlreadyIssued };
struct IssuedUnit {
    IssueOutcome outcome = IssueOutcome::NoKey;
    qint64 unitIdNumber = 0;
};
IssuedUnit issueUnit(int systemNumber, const QString& keyCaption, const QString& unitId);

// Delete Unit: deletes, in one transaction, first every holder row and then
// every unit of the caption's Key ID whose UnitID equals unitId (both padded
// to 12). Returns the rows deleted. With listed (unitId as a window listed
// it), a unit no longer stored is refused with RecordChanged. Throws
// StoreError; nothing is deleted then.
struct DeletedUnit {
    int holders = 0;
    int units = 0;
};
DeletedUnit deleteUnit(int systemNumber, const QString& keyCaption, const QString& unitId, bool listed = false);

// Assign User: gives the unit unitId of the caption's Key ID to the person
// of holderText (stored cut to 49), UTUID one above the system's highest.
// Incomplete: the caption, the unit or the holder is empty. AlreadyAssigned:
// that person, unit and Key ID are recorded already. With listed (the unit
// and the holder as a window listed them), a unit or key user no longer
// stored is refused with RecordChanged.
enum class AssignOutcome { Assigned, Incomplete, AlreadyAssigned };
AssignOutcome assignUser(int systemNumber, const QString& keyCaption, const QString& unitId, const QString& holderText,
                         bool listed = false);

// A holder row numbered one above the system's highest UTUID, written inside
// the caller's transaction (Assign User and the ledger's issue).
void addHolderRow(int systemNumber, const QString& keyIdColumn, const QString& unitId, const QString& storedHolder);

// Remove User: deletes every holder row listed for the caption (see
// unitUserEntries) whose entry, UnitID + " - " + UserID, is the beginning of
// unitUserEntry. Returns how many. One transaction. With listed (the entry
// as a window listed it), an entry no longer stored is refused with
// RecordChanged. Throws StoreError.
int removeUser(int systemNumber, const QString& keyCaption, const QString& unitUserEntry, bool listed = false);

} // namespace store
