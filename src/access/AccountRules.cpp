/*
 * Applies the account-saving rules in a fixed order and turns each fault into its message. The
 * password mismatch is checked first, and the name and length rules follow only for new accounts.
 */
#include "access/AccountRules.h"

namespace accounts {

AccountFault checkAccountSave(bool newAccount, const QString& name, const QString& password,
                              const QString& confirmation)
{
    if (password != confirmation)
        return AccountFault::Mismatch;
    // An existing account stops after the mismatch check, so two empty boxes pass and no length
    // rule applies.
    if (!newAccount)
        return AccountFault::None;
    if (name == newUserPlaceholder)
        return AccountFault::NoName;
    // size() counts UTF-16 units: "abc" (3) fails and "abcd" (4) passes.
    if (password.size() < minimumNewPasswordLength)
        return AccountFault::ShortPassword;
    return AccountFault::None;
}

QString faultText(AccountFault fault, const QString& name)
{
    switch (fault) {
    case AccountFault::None:
        break;
    case AccountFault::Mismatch:
        return QStringLiteral("Password must match ConfirmPassword");
    case AccountFault::NoName:
        return QStringLiteral("You Must enter a Unique User Name");
    case AccountFault::ShortPassword:
        return QStringLiteral("You Must enter a longer Password for ") + name;
    }
    return {};
}

QString storedAccountName(const QString& typed) { return typed.left(50); }

} // namespace accounts
