#pragma once

#include <QString>

// What the main window says in its status line when an edit of a key's
// record is not written as the selection moves on. The rules of what is
// written stay those of the key record save; these only name what they
// left out, so that typing is never lost in silence.
namespace mainview {

// The three fields as typed, and the record as the cell held it when the
// key was selected.
struct KeyFields {
    QString keyId;
    QString department;
    QString description;
    QString storedLabel;
    QString storedDepartment;
    QString storedDescription;
};

// Whether the fields hold anything other than the stored record. The
// program's own changes (the blanks cut when a field is entered, the
// department shown in upper case) are not typing.
bool typedSomething(const KeyFields& fields);

enum class Unsaved {
    None,         // nothing typed, or the record is written
    NoKeyId,      // the key has no Key ID and none was typed
    ShortKeyId,   // a Key ID of one character
    EmptiedKeyId, // the Key ID box emptied: the stored ID stays
    NoRight,      // the user may not alter key information
};

// Why a move of the selection does not write what was typed.
Unsaved unsavedKind(bool alterKeyInformation, const KeyFields& fields);

// A key named for the user: "page 2, cuts 24680" (the first pinCount
// characters of its cuts), or "page 2, position 17" for a user who may not
// read cuts.
QString keyName(int page, int position, const QString& cuts, int pinCount, bool readPrintPinning);

// "Not saved: ..." with the reason, naming the key whose typing was left.
QString unsavedStatus(Unsaved kind, const QString& keyName);
// After a refused Key ID: which key holds it.
QString heldByStatus(const QString& keyId, const QString& holderName);

} // namespace mainview
