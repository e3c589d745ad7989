#pragma once

#include <QString>

// The rules of saving a program account that need no window.
namespace accounts {

// A new password is at least this long.
inline constexpr int minimumNewPasswordLength = 4;
// What the name box shows after Add, until a name is typed.
inline const QString newUserPlaceholder = QStringLiteral("Add New User Name");

// What stops a save, checked in this order. The name and the password's
// length are checked only for a new account: an existing one keeps its
// password when both boxes are left empty.
enum class AccountFault {
    None,
    Mismatch,      // the two password boxes differ
    NoName,        // a new account still has the placeholder for its name
    ShortPassword, // a new account's password is too short
};
AccountFault checkAccountSave(bool newAccount, const QString& name, const QString& password,
                              const QString& confirmation);
// The message that says so, for the account named name; empty for None.
QString faultText(AccountFault fault, const QString& name);

// The name an account is stored under: its first 50 characters.
QString storedAccountName(const QString& typed);

} // namespace accounts
