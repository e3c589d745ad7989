/*
 * Backs the store tests with a private copy of the delivered store for each FreshStore. The copy
 * is a file in a temporary folder, or a database cloned from a template when CYL_TEST_BACKEND is
 * "server"; that server is started once per process. The free helpers run SQL on the open store
 * and add or drop write-refusing triggers in either dialect. They also count writes and indexes,
 * and inspect or damage store files directly. Setup failures end the test process through qFatal,
 * so a broken fixture cannot pass as a result.
 */
#include "support/TestStore.h"

#include "process/PostgresServer.h"
#include "store/ListRows.h"
#include "store/RunState.h"
#include "store/ServerStore.h"
#include "store/Store.h"
#include "store/StoreCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

// The path is fixed when the tests are built, through the CYL_DELIVERED_DB macro.
QString deliveredStorePath()
{
    return QStringLiteral(CYL_DELIVERED_DB);
}

QString copyDeliveredStore(const QString& folder)
{
    const QString target = QDir(folder).filePath(QStringLiteral("DemoSystem.db"));
    // QFile::copy does not overwrite, so any earlier store of that name is removed first.
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(CYL_DELIVERED_DB), target))
        qFatal("cannot copy the delivered store %s", CYL_DELIVERED_DB);
    // The copy is made owner-writable, so a test starts from a store it can change whatever the
    // source's modes were.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

bool storesOnServer()
{
    // Any other value, or none, means stores are files.
    return qEnvironmentVariable("CYL_TEST_BACKEND") == QLatin1String("server");
}

namespace {

// A run on a server where this machine has none is skipped as a whole (the
// code CTest takes for a skip), before the first test, saying why.
void skipWithoutServer()
{
    QString why;
    // Only a server run on a machine with no usable server is skipped; file runs always go on.
    if (storesOnServer() && !PostgresServer::available(&why)) {
        std::fprintf(stderr, "SKIP: the stores are on a server and %s\n", qPrintable(why));
        std::exit(77);
    }
}
// Runs as the QCoreApplication is built, so it comes before any test slot.
Q_COREAPP_STARTUP_FUNCTION(skipWithoutServer)

// The test process's own server, started with the first fresh store and
// stopped as the application ends. The delivered store is copied once into
// a template database; each fresh store is a new database made from it,
// and dropped again with the FreshStore.
class TestServer {
public:
    // Made lazily on first use. The post routine destroys it as the application ends, which closes
    // the admin session and stops the server.
    static TestServer& get()
    {
        static std::unique_ptr<TestServer> server;
        if (!server) {
            server = std::make_unique<TestServer>();
            qAddPostRoutine([] { server.reset(); });
        }
        return *server;
    }

    // Order matters: start the server, open an admin session on the "postgres" database, make the
    // template, then copy the delivered store into it. Each step that fails ends the run.
    TestServer()
    {
        QString why;
        if (!server.start(&why))
            qFatal("cannot start the test's PostgreSQL server: %s", qPrintable(why));
        admin = std::make_unique<PostgresSession>(server, QStringLiteral("postgres"));
        if (!admin->isOpen())
            qFatal("cannot reach the test's PostgreSQL server: %s", qPrintable(admin->error()));
        if (!server.createDatabase(templateName, &why))
            qFatal("cannot make the template database: %s", qPrintable(why));
        const store::CopyReport copy = store::copyStore(deliveredStorePath(), server.uri(templateName));
        // Closing the store after the copy leaves no session of its own on the template. CREATE
        // DATABASE from a template fails while another session is connected to it.
        store::Store::close();
        if (!copy.ok())
            qFatal("cannot copy the delivered store to the server: %s", qPrintable(copy.error));
    }

    // Makes a new database from the template; returns its name.
    QString freshDatabase()
    {
        // Names run store_1, store_2 and so on within one process, so fresh databases never
        // collide.
        const QString name = QStringLiteral("store_%1").arg(++made);
        // A file copy of the template: faster here than logging every page.
        run(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, templateName));
        return name;
    }

