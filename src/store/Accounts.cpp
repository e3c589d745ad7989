/*
 * Reads and writes ProgramUsers rows as Account values. The seven boolean right fields are mapped
 * through one table of member pointers, so reading a row, writing it and describing it for the
 * change log all walk the same list. Every lookup scans the whole table in stored order. The
 * public writers hash any password first, then open a Transaction and call writeAccount, which
 * logs the name and rights before and after, and a password entry without its value. logOnAccount
 * also sets the run state's account name.
 */
#include "store/Accounts.h"

#include "store/ChangeLog.h"
#include "store/ListRows.h"
#include "store/Passwords.h"
#include "store/Recordset.h"
#include "store/RunState.h"
#include "store/Store.h"

namespace store {
namespace {

// The seven rights: their ProgramUsers field, and where Rights keeps them.
struct RightField {
    const char* field;
    bool Rights::*right;
};
// This order is also the order in which rightsText names the held rights.
const RightField rightFields[] = {
    {"CreateSystem", &Rights::CreateSystem},
    {"ReadPrintPinning", &Rights::ReadPrintPinning},
    {"IssueKeys", &Rights::IssueKeys},
    {"AddEditProgramUsers", &Rights::AddEditProgramUsers},
    {"AddEditKeyUsers", &Rights::AddEditKeyUsers},
    {"AlterKeyInformation", &Rights::AlterKeyInformation},
    {"RunReports", &Rights::RunReports},
};

const QString tableName = QStringLiteral("ProgramUsers");

// Reads the row under the cursor; each right is assigned through its member pointer, so the table
// alone decides which fields are read.
Account accountAt(const Recordset& users)
{
    Account a;
    a.id = users.integer(QStringLiteral("ProgramUserID"));
    a.name = users.text(QStringLiteral("UserName"));
    for (const RightField& r : rightFields)
        a.rights.*r.right = users.boolean(QString::fromLatin1(r.field));
    return a;
}

// A cursor on the account numbered id, or ended when there is none.
Recordset rowOf(int id)
{
    // A linear scan: break leaves the cursor on the first match, and with no match the loop runs
    // on to Eof.
    auto users = Recordset::openTable(tableName);
    for (users.MoveFirst(); !users.Eof(); users.MoveNext())
        if (users.integer(QStringLiteral("ProgramUserID")) == id)
            break;
    return users;
}

QString rightsText(const Rights& rights)
{
    QStringList held;
    for (const RightField& r : rightFields)
        if (rights.*r.right)
            held << QString::fromLatin1(r.field);
    // For example, IssueKeys and RunReports held gives "IssueKeys, RunReports", and nothing held
    // gives "no rights".
    return held.isEmpty() ? QStringLiteral("no rights") : held.join(QStringLiteral(", "));
}

// What the change log keeps of an account: its name and rights, never its
// password.
QList<FieldChange> accountChanges(const std::optional<Account>& before, const std::optional<Account>& after)
{
    // A side that is absent, such as after on a delete, logs an empty string for both entries.
    return {{QStringLiteral("UserName"), before ? before->name : QString(), after ? after->name : QString()},
            {QStringLiteral("rights"), before ? rightsText(before->rights) : QString(),
             after ? rightsText(after->rights) : QString()}};
}

QString accountRecord(int id) { return QStringLiteral("account %1").arg(id); }

// `hash` is the password's stored form, made before the transaction began:
// hashing takes about a third of a second, and every other writer would wait
// for it under the write lock. Empty when no password was given.
void writeAccount(int id, const QString& name, const QString& password, const QString& hash,
                  const Rights& rights)
{
    // The caller's rights are copied, so that the forced right below does not reach them.
    Rights stored = rights;
    if (stored.AlterKeyInformation)
        stored.ReadPrintPinning = true;
    auto users = rowOf(id);
    const bool adding = users.Eof();
    std::optional<Account> before;
    if (adding) {
        users.AddNew();
        users.set(QStringLiteral("ProgramUserID"), id);
    } else {
        // The before state is read before Edit, so the log compares against what was stored.
        before = accountAt(users);
        users.Edit();
    }
    users.set(QStringLiteral("UserName"), name.left(50));
    if (adding || !password.isEmpty())
        users.set(QStringLiteral("Password"), hash.isEmpty() ? hashPassword(password) : hash);
    // The administration account's right fields are never written, so any rights passed for it are
    // ignored.
    if (id != administratorId)
        for (const RightField& r : rightFields)
            users.set(QString::fromLatin1(r.field), stored.*r.right);
    users.Update();
    // The after state is read back from the store, so the log shows the cut name and any forced
    // right exactly as they were stored.
    recordChanges(tableName, accountRecord(id), accountChanges(before, accountAt(rowOf(id))));
    if (adding || !password.isEmpty())
        recordChange(tableName, accountRecord(id), QStringLiteral("Password"), {},
                     adding ? QStringLiteral("password set") : QStringLiteral("password changed"));
}

} // namespace

void copyRights(const Rights& rights, RunState& rs)
{
    // RunState has Rights as a base; only that part is overwritten, and the rest of the run state
    // stays as it was.
    static_cast<Rights&>(rs) = rights;
}

std::optional<Account> logOnAccount(const QString& name, const QString& password)
{
    // The name is cleared first, so a failed log-on leaves it empty.
    runState().AccountName.clear();
    auto users = Recordset::openTable(tableName);
    for (users.MoveFirst(); !users.Eof(); users.MoveNext()) {
        // If the password fails, the scan goes on, so a later account whose name differs only in
        // case can still match.
        if (users.text(QStringLiteral("UserName")).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (verifyPassword(users.text(QStringLiteral("Password")), password)) {
            Account account = accountAt(users);
            runState().AccountName = account.name;
            return account;
        }
    }
    return std::nullopt;
}

QList<Account> accounts()
{
    QList<Account> out;
    auto users = Recordset::openTable(tableName);
    for (users.MoveFirst(); !users.Eof(); users.MoveNext())
        out << accountAt(users);
    return out;
}

std::optional<Account> accountNamed(const QString& name)
{
    // Unlike the log-on, this match is exact and case-sensitive.
    for (const Account& a : accounts())
        if (a.name == name)
            return a;
    return std::nullopt;
}

std::optional<Account> accountNumbered(const QString& idText)
{
    for (const Account& a : accounts())
        if (QString::number(a.id) == idText)
            return a;
    return std::nullopt;
}

void saveAccount(int id, const QString& name, const QString& password, const Rights& rights)
{
    // Hashing happens before the transaction opens, so other writers do not wait on it.
    const QString hash = password.isEmpty() ? QString() : hashPassword(password);
    Transaction transaction;
    writeAccount(id, name, password, hash, rights);
    transaction.commit();
}

int addAccount(const QString& name, const QString& password, const Rights& rights)
{
    const QString hash = hashPassword(password);
    Transaction transaction;
    // On an empty table coalesce gives 0, so the first account is numbered 1; if the highest is 7,
    // the new one is 8.
    const int id = storedInteger(firstValue(QStringLiteral("SELECT coalesce(MAX(ProgramUserID), 0) FROM ProgramUsers")),
                                 tableName, QStringLiteral("ProgramUserID"))
                   + 1;
    writeAccount(id, name, password, hash, rights);
    transaction.commit();
    return id;
}

void deleteAccount(int id)
{
    // The administration account is left alone without opening a transaction.
    if (id == administratorId)
        return;
    Transaction transaction;
    auto users = rowOf(id);
    // An id with no row deletes nothing and logs nothing, and the empty transaction still commits.
    if (!users.Eof()) {
        const Account gone = accountAt(users);
        users.Delete();
        recordChanges(tableName, accountRecord(id), accountChanges(gone, std::nullopt));
    }
    transaction.commit();
}

} // namespace store
