#pragma once

#include "store/ShownRecords.h"
#include "store/Store.h"

#include <QString>

#include <optional>

// Writing the record of one key of the open system: its Key ID reserved in
// AllKeys, its Label, Department and Description on every Patterns row with
// its cuts, and a department new to the system. Works through the run
// state's shared views (AllKeysView, PatternsView, DepartmentView), which
// thereby stay in step with the store.
namespace store {

// A key's record as texts: its Key ID, department and description.
struct RecordText {
    QString label;
    QString department;
    QString description;
};

// Whether two records say the same, compared as the page view shows them:
// each field cut to what the store keeps and the page shows (Key ID 12,
// department 34, description 60 characters), trailing blanks dropped. A
// cell's fixed-width texts and the stored row thereby compare equal.
bool sameRecordText(const RecordText& a, const RecordText& b);

// The record of the key with these cuts as the store holds it now: its row
// at (page, position) when that row holds the key, else its first row.
// Blank texts when the system has no row with those cuts.
RecordText storedRecordText(int systemNumber, int page, int position, const QString& cuts, int pinCount);

struct KeyRecord {
    int systemNumber = 0;
    int pinCount = 0;
    // Where the key was selected, and its cuts and safety mark as the page
    // view held them then.
    int page = 0;
    int position = 0;
    QString cuts;
    // The three fields as typed.
    QString keyId;
    QString department;
    QString description;
    // The record as it was shown before the edit. When given, the save first
    // compares it with the stored record and throws RecordChanged when
    // another program has changed it since.
    std::optional<RecordText> shown;
};

struct KeyRecordSaved {
    // False: another key holds the Key ID, and nothing was written.
    bool labelAvailable = true;
    // A department new to the system, as stored (upper case, at most 34
    // characters); empty when none was added.
    QString addedDepartment;
};

// A Key ID text that holds no ID (empty, or beginning with a blank): saving
// it clears the key's record and frees every ID the key held.
bool clearsKeyId(const QString& keyId);

// Saves a key's record in one transaction: the Key ID is reserved (a row of
// AllKeys per ID; an ID is refused when a key of other cuts holds it), the
// key's pattern rows are written (or blanked when the ID is cleared), and a
// department typed for the first time is added. On failure nothing stays in
// the store and StoreError is thrown; the shared views may then be behind
// the store and are to be opened again.
KeyRecordSaved saveKeyRecord(const KeyRecord& record);

// Deletes every AllKeysView row whose cuts begin with the key's pinCount
// cuts. Throws StoreError; the caller holds the transaction.
void ReleaseKeyID(const QString& cuts, int pinCount);

} // namespace store
