#include "access/Startup.h"

#include "store/Store.h"
#include "ui/Services.h"

bool openTheDatabase(const QString& path)
{
    QString error;
    if (store::Store::open(path, &error))
        return true;
    ui::message(error);
    return false;
}

