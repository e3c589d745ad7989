/*
 * Builds the status-line notes for a key record edit that is left unwritten when the selection
 * moves. typedSomething compares the typed fields with the stored record, and unsavedKind uses
 * that comparison and the user's right to pick a reason. keyName and unsavedStatus turn the reason
 * into a sentence that names the key, and heldByStatus reports which key already holds a refused
 * Key ID.
 */
#include "mainview/KeyRecordNotes.h"

namespace mainview {
namespace {

// A stored label counts as holding an ID only when it is not empty and its first character is not
// a blank, so an all-blank label holds none.
bool holdsId(const QString& label) { return !label.isEmpty() && !label.at(0).isSpace(); }

} // namespace

bool typedSomething(const KeyFields& f)
{
    // Both sides are trimmed and the departments are compared in upper case, so padding and the
    // upper-case display never count as typing.
    return f.keyId.trimmed() != f.storedLabel.trimmed()
           || f.department.trimmed().toUpper() != f.storedDepartment.trimmed().toUpper()
           || f.description.trimmed() != f.storedDescription.trimmed();
}

Unsaved unsavedKind(bool alterKeyInformation, const KeyFields& f)
{
    if (!typedSomething(f))
        return Unsaved::None;
    if (!alterKeyInformation)
        return Unsaved::NoRight;
    // Two characters or more are written (a blank first clears the key).
    if (f.keyId.size() > 1)
        return Unsaved::None;
    if (f.keyId.trimmed().isEmpty())
        return holdsId(f.storedLabel) ? Unsaved::EmptiedKeyId : Unsaved::NoKeyId;
    return Unsaved::ShortKeyId;
}

QString keyName(int page, int position, const QString& cuts, int pinCount, bool readPrintPinning)
{
    // With cuts "24680135" and pinCount 5, this gives "page 2, cuts 24680". A pinCount beyond the
    // length keeps all of the cuts.
    if (readPrintPinning)
        return QStringLiteral("page %1, cuts %2").arg(page).arg(cuts.left(pinCount));
    return QStringLiteral("page %1, position %2").arg(page).arg(position);
}

QString unsavedStatus(Unsaved kind, const QString& key)
{
    QString reason;
    switch (kind) {
    case Unsaved::None: return {};
    case Unsaved::NoKeyId: reason = QStringLiteral("the key has no Key ID; give it one of two characters or more"); break;
    case Unsaved::ShortKeyId: reason = QStringLiteral("a Key ID needs two characters or more"); break;
    case Unsaved::EmptiedKeyId:
        reason = QStringLiteral("an emptied Key ID box keeps the stored ID; two blanks clear it");
        break;
    case Unsaved::NoRight: reason = QStringLiteral("you may not alter key information"); break;
    }
    // ShortKeyId with key "page 2, position 17" reads "Not saved: a Key ID needs two characters or
    // more (key on page 2, position 17).".
    return QStringLiteral("Not saved: ") + reason + QStringLiteral(" (key on ") + key + QStringLiteral(").");
}

QString heldByStatus(const QString& keyId, const QString& holderName)
{
    // The trimmed ID is quoted, so " AB " shows as "AB" in quotes. An empty holderName gives the
    // shorter sentence that names no key.
    const QString id = QLatin1Char('"') + keyId.trimmed() + QLatin1Char('"');
    if (holderName.isEmpty())
        return QStringLiteral("Not saved: Key ID ") + id + QStringLiteral(" belongs to another key.");
    return QStringLiteral("Not saved: Key ID ") + id + QStringLiteral(" belongs to the key on ") + holderName
           + QLatin1Char('.');
}

} // namespace mainview
