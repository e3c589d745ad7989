#pragma once

#include "ui/Services.h"

#include <QFont>
#include <QString>

#include <functional>

class QCloseEvent;
class QLineEdit;
class QListWidget;
class QWidget;

// What the windows do alike, written once.
namespace ui {

// The text of the list's current entry when it is selected; empty when
// nothing is.
QString selectedText(const QListWidget* list);

// For a box that has just taken the focus: its whole text is selected, so
// that the next key replaces it; after the click that brought the focus,
// which would otherwise place the cursor.
void selectAllOnFocus(QLineEdit* box);

// The system's fixed-pitch face at the point size of the window's own font,
// for lists whose entries are blank-filled columns.
QFont fixedPitchFont(const QWidget* window);

// Runs a call into the store; a store error is shown with the store's own
// message (with the icon given) and the answer is false.
bool storeCall(const std::function<void()>& call, Icon icon = Icon::None);

// Makes a write into the store; true once it is made. When the store's
// server connection is lost the server's message is shown with Retry and
// Cancel: Retry connects again and makes the write again (a write commits
// whole or not at all, so it is made once), Cancel gives up with false and
// leaves the window as it is, the user's typing with it. Any other store
// error goes to the caller.
bool retryingLostConnection(const std::function<void()>& write);

// As storeCall, for a write: a lost connection is asked about as
// retryingLostConnection asks, and a Cancel answers false.
bool storeWrite(const std::function<void()>& write, Icon icon = Icon::None);

// The question shown when the connection to the store's server was lost.
QString lostConnectionText(const QString& serverMessage);

// Back to the main window, when one is open.
void reopenMainWindow();

// A window closed by any means goes back to the main window.
void closeToMainWindow(QCloseEvent* event);

} // namespace ui
