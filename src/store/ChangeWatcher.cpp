#include "store/ChangeWatcher.h"

#include "store/Changes.h"
#include "store/ServerStore.h"
#include "store/SqliteStatement.h"
#include "store/Store.h"

#include <QSqlDriver>

#include <libpq-fe.h>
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

// The driver of the run's server connection, or nullptr when none is open.
QSqlDriver* openServer()
{
    if (!Store::isOpen())
        return nullptr;
    const QSqlDatabase db = Store::db();
    return isServer(db) ? db.driver() : nullptr;
}

// The libpq connection under a QPSQL driver.
PGconn* pgConnection(QSqlDriver* driver)
{
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // Qt names the type by its struct or by libpq's typedef.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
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

void announceOtherProgram()
{
    changeNotice().announce(anySystem, everyRecordKind);
}

} // namespace

ChangeWatcher::ChangeWatcher(QObject* parent) : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &ChangeWatcher::look);
}

void ChangeWatcher::start(int intervalMs)
{
    stopListening();
    watched = openConnection();
    lastVersion = dataVersion(watched);
    listen();
    timer.start(intervalMs);
}

void ChangeWatcher::stop()
{
    timer.stop();
    stopListening();
    watched = nullptr;
    lastVersion = -1;
}

void ChangeWatcher::listen()
{
    QSqlDriver* driver = openServer();
    if (!driver)
        return;
    const QString channel = QLatin1String(changeChannel);
    if (!driver->subscribedToNotifications().contains(channel)) {
        // LISTEN; a connection that cannot is simply not watched.
        if (!driver->subscribeToNotification(channel))
            return;
        subscribed = true;
    }
    listened = driver;
    // What waits on the connection from before the watch began is not news.
    if (PGconn* conn = pgConnection(driver); conn && PQconsumeInput(conn)) {
        while (PGnotify* n = PQnotifies(conn))
            PQfreemem(n);
    }
    heard = connect(driver, &QSqlDriver::notification, this,
                    [channel](const QString& name, QSqlDriver::NotificationSource source, const QVariant&) {
                        if (name == channel && source == QSqlDriver::OtherSource)
                            announceOtherProgram();
                    });
}

void ChangeWatcher::stopListening()
{
    disconnect(heard);
    if (listened && subscribed && listened->isOpen())
        listened->unsubscribeFromNotification(QLatin1String(changeChannel));
    listened = nullptr;
    subscribed = false;
}

bool ChangeWatcher::look()
{
    const bool changed = openServer() ? serverChanged() : fileChanged();
    if (changed)
        announceOtherProgram();
    return changed;
}

bool ChangeWatcher::fileChanged()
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
    return changed;
}

bool ChangeWatcher::serverChanged()
{
    // A store reopened since the watch began has a connection of its own,
    // which nobody listens on.
    QSqlDriver* driver = openServer();
    if (!driver || driver != listened)
        return false;
    PGconn* conn = pgConnection(driver);
    // Reads what has reached the socket without waiting for more.
    if (!conn || !PQconsumeInput(conn))
        return false;
    const int own = PQbackendPID(conn);
    bool changed = false;
    while (PGnotify* n = PQnotifies(conn)) {
        changed = changed || (n->be_pid != own && qstrcmp(n->relname, changeChannel) == 0);
        PQfreemem(n);
    }
    return changed;
}

ChangeWatcher& otherPrograms()
{
    static ChangeWatcher watcher;
    return watcher;
}

} // namespace store
