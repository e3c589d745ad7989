#include "store/Departments.h"

#include "store/ChangeLog.h"
#include "store/ListRows.h"
#include "store/Recordset.h"
#include "store/RunState.h"
#include "store/SharedViews.h"
#include "store/ShownRecords.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QVariant>

namespace store {
namespace {

bool sameIgnoringCase(const QString& a, const QString& b) { return a.toUpper() == b.toUpper(); }

// Gives every row of table (Patterns or KeyUsers) whose Department is the
// same department as name (SameDepartment) the value replacement. The
// distinct stored spellings are matched here, so that the rule is exactly
// SameDepartment's, and each is then rewritten by one statement.
void rewriteDepartment(const QString& table, int n, const QString& name, const QString& replacement)
{
    QStringList spellings;
    {
        QSqlQuery q = runBound(QStringLiteral("SELECT DISTINCT Department FROM ") + table
                                   + QStringLiteral(" WHERE SystemNumber = ? AND Department IS NOT NULL"),
                               {n});
        while (q.next()) {
            const QString stored = q.value(0).toString();
            if (stored != replacement && SameDepartment(stored, name))
                spellings << stored;
        }
    }
    for (const QString& stored : spellings)
        runBound(QStringLiteral("UPDATE ") + table
                     + QStringLiteral(" SET Department = ? WHERE SystemNumber = ? AND Department = ?"),
                 {replacement, n, stored});
}

struct DepartmentRow {
    qint64 rowid;
    QString name;
};

QList<DepartmentRow> departmentRows(int n)
{
    QList<DepartmentRow> rows;
    QSqlQuery q = runBound(
        QStringLiteral("SELECT rowid, Department FROM Department WHERE SystemNumber = ? ORDER BY rowid"), {n});
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

// Keeps the open patterns view in step with a rewrite of its departments by
// writing the changed rows through it (the rows are already so in the
// store), which costs far less than opening a whole system's patterns again.
void followInPatternsView(int n, const QString& name, const QString& replacement)
{
    auto& rs = runState();
    if (rs.CurrentSystemNumber != n || !rs.PatternsView.isOpen())
        return;
    Recordset& view = rs.PatternsView;
    const QString field = QStringLiteral("Department");
    for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
        const QString department = view.text(field);
        if (department != replacement && SameDepartment(department, name)) {
            view.Edit();
            view.set(field, replacement);
            view.Update();
        }
    }
}

// Runs a department rewrite in one transaction. A failure leaves the store
// as it was; the patterns view, which may have followed part of the way, is
// opened again so that it shows the store.
template <typename Rewrite>
void inTransaction(int n, Rewrite rewrite)
{
    try {
        Transaction transaction;
        // Patterns and key users carry the department name too.
        transaction.touches(n, RecordKinds(RecordKind::Departments) | RecordKind::Keys | RecordKind::KeyUsers);
        rewrite();
        transaction.commit();
    } catch (const StoreError&) {
        try {
            reopenOpenViews(n, PatternsShared);
        } catch (const StoreError&) {
            // The first failure is the one to report.
        }
        throw;
    }
    reopenOpenViews(n, DepartmentShared | KeyUsersShared);
}

// Refuses a rewrite of a listed name that the Department table no longer
// holds as listed. Read inside the writing transaction.
void refuseChangedDepartment(int n, const QString& name, bool listed)
{
    if (!listed)
        return;
    RecordTexts current;
    QSqlQuery q = runBound(
        QStringLiteral("SELECT Department FROM Department WHERE SystemNumber = ? ORDER BY rowid") + lockingRead(), {n});
    while (q.next() && !current)
        if (sameIgnoringCase(q.value(0).toString(), name))
            current = QStringList{q.value(0).toString()};
    refuseIfChanged(QStringLiteral("The department ") + name, {{QStringLiteral("Department"), DepartmentWidth}},
                    QStringList{name}, current);
}

void deleteRow(const QString& table, qint64 rowid)
{
    runBound(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE rowid = ?"), {rowid});
}

} // namespace

QStringList FillDepartmentList(int n)
{
    QStringList names;
    for (const DepartmentRow& row : departmentRows(n))
        if (!row.name.startsWith(QLatin1String("  ")))
            names << row.name;
    sortAsShown(names);
    return names;
}

std::optional<QString> renameDepartment(int n, const QString& oldName, const QString& newName, bool listed)
{
    const QString stored = newName.trimmed().toUpper().left(DepartmentWidth);
    if (stored.isEmpty() || oldName.trimmed().isEmpty())
        return std::nullopt;

    inTransaction(n, [&] {
        refuseChangedDepartment(n, oldName, listed);
        bool found = false;
        for (const DepartmentRow& row : departmentRows(n)) {
            if (sameIgnoringCase(row.name, oldName)) {
                deleteRow(QStringLiteral("Department"), row.rowid);
            } else if (sameIgnoringCase(row.name, stored)) {
                runBound(QStringLiteral("UPDATE Department SET Department = ? WHERE rowid = ?"),
                         {stored, row.rowid});
                found = true;
            }
        }
        if (!found)
            runBound(QStringLiteral("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)"),
                     {n, stored});
        rewriteDepartment(QStringLiteral("Patterns"), n, oldName, stored);
        rewriteDepartment(QStringLiteral("KeyUsers"), n, oldName, stored);
        followInPatternsView(n, oldName, stored);
        recordChange(QStringLiteral("Department"), QStringLiteral("system %1").arg(n), QStringLiteral("Department"),
                     oldName, stored);
    });
    return stored;
}

void deleteDepartment(int n, const QString& name, bool listed)
{
    const QString blanks(DepartmentWidth, QLatin1Char(' '));
    inTransaction(n, [&] {
        refuseChangedDepartment(n, name, listed);
        rewriteDepartment(QStringLiteral("Patterns"), n, name, blanks);
        for (const DepartmentRow& row : departmentRows(n))
            if (sameIgnoringCase(row.name, name))
                deleteRow(QStringLiteral("Department"), row.rowid);
        // An empty text, as Add User stores a user without a department.
        rewriteDepartment(QStringLiteral("KeyUsers"), n, name, QStringLiteral(""));
        followInPatternsView(n, name, blanks);
        recordChange(QStringLiteral("Department"), QStringLiteral("system %1").arg(n), QStringLiteral("Department"),
                     name, {});
    });
}

} // namespace store