    // Drops a database, cutting any connection a test left open to it.
    void drop(const QString& name) { run(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name)); }

    QString uri(const QString& name) const { return server.uri(name); }

private:
    void run(const QString& statement)
    {
        // An empty string means the statement ran. Any text is the failure and ends the run.
        const QString failed = admin->run({statement});
        if (!failed.isEmpty())
            qFatal("%s", qPrintable(failed));
    }

    const QString templateName = QStringLiteral("delivered");
    PostgresServer server;
    // Declared after the server: it closes before the server stops.
    std::unique_ptr<PostgresSession> admin;
    // Counts databases made, feeding the next name.
    int made = 0;
};

} // namespace

// The file store lives in this object's temporary folder, while the server store is a new
// database. The run state is reset before the open, so nothing from an earlier test carries into
// this one.
FreshStore::FreshStore()
{
    if (storesOnServer()) {
        TestServer& server = TestServer::get();
        database = server.freshDatabase();
        filePath = server.uri(database);
    } else {
        filePath = copyDeliveredStore(dir.path());
    }
    store::resetRunState();
    QString error;
    if (!store::Store::open(filePath, &error))
        qFatal("cannot open the test store: %s", qPrintable(error));
}

// The store is closed before its database is dropped. File stores leave database empty and drop
// nothing.
FreshStore::~FreshStore()
{
    store::resetRunState();
    store::Store::close();
    if (!database.isEmpty())
        TestServer::get().drop(database);
}

// Gives the first column of the first row. A failing query and a query with no row both end the
// run, so callers never see an empty value.
QVariant FreshStore::scalar(const QString& sql, const QVariantList& values)
{
    try {
        QSqlQuery q = store::runBound(sql, values);
        if (q.next())
            return q.value(0);
    } catch (const store::StoreError& e) {
        qFatal("query failed: %s: %s", qPrintable(sql), qPrintable(e.description()));
    }
    qFatal("query gave no row: %s", qPrintable(sql));
}

int FreshStore::count(const QString& table)
{
    // The table name is joined into the text, not bound, since placeholders take values only.
    return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

// Writes through a separate SQLite connection, as a second program would, even when the tests'
// stores are on a server. True only when the file opens, the statement runs and at least one row
// changes.
bool runAsAnotherProgram(const QString& path, const QString& statement)
{
    const QString name = QStringLiteral("another program");
    bool ok = false;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(path);
        QSqlQuery q(other);
        // The connection and query live in this block so they are gone before removeDatabase; Qt
        // warns about removing a connection still in use.
        ok = other.open() && q.exec(statement) && q.numRowsAffected() > 0;
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void sql(const QString& statement, const QVariantList& values)
{
    try {
        if (values.isEmpty()) {
            // A server prepares only queries and row writes.
            QSqlQuery q(store::Store::db());
            // Without values the statement runs unprepared, so schema statements work on a server
            // too.
            store::execOrThrow(q, statement);
        } else {
            store::runBound(statement, values);
        }
    } catch (const store::StoreError& e) {
        qFatal("cannot run %s: %s", qPrintable(statement), qPrintable(e.description()));
    }
}

namespace {
// The table each refusal's trigger is on: a server drops a trigger by both.
QHash<QString, QString>& refusalTables()
{
    // Maps each refusal name to the table named after " ON " in its event.
    static QHash<QString, QString> tables;
    return tables;
}

// Runs through the raw connection with no rewriting, so PostgreSQL-only text reaches the server
// unchanged.
void serverSql(const QString& statement)
{
    QSqlQuery q(store::Store::db());
    if (!q.exec(statement))
        qFatal("cannot run %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
}
} // namespace

void refuseWrites(const QString& name, const QString& event, const QString& message, const QString& condition)
{
    // Single quotes are doubled to make an SQL literal: it's becomes 'it''s'.
    const QString literal = QLatin1Char('\'') + QString(message).replace(QLatin1Char('\''), QStringLiteral("''")) +
                            QLatin1Char('\'');
    // The table is everything after the last " ON ": "DELETE ON Doors" gives "Doors". An event
    // without " ON " ends the run.
    const qsizetype on = event.lastIndexOf(QLatin1String(" ON "));
    if (on < 0)
        qFatal("a refusal needs the table it is on: %s", qPrintable(event));
    refusalTables().insert(name, event.mid(on + 4).trimmed());
    if (!store::isServer(store::Store::db())) {
        // On SQLite the condition becomes the trigger's WHEN clause; with no condition every
        // matching write is refused.
        sql(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 %3 BEGIN SELECT RAISE(ABORT, %4); END")
                .arg(name, event, condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition,
                     literal));
        return;
    }
    // The condition goes into the function: a trigger's WHEN reads no table
    // on a server. A row let through goes on as it is. The server's own
    // dialect, run as it stands.
    serverSql(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN "
                       "IF %2 THEN RAISE EXCEPTION USING MESSAGE = %3; END IF; "
                       "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $body$")
            .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition, literal));
    // The function has the trigger's name, so dropRefusal can find both from the name alone.
    serverSql(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, event));
}

