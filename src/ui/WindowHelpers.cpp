/*
 * Helpers for windows that read and write the store, and small helpers for their controls.
 * retryingLostConnection runs store work and, when the connection is lost, asks Retry or Cancel,
 * reconnects, and for writes consults the store's commit flags, so that a write the server may
 * already have committed is not made a second time. storeCall, storeWrite and writeShown wrap it
 * and turn the remaining store errors into messages.
 */
#include "ui/WindowHelpers.h"

#include "store/ShownRecords.h"
#include "store/Store.h"
#include "ui/Navigator.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace ui {

QString selectedText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    // An item that is current but not selected counts as no selection.
    return item && item->isSelected() ? item->text() : QString();
}

void selectAllOnFocus(QLineEdit* box)
{
    // Queued for the event loop, so the selection happens after the focus event is handled; the
    // box as context drops the call once the box is deleted.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

QFont fixedPitchFont(const QWidget* window)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Matches the window's point size, which follows the window's scale.
    fixed.setPointSizeF(window->font().pointSizeF());
    return fixed;
}

bool storeCall(const std::function<void()>& call, Icon icon)
{
    try {
        // Cancel on the lost-connection question also returns false, with no further message.
        return retryingLostConnection(call, StoreWork::Read);
    } catch (const store::StoreError& e) {
        message(e.description(), Buttons::OK, icon);
        return false;
    }
}

QString notSavedText(const QString& refusal, const QList<TypedField>& typed)
{
    QStringList named;
    for (const auto& [name, text] : typed) {
        QString t = text;
        // Trailing blanks are dropped, so each field reads as Name “abc”.
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        named << name + QStringLiteral(" \u201c") + t + QStringLiteral("\u201d");
    }
    return refusal + QStringLiteral(" The current values are shown now; what you typed was not saved: ")
           + named.join(QStringLiteral(", ")) + QLatin1Char('.');
}

bool writeShown(const std::function<void()>& write, const QList<TypedField>& typed,
                const std::function<void()>& showStored)
{
    try {
        // A lost connection is asked about first; Cancel keeps the typing.
        return retryingLostConnection(write);
    } catch (const store::RecordChanged& e) {
        // The refusal is shown before showStored replaces the boxes' text, and it names what the
        // user had typed.
        message(typed.isEmpty() ? e.description() : notSavedText(e.description(), typed));
        showStored();
    } catch (const store::StoreError& e) {
        message(e.description());
    }
    return false;
}

void replaceUndoably(QLineEdit* box, const QString& text)
{
    // Selecting all and inserting makes the replacement a single edit the box's undo can take
    // back.
    if (box->text() == text)
        return;
    box->selectAll();
    box->insert(text);
}

namespace {

// A write whose commit the server made although its answer was lost: the
// connection is made again (the change watch with it) without a question;
// should that fail, the next call into the store asks.
bool committedDespiteLoss()
{
    // A false answer means the loss still leaves the commit in doubt.
    if (!store::Store::lostWriteCommitted())
        return false;
    if (store::Store::connectionLost()) {
        // A failed reconnect is not reported here.
        QString ignored;
        store::Store::reconnect(&ignored);
    }
    return true;
}

QString lostText(StoreWork kind, bool commitUnknown, const QString& problem)
{
    if (kind == StoreWork::Read)
        return lostReadText(problem);
    return commitUnknown ? lostCommitText(problem) : lostConnectionText(problem);
}

} // namespace

bool retryingLostConnection(const std::function<void()>& work, StoreWork kind)
{
    const bool write = kind == StoreWork::Write;
    for (;;) {
        QString problem;
        // Only this write's own commit may answer for it.
        if (write)
            store::Store::lostWriteCommitted();
        // An outcome already unknown before this work cannot make this write's outcome unknown.
        const bool unknownBefore = store::Store::commitOutcomeUnknown();
        bool commitUnknown = false;
        try {
            work();
            if (write)
                committedDespiteLoss();
            return true;
        } catch (const store::StoreError& e) {
            // Store errors other than a lost connection go to the caller.
            if (!e.connectionLost())
                throw;
            // What broke came after the commit (reading the views again).
            if (write && committedDespiteLoss())
                return true;
            problem = e.description();
            commitUnknown = write && !unknownBefore && store::Store::commitOutcomeUnknown();
        }
        // Asked again for as long as the server cannot be reached.
        for (;;) {
            // Any answer other than Retry, closing the box included, gives up with false.
            if (message(lostText(kind, commitUnknown, problem), Buttons::RetryCancel, Icon::Exclamation) !=
                Answer::Retry)
                return false;
            // A failed reconnect puts the new problem in the text and asks again.
            if (!store::Store::reconnect(&problem))
                continue;
            // Connecting again asked the server about this write's commit;
            // it is made again only once the server said it was not made.
            if (!commitUnknown || !store::Store::commitOutcomeUnknown())
                break;
            problem = QStringLiteral("The server has not said yet whether the change was saved.");
        }
        // The server's answer showed the write was committed, so it is not made again.
        if (store::Store::lostWriteCommitted() && commitUnknown)
            return true;
    }
}

bool storeReachable()
{
    // A lost connection gets the Retry question; any other store error is shown.
    return storeCall([] { store::Store::checkConnection(); });
}

bool storeWrite(const std::function<void()>& write, Icon icon)
{
    try {
        return retryingLostConnection(write);
    } catch (const store::StoreError& e) {
        message(e.description(), Buttons::OK, icon);
        return false;
    }
}

QString lostConnectionText(const QString& serverMessage)
{
    return QStringLiteral("The connection to the store's server was lost:\n%1\n\n"
                          "Nothing of this change was saved, and what you typed is kept. "
                          "Retry connects again and saves it; Cancel leaves it unsaved.")
        .arg(serverMessage);
}

QString lostCommitText(const QString& serverMessage)
{
    return QStringLiteral("The connection to the store's server was lost while this change was being saved:\n%1\n\n"
                          "The server may have saved it; what you typed is kept. "
                          "Retry connects again, asks the server, and saves the change only if it was not saved; "
                          "Cancel leaves it as it is.")
        .arg(serverMessage);
}

QString lostReadText(const QString& serverMessage)
{
    return QStringLiteral("The connection to the store's server was lost:\n%1\n\n"
                          "The records could not be read. Retry connects again and reads them again; "
                          "Cancel leaves the windows as they were.")
        .arg(serverMessage);
}

void reopenMainWindow()
{
    // Only when a main window exists is it opened again through the navigator.
    if (navigator().mainWindow())
        navigator().open(Window::frmMain);
}

void closeToMainWindow(QCloseEvent* event)
{
    // The close is accepted first, and the main window comes forward after it.
    event->accept();
    reopenMainWindow();
}

} // namespace ui
