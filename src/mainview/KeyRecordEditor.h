#pragma once

#include "mainview/KeyRecordNotes.h"
#include "mainview/PageCells.h"
#include "store/KeyRecords.h"

#include <QString>

// Editing the selected key's record, apart from the widgets: which key the
// fields show, what leaving it does, what a save writes and what the cell
// shows afterwards.
namespace mainview {

// The key the fields show: its cell, the page it was selected on, its cuts
// and mark as the page view held them then, and its record as the cell held
// it. A save writes this key even when a search has already moved the
// current page or position.
struct ShownKey {
    int cell = 0;
    int page = 0;
    QString cuts;
    bool empty = true;
    QString label;
    QString department;
    QString description;
    // The record as the store held it when it was shown; a save is refused
    // when the store holds another one by then. This program's own writes
    // move it on.
    store::RecordText stored;
};
ShownKey shownKeyOf(const PageCells& cells, int cell, int page);

// The three fields as typed.
struct TypedFields {
    QString keyId;
    QString department;
    QString description;
};

// What leaving the record (a move of the selection, a page turn) does with
// an edit: nothing, a save, or a note in the status line of why it is not
// written; without the right to alter key information the edit is dropped.
struct LeaveStep {
    enum Action { Nothing, Save, Note };
    Action action = Nothing;
    Unsaved why = Unsaved::None;
    bool dropEdit = false;
};
LeaveStep leaveStep(bool changed, bool alterKeyInformation, const ShownKey& shown, const TypedFields& typed);

// Whether the shown key has a record to write: a position with a pattern.
bool holdsRecord(const ShownKey& shown, int pinCount);

// The record a save writes: the shown key's place and cuts (the page
// view's, never the cuts label) with the fields as typed.
store::KeyRecord keyRecordOf(const ShownKey& shown, const TypedFields& typed, int systemNumber, int pinCount);

// What the window says when a save was refused because the record was
// changed elsewhere since it was shown: what was typed is named in it.
QString changedElsewhereText(const TypedFields& typed);

// What the cell shows after its record was written, as a redrawn page
// shows it: a cleared Key ID clears the whole record.
CellValues savedCell(const store::KeyRecord& record, bool readPrintPinning);

// What a field holds when the user enters it: the Key ID with its trailing
// blanks cut to one and the part before them selected (13 characters when
// it has none), the description cut before its first double blank.
struct FieldEntry {
    QString text;
    int selected = 0;
};
FieldEntry keyIdOnEntry(const QString& keyId);
QString descriptionOnEntry(const QString& description);

} // namespace mainview
