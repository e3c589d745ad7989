// Speed of the store calls behind the departments, doors, key users and
// find windows on the largest system (seven pins, master 6543210, 26 965
// patterns) with 5 000 labelled keys in 40 departments, 5 000 doors (4 000
// assigned), 5 000 key users, 20 000 units and 20 000 unit holders. The
// main window's shared views are open, as they are in the program, so a
// write pays for opening again the views it changes.
//
//   cylindra-bench-assign [rounds [copy]]
//
// copy: where to keep a copy of the filled store, for a closer look.

#include "keying/SystemWriter.h"
#include "store/Departments.h"
#include "store/Doors.h"
#include "store/KeyUsers.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Search.h"
#include "store/SharedViews.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this process: unlike the wall clock it does not count
// the time other programs on a busy machine hold the processor (nor the
// waits for the disk).
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Runs body rounds times (passing the round), each after an untimed setup
// when one is given, and prints the wall-clock min, median, p95 and max and
// the median processor time.
void measure(const char* what, int rounds, const std::function<void(int)>& body,
             const std::function<void()>& setup = {})
{
    std::vector<double> v, cpu;
    for (int r = 0; r < rounds; ++r) {
        if (setup)
            setup();
        const double cpuStart = cpuMs();
        const auto start = Clock::now();
        body(r);
        v.push_back(msSince(start));
        cpu.push_back(cpuMs() - cpuStart);
    }
    std::sort(v.begin(), v.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-48s n=%-3zu min %7.2f  median %7.2f  p95 %7.2f  max %7.2f ms  cpu median %7.2f ms\n", what,
                v.size(), v.front(), v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back(),
                cpu[cpu.size() / 2]);
}