void dropRefusal(const QString& name)
{
    // The name's entry is taken out of the registry, so the same name can be used again later.
    const QString table = refusalTables().take(name);
    if (!store::isServer(store::Store::db())) {
        sql(QStringLiteral("DROP TRIGGER %1").arg(name));
        return;
    }
    // The trigger goes before its function, which it depends on.
    serverSql(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
    serverSql(QStringLiteral("DROP FUNCTION %1()").arg(name));
}

// Opens a second connection to the same store under its own name. On a server it is fetched
// without being opened again; on a file it waits up to 5000 ms for a lock instead of failing at
// once.
QSqlDatabase otherConnection(const QString& name, const QString& location)
{
    QString error;
    if (storesOnServer()) {
        if (!store::connectServer(name, location, &error))
            qFatal("the second connection did not open: %s", qPrintable(error));
        return QSqlDatabase::database(name, false);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(location);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        qFatal("the second connection did not open: %s", qPrintable(db.lastError().text()));
    return db;
}

qint64 writeCount()
{
    // SQLite counts rows changed through this connection since it opened.
    if (!store::isServer(store::Store::db()))
        return FreshStore::scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
    // The connection hands its counts to the statistics as it goes idle,
    // but no more than once a second unless told to.
    FreshStore::scalar(QStringLiteral("SELECT pg_stat_force_next_flush()"));
    // Inserts, updates and deletes across the current schema's tables, or 0 when there are none.
    return FreshStore::scalar(QStringLiteral("SELECT coalesce(sum(n_tup_ins + n_tup_upd + n_tup_del), 0) "
                                             "FROM pg_stat_user_tables WHERE schemaname = current_schema()"))
        .toLongLong();
}

// Counts catalogue names that equal any wanted name, ignoring case, because the server stores
// "KeyUnitByUnit" as "keyunitbyunit". A name wanted twice counts twice.
int indexCount(const QStringList& names)
{
    const QString catalogue = store::isServer(store::Store::db())
                                  ? QStringLiteral("SELECT indexname FROM pg_indexes")
                                  : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'");
    int found = 0;
    try {
        QSqlQuery q = store::runBound(catalogue);
        while (q.next()) {
            const QString name = q.value(0).toString();
            for (const QString& wanted : names)
                found += name.compare(wanted, Qt::CaseInsensitive) == 0;
        }
    } catch (const store::StoreError& e) {
        qFatal("cannot read the indexes: %s", qPrintable(e.description()));
    }
    return found;
}

bool fileHasTable(const QString& path, const QString& table)
{
    const QString name = QStringLiteral("fileHasTable");
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Opened read-only, so the check cannot change the file it reads.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qFatal("cannot read %s", qPrintable(path));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
        q.addBindValue(table);
        found = q.exec() && q.next();
        // The query is finished and the connection closed before removeDatabase, which needs both
        // to be done.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array. A SHA-256 digest is always 32 bytes, so an empty
    // result cannot be mistaken for a digest.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void overwritePage(const QString& path, int page, quint32 seed)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        qFatal("cannot open %s", qPrintable(path));
    QByteArray noise(4096, '\0');
    quint32 x = seed;
    // A xorshift generator fills the page, so the same seed always writes the same bytes. A seed
    // of 0 stays 0 and writes zeros.
    for (char& c : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    // Pages count from 1 at 4096 bytes each: page 3 starts at byte 8192.
    f.seek(qint64(page - 1) * 4096);
    f.write(noise);
}

ReadOnlyFile::ReadOnlyFile(const QString& path) : path(path)
{
    // Only the owner may read. Any write mode the file had is taken away.
    QFile::setPermissions(path, QFile::ReadOwner);
    // Root writes through file modes; an immutable file stops it too.
    immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    QFile probe(path);
    // made is true only when opening for writing really fails, whether through modes or the
    // immutable flag.
    made = !probe.open(QIODevice::ReadWrite);
}

ReadOnlyFile::~ReadOnlyFile()
{
    // The immutable flag comes off first; while it is set the modes cannot be changed.
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void addSystemRows(int id, const QString& name)
{
    // One row per table for the system, with two Patterns rows at positions 0 and 1 and all rows
    // sharing key K1.
    sql("INSERT INTO KeySystem (SystemID, SystemName, Address, LockBrand, minimumpin, MaximumPin, "
        "SafetyFactor, "
        "NumberOfPins, PinIncrement, MasterKey) VALUES (?, ?, ' ', 'Schlage', 0, 9, 7, 5, 2, '8464')",
        {id, name});
    for (int position : {0, 1})
        sql("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, Label, Department, "
            "Description) VALUES (?, 'x', 1, ?, 0, ' ', ' ', ' ')",
            {id, position});
    sql("INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) VALUES (?, 'K1', 'x', 1, 0)", {id});
    // The door ID is the system times 10000 plus 1 (system 3 gives 30001), so systems' doors never
    // share an ID.
    sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
        "VALUES (?, ?, 'D1', ' ', ' ', 'K1')",
        {id, id * 10000 + 1});
    sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, 'OFFICE')", {id});
    sql("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
        "VALUES (?, 1, 'Smith', 'Ann', 'OFFICE')",
        {id});
    // The unit number uses the same rule times 100000: system 3 gives 300001.
    sql("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, 'K1', 'U1')",
        {id, id * 100000 + 1});
    sql("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES (?, 1, 'K1', 'U1', 'Smith')",
        {id});
}

// Here rather than beside the rest of the server: it needs the delivered
// store of the build, which the benchmarks' copy of the server does not.
bool PostgresServer::createStore(const QString& database, QString* why)
{
    // A database that cannot be made leaves why as createDatabase set it. A failed copy puts the
    // copy's error there.
    if (!createDatabase(database, why))
        return false;
    const store::CopyReport copied = store::copyStore(deliveredStorePath(), uri(database));
    if (!copied.ok())
        *why = copied.error;
    return copied.ok();
}

bool PostgresServer::openNewStore(const QString& database, QString* why)
{
    // The run state is reset only after the store opens, so a failure leaves it as it was.
    if (!createStore(database, why) || !store::Store::open(uri(database), why))
        return false;
    store::resetRunState();
    return true;
}

QString PostgresServer::openNextStore()
{
    // Names run store1, store2 and so on from this server's own counter.
    const QString name = QStringLiteral("store%1").arg(++storesOpened);
    QString why;
    if (!openNewStore(name, &why))
        qFatal("cannot open a new store on the server: %s", qPrintable(why));
    return name;
}
