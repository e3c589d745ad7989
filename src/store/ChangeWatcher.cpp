#include "store/ChangeWatcher.h"

#include "store/Changes.h"
#include "store/SqliteStatement.h"
#include "store/Store.h"

#include <sqlite3.h>

namespace store {

qint64 dataVersion(sqlite3* db)
{
    if (!db)
        return -1;
    try {
        SqliteStatement stmt(db, QStringLiteral("PRAGMA data_version"));
        return stmt.next() ? stmt.integer(0) : -1;
    } catch (const StoreError&) {
        return -1;
    }
}

namespace {

// The run's SQLite connection, or nullptr when none is open.
sqlite3* openConnection()
{
    return Store::isOpen() ? sqliteHandle(Store::db()) : nullptr;
}

// For one look, a file that another program is writing is not waited for:
// the window would freeze meanwhile, and the next look comes soon enough.
class NoWaiting {
public:
    explicit NoWaiting(sqlite3* db) : db(db)
    {
        if (db)
            sqlite3_busy_timeout(db, 0);
    }
    ~NoWaiting()
    {
        if (db)
            sqlite3_busy_timeout(db, Store::busyTimeoutMs);
    }
    NoWaiting(const NoWaiting&) = delete;
    NoWaiting& operator=(const NoWaiting&) = delete;

private:
    sqlite3* db;
};

} // namespace

ChangeWatcher::ChangeWatcher(QObject* parent) : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &ChangeWatcher::look);
}

void ChangeWatcher::start(int intervalMs)
{
    watched = openConnection();
    lastVersion = dataVersion(watched);
    timer.start(intervalMs);
}

void ChangeWatcher::stop()
{
    timer.stop();
    watched = nullptr;
    lastVersion = -1;
}

bool ChangeWatcher::look()
{
    sqlite3* db = openConnection();
    qint64 version = -1;
    {
        const NoWaiting noWaiting(db);
        version = dataVersion(db);
    }
    // A value read on another connection (the store reopened) cannot be
    // compared with the last one: it only becomes the new starting point.
    const bool changed = db && db == watched && lastVersion >= 0 && version >= 0 && version != lastVersion;
    watched = db;
    if (version >= 0)
        lastVersion = version;
    if (changed)
        changeNotice().announce(anySystem, everyRecordKind);
    return changed;
}

ChangeWatcher& otherPrograms()
{
    static ChangeWatcher watcher;
    return watcher;
}

} // namespace store
