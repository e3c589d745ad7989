/*
 * Captures a page cell's values as the shown key and judges the typed fields against it when the
 * selection leaves. A save builds its store record from both, and the written record is turned
 * back into cell values. The entry helpers trim a field's text when the user enters that field.
 */
#include "mainview/KeyRecordEditor.h"

#include "store/TextRules.h"
#include "ui/WindowHelpers.h"

namespace mainview {

ShownKey shownKeyOf(const PageCells& cells, int cell, int page)
{
    // The stored record is built from the same label, department and description as the cell, so a
    // later save can tell whether the store changed since.
    return {cell,
            page,
            cells.CellCuts[cell],
            cells.CellEmpty[cell],
            cells.CellLabel[cell],
            cells.CellDepartment[cell],
            cells.CellDescription[cell],
            {cells.CellLabel[cell], cells.CellDepartment[cell], cells.CellDescription[cell]}};
}

LeaveStep leaveStep(bool changed, bool alterKeyInformation, const ShownKey& shown, const TypedFields& typed)
{
    if (!changed)
        return {};
    const KeyFields fields{typed.keyId, typed.department, typed.description,
                           shown.label, shown.department, shown.description};
    const Unsaved why = unsavedKind(alterKeyInformation, fields);
    // Any reason for not saving becomes a note; the edit is dropped only when the user lacks the
    // right to alter key information.
    if (why != Unsaved::None)
        return {LeaveStep::Note, why, !alterKeyInformation};
    // Two characters or more are written (a blank first clears the key).
    if (typed.keyId.size() > 1)
        return {LeaveStep::Save, Unsaved::None, false};
    // A Key ID of no more than one character that passed the check is neither saved nor noted.
    return {};
}

// A position counts only when it is not marked empty and its cuts have at least pinCount
// characters.
bool holdsRecord(const ShownKey& shown, int pinCount) { return !shown.empty && shown.cuts.size() >= pinCount; }

store::KeyRecord keyRecordOf(const ShownKey& shown, const TypedFields& typed, int systemNumber, int pinCount)
{
    store::KeyRecord record;
    record.systemNumber = systemNumber;
    record.pinCount = pinCount;
    record.page = shown.page;
    record.position = shown.cell;
    record.cuts = shown.cuts;
    record.keyId = typed.keyId;
    record.department = typed.department;
    record.description = typed.description;
    record.shown = shown.stored;
    return record;
}

QString changedElsewhereText(const TypedFields& typed)
{
    return ui::notSavedText(QStringLiteral("This key record was changed at another workstation since it was shown."),
                            {{QStringLiteral("Key ID"), typed.keyId},
                             {QStringLiteral("department"), typed.department},
                             {QStringLiteral("description"), typed.description}});
}

CellValues savedCell(const store::KeyRecord& record, bool readPrintPinning)
{
    // A Key ID that clears the record blanks the ID, description and department shown in the cell
    // as well.
    if (store::clearsKeyId(record.keyId))
        return cellValuesOf(record.cuts, QString(), QString(), QString(), record.pinCount, readPrintPinning);
    return cellValuesOf(record.cuts, record.keyId, record.description, record.department, record.pinCount,
                        readPrintPinning);
}

FieldEntry keyIdOnEntry(const QString& keyId)
{
    const int found = store::doubleSpacePosition(keyId, 12);
    // A found position of 0 is taken as no double blank, and the selection then spans 13
    // characters.
    return {store::CutAtDoubleSpace(keyId, 12), found ? found : 13};
}

QString descriptionOnEntry(const QString& description)
{
    const int i = store::doubleSpacePosition(description, 40);
    // A position of 0 leaves the description whole.
    return i ? description.left(i) : description;
}

} // namespace mainview
