/*
 * Holds the log-on rules that need no window. The build fails unless CYL_ADMIN_PASSWORD gives the
 * delivered password. Typed passwords are compared with it, a new password is checked against it,
 * and each fault becomes a message.
 */
#include "access/LogOnRules.h"

#ifndef CYL_ADMIN_PASSWORD
#error "CYL_ADMIN_PASSWORD must name the delivered account's password"
#endif

namespace logon {

bool isDeliveredPassword(const QString& password)
{
    return password == QStringLiteral(CYL_ADMIN_PASSWORD);
}

NewPasswordFault checkNewPassword(const QString& password, const QString& confirmation)
{
    // The order decides the fault: an empty password reports Empty even when the confirmation
    // differs, and the delivered password reports Delivered before any mismatch.
    if (password.isEmpty())
        return NewPasswordFault::Empty;
    if (isDeliveredPassword(password))
        return NewPasswordFault::Delivered;
    if (password != confirmation)
        return NewPasswordFault::Mismatch;
    return NewPasswordFault::None;
}

QString faultText(NewPasswordFault fault)
{
    switch (fault) {
    case NewPasswordFault::None: break;
    case NewPasswordFault::Empty: return QStringLiteral("Type a new password.");
    case NewPasswordFault::Delivered:
        return QStringLiteral("The new password must differ from the password Cylindra was delivered with.");
    case NewPasswordFault::Mismatch:
        return QStringLiteral("The two passwords differ. Type the same new password in both boxes.");
    }
    return {};
}

ui::Window firstWorkingWindow(bool hasSystems)
{
    return hasSystems ? ui::Window::frmOpenFile : ui::Window::frmCreateFile;
}

} // namespace logon
