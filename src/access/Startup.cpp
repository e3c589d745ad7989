/*
 * Opens the store at the start's location and, if it opens, starts following what other programs
 * write to the file. If it does not open, the store's own refusal text is shown, and for a store
 * remembered from an earlier start the message also names that store and how to open another.
 */
#include "access/Startup.h"

#include "store/Backend.h"
#include "store/ChangeWatcher.h"
#include "store/Store.h"
#include "ui/Services.h"

bool openTheDatabase(const store::StartStore& start)
{
    QString error;
    if (store::Store::open(start.location, &error)) {
        // Lists open in this run follow what another program writes to the file.
        store::otherPrograms().start();
        return true;
    }
    ui::message(storeRefusalText(error, start));
    return false;
}

QString storeRefusalText(const QString& storeText, const store::StartStore& start)
{
    // Only a remembered store gets the extra lines; a store the user named this time is refused
    // with the store's text alone.
    if (start.source != store::StoreSource::Remembered)
        return storeText;
    return storeText + QStringLiteral("\n\nThis is the store Cylindra was last started with:\n") +
           store::shownLocation(start.location) +
           QStringLiteral("\nTo open another store, start Cylindra with --db and its location.");
}
