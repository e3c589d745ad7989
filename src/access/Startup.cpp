#include "access/Startup.h"

#include "store/ChangeWatcher.h"
#include "store/Store.h"
#include "ui/Services.h"

bool openTheDatabase(const QString& path)
{
    QString error;
    if (store::Store::open(path, &error)) {
        // Lists open in this run follow what another program writes to the file.
        store::otherPrograms().start();
        return true;
    }
    ui::message(error);
    return false;
}

