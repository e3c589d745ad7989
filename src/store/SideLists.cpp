/*
 * Builds the lists and lookups the windows show from the run state's open views: DoorsView,
 * AllKeysView and PatternsView, which the callers must have opened already. unitsOfKey is the one
 * function here that opens a view itself. Each walk starts with MoveFirst and moves the shared
 * cursor, leaving it at the end or on the row found. Cuts come back through UnscrambleText.
 */
#include "store/SideLists.h"

#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Scramble.h"
#include "store/TextRules.h"

#include <QHash>

namespace store {

bool holdsNoKeyId(const QString& text) { return text.trimmed().isEmpty() || text.startsWith(QStringLiteral("  ")); }

// The word is searched for only in the first 20 characters and keeps its blank: "A1 X" gives "A1
// ", and a text with no blank there comes back whole.
QString firstWord(const QString& text)
{
    const int blank = text.left(20).indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank + 1);
}

QStringList doorsOfKeys(const QStringList& keyIds)
{
    // One pass over the doors, grouped by the key's first word; a grand
    // master's list asks for thousands of keys at once.
    QHash<QString, QStringList> byKey;
    Recordset& doors = runState().DoorsView;
    for (doors.MoveFirst(); !doors.Eof(); doors.MoveNext())
        byKey[firstWord(doors.text(QStringLiteral("CutsLabel")))]
            << doors.text(QStringLiteral("DoorLabel")) + QLatin1Char(' ') + doors.text(QStringLiteral("DoorDescription"));
    QStringList out;
    // Doors are appended in the order of keyIds, so an ID given twice lists its doors twice.
    for (const QString& id : keyIds)
        out += byKey.value(firstWord(id));
    return out;
}

QStringList doorsOfKey(const QString& keyId) { return doorsOfKeys({keyId}); }

void forEachKey(const std::function<void(const QString& keyId, const QString& cuts)>& visit)
{
    Recordset& keys = runState().AllKeysView;
    for (keys.MoveFirst(); !keys.Eof(); keys.MoveNext())
        visit(keys.text(QStringLiteral("KeyID")), UnscrambleText(keys.text(QStringLiteral("Cuts"))));
}

QStringList keysWhere(const std::function<bool(const QString& cuts)>& accepts)
{
    QStringList out;
    forEachKey([&](const QString& keyId, const QString& cuts) {
        if (accepts(cuts))
            out << keyId;
    });
    return out;
}

QStringList unitsOfKey(int systemNumber, const QString& keyId)
{
    QStringList out;
    // The box's ID as a label column, so that a typed "A1" meets a stored
    // "A1" and not "A10".
    const QString column = labelColumn(keyId);
    auto& rs = runState();
    // UsertoUnitView is opened again on every call, so the rows are read fresh and replace
    // whatever another reader had opened there.
    rs.UsertoUnitView = queries::usertoUnit(systemNumber);
    Recordset& units = rs.UsertoUnitView;
    for (units.MoveFirst(); !units.Eof(); units.MoveNext()) {
        const QString unitKey = units.text(QStringLiteral("KeyID"));
        const int found = doubleSpacePosition(unitKey, 12);
        // When doubleSpacePosition gives 0, the first 13 characters are compared; otherwise only
        // the first `found` characters are compared.
        const int i = found ? found : 13;
        if (column.left(i) == unitKey.left(i))
            out << units.text(QStringLiteral("UnitID")) + QLatin1Char('-') + units.text(QStringLiteral("UserID"));
    }
    return out;
}

QStringList allKeyIdEntries()
{
    QStringList out;
    Recordset& view = runState().PatternsView;
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        const QString label = view.text(QStringLiteral("Label"));
        // Rows whose label is empty or starts with two spaces are skipped.
        if (label.isEmpty() || label.startsWith(QStringLiteral("  ")))
            continue;
        out << labelColumn(label) + QLatin1Char(' ') + view.text(QStringLiteral("Department"));
    }
    return out;
}

std::optional<Reservation> firstReservation(const QString& keyId)
{
    // Both sides go through fixedWidth at 12, so the stored ID and the typed one compare in the
    // same form.
    const QString wanted = fixedWidth(keyId, 12);
    Recordset& view = runState().AllKeysView;
    // The first matching row in the view's order wins, and the view stays on that row.
    for (view.MoveFirst(); !view.Eof(); view.MoveNext())
        if (fixedWidth(view.text(QStringLiteral("KeyID")), 12) == wanted)
            return Reservation{view.integer(QStringLiteral("PageNumber")), view.integer(QStringLiteral("Position")),
                               UnscrambleText(view.text(QStringLiteral("Cuts")))};
    return std::nullopt;
}

std::optional<KeyPlace> keyPlace(const QString& column)
{
    Recordset& view = runState().PatternsView;
    // The label is turned into its label column before the comparison, so the caller passes a
    // column and not the raw label.
    for (view.MoveFirst(); !view.Eof(); view.MoveNext())
        if (labelColumn(view.text(QStringLiteral("Label"))) == column)
            return KeyPlace{view.integer(QStringLiteral("PageNumber")), view.integer(QStringLiteral("Position"))};
    return std::nullopt;
}

} // namespace store
