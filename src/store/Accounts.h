#pragma once

#include "store/Rights.h"

#include <QList>
#include <QString>

#include <optional>

namespace store {

struct RunState;

// The administration account: it cannot be deleted and its rights never change.
inline constexpr int administratorId = 1;

// One ProgramUsers row.
struct Account {
    int id = 0;
    QString name;
    Rights rights;
};

// The run state takes the rights of the account that logged on.
void copyRights(const Rights& rights, RunState& rs);

// The log-on: the first account, in stored order, whose name equals name
// without regard to case and whose stored hash accepts password. The run
// state's AccountName becomes its stored name (empty when none). Throws
// StoreError.
std::optional<Account> logOnAccount(const QString& name, const QString& password);

// Every account in stored order. Throws StoreError.
QList<Account> accounts();
// The first account whose name equals name exactly. Throws StoreError.
std::optional<Account> accountNamed(const QString& name);
// The account whose number, written in decimal, is idText. Throws StoreError.
std::optional<Account> accountNumbered(const QString& idText);

// Writes an account: a new row when no account has the number, else the
// existing one. The name is cut to 50 characters; an empty password keeps
// the stored one (a new account always gets one); whoever may alter key
// design is given the cuts to read as well; the administration account keeps
// its rights. With shown (the account as a window showed it), an account
// that is gone or holds another name or other rights is refused with
// RecordChanged and nothing is written. Throws StoreError.
void saveAccount(int id, const QString& name, const QString& password, const Rights& rights,
                 const std::optional<Account>& shown = std::nullopt);
// Adds an account (the rules of saveAccount) numbered one above the highest
// account in the store when it is written, chosen inside the writing
// transaction, so that an account another program added meanwhile is never
// overwritten. Returns the number. Throws StoreError; nothing is written then.
int addAccount(const QString& name, const QString& password, const Rights& rights);
// Deletes an account; the administration account stays. With shown, as
// saveAccount. Throws StoreError.
void deleteAccount(int id, const std::optional<Account>& shown = std::nullopt);

} // namespace store
