#include "store/KeyRecords.h"

#include "store/ChangeLog.h"
#include "store/RunState.h"
#include "store/Scramble.h"
#include "store/ServerStore.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {
namespace {

// Reserves the record's Key ID in AllKeysView; false when a key of other
// cuts holds it.
bool ReserveKeyID(const KeyRecord& r)
{
    if (clearsKeyId(r.keyId))
        return true;
    const QString column = labelColumn(r.keyId);
    Recordset& view = runState().AllKeysView;
    auto fill = [&] {
        view.set(QStringLiteral("Position"), r.position);
        view.set(QStringLiteral("PageNumber"), r.page);
        view.set(QStringLiteral("SystemNumber"), r.systemNumber);
        view.set(QStringLiteral("KeyID"), column);
        view.set(QStringLiteral("Cuts"), ScrambleText(r.cuts));
        view.Update();
    };
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        if (labelColumn(view.text(QStringLiteral("KeyID"))) != column)
            continue;
        const QString stored = UnscrambleText(view.text(QStringLiteral("Cuts")));
        // One of the two cut texts must begin the other.
        if (!stored.startsWith(r.cuts) && !r.cuts.startsWith(stored))
            return false;
        view.Edit();
        fill();
        return true;
    }
    view.AddNew();
    fill();
    return true;
}

void writePatterns(const KeyRecord& r)
{
    const int n = r.pinCount;
    const bool clearing = clearsKeyId(r.keyId);
    // Stored cuts are scrambled position by position, so the key's rows are
    // those whose stored text begins with the key's scrambled cuts.
    const QString head = ScrambleText(r.cuts.left(n));
    Recordset& view = runState().PatternsView;
    bool released = false;
    // A seven-pin system has 26 965 rows to look at: the field is looked up
    // once and the cuts compared where they are.
    const int cutsColumn = view.fieldIndex(QStringLiteral("Cuts"));
    // The key's record as its first row held it, for the change log.
    QList<FieldChange> changes;
    bool afterRead = false;
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        const QString cuts = view.valueAt(cutsColumn).toString();
        if (QStringView(cuts).left(n) != head)
            continue;
        if (changes.isEmpty())
            for (const char* field : {"Label", "Department", "Description"})
                changes.append({QString::fromLatin1(field), view.text(QString::fromLatin1(field)).trimmed(), {}});
        if (clearing && !released) {
            ReleaseKeyID(r.cuts, n);
            released = true;
        }
        view.Edit();
        if (clearing) {
            view.set(QStringLiteral("Department"), QString(7, QLatin1Char(' ')));
            view.set(QStringLiteral("Description"), QString(16, QLatin1Char(' ')));
            view.set(QStringLiteral("Label"), QString(20, QLatin1Char(' ')));
        } else {
            view.set(QStringLiteral("Department"), r.department.left(34));
            view.set(QStringLiteral("Description"), r.description);
            view.set(QStringLiteral("Label"), labelColumn(r.keyId));
        }
        view.Update();
        if (!afterRead) {
            for (FieldChange& change : changes)
                change.after = view.text(change.field).trimmed();
            afterRead = true;
        }
    }
    recordChanges(QStringLiteral("Patterns"),
                  QStringLiteral("system %1 page %2 position %3").arg(r.systemNumber).arg(r.page).arg(r.position),
                  changes);
}

// Adds the record's department when the system has none of that name.
QString addDepartment(const KeyRecord& r)
{
    // A blank department is no department: it is never added to the list.
    if (r.department.size() <= 1 || r.department.trimmed().isEmpty())
        return {};
    Recordset& departments = runState().DepartmentView;
    for (departments.MoveFirst(); !departments.Eof(); departments.MoveNext())
        if (SameDepartment(departments.text(QStringLiteral("Department")), r.department))
            return {};
    const QString name = r.department.toUpper().left(34);
    departments.AddNew();
    departments.set(QStringLiteral("Department"), name);
    departments.set(QStringLiteral("SystemNumber"), r.systemNumber);
    departments.Update();
    recordChange(QStringLiteral("Department"), QStringLiteral("system %1").arg(r.systemNumber),
                 QStringLiteral("Department"), {}, name);
    return name;
}

// The form a record is compared in: as much as the store keeps of each
// field and the page shows, without the blanks that pad it.
QString comparedForm(const QString& text, int width)
{
    QString cut = fixedWidth(text, width);
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut;
}

} // namespace

bool sameRecordText(const RecordText& a, const RecordText& b)
{
    return comparedForm(a.label, 12) == comparedForm(b.label, 12)
           && comparedForm(a.department, 34) == comparedForm(b.department, 34)
           && comparedForm(a.description, 60) == comparedForm(b.description, 60);
}

RecordText storedRecordText(int systemNumber, int page, int position, const QString& cuts, int pinCount)
{
    // Stored cuts are scrambled position by position: the key's rows are
    // those whose stored text begins with its scrambled cuts.
    const QString head = ScrambleText(cuts.left(pinCount));
    QSqlQuery q(Store::db());
    q.setForwardOnly(true);
    // SQLite's write transaction already keeps other writers out; a server
    // store locks the row read until the transaction ends.
    const QString lock = isServer(Store::db()) ? QStringLiteral(" FOR UPDATE") : QString();
    prepareOrThrow(q, QStringLiteral("SELECT rowid AS rid, Label, Department, Description FROM Patterns "
                                  "WHERE SystemNumber = ? AND substr(Cuts, 1, ?) = ? "
                                  "ORDER BY CASE WHEN PageNumber = ? AND Position = ? THEN 0 ELSE 1 END, rid "
                                  "LIMIT 1")
                   + lock);
    q.addBindValue(systemNumber);
    q.addBindValue(int(head.size()));
    q.addBindValue(head);
    q.addBindValue(page);
    q.addBindValue(position);
    execOrThrow(q);
    if (!q.next())
        return {};
    return {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

bool clearsKeyId(const QString& keyId) { return keyId.isEmpty() || keyId.startsWith(QLatin1Char(' ')); }

void ReleaseKeyID(const QString& cuts, int pinCount)
{
    Recordset& view = runState().AllKeysView;
    for (view.MoveFirst(); !view.Eof(); view.MoveNext())
        if (UnscrambleText(view.text(QStringLiteral("Cuts"))).left(pinCount) == cuts.left(pinCount))
            view.Delete();
}

KeyRecordSaved saveKeyRecord(const KeyRecord& record)
{
    KeyRecordSaved saved;
    Transaction transaction;
    transaction.touches(record.systemNumber, RecordKinds(RecordKind::Keys) | RecordKind::Departments);
    // Read inside the write transaction, so that no other program can
    // write the row between this look and the save.
    if (record.shown
        && !sameRecordText(*record.shown, storedRecordText(record.systemNumber, record.page, record.position,
                                                           record.cuts, record.pinCount)))
        throw RecordChanged(QStringLiteral("This key record was changed at another workstation since it was shown."));
    saved.labelAvailable = ReserveKeyID(record);
    if (!saved.labelAvailable)
        return saved;
    writePatterns(record);
    saved.addedDepartment = addDepartment(record);
    transaction.commit();
    return saved;
}

} // namespace store
