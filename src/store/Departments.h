#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The departments of a key system: the list of the departments window, and
// renaming and deleting a name wherever it is stored (the Department table,
// the system's patterns, its key users). A department name is a copy, not a
// reference, so both operations rewrite every copy in one transaction.
// The page view's cell cache belongs to the main window, which updates it
// from the results (SameDepartment decides which cells).
namespace store {

// Length of every stored department name.
inline constexpr int DepartmentWidth = 34;

// The entries of the departments list: every Department row of the system
// whose name does not begin with two blanks, in the order the sorted list
// shows them. Throws StoreError.
QStringList FillDepartmentList(int systemNumber);

// Renames oldName (a list entry) to newName in one transaction:
//   - the Department rows equal to oldName, letter case ignored, are deleted;
//   - the rows equal to the new name (letter case ignored) are rewritten in
//     upper case, or one row is added when there is none, so that renaming
//     to an existing name merges the two;
//   - every pattern and key user of the old department (SameDepartment)
//     takes the new name in upper case.
// The new name is taken without blanks around it, in upper case, cut to 34
// characters; that stored name is returned. A new name of blanks only, or an
// old name of blanks only, is refused: nothing is written and nullopt comes
// back. Open shared views of the system are opened again afterwards.
// With listed, oldName is the name as a window listed it: when no Department
// row holds it any more (another program renamed or deleted it), or holds it
// otherwise, RecordChanged is thrown. Throws StoreError; nothing is written
// then.
std::optional<QString> renameDepartment(int systemNumber, const QString& oldName, const QString& newName,
                                        bool listed = false);

// Deletes a department in one transaction: its patterns (SameDepartment)
// take 34 blanks, its Department rows (equal, letter case ignored) go, its
// key users take an empty department. Names that merely begin with it are
// untouched. Open shared views of the system are opened again afterwards.
// With listed, as renameDepartment. Throws StoreError; nothing is written
// then.
void deleteDepartment(int systemNumber, const QString& name, bool listed = false);

} // namespace store
