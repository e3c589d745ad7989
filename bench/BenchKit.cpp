/*
 * Holds the timing helpers and the store setup that every bench shares. A bench first calls
 * takeStoreOptions, which records in one static ServerChoice whether stores go to a named
 * PostgreSQL database, to a server this run starts, or to SQLite files. openFreshStore then closes
 * the program's store and opens a new copy of the delivered store, made from that choice.
 * createLargeSystem writes the system into that store, and fillSite or fillReportSite add a site's
 * records to it in one transaction. Any step that cannot set itself up ends the process through
 * fail, so a bench never goes on to time a store it only half made.
 */
#include "BenchKit.h"

#include "PostgresServer.h"

#include "keying/SystemWriter.h"
#include "store/Backend.h"
#include "store/KeyUsers.h"
#include "store/Scramble.h"
#include "store/ServerStore.h"
#include "store/Store.h"
#include "store/StoreCopy.h"
#include "store/TextRules.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace bench {

double msSince(Clock::time_point start)
{
    // Steady clock, so a change to the wall clock during a round cannot make a time negative.
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadCpuMs()
{
    // Zero-initialised, so a failed clock_gettime reads as 0 ms rather than garbage.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Stats statsOf(std::vector<double> v)
{
    // An empty run gives four zeros, not a read past the end.
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    // Indices on the sorted copy. For 20 values the median is v[10] and the p95 is v[min(19, 19)],
    // which is the max. For 100 values the p95 is v[95]. A single value is all four figures at
    // once.
    return {v.front(), v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back()};
}

void measure(const char* what, int rounds, const std::function<void(int)>& body,
             const std::function<void(int)>& setup)
{
    std::vector<double> wall, cpu;
    for (int r = 0; r < rounds; ++r) {
        // Setup runs before either clock starts, so its cost stays out of both figures.
        if (setup)
            setup(r);
        const double cpuStart = threadCpuMs();
        const auto start = Clock::now();
        body(r);
        wall.push_back(msSince(start));
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    const Stats s = statsOf(wall);
    // Only the median of the processor time is printed. The wall figures carry the full spread.
    std::printf("%-54s n=%-5zu min %8.2f  median %8.2f  p95 %8.2f  max %8.2f ms  cpu median %8.2f ms\n", what,
                wall.size(), s.min, s.median, s.p95, s.max, statsOf(cpu).median);
}

void print(const char* what, const std::vector<double>& ms)
{
    const Stats s = statsOf(ms);
    std::printf("%-54s n=%-5zu min %8.3f  median %8.3f  p95 %8.3f  max %8.3f ms\n", what, ms.size(), s.min,
                s.median, s.p95, s.max);
}

int rounds(int argc, char** argv, int fallback)
{
    // atoi gives 0 for a non-number, and max clamps that, or a negative count, to 1 round.
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

void fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(1);
}

void exec(QSqlQuery& q)
{
    // Reports and exits on the first failed statement, so a bench never times a half-built store.
    if (!q.exec())
        fail(QStringLiteral("setup failed: ") + q.lastError().text());
}

void exec(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        fail(QStringLiteral("setup failed: ") + q.lastError().text());
}

long statusKb(const char* key)
{
    // Linux only: without /proc the result is -1, the same as for a key that is not found.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

namespace {

// The server named on the command line, or the one this run started.
struct ServerChoice {
    // Empty unless --db gave one. --server clears it.
    QString uri; // --db: one database, emptied for each store
    // Only a wish: the server is started lazily by freshServerStore, so a run that makes no server
    // store never starts one.
    bool wantOwn = false; // --server: started with the first store made on it
    std::unique_ptr<PostgresServer> own;
    // Counts up to name each new database bench1, bench2 and so on.
    int databases = 0; // made so far on our own server
    // Where openFreshStore puts the next store. It can be switched back to files even while a
    // server is named.
    bool onServer = false;
};

ServerChoice& serverChoice()
{
    // One choice for the whole process, read by every helper below.
    static ServerChoice choice;
    return choice;
}

void startOwnServer()
{
    QString why;
    auto server = std::make_unique<PostgresServer>(PostgresServer::Durability::ServerDefaults);
    // Short-circuits, so start is not tried when no server can be run. On either failure the
    // process exits before own is set.
    if (!PostgresServer::available(&why) || !server->start(&why))
        fail(QStringLiteral("cannot start a PostgreSQL server: ") + why);
    serverChoice().own = std::move(server);
}

// Drops every schema of the named database but the system's, and makes
// public anew: a copy is written into an empty database only.
void emptyDatabase(const QString& uri)
{
    // A connection of its own, so the program's store connection is left alone.
    const QString connection = QStringLiteral("bench-empty");
    QString error;
    {
        if (!store::connectServer(connection, uri, &error))
            fail(QStringLiteral("cannot reach %1: %2").arg(store::shownLocation(uri), error));
        QSqlQuery q(QSqlDatabase::database(connection, false));
        // Without a notice for every table dropped.
        exec(q, QStringLiteral("SET client_min_messages = warning"));
        // The backslash escapes the LIKE underscore, so only names that really begin with "pg_"
        // are kept out, together with information_schema.
        exec(q, QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' "
                               "AND nspname <> 'information_schema'"));
        QStringList schemas;
        while (q.next())
            schemas << q.value(0).toString();
        for (const QString& schema : schemas)
            exec(q, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(store::quotedName(schema)));
        // CASCADE above dropped public too, and the copy needs it back, empty.
        exec(q, QStringLiteral("CREATE SCHEMA public"));
    }
    QSqlDatabase::removeDatabase(connection);
}

// A database with the delivered store in it, ready to be opened.
QString freshServerStore()
{
    ServerChoice& choice = serverChoice();
    QString uri = choice.uri;
    // The first server store of a --server run starts the server.
    if (choice.wantOwn && !choice.own)
        startOwnServer();
    if (choice.own) {
        // Pre-increment: the first database is bench1, and every call gets a new, empty database.
        const QString name = QStringLiteral("bench%1").arg(++choice.databases);
        QString why;
        if (!choice.own->createDatabase(name, &why))
            fail(QStringLiteral("cannot make the database %1: %2").arg(name, why));
        uri = choice.own->uri(name);
    } else {
        // With a named URI the same database is reused, so it is emptied before each copy.
        emptyDatabase(uri);
    }
    // The delivered SQLite file is the source for server stores too, so both back ends start from
    // the same records.
    const store::CopyReport copied = store::copyStore(QStringLiteral(CYL_DELIVERED_DB), uri);
    if (!copied.ok())
        fail(QStringLiteral("cannot copy the delivered store to %1: %2")
                 .arg(store::shownLocation(uri), copied.error));
    return uri;
}

} // namespace

void takeStoreOptions(int& argc, char** argv)
{
    ServerChoice& choice = serverChoice();
    // Compacts argv in place: kept is the next slot for an argument that is not a store option.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // A trailing "--db" with no value falls to the else branch and is kept as an ordinary
        // argument.
        if (arg == "--db" && i + 1 < argc) {
            choice.uri = QString::fromLocal8Bit(argv[++i]);
            if (store::backendOf(choice.uri) != store::Backend::Server)
                fail(QStringLiteral("--db takes a postgresql:// URI, not %1").arg(choice.uri));
        } else if (arg == "--server") {
            // --server overrides an earlier --db.
            choice.uri.clear();
            choice.wantOwn = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    // kept is never above argc, and argv[argc] is null in a standard argv, so this slot exists.
    argv[argc] = nullptr;
    // Naming a server makes server stores the default from the start.
    choice.onServer = haveServer();
}

bool haveServer()
{
    return !serverChoice().uri.isEmpty() || serverChoice().wantOwn;
}

void startServerUnlessNamed()
{
    // Only marks the wish. The server itself starts with the first fresh store.
    if (!haveServer())
        serverChoice().wantOwn = true;
    serverChoice().onServer = true;
}

void storeOnServer(bool onServer)
{
    // Asking for server stores without a named server is a setup error.
    if (onServer && !haveServer())
        fail(QStringLiteral("no server: give --db URI or --server"));
    serverChoice().onServer = onServer;
}

QString backendName()
{
    return serverChoice().onServer ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

QString openFreshStore(const QString& folder)
{
    // Closed first, so the program's store switches to the new one and an old file in folder can
    // be replaced.
    store::Store::close();
    QString location;
    if (serverChoice().onServer) {
        location = freshServerStore();
    } else {
        location = QDir(folder).filePath(QStringLiteral("DemoSystem.db"));
        // A folder used again gets a new file.
        QFile::remove(location);
        if (!QFile::copy(QStringLiteral(CYL_DELIVERED_DB), location))
            fail(QStringLiteral("cannot copy %1").arg(QStringLiteral(CYL_DELIVERED_DB)));
        // Makes the copy readable and writable by its owner, whatever permissions it came out
        // with, since the benches write to it.
        QFile::setPermissions(location, QFile::ReadOwner | QFile::WriteOwner);
    }
    QString error;
    if (!store::Store::open(location, &error))
        fail(QStringLiteral("cannot open the store %1: %2").arg(store::shownLocation(location), error));
    return location;
}

System createLargeSystem()
{
    keying::CreationFields fields;
    fields.systemName = QStringLiteral("Bench");
    fields.numberOfPins = QStringLiteral("7");
    fields.masterKey = QStringLiteral("6543210");
    // Only createSystem is timed, and that time is returned as createMs.
    const auto start = Clock::now();
    const keying::CreateResult created = keying::createSystem(fields);
    const double ms = msSince(start);
    if (!created.ok)
        fail(QStringLiteral("cannot create the system: ") + created.error);
    return {created.systemNumber, created.patternRows, ms};
}

QString keyId(int i)
{
    // Minimum width 4 with zero fill: 7 gives "K0007", and 12345 gives "K12345".
    return QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
}
QString department(int i)
{
    // i % 40 gives 40 departments, so 5 000 keys fall 125 to each. For example, 85 gives "DEPT
    // 05".
    return QStringLiteral("DEPT %1").arg(i % 40, 2, 10, QLatin1Char('0'));
}
QString lastname(int i)
{
    return QStringLiteral("Last%1").arg(i, 4, 10, QLatin1Char('0'));
}
QString holder(int i)
{
    return store::holderText(lastname(i), QStringLiteral("First"), department(i));
}
QString description(int i)
{
    return QStringLiteral("Key %1 of the bench site").arg(i);
}

QString lastKeyCuts(int n)
{
    // Newest page first, then highest position, so the single row kept is the last one in page
    // order among positions under 104.
    QSqlQuery q(store::Store::db());
    q.prepare(QStringLiteral("SELECT Cuts FROM Patterns WHERE SystemNumber = ? AND Position < 104 "
                             "ORDER BY PageNumber DESC, Position DESC LIMIT 1"));
    q.addBindValue(n);
    exec(q);
    if (!q.next())
        fail(QStringLiteral("the system has no change key"));
    // The stored cuts are scrambled. Unscrambled, the first seven characters are kept.
    return UnscrambleText(q.value(0).toString()).left(7);
}

QString siteSummary()
{
    return QStringLiteral("5000 labelled keys in 40 departments, 5000 doors (4000 assigned), 5000 key users, "
                          "20000 units and holders");
}

void fillSite(int n, const SiteOptions& options)
{
    QSqlDatabase db = store::Store::db();
    // One transaction for the whole site. It is committed only at the end, and any failed
    // statement exits before then.
    db.transaction();
    auto prepared = [&db](const char* sql) {
        QSqlQuery q(db);
        q.prepare(QString::fromLatin1(sql));
        return q;
    };
    auto run = [](QSqlQuery& q, const QVariantList& values) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        exec(q);
    };
    // Up to 5 000 non-master patterns in rowid order. With fewer, only that many keys are
    // labelled.
    QSqlQuery rows = prepared("SELECT rowid, Cuts, PageNumber, Position FROM Patterns "
                              "WHERE SystemNumber = ? AND Master = 0 ORDER BY rowid LIMIT 5000");
    run(rows, {n});
    struct Key {
        QVariant rowid, cuts, page, position;
    };
    std::vector<Key> keys;
    while (rows.next())
        keys.push_back({rows.value(0), rows.value(1), rows.value(2), rows.value(3)});
    // A width of 0 leaves the text as it is.
    auto padded = [](const QString& text, int width) { return width > 0 ? store::fixedWidth(text, width) : text; };
    QSqlQuery label = prepared("UPDATE Patterns SET Label = ?, Department = ?, Description = ? WHERE rowid = ?");
    QSqlQuery reserve =
        prepared("INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) VALUES (?, ?, ?, ?, ?)");
    // Key i carries keyId(i) and department(i), which the doors, units and users below refer to by
    // the same index.
    for (int i = 0; i < int(keys.size()); ++i) {
        const QString id = store::labelColumn(keyId(i));
        run(label, {id, padded(department(i), options.departmentWidth),
                    padded(description(i), options.descriptionWidth), keys[i].rowid});
        // The register holds the cuts and mark the cuts field shows.
        if (options.reserveKeys)
            run(reserve, {n, id, ScrambleText(UnscrambleText(keys[i].cuts.toString()).left(8)), keys[i].page,
                          keys[i].position});
    }
    if (options.grandMasterAndAllStaff) {
        QSqlQuery gm = prepared("UPDATE Patterns SET Label = ? WHERE SystemNumber = ? AND Position = 108");
        run(gm, {store::labelColumn(QStringLiteral("GM")), n});
    }
    QSqlQuery dep = prepared("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)");
    for (int i = 0; i < 40; ++i)
        run(dep, {n, department(i)});
    if (options.grandMasterAndAllStaff)
        run(dep, {n, QStringLiteral("ALL STAFF")});
    QSqlQuery door = prepared("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, "
                              "CutsLabel) VALUES (?, ?, ?, ?, ?, ?)");
    QSqlQuery user = prepared("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                              "VALUES (?, ?, ?, 'First', ?)");
    for (int i = 0; i < 5000; ++i) {
        // Door ids start at n*10000+1, so ids from different systems do not meet for fewer than 10
        // 000 doors. Doors 0 to 3999 point at keys K0000 to K3999, and the rest get an empty label
        // column.
        run(door, {n, double(n) * 10000 + i + 1, QStringLiteral("Door %1").arg(i, 4, 10, QLatin1Char('0')),
                   QStringLiteral("Building %1").arg(i / 100), QStringLiteral("Room %1").arg(i),
                   store::labelColumn(i < 4000 ? keyId(i) : QString())});
        run(user, {n, i + 1, lastname(i), department(i)});
    }
    QSqlQuery unit = prepared("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, ?, ?)");
    QSqlQuery held = prepared("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) "
                              "VALUES (?, ?, ?, ?, ?)");
    for (int i = 0; i < 20000; ++i) {
        // Units cycle through the 5 000 keys four times, so each key gets units "1" to "4". For
        // example, i = 5003 gives key K0003 and unit "2".
        const QString key = store::labelColumn(keyId(i % 5000));
        const QString id = QString::number(i / 5000 + 1);
        run(unit, {n, qint64(n) * 100000 + i + 1, key, id});
        // Holders are spread by i*7 mod 5000: unit 1 gets holder 7, and unit 715 gets holder 5.
        run(held, {n, i + 1, key, id, store::storedHolderText(holder((i * 7) % 5000))});
    }
    if (!db.commit())
        fail(QStringLiteral("cannot write the site: ") + db.lastError().text());
}

ReportSite fillReportSite(int system)
{
    ReportSite b;
    b.system = system;

    // Everything below is committed at once by t.commit. A failed exec exits the process first.
    store::Transaction t;
    QSqlQuery rows(store::Store::db());
    rows.prepare(
        "SELECT rowid, Cuts, PageNumber, Position FROM Patterns WHERE SystemNumber = ? AND Master = 0 "
        "ORDER BY rowid LIMIT 5000");
    rows.addBindValue(b.system);
    exec(rows);
    QSqlQuery label(store::Store::db()), reg(store::Store::db()), door(store::Store::db()),
        unit(store::Store::db()), holder(store::Store::db());
    label.prepare("UPDATE Patterns SET Label = ?, Department = ?, Description = ? WHERE rowid = ?");
    reg.prepare(
        "INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) VALUES (?, ?, ?, ?, ?)");
    door.prepare(
        "INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    unit.prepare("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, ?, ?)");
    holder.prepare(
        "INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES (?, ?, ?, ?, ?)");
    int n = 0;
    // Each row is labelled, registered and given a door. n counts from 1, so ids run K00001
    // upwards.
    while (rows.next()) {
        ++n;
        const QString id = store::labelColumn(QStringLiteral("K%1").arg(n, 5, 10, QLatin1Char('0')));
        b.keys << id;
        label.addBindValue(id);
        label.addBindValue(QStringLiteral("DEPT %1").arg(n % 40));
        label.addBindValue(QStringLiteral("Room %1, wing %2").arg(n).arg(n % 7));
        label.addBindValue(rows.value(0));
        exec(label);
        reg.addBindValue(b.system);
        reg.addBindValue(id);
        // The register gets the first seven characters of the cuts as the pattern row stores them.
        reg.addBindValue(rows.value(1).toString().left(7));
        reg.addBindValue(rows.value(2));
        reg.addBindValue(rows.value(3));
        exec(reg);
        door.addBindValue(b.system);
        // Door ids are system*10000 + n. They are computed in double, so a large system number
        // does not overflow an int.
        door.addBindValue(b.system * 10000.0 + n);
        door.addBindValue(QStringLiteral("D%1").arg(n, 5, 10, QLatin1Char('0')));
        door.addBindValue(QStringLiteral("Building %1").arg(n % 12));
        door.addBindValue(QStringLiteral("Door of room %1").arg(n));
        door.addBindValue(id);
        exec(door);
        // Only keys 1 to 2500 get units, two each, and a holder on unit "1".
        if (n <= 2500) {
            for (int u = 1; u <= 2; ++u) {
                unit.addBindValue(b.system);
                // 2n + u gives unit ids 3 and 4 for key 1 and 5 and 6 for key 2, so no two units
                // share an id.
                unit.addBindValue(b.system * 100000 + 2 * n + u);
                unit.addBindValue(id);
                unit.addBindValue(QString::number(u));
                exec(unit);
            }
            const QString name = QStringLiteral("Holder%1 Person").arg(n, 4, 10, QLatin1Char('0'));
            // The name is collected without the " - DEPT" suffix that the stored holder text
            // carries.
            b.users << name;
            holder.addBindValue(b.system);
            holder.addBindValue(n);
            holder.addBindValue(id);
            holder.addBindValue(QStringLiteral("1"));
            holder.addBindValue(name + QStringLiteral(" - DEPT"));
            exec(holder);
        }
    }
    // The grand master, the master key itself, bears a Key ID too.
    b.grandMaster = store::labelColumn(QStringLiteral("GM"));
    QSqlQuery gm(store::Store::db());
    gm.prepare("UPDATE Patterns SET Label = ?, Department = 'SECURITY', Description = 'Grand master' "
               "WHERE SystemNumber = ? AND Position = 108");
    gm.addBindValue(b.grandMaster);
    gm.addBindValue(b.system);
    exec(gm);
    // Preparing again replaces the UPDATE, so the same query object then registers the grand
    // master at page 0, position 108.
    gm.prepare(
        "INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) VALUES (?, ?, ?, 0, 108)");
    gm.addBindValue(b.system);
    gm.addBindValue(b.grandMaster);
    gm.addBindValue(ScrambleText(QStringLiteral("6543210")));
    exec(gm);
    t.commit();
    return b;
}


} // namespace bench
