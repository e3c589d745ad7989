#pragma once

#include "ui/Navigator.h"

#include <QString>

// The rules of the log-on that need no window.
namespace logon {

// Whether password is the one every installation delivers its
// administration account with (a build setting): a log-on with it must
// choose a new one before going on.
bool isDeliveredPassword(const QString& password);

// What is wrong with a new password typed into the change window's two
// boxes, checked in this order.
enum class NewPasswordFault {
    None,
    Empty,     // nothing typed
    Delivered, // the delivered password again
    Mismatch,  // the two boxes differ
};
NewPasswordFault checkNewPassword(const QString& password, const QString& confirmation);
// The message that says so; empty for None.
QString faultText(NewPasswordFault fault);

// The first working window after a log-on: the catalogue, or the creation
// window while the store holds no key system.
ui::Window firstWorkingWindow(bool hasSystems);

} // namespace logon
