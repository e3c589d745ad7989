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

#include "BenchKit.h"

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
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>

using bench::department;
using bench::holder;
using bench::keyId;
using bench::measure;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // 20 rounds unless the first argument gives a count.
    const int rounds = bench::rounds(argc, argv, 20);

    QTemporaryDir dir;
    // takeStoreOptions is never called here, so onServer stays false and the store is a SQLite
    // file copy in the temporary folder. This makes path a file that QFile::copy can copy.
    const QString path = bench::openFreshStore(dir.path());
    const bench::System created = bench::createLargeSystem();
    const int n = created.number;
    bench::fillSite(n);
    // The copy is taken after fillSite, before any bench writes, so it holds the filled site as
    // built.
    if (argc > 2)
        QFile::copy(path, QString::fromLocal8Bit(argv[2]));
    std::printf("system: 7 pins, %lld patterns; %s; %d rounds\n", static_cast<long long>(created.patternRows),
                qPrintable(bench::siteSummary()), rounds);

    // The main window's views, as it opens them.
    auto& rs = store::runState();
    // Opened the way the main window opens them, so that a write below pays for reopening the
    // views it changes.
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
    // The two names swap each round: even rounds pass "DEPT 01" first and odd rounds pass "DEPT 01
    // B" first. Each round works on the same 125 keys of department 01, and every round has a
    // department to act on.
    measure("departments: rename (125 keys) + list", rounds, [&](int r) {
        store::renameDepartment(n, r % 2 ? "DEPT 01 B" : "DEPT 01", r % 2 ? "DEPT 01" : "DEPT 01 B");
        store::FillDepartmentList(n);
    });
    // At most 30 rounds, reaching DEPT 10 to DEPT 39, so each round deletes a different department
    // that fillSite made.
    measure("departments: delete (125 keys) + list", std::min(rounds, 30), [&](int r) {
        store::deleteDepartment(n, department(10 + r));
        store::FillDepartmentList(n);
    });

    // Doors.
    // The first of these windows after the main window turns PatternsView
    // from Key ID order to page order, which reads the system's patterns
    // again; later ones find it in page order already.
    auto mainWindowOrder = [&](int) { store::openPatternsView(n, store::PatternOrder::ByLabel); };
    // The untimed setup turns PatternsView back to Key ID order before each round, so every round
    // is the first window after the main window.
    measure("doors: open, first after the main window", rounds, [&](int) { store::loadDoors(n); }, mainWindowOrder);
    measure("doors: open (views + lists)", rounds, [&](int) { store::loadDoors(n); });
    const store::DoorLists doorLists = store::doorLists(n);
    measure("doors: refresh lists", rounds, [&](int) { store::doorLists(n); });
    // Multiplying r by a stride spreads the choices over the list instead of reading neighbouring
    // entries.
    measure("doors: choose a key (assigned doors)", rounds,
            [&](int r) { store::assignedDoors(n, doorLists.keyIds[r * 97 % doorLists.keyIds.size()]); });
    measure("doors: choose a label (details)", rounds,
            [&](int r) { store::doorDetails(n, doorLists.doorLabels[r * 89 % doorLists.doorLabels.size()]); });
    // The doors saved here, "New 0" onwards, are the ones the delete bench below removes, round by
    // round.
    measure("doors: save a new door + refresh", rounds, [&](int r) {
        store::SaveDoor(n, QStringLiteral("New %1").arg(r), "Yard", "Gate");
        store::doorLists(n);
    });
    measure("doors: save an existing door + refresh", rounds, [&](int r) {
        // "Door 2500" is one of fillSite's doors, so every round saves over an existing record.
        store::SaveDoor(n, QStringLiteral("Door 2500"), "Yard", QStringLiteral("Gate %1").arg(r));
        store::doorLists(n);
    });
    measure("doors: assign + assigned doors", rounds, [&](int r) {
        // The same r*31 and r*53 indices as the remove bench, so round r removes the assignment
        // that round r made.
        const QString key = doorLists.keyIds[r * 31 % doorLists.keyIds.size()];
        store::assignDoor(n, doorLists.doors[r * 53 % doorLists.doors.size()], key);
        store::assignedDoors(n, key);
    });
    measure("doors: remove + assigned doors", rounds, [&](int r) {
        const QString key = doorLists.keyIds[r * 31 % doorLists.keyIds.size()];
        store::removeDoor(n, doorLists.doors[r * 53 % doorLists.doors.size()], key);
        store::assignedDoors(n, key);
    });
    measure("doors: delete + refresh", rounds, [&](int r) {
        store::deleteDoor(n, QStringLiteral("New %1").arg(r));
        store::doorLists(n);
    });

    // Key users.
    measure("key users: open, first after the main window", rounds, [&](int) { store::loadKeyUsers(n); },
            mainWindowOrder);
    measure("key users: open (views + lists)", rounds, [&](int) { store::loadKeyUsers(n); });
    const QStringList keyEntries = store::keyIdEntries(n);
    // Round r always takes the same key, so the issue, assign, remove and delete benches below act
    // on the same unit "N" + r in turn.
    auto captionOf = [&](int r) { return store::keyCaption(keyEntries[r * 101 % keyEntries.size()]); };
    measure("key users: choose a key (units, key users)", rounds, [&](int r) {
        store::unitEntries(n, captionOf(r));
        store::unitUserEntries(n, captionOf(r));
    });
    measure("key users: add user + departments, holders", rounds, [&](int r) {
        store::addKeyUser(n, QStringLiteral("Bench%1").arg(r), "Ann", "DEPT 02 NORTH");
        store::departmentEntries(n);
        store::holderEntries(n);
    });
    // Deletes the users that the add bench made, under the same holder text.
    measure("key users: delete user + holders", rounds, [&](int r) {
        store::deleteKeyUser(n, store::holderText(QStringLiteral("Bench%1").arg(r), "Ann", "DEPT 02 NORTH"));
        store::holderEntries(n);
    });
    measure("key users: issue unit + units", rounds, [&](int r) {
        store::issueUnit(n, captionOf(r), QStringLiteral("N%1").arg(r));
        store::unitEntries(n, captionOf(r));
    });
    measure("key users: assign user + key users", rounds, [&](int r) {
        store::assignUser(n, captionOf(r), QStringLiteral("N%1").arg(r), holder(r));
        store::unitUserEntries(n, captionOf(r));
    });
    measure("key users: remove user + key users", rounds, [&](int r) {
        store::removeUser(n, captionOf(r), store::unitUserEntry(QStringLiteral("N%1").arg(r), holder(r)));
        store::unitUserEntries(n, captionOf(r));
    });
    measure("key users: delete unit + units, key users", rounds, [&](int r) {
        store::deleteUnit(n, captionOf(r), QStringLiteral("N%1").arg(r));
        store::unitEntries(n, captionOf(r));
        store::unitUserEntries(n, captionOf(r));
    });

    // Find.
    measure("find: open, first after the main window", rounds, [&](int) { store::loadFindKey(n); },
            mainWindowOrder);
    measure("find: open (views + lists)", rounds, [&](int) { store::loadFindKey(n); });
    const QString lastCuts = bench::lastKeyCuts(n);
    // fillSite labels keys 0 to 4999, so keyId(4999 - r) names a labelled key for up to 5 000
    // rounds.
    measure("find: by Key ID, found", rounds, [&](int r) { store::findByKeyId(n, keyId(4999 - r)); });
    // The text holds %, _ and a quote, characters that LIKE patterns and quoted SQL read
    // specially.
    measure("find: by Key ID, not found", rounds, [&](int) { store::findByKeyId(n, "NOSUCH%_'"); });
    // The master key given to createLargeSystem.
    measure("find: by cuts, the master key", rounds, [&](int) { store::findByCuts(n, 7, "6543210"); });
    measure("find: by cuts, the last key", rounds, [&](int) { store::findByCuts(n, 7, lastCuts); });
    measure("find: by cuts, not found", rounds, [&](int) { store::findByCuts(n, 7, "9999999"); });
    measure("find: by description", rounds,
            [&](int r) { store::findByDescription(n, bench::description(4999 - r)); });
    measure("find: keys of a user", rounds, [&](int r) { store::keysOfUser(n, holder(r * 13)); });
    measure("find: keys of a department", rounds, [&](int r) { store::keysOfDepartment(n, department(r)); });
    measure("find: keys of everyone", rounds, [&](int) { store::keysOfDepartment(n, "EVERYONE"); });

    // The run state is reset, dropping the views held in it, before the store closes.
    store::resetRunState();
    store::Store::close();
    return 0;
}
