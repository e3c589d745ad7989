/*
 * Reads and writes a key system's doors in the Doors table and their assignment to Key IDs through
 * CutsLabel. The listing functions query the store and sort their texts as the window shows them.
 * SaveDoor, deleteDoor and the assignment helpers each write inside one Transaction marked as
 * touching Doors, log every change, and reopen the open door views after that transaction ends. A
 * door is picked by its exact label or by its window entry, always the first by rowid. New Doorids
 * come from the run state's DoorSequence, which doorLists and SaveDoor keep at or above the
 * system's highest stored sequence.
 */
#include "store/Doors.h"

#include "store/ChangeLog.h"
#include "store/ListRows.h"
#include "store/RunState.h"
#include "store/SharedViews.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QVariant>

#include <algorithm>

namespace store {
namespace {

// Each system owns a band of Doorids: system 3 starts at 30000, so a door with sequence 5 there
// gets 30005.
double systemBase(int n) { return double(n) * 10000.0; }

// The highest sequence number among the system's doors, 0 when it has none.
double highestSequence(int n)
{
    // MAX over no rows gives NULL, which is the no-doors case below.
    const QVariant top = firstValue(QStringLiteral("SELECT MAX(Doorid) FROM Doors WHERE SystemNumber = ?"), {n});
    if (top.isNull())
        return 0.0;
    // Removes the system's base to get the sequence, so system 3 with a top Doorid of 30012 gives
    // 12; the clamp keeps a Doorid below the base from yielding a negative sequence.
    return std::max(0.0, storedNumber(top, QStringLiteral("Doors"), QStringLiteral("Doorid")) - systemBase(n));
}

// The rowid of the first door (stored order) whose label is exactly label.
std::optional<qint64> firstDoorNamed(int n, const QString& label)
{
    // Matches the exact label, not the label column; the rowid order makes duplicate labels
    // resolve to the oldest door.
    const QVariant id = firstValue(
        QStringLiteral("SELECT rowid FROM Doors WHERE SystemNumber = ? AND DoorLabel = ? ORDER BY rowid LIMIT 1"),
        {n, label});
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

// The entry a door is listed by, as SQL over a Doors row.
const QString doorEntrySql =
    labelColumnSql(QStringLiteral("DoorLabel")) + QStringLiteral(" || coalesce(DoorDescription, '')");

// The record name under which the change log files door edits.
QString doorRecord(int n, const QString& door) { return QStringLiteral("system %1 door %2").arg(n).arg(door); }

// Sets CutsLabel of the first door (stored order) whose entry is entry and
// whose CutsLabel is (or, with `is` false, is not) currentCuts; returns how many.
int setAssignment(int n, const QString& entry, const QString& currentCuts, bool is, const QString& cutsLabel)
{
    // Stays 0 when no door matches, which also skips the view reopen below.
    int changed = 0;
    {
        Transaction transaction;
        transaction.touches(n, RecordKind::Doors);
        // doorEntrySql is the SQL form of doorEntry, so the entry the window passed is compared
        // with each row's own entry; with is false the NOT passes over a door already holding
        // currentCuts.
        QSqlQuery door = runBound(QStringLiteral("SELECT rowid, CutsLabel FROM Doors WHERE SystemNumber = ? AND ")
                                      + doorEntrySql + QStringLiteral(" = ? AND ")
                                      + (is ? QString() : QStringLiteral("NOT "))
                                      + sameLabelColumnSql(QStringLiteral("CutsLabel"))
                                      + QStringLiteral(" ORDER BY rowid LIMIT 1"),
                                  {n, entry, currentCuts});
        if (door.next()) {
            const qint64 rowid = door.value(0).toLongLong();
            const QString before = door.value(1).toString();
            // Ends the select's result set before the update runs.
            door.finish();
            changed = runBound(QStringLiteral("UPDATE Doors SET CutsLabel = ? WHERE rowid = ?"), {cutsLabel, rowid})
                          .numRowsAffected();
            // The log names the door by the entry's first 12 characters, its label column,
            // trimmed.
            recordChange(QStringLiteral("Doors"), doorRecord(n, entry.left(DoorLabelWidth).trimmed()),
                         QStringLiteral("CutsLabel"), before.trimmed(),
                         cutsLabel.trimmed());
        }
        // Commits in both cases; when no door matched, nothing was written.
        transaction.commit();
    }
    // The views reopen outside the transaction, after its rows are committed.
    if (changed > 0)
        reopenOpenViews(n, DoorsShared);
    return changed;
}

// The first door (stored order) other than label whose label column is label's.
std::optional<QString> doorOfColumn(int n, const QString& label)
{
    // Excluding the exact label lets a label be compared only against other doors, and the bound
    // labelColumn(label) limits the comparison to the 12-character column.
    const QVariant other =
        firstValue(QStringLiteral("SELECT DoorLabel FROM Doors WHERE SystemNumber = ? AND DoorLabel <> ? AND ")
                       + sameLabelColumnSql(QStringLiteral("DoorLabel")) + QStringLiteral(" ORDER BY rowid LIMIT 1"),
                   {n, label, labelColumn(label)});
    if (other.isNull())
        return std::nullopt;
    return other.toString();
}

} // namespace

DoorLabelFault doorLabelFault(const QString& label)
{
    // Checked first, so a label of blanks only is Empty rather than LeadingBlanks.
    if (label.trimmed().isEmpty())
        return DoorLabelFault::Empty;
    if (label.startsWith(QLatin1String("  ")))
        return DoorLabelFault::LeadingBlanks;
    // Counts blanks too: a 13-character label is TooLong even when it ends in a blank.
    if (label.size() > DoorLabelWidth)
        return DoorLabelFault::TooLong;
    return DoorLabelFault::None;
}

QString doorLabelFaultText(DoorLabelFault fault)
{
    switch (fault) {
    case DoorLabelFault::Empty:
        return QStringLiteral("Enter a Door Label first.");
    case DoorLabelFault::LeadingBlanks:
        return QStringLiteral("A Door Label cannot begin with two blanks.");
    case DoorLabelFault::TooLong:
        return QStringLiteral("A Door Label has at most %1 characters.").arg(DoorLabelWidth);
    case DoorLabelFault::None:
        // None has no message; the empty text below stands for it.
        break;
    }
    return QString();
}

// Built the same way as doorEntry; both entries begin with a 12-character label column.
QString doorKeyEntry(const QString& label, const QString& description) { return labelColumn(label) + description; }

QString doorEntry(const QString& doorLabel, const QString& doorDescription)
{
    return labelColumn(doorLabel) + doorDescription;
}

DoorLists doorLists(int n)
{
    DoorLists lists;
    // Any one pattern row is enough; without one, keyIds stays empty.
    lists.hasPatterns =
        !firstValue(QStringLiteral("SELECT 1 FROM Patterns WHERE SystemNumber = ? LIMIT 1"), {n}).isNull();
    if (lists.hasPatterns) {
        // Keyable keys: not masters, with a Key ID (a label that begins with
        // something other than a blank), in the view's page order.
        lists.keyIds = textsOf(QStringLiteral("SELECT ") + labelColumnSql(QStringLiteral("Label"))
                                   + QStringLiteral(" || coalesce(Description, '') FROM Patterns "
                                                    "WHERE SystemNumber = ? AND coalesce(Master, 0) = 0 "
                                                    "AND Label <> '' AND substr(Label, 1, 1) <> ' ' "
                                                    "ORDER BY PageNumber, Position, rowid"),
                               {n});
    }
    {
        QSqlQuery q = runBound(
            QStringLiteral("SELECT DoorLabel, DoorDescription FROM Doors WHERE SystemNumber = ? ORDER BY rowid"), {n});
        while (q.next()) {
            const QString label = q.value(0).toString();
            // Doors skipped here still count toward the sequence below, through highestSequence.
            if (label.isEmpty() || label.startsWith(QLatin1String("  ")))
                continue;
            lists.doorLabels << label;
            lists.doors << doorEntry(label, q.value(1).toString());
        }
    }
    // Every door counts for the sequence, listed or not, so that a door
    // without a label never shares its Doorid with a later one.
    auto& rs = runState();
    // max never lowers DoorSequence, so a higher value set earlier in the run is kept.
    rs.DoorSequence = std::max(rs.DoorSequence, highestSequence(n));
    sortAsShown(lists.keyIds);
    sortAsShown(lists.doorLabels);
    sortAsShown(lists.doors);
    return lists;
}

DoorLists loadDoors(int n)
{
    // The views are opened before the lists are read.
    openDoorsViews(n);
    return doorLists(n);
}

AssignedDoors assignedDoors(int n, const QString& keyEntry)
{
    AssignedDoors result;
    result.anyDoors =
        !firstValue(QStringLiteral("SELECT 1 FROM Doors WHERE SystemNumber = ? LIMIT 1"), {n}).isNull();
    const QString column = labelColumn(keyEntry);
    // A blank column means no Key ID, so entries stays empty while anyDoors is still set.
    if (result.anyDoors && !column.trimmed().isEmpty()) {
        result.entries = textsOf(QStringLiteral("SELECT ") + labelColumnSql(QStringLiteral("DoorLabel"))
                                     + QStringLiteral(" || coalesce(DoorDescription, '') FROM Doors "
                                                      "WHERE SystemNumber = ? AND ")
                                     + sameLabelColumnSql(QStringLiteral("CutsLabel"))
                                     + QStringLiteral(" ORDER BY rowid"),
                                 {n, column});
        sortAsShown(result.entries);
    }
    return result;
}

std::optional<DoorDetails> doorDetails(int n, const QString& label)
{
    // Makes the same first-by-rowid choice as firstDoorNamed, so both read the same door.
    QSqlQuery q = runBound(QStringLiteral("SELECT DoorLocation, DoorDescription FROM Doors "
                                          "WHERE SystemNumber = ? AND DoorLabel = ? ORDER BY rowid LIMIT 1"),
                           {n, label});
    if (!q.next())
        return std::nullopt;
    return DoorDetails{q.value(0).toString(), q.value(1).toString()};
}

SavedDoor SaveDoor(int n, const QString& label, const QString& location, const QString& description)
{
    // Cut before the transaction, so the update, the insert and the change log all use the stored
    // lengths.
    const QString place = location.left(DoorLocationWidth);
    const QString about = description.left(DoorDescriptionWidth);
    auto& rs = runState();
    SavedDoor saved;
    double sequence = 0;
    {
        Transaction transaction;
        transaction.touches(n, RecordKind::Doors);
        // An existing label is updated without doorLabelFault or the column check; those two guard
        // only new doors.
        if (const std::optional<qint64> existing = firstDoorNamed(n, label)) {
            const std::optional<DoorDetails> before = doorDetails(n, label);
            // Logged before the update, with the values read just above as the before side.
            recordChanges(QStringLiteral("Doors"), doorRecord(n, label),
                          {{QStringLiteral("DoorLocation"), before ? before->location : QString(), place},
                           {QStringLiteral("DoorDescription"), before ? before->description : QString(), about}});
            runBound(QStringLiteral("UPDATE Doors SET DoorDescription = ?, DoorLocation = ?, SystemNumber = ? "
                                    "WHERE rowid = ?"),
                     {about, place, n, *existing});
            // The existing Doorid is read back, since the update keeps it.
            saved.doorid =
                storedNumber(firstValue(QStringLiteral("SELECT Doorid FROM Doors WHERE rowid = ?"), {*existing}),
                             QStringLiteral("Doors"), QStringLiteral("Doorid"));
        } else if (const DoorLabelFault fault = doorLabelFault(label); fault != DoorLabelFault::None) {
            saved.refusal = doorLabelFaultText(fault);
            // Returns before the commit and before the view reopen; this branch wrote nothing.
            return saved;
        } else if (const std::optional<QString> other = doorOfColumn(n, label)) {
            saved.refusal = QStringLiteral("The door %1 has the same first %2 characters; "
                                           "choose a Door Label that differs from it there.")
                                .arg(*other)
                                .arg(DoorLabelWidth);
            return saved;
        } else {
            // For example, a DoorSequence of 7 and a stored highest of 9 give sequence 10, and in
            // system 2 its Doorid is 20010.
            sequence = std::max(rs.DoorSequence, highestSequence(n)) + 1;
            saved.added = true;
            saved.doorid = sequence + systemBase(n);
            // A new door starts unassigned, with the blank label column as its CutsLabel.
            runBound(QStringLiteral("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, "
                                    "DoorDescription, CutsLabel) VALUES (?, ?, ?, ?, ?, ?)"),
                     {n, saved.doorid, label, place, about, labelColumn(QString())});
            recordChange(QStringLiteral("Doors"), doorRecord(n, label), QStringLiteral("door"), {},
                         QStringLiteral("added; location: %1; description: %2").arg(place, about));
        }
        transaction.commit();
    }
    // DoorSequence moves only after the commit, so a throw inside the transaction leaves it
    // unchanged.
    if (saved.added)
        rs.DoorSequence = sequence;
    // Reached by both updates and adds, so the views reopen whichever branch wrote.
    reopenOpenViews(n, DoorsShared);
    return saved;
}

bool deleteDoor(int n, const QString& label)
{
    bool deleted = false;
    {
        Transaction transaction;
        transaction.touches(n, RecordKind::Doors);
        if (const std::optional<qint64> existing = firstDoorNamed(n, label)) {
            // Read before the delete, for the log's before text.
            const std::optional<DoorDetails> before = doorDetails(n, label);
            runBound(QStringLiteral("DELETE FROM Doors WHERE rowid = ?"), {*existing});
            recordChange(QStringLiteral("Doors"), doorRecord(n, label), QStringLiteral("door"),
                         QStringLiteral("location: %1; description: %2")
                             .arg(before ? before->location : QString(), before ? before->description : QString()),
                         QStringLiteral("deleted"));
            deleted = true;
        }
        transaction.commit();
    }
    // No reopen when no door of that label existed.
    if (deleted)
        reopenOpenViews(n, DoorsShared);
    return deleted;
}

int assignDoor(int n, const QString& doorEntry, const QString& keyEntry)
{
    // No transaction is started for an empty entry.
    if (doorEntry.isEmpty())
        return 0;
    // Only the first 12 characters name the Key ID, so a Key ID entry with its description gives
    // the same column as its label alone; an empty keyEntry gives the blank column, which
    // unassigns the door.
    const QString key = labelColumn(keyEntry.left(12));
    // With is false, a door already holding this key is passed over, so repeating an assignment
    // returns 0 instead of rewriting it.
    return setAssignment(n, doorEntry, key, false, key);
}

int removeDoor(int n, const QString& doorEntry, const QString& keyEntry)
{
    if (doorEntry.isEmpty())
        return 0;
    // With is true, only a door now holding this key is cleared to the blank column; a door of
    // another key is left alone.
    return setAssignment(n, doorEntry, labelColumn(keyEntry.left(12)), true, labelColumn(QString()));
}

} // namespace store
