#pragma once

#include "ui/Services.h"

#include <QFont>
#include <QString>

#include <QList>

#include <functional>
#include <utility>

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

// Runs a read from the store; true once it is read. A lost server
// connection is asked about as retryingLostConnection asks for a read; any
// other store error is shown with the store's own message (with the icon
// given). False leaves it to the caller to keep the window as it was.
bool storeCall(const std::function<void()>& call, Icon icon = Icon::None);

// What a call into the store was doing when its server connection broke.
enum class StoreWork { Write, Read };

// A typed field of a record: its name as the window's messages give it, and
// the text typed.
using TypedField = std::pair<QString, QString>;

// What a window says when a save was refused because its record changed
// elsewhere since it was shown: the refusal, then that the window now shows
// the stored values and what was typed, which was not saved.
QString notSavedText(const QString& refusal, const QList<TypedField>& typed);

// Runs a write of a record the window showed. When the store refuses it
// because the record changed elsewhere (store::RecordChanged), the refusal
// is said, with what was typed (notSavedText) when typed is not empty, and
// showStored then shows the record as stored; a lost server connection is
// asked about as retryingLostConnection asks; any other store error is shown
// as storeCall shows it. Returns whether the write went through.
bool writeShown(const std::function<void()>& write, const QList<TypedField>& typed,
                const std::function<void()>& showStored);

// Puts text in the box as one edit of the user's, so that Undo (Ctrl+Z)
// brings back what the box held: the stored values replace what was typed
// without losing it.
void replaceUndoably(QLineEdit* box, const QString& text);

// Makes a write into the store (or a read, as work says); true once it is
// made. When the store's server connection is lost the server's message is
// shown with Retry and Cancel: Retry connects again and makes the write
// again, Cancel gives up with false and leaves the window as it is, the
// user's typing with it. A write commits whole or not at all, and one whose
// commit lost its answer is asked after on the server (store::Transaction):
// when it was committed it counts as made, without a question or a second
// write, and the connection is made again quietly. A read is read again on
// Retry; its Cancel leaves the windows as they were. Any other store error
// goes to the caller.
bool retryingLostConnection(const std::function<void()>& work, StoreWork kind = StoreWork::Write);

// Whether the store can be read now: on a server, a lost connection is
// asked about as for a read before a window reads its records, so that a
// Cancel leaves the window unopened rather than opened empty.
bool storeReachable();

// As storeCall, for a write: a lost connection is asked about as
// retryingLostConnection asks, and a Cancel answers false.
bool storeWrite(const std::function<void()>& write, Icon icon = Icon::None);

// The question shown when the connection to the store's server was lost:
// during a write, during a write whose commit the server may have made (not
// known until connected again), or during a read.
QString lostConnectionText(const QString& serverMessage);
QString lostCommitText(const QString& serverMessage);
QString lostReadText(const QString& serverMessage);

// Back to the main window, when one is open.
void reopenMainWindow();

// A window closed by any means goes back to the main window.
void closeToMainWindow(QCloseEvent* event);

} // namespace ui