void exec(QSqlQuery& q)
{
    if (!q.exec()) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

QString keyId(int i) { return QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')); }
QString department(int i) { return QStringLiteral("DEPT %1").arg(i % 40, 2, 10, QLatin1Char('0')); }
QString holder(int i)
{
    return store::holderText(QStringLiteral("Last%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("First"),
                             department(i));
}

// The records of the bench, written straight in one transaction.
void fill(int n)
{
    QSqlDatabase db = store::Store::db();
    db.transaction();
    QSqlQuery q(db);
    // 5 000 change keys get a Key ID, a department and a description.
    q.prepare(QStringLiteral("SELECT rowid FROM Patterns WHERE SystemNumber = ? AND NOT Master ORDER BY rowid "
                             "LIMIT 5000"));
    q.addBindValue(n);
    exec(q);
    std::vector<qint64> rows;
    while (q.next())
        rows.push_back(q.value(0).toLongLong());
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE Patterns SET Label = ?, Department = ?, Description = ? WHERE rowid = ?"));
    for (size_t i = 0; i < rows.size(); ++i) {
        u.addBindValue(store::labelColumn(keyId(int(i))));
        u.addBindValue(department(int(i)));
        u.addBindValue(QStringLiteral("Key %1 of the bench site").arg(i));
        u.addBindValue(rows[i]);
        exec(u);
    }
    QSqlQuery d(db);
    d.prepare(QStringLiteral("INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)"));
    for (int i = 0; i < 40; ++i) {
        d.addBindValue(n);
        d.addBindValue(department(i));
        exec(d);
    }
    QSqlQuery door(db);
    door.prepare(QStringLiteral("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, "
                                "CutsLabel) VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < 5000; ++i) {
        door.addBindValue(n);
        door.addBindValue(double(n) * 10000 + i + 1);
        door.addBindValue(QStringLiteral("Door %1").arg(i, 4, 10, QLatin1Char('0')));
        door.addBindValue(QStringLiteral("Building %1").arg(i / 100));
        door.addBindValue(QStringLiteral("Room %1").arg(i));
        door.addBindValue(store::labelColumn(i < 4000 ? keyId(i) : QString()));
        exec(door);
    }
    QSqlQuery user(db);
    user.prepare(QStringLiteral("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
                                "VALUES (?, ?, ?, 'First', ?)"));
    for (int i = 0; i < 5000; ++i) {
        user.addBindValue(n);
        user.addBindValue(i + 1);
        user.addBindValue(QStringLiteral("Last%1").arg(i, 4, 10, QLatin1Char('0')));
        user.addBindValue(department(i));
        exec(user);
    }
    QSqlQuery unit(db);
    unit.prepare(QStringLiteral("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, ?, ?)"));
    QSqlQuery held(db);
    held.prepare(QStringLiteral("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) "
                                "VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < 20000; ++i) {
        const QString key = store::labelColumn(keyId(i % 5000));
        const QString id = QString::number(i / 5000 + 1);
        unit.addBindValue(n);
        unit.addBindValue(qint64(n) * 100000 + i + 1);
        unit.addBindValue(key);
        unit.addBindValue(id);
        exec(unit);
        held.addBindValue(n);
        held.addBindValue(i + 1);
        held.addBindValue(key);
        held.addBindValue(id);
        held.addBindValue(store::storedHolderText(holder((i * 7) % 5000)));
        exec(held);
    }
    db.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("DemoSystem.db"));
    if (!QFile::copy(QStringLiteral(CYL_DELIVERED_DB), path)) {
        std::fprintf(stderr, "cannot copy %s\n", CYL_DELIVERED_DB);
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QString error;
    if (!store::Store::open(path, &error)) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(error));
        return 1;
    }
    keying::CreationFields fields;
    fields.systemName = QStringLiteral("Bench");
    fields.numberOfPins = QStringLiteral("7");
    fields.masterKey = QStringLiteral("6543210");
    const keying::CreateResult created = keying::createSystem(fields);
    if (!created.ok) {
        std::fprintf(stderr, "cannot create the system: %s\n", qPrintable(created.error));
        return 1;
    }
    const int n = created.systemNumber;
    fill(n);
    if (argc > 2)
        QFile::copy(path, QString::fromLocal8Bit(argv[2]));
    std::printf("system: 7 pins, %lld patterns; 5000 labelled keys, 5000 doors, 5000 key users, "
                "20000 units and holders; %d rounds\n",
                static_cast<long long>(created.patternRows), rounds);

    // The main window's views, as it opens them.
    auto& rs = store::runState();
    rs.CurrentSystemNumber = n;
    rs.KeySystemView = store::queries::keySystem(n);
    store::openPatternsView(n, store::PatternOrder::ByLabel);
    rs.DoorsView = store::queries::doors(n);
    rs.DepartmentView = store::queries::departments(n);
    rs.KeyUsersView = store::queries::keyUsers(n);
    rs.AllKeysView = store::queries::allKeys(n);

    // What opening the shared views costs, one view at a time.
    measure("views: PatternsView by page", rounds, [&](int) { store::queries::patternsByPage(n); });
    measure("views: PatternsView by Key ID", rounds, [&](int) { store::queries::patternsByLabel(n); });
    measure("views: DoorsView", rounds, [&](int) { store::queries::doors(n); });
    measure("views: KeyUsersView", rounds, [&](int) { store::queries::keyUsers(n); });
    measure("views: KeyUnitView", rounds, [&](int) { store::queries::keyUnits(n); });
    measure("views: UsertoUnitView", rounds, [&](int) { store::queries::usertoUnit(n); });

    // Departments.
    measure("departments: list", rounds, [&](int) { store::FillDepartmentList(n); });
    measure("departments: rename (125 keys) + list", rounds, [&](int r) {
        store::renameDepartment(n, r % 2 ? "DEPT 01 B" : "DEPT 01", r % 2 ? "DEPT 01" : "DEPT 01 B");
        store::FillDepartmentList(n);
    });
    measure("departments: delete (125 keys) + list", std::min(rounds, 30), [&](int r) {
        store::deleteDepartment(n, department(10 + r));
        store::FillDepartmentList(n);
    });

    // Doors.
    // The first of these windows after the main window turns PatternsView
    // from Key ID order to page order, which reads the system's patterns
    // again; later ones find it in page order already.
    auto mainWindowOrder = [&] { store::openPatternsView(n, store::PatternOrder::ByLabel); };
    measure("doors: open, first after the main window", rounds, [&](int) { store::loadDoors(n); }, mainWindowOrder);
    measure("doors: open (views + lists)", rounds, [&](int) { store::loadDoors(n); });
    const store::DoorLists doorLists = store::RefreshDoorLists(n);
    measure("doors: refresh lists", rounds, [&](int) { store::RefreshDoorLists(n); });
    measure("doors: choose a key (assigned doors)", rounds,
            [&](int r) { store::ShowAssignedDoors(n, doorLists.keyIds[r * 97 % doorLists.keyIds.size()]); });
    measure("doors: choose a label (details)", rounds,
            [&](int r) { store::doorDetails(n, doorLists.doorLabels[r * 89 % doorLists.doorLabels.size()]); });
    measure("doors: save a new door + refresh", rounds, [&](int r) {
        store::SaveDoor(n, QStringLiteral("New %1").arg(r), "Yard", "Gate");
        store::RefreshDoorLists(n);
    });
    measure("doors: save an existing door + refresh", rounds, [&](int r) {
        store::SaveDoor(n, QStringLiteral("Door 2500"), "Yard", QStringLiteral("Gate %1").arg(r));
        store::RefreshDoorLists(n);
    });
    measure("doors: assign + assigned doors", rounds, [&](int r) {
        const QString key = doorLists.keyIds[r * 31 % doorLists.keyIds.size()];
        store::assignDoor(n, doorLists.doors[r * 53 % doorLists.doors.size()], key);
        store::ShowAssignedDoors(n, key);
    });
    measure("doors: remove + assigned doors", rounds, [&](int r) {
        const QString key = doorLists.keyIds[r * 31 % doorLists.keyIds.size()];
        store::removeDoor(n, doorLists.doors[r * 53 % doorLists.doors.size()], key);
        store::ShowAssignedDoors(n, key);
    });
    measure("doors: delete + refresh", rounds, [&](int r) {
        store::deleteDoor(n, QStringLiteral("New %1").arg(r));
        store::RefreshDoorLists(n);
    });

    // Key users.
    measure("key users: open, first after the main window", rounds, [&](int) { store::loadKeyUsers(n); },
            mainWindowOrder);
    measure("key users: open (views + lists)", rounds, [&](int) { store::loadKeyUsers(n); });
    const QStringList keyEntries = store::FillKeyIDList(n);
    auto captionOf = [&](int r) { return store::keyCaption(keyEntries[r * 101 % keyEntries.size()]); };
    measure("key users: choose a key (units, key users)", rounds, [&](int r) {
        store::ShowKeyUnits(n, captionOf(r));
        store::ShowUnitUsers(n, captionOf(r));
    });
    measure("key users: add user + departments, holders", rounds, [&](int r) {
        store::addKeyUser(n, QStringLiteral("Bench%1").arg(r), "Ann", "DEPT 02 NORTH");
        store::FillUserDepartments(n);
        store::ShowKeyHolders(n);
    });
    measure("key users: delete user + holders", rounds, [&](int r) {
        store::deleteKeyUser(n, store::holderText(QStringLiteral("Bench%1").arg(r), "Ann", "DEPT 02 NORTH"));
        store::ShowKeyHolders(n);
    });
    measure("key users: issue unit + units", rounds, [&](int r) {
        store::issueUnit(n, captionOf(r), QStringLiteral("N%1").arg(r));
        store::ShowKeyUnits(n, captionOf(r));
    });
    measure("key users: assign user + key users", rounds, [&](int r) {
        store::assignUser(n, captionOf(r), QStringLiteral("N%1").arg(r), holder(r));
        store::ShowUnitUsers(n, captionOf(r));
    });
    measure("key users: remove user + key users", rounds, [&](int r) {
        store::removeUser(n, captionOf(r), store::unitUserEntry(QStringLiteral("N%1").arg(r), holder(r)));
        store::ShowUnitUsers(n, captionOf(r));
    });
    measure("key users: delete unit + units, key users", rounds, [&](int r) {
        store::deleteUnit(n, captionOf(r), QStringLiteral("N%1").arg(r));
        store::ShowKeyUnits(n, captionOf(r));
        store::ShowUnitUsers(n, captionOf(r));
    });

    // Find.
    measure("find: open, first after the main window", rounds, [&](int) { store::loadFindKey(n); },
            mainWindowOrder);
    measure("find: open (views + lists)", rounds, [&](int) { store::loadFindKey(n); });
    const QString lastCuts = [&] {
        QSqlQuery q(store::Store::db());
        q.prepare(QStringLiteral("SELECT Cuts FROM Patterns WHERE SystemNumber = ? AND Position < 104 "
                                 "ORDER BY PageNumber DESC, Position DESC LIMIT 1"));
        q.addBindValue(n);
        exec(q);
        q.next();
        return UnscrambleText(q.value(0).toString()).left(7);
    }();
    measure("find: by Key ID, found", rounds, [&](int r) { store::findByKeyId(n, keyId(4999 - r)); });
    measure("find: by Key ID, not found", rounds, [&](int) { store::findByKeyId(n, "NOSUCH%_'"); });
    measure("find: by cuts, the master key", rounds, [&](int) { store::findByCuts(n, 7, "6543210"); });
    measure("find: by cuts, the last key", rounds, [&](int) { store::findByCuts(n, 7, lastCuts); });
    measure("find: by cuts, not found", rounds, [&](int) { store::findByCuts(n, 7, "9999999"); });
    measure("find: by description", rounds,
            [&](int r) { store::findByDescription(n, QStringLiteral("Key %1 of the bench site").arg(4999 - r)); });
    measure("find: keys of a user", rounds, [&](int r) { store::keysOfUser(n, holder(r * 13)); });
    measure("find: keys of a department", rounds, [&](int r) { store::keysOfDepartment(n, department(r)); });
    measure("find: keys of everyone", rounds, [&](int) { store::keysOfDepartment(n, "EVERYONE"); });

    store::resetRunState();
    store::Store::close();
    return 0;
}
