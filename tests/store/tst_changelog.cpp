// The change log: the entry each kind of change leaves, writes that leave
// none, the chain of hashes against entries changed, removed and swapped
// behind the program's back, and stores made before the log existed.

#include "AssignKit.h"

#include "store/Accounts.h"
#include "store/ChangeLog.h"
#include "store/CompanyInfo.h"
#include "store/Departments.h"
#include "store/Doors.h"
#include "store/KeyRecords.h"
#include "store/KeyUsers.h"
#include "store/Ledger.h"
#include "store/PinSizes.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Systems.h"
#include "support/TestStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>
#include <optional>

using namespace assignkit;

namespace {

// A five-pin system (number 1) with its views open, a clock the test sets
// and the delivered account logged on.
struct Site {
    // Declared first, so the store exists before createSystem runs in the initializer of n.
    // Members are built in declaration order.
    FreshStore fs;
    int n = createSystem(fivePins());
    // The lambda set in the constructor reads this member on every call. A test moves the clock by
    // assigning to now.
    QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(9, 30), Qt::UTC);
    Site()
    {
        // The lambda captures this, so the clock points at this Site. The destructor clears it so
        // nothing calls back into a dead Site.
        store::setLedgerClock([this] { return now; });
        // qFatal ends the whole run, because no case can work without a logged-on account to put
        // in its entries.
        if (!store::logOnAccount("administrator", "vintrelo"))
            qFatal("the delivered account does not log on");
        // Fills in the current system and its views in the shared run state. The store calls
        // below, such as saveKeyRecord, read through these views.
        auto& rs = store::runState();
        rs.CurrentSystemNumber = n;
        rs.PatternsView = store::queries::patternsByLabel(n);
        rs.AllKeysView = store::queries::allKeys(n);
        rs.DepartmentView = store::queries::departments(n);
        rs.DoorsView = store::queries::doors(n);
    }
    // An empty function puts the ledger back on its own clock.
    ~Site() { store::setLedgerClock({}); }
    // The caption the unit calls take for the key labelled id. It is built the same way the store
    // builds it, from a key-users entry.
    QString caption(const QString& id) const { return store::keyCaption(store::keyUsersKeyEntry(id, "x")); }
    // Saves the record of the key with the cuts 10121 through the shared views.
    store::KeyRecordSaved saveKey(const QString& cuts, const QString& id, const QString& department,
                                  const QString& description)
    {
        // Page 1, position 3 of a five-pin system, which gives the entry record "system 1 page 1
        // position 3". Blank department or description values are saved as " ".
        store::KeyRecord r;
        r.systemNumber = n;
        r.pinCount = 5;
        r.page = 1;
        r.position = 3;
        r.cuts = cuts;
        r.keyId = id;
        r.department = department;
        r.description = description;
        return store::saveKeyRecord(r);
    }
};

// An empty before or after shows as "(none)", so the expected strings can tell an empty value from
// a missing one.
QString shownValue(const QString& v) { return v.isEmpty() ? QStringLiteral("(none)") : v; }

// "Table | record | field | before -> after" for each entry after the first `skip`.
QStringList entriesAfter(qsizetype skip)
{
    // skip is the entry count taken before the change, so only the entries the change added are
    // listed, in log order.
    QStringList out;
    const QList<store::ChangeEntry> all = store::changeLog();
    for (qsizetype i = skip; i < all.size(); ++i) {
        const store::ChangeEntry& e = all[i];
        out << e.table + " | " + e.record + " | " + e.field + " | " + shownValue(e.before) + " -> "
                   + shownValue(e.after);
    }
    return out;
}

// Reads the whole log on each call. Tests call it only a few times per case.
qsizetype entryCount() { return store::changeLog().size(); }

// Sets each named bool of Rights through its member pointer. Any right not named keeps the default
// from store::Rights.
store::Rights rightsOf(std::initializer_list<bool store::Rights::*> held)
{
    store::Rights r;
    for (bool store::Rights::*right : held)
        r.*right = true;
    return r;
}

using Step = std::function<void(Site&)>;

// One row of the change table. setup may be empty, and the test checks that before calling it.
// entries must match the new entries exactly and in order.
struct ChangeCase {
    const char* name;
    Step setup;
    Step act;
    QStringList entries;
};

// The record text that unit entries carry for unit 1 of key A1 in system 1.
const QString unit1 = "system 1 key A1 unit 1";
const QString ann = "Smith Ann - SALES";

// The helpers build on each other: keyA1 labels a key A1, unitA1 also issues its unit 1, and
// annHoldsA1 then gives that unit to Ann.
void keyA1(Site& s) { label(s.n, 1, 0, "A1"); }
void unitA1(Site& s)
{
    keyA1(s);
    store::issueUnit(s.n, s.caption("A1"), "1");
}
void annHoldsA1(Site& s)
{
    unitA1(s);
    store::assignUser(s.n, s.caption("A1"), "1", ann);
}
void doorD1(Site& s) { store::SaveDoor(s.n, "D1", "Hall", "Front"); }
// The clerk becomes account 2, because the delivered administrator is the only account before it.
// That is where clerkRecord's "account 2" comes from.
void clerk(Site&) { store::addAccount("Clerk", "first secret", rightsOf({&store::Rights::RunReports})); }
const QString clerkRecord = "ProgramUsers | account 2 | ";

// Built once and kept static, so the _data function and the test read the same list. A row holds
// only its index into it.
const QList<ChangeCase>& changeCases()
{
    // Event numbers count the events the setup already made. In "unit deleted", the issue by
    // unitA1 is event 1, so the withdrawal is event 2.
    static const QList<ChangeCase> cases = {
        {"key user with a new department", {},
         [](Site& s) { store::addKeyUser(s.n, "Smith", "Ann", "sales"); },
         {"KeyUsers | system 1 user 1 | key user | (none) -> Smith Ann - SALES",
          "Department | system 1 | Department | (none) -> SALES"}},
        {"key user deleted", [](Site& s) { store::addKeyUser(s.n, "Jones", "Bob", "works"); },
         [](Site& s) { store::deleteKeyUser(s.n, "Jones Bob - WORKS"); },
         {"KeyUsers | system 1 | key user | Jones Bob - WORKS -> (none)"}},
        {"department renamed", [](Site& s) { store::addKeyUser(s.n, "Smith", "Ann", "sales"); },
         [](Site& s) { store::renameDepartment(s.n, "SALES", "Retail"); },
         {"Department | system 1 | Department | SALES -> RETAIL"}},
        {"department deleted", [](Site& s) { store::addKeyUser(s.n, "Smith", "Ann", "sales"); },
         [](Site& s) { store::deleteDepartment(s.n, "SALES"); },
         {"Department | system 1 | Department | SALES -> (none)"}},
        {"door added", {}, doorD1,
         {"Doors | system 1 door D1 | door | (none) -> added; location: Hall; description: Front"}},
        {"door changed: only the field that changed", doorD1,
         [](Site& s) { store::SaveDoor(s.n, "D1", "Lobby", "Front"); },
         {"Doors | system 1 door D1 | DoorLocation | Hall -> Lobby"}},
        {"door deleted", doorD1, [](Site& s) { store::deleteDoor(s.n, "D1"); },
         {"Doors | system 1 door D1 | door | location: Hall; description: Front -> deleted"}},
        {"door assigned to a key",
         [](Site& s) {
             doorD1(s);
             keyA1(s);
         },
         [](Site& s) { store::assignDoor(s.n, store::doorEntry("D1", "Front"), "A1"); },
         {"Doors | system 1 door D1 | CutsLabel | (none) -> A1"}},
        {"door taken off a key",
         [](Site& s) {
             doorD1(s);
             keyA1(s);
             store::assignDoor(s.n, store::doorEntry("D1", "Front"), "A1");
         },
         [](Site& s) { store::removeDoor(s.n, store::doorEntry("D1", "Front"), "A1"); },
         {"Doors | system 1 door D1 | CutsLabel | A1 -> (none)"}},
        {"key record with a new department", {},
         [](Site& s) { s.saveKey("10121 ", "A1", "Sales", "Front door"); },
         {"Patterns | system 1 page 1 position 3 | Label | (none) -> A1",
          "Patterns | system 1 page 1 position 3 | Department | (none) -> Sales",
          "Patterns | system 1 page 1 position 3 | Description | (none) -> Front door",
          "Department | system 1 | Department | (none) -> SALES"}},
        {"key record cleared", [](Site& s) { s.saveKey("10121 ", "A1", "Sales", "Front door"); },
         [](Site& s) { s.saveKey("10121 ", " ", " ", " "); },
         {"Patterns | system 1 page 1 position 3 | Label | A1 -> (none)",
          "Patterns | system 1 page 1 position 3 | Department | Sales -> (none)",
          "Patterns | system 1 page 1 position 3 | Description | Front door -> (none)"}},
        {"unit added", keyA1, [](Site& s) { store::issueUnit(s.n, s.caption("A1"), "1"); },
         {"KeyUnit | " + unit1 + " | unit | (none) -> added", "KeyEvents | event 1 | added | (none) -> " + unit1}},
        {"unit deleted", unitA1, [](Site& s) { store::deleteUnit(s.n, s.caption("A1"), "1"); },
         {"KeyUnit | " + unit1 + " | unit | on record -> deleted with 0 holder rows",
          "KeyEvents | event 2 | withdrawn | (none) -> " + unit1}},
        {"holder assigned", unitA1, [](Site& s) { store::assignUser(s.n, s.caption("A1"), "1", ann); },
         {"UsertoUnit | " + unit1 + " | holder | (none) -> " + ann,
          "KeyEvents | event 2 | issued | (none) -> " + unit1 + "; holder: " + ann}},
        {"holder removed", annHoldsA1, [](Site& s) { store::removeUser(s.n, s.caption("A1"), "1 - " + ann); },
         {"UsertoUnit | " + unit1 + " | holder | " + ann + " -> (none)",
          "KeyEvents | event 3 | returned | (none) -> " + unit1 + "; holder: " + ann}},
        {"issued with a due date and a note", unitA1,
         [](Site& s) { store::issueUnitTo(s.n, s.caption("A1"), "1", ann, "2026-12-20", "site visit"); },
         {"UsertoUnit | " + unit1 + " | holder | (none) -> " + ann,
          "KeyEvents | event 2 | issued | (none) -> " + unit1 + "; holder: " + ann
              + "; due: 2026-12-20; note: site visit"}},
        {"returned", annHoldsA1, [](Site& s) { store::returnUnit(s.n, s.caption("A1"), "1"); },
         {"UsertoUnit | " + unit1 + " | holder | " + ann + " -> (none)",
          "KeyEvents | event 3 | returned | (none) -> " + unit1 + "; holder: " + ann}},
        {"reported lost", annHoldsA1,
         [](Site& s) { store::reportUnitLost(s.n, s.caption("A1"), "1", "left on the bus"); },
         {"KeyEvents | event 3 | lost | (none) -> " + unit1 + "; holder: " + ann + "; note: left on the bus"}},
        {"account added", {}, clerk,
         {clerkRecord + "UserName | (none) -> Clerk", clerkRecord + "rights | (none) -> RunReports",
          clerkRecord + "Password | (none) -> password set"}},
        {"account changed with a new password", clerk,
         [](Site&) {
             // Account 2 is the clerk from setup. The rights entry lists the rights as names
             // joined by a comma, and the new password shows only as "password changed".
             store::saveAccount(2, "Clerk", "second secret",
                                rightsOf({&store::Rights::IssueKeys, &store::Rights::RunReports}));
         },
         {clerkRecord + "rights | RunReports -> IssueKeys, RunReports",
          clerkRecord + "Password | (none) -> password changed"}},
        {"account renamed, password kept", clerk,
         [](Site&) { store::saveAccount(2, "Clerk Two", "", rightsOf({&store::Rights::RunReports})); },
         {clerkRecord + "UserName | Clerk -> Clerk Two"}},
        {"account deleted", clerk, [](Site&) { store::deleteAccount(2); },
         {clerkRecord + "UserName | Clerk -> (none)", clerkRecord + "rights | RunReports -> (none)"}},
        {"company entered", {}, [](Site&) { store::saveCompanyInfo({"Acme Locks", "1 Mill Road", "", ""}); },
         {"CompanyInfo | company | CompanyName | (none) -> Acme Locks",
          "CompanyInfo | company | CompanyAddress | (none) -> 1 Mill Road"}},
        {"company changed", [](Site&) { store::saveCompanyInfo({"Acme Locks", "1 Mill Road", "", ""}); },
         [](Site&) { store::saveCompanyInfo({"Acme Locks", "2 Mill Road", "Open all hours", ""}); },
         {"CompanyInfo | company | CompanyAddress | 1 Mill Road -> 2 Mill Road",
          "CompanyInfo | company | CompanySlogan | (none) -> Open all hours"}},
        {"brand added", {}, [](Site&) { store::addBrandIfNew("Yale"); },
         {"Manufacturer | brand Yale | brand | (none) -> added"}},
        {"pin sizes changed", [](Site&) { store::addBrandIfNew("Yale"); },
         [](Site&) { store::savePinSizes("Yale", {".115"}, {"", ".2"}); },
         {"Manufacturer | brand Yale | Bottom0 | (none) -> .115", "Manufacturer | brand Yale | Top1 | (none) -> .2"}},
        {"brand deleted", [](Site&) { store::addBrandIfNew("Yale"); }, [](Site&) { store::deletePinSizes("Yale"); },
         {"Manufacturer | brand Yale | brand | on record -> deleted"}},
    };
    return cases;
}

// The first failure a call throws, empty when it threw none.
QString failureOf(const std::function<void()>& call)
{
    // Only StoreError is caught. Any other exception leaves failureOf and fails the test.
    try {
        call();
    } catch (const store::StoreError& e) {
        return e.description();
    }
    return {};
}

// Five entries: a system, two doors, a door changed and a key user.
void fiveEntries(Site& s)
{
    // Site's system creation leaves an entry of its own. The count of five is reached only because
    // entryCount is measured here, after these four calls.
    store::SaveDoor(s.n, "D1", "Hall", "Front");
    store::SaveDoor(s.n, "D2", "Yard", "Back");
    store::SaveDoor(s.n, "D1", "Lobby", "Front");
    // An empty department adds no Department entry. Compare the first change case, where a new
    // department adds a second entry.
    store::addKeyUser(s.n, "Smith", "Ann", "");
    // The chain rows depend on these numbers, for example entry 3 being the door moved to Lobby. A
    // wrong count stops the run instead of failing the rows one by one.
    if (entryCount() != 5)
        qFatal("the fixture left %d entries", int(entryCount()));
}

} // namespace

class TestChangeLog : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ what each change leaves

    void eachChangeLeavesItsEntries_data()
    {
        // Rows carry only an index into changeCases. Each case's name becomes the row tag.
        QTest::addColumn<int>("index");
        for (int i = 0; i < changeCases().size(); ++i)
            QTest::newRow(changeCases()[i].name) << i;
    }
    void eachChangeLeavesItsEntries()
    {
        QFETCH(int, index);
        const ChangeCase& c = changeCases()[index];
        // A new Site for each row, so every case starts from the same store and entry numbers.
        Site s;
        if (c.setup)
            c.setup(s);
        // Counted after setup, so only the entries that act adds are compared.
        const qsizetype before = entryCount();
        c.act(s);
        QCOMPARE(entriesAfter(before), c.entries);
        // Whatever was added follows on from the entries before it.
        QVERIFY2(store::verifyChangeLog().whole, qPrintable(store::verifyChangeLog().problem));
    }

    // The clock is moved after Site is built. The entry takes the time and the logged-on account
    // at the moment of the write, and its number equals the count, so numbers run from 1 with no
    // gap.
    void anEntryCarriesItsTimeAndAccount()
    {
        Site s;
        store::addAccount("Clerk", "pw", {});
        QVERIFY(store::logOnAccount("Clerk", "pw"));
        s.now = QDateTime(QDate(2026, 12, 14), QTime(17, 5, 9), Qt::UTC);
        store::SaveDoor(s.n, "D1", "Hall", "Front");
        const store::ChangeEntry last = store::changeLog().constLast();
        QCOMPARE(last.time, QString("2026-12-14T17:05:09Z"));
        QCOMPARE(last.account, QString("Clerk"));
        QCOMPARE(last.number, qint64(entryCount()));
    }

    // A password goes into no entry, neither as typed nor as its hash.
    void passwordsAreNeverLogged()
    {
        Site s;
        const int id = store::addAccount("Clerk", "first secret", {});
        store::saveAccount(id, "Clerk", "second secret", {});
        // The hash is read back so the loop can check that neither the typed password nor its
        // stored form shows up in any entry.
        const QString stored = FreshStore::scalar("SELECT Password FROM ProgramUsers WHERE ProgramUserID = 2").toString();
        QVERIFY(stored.startsWith("$argon2"));
        for (const store::ChangeEntry& e : store::changeLog()) {
            for (const QString& text : {e.before, e.after}) {
                QVERIFY2(!text.contains("secret") && !text.contains("argon2") && !text.contains(stored),
                         qPrintable(text));
            }
        }
        // Only the last entry is compared: the password change shows as text with no value.
        QCOMPARE(entriesAfter(entryCount() - 1), QStringList{clerkRecord + "Password | (none) -> password changed"});
    }

    // Creating a system writes thousands of rows and one entry; deleting it, one.
    void aSystemIsOneEntryEachWay()
    {
        // The new system is system 2, because Site made system 1. Its key count is read from
        // Patterns, since the summary includes it.
        Site s;
        const qsizetype before = entryCount();
        const int south = createSystem(sixPins(), "South Wing");
        const QString keys = FreshStore::scalar(QString("SELECT count(*) FROM Patterns WHERE SystemNumber = %1")
                                                    .arg(south))
                                 .toString();
        QVERIFY(keys.toInt() > 1000);
        const QString summary = "South Wing; address: 12 Mill Road; brand: Schlage; pins: 6; pin range: 0 to 9; "
                                "safety factor: 7; increment: 2; keys: "
                                + keys;
        QCOMPARE(entriesAfter(before), QStringList{"KeySystem | system 2 | system | (none) -> created: " + summary});
        // The master key is kept out of it.
        QVERIFY(!store::changeLog().constLast().after.contains("654321"));

        store::deleteSystem(south);
        // before + 1 skips the creation entry, so only the deletion entry is compared.
        QCOMPARE(entriesAfter(before + 1), QStringList{"KeySystem | system 2 | system | " + summary + " -> deleted"});
    }

    // ------------------------------------------------------------ writes that leave nothing

    void refusedWritesLeaveNoEntry_data()
    {
        // Each row picks one refused write from the array in the test.
        QTest::addColumn<int>("index");
        QTest::newRow("issue of a unit that is not there") << 0;
        QTest::newRow("door label of two blanks") << 1;
        QTest::newRow("Key ID that other cuts hold") << 2;
        QTest::newRow("brand that is there") << 3;
        QTest::newRow("key user that is not there") << 4;
        QTest::newRow("door saved as it is") << 5;
    }
    void refusedWritesLeaveNoEntry()
    {
        QFETCH(int, index);
        Site s;
        // A1 is labelled, B1 is saved on cuts 10121, Yale is added and door D1 is saved. The
        // writes below then clash with this state.
        keyA1(s);
        s.saveKey("10121 ", "B1", " ", " ");
        store::addBrandIfNew("Yale");
        doorD1(s);
        const qsizetype before = entryCount();
        const std::function<void()> refused[] = {
            [&] { failureOf([&] { store::issueUnitTo(s.n, s.caption("A1"), "9", ann); }); },
            [&] { QVERIFY(!store::SaveDoor(s.n, "  D9", "", "").refusal.isEmpty()); },
            [&] { QVERIFY(!s.saveKey("10141 ", "B1", " ", " ").labelAvailable); },
            [&] { QVERIFY(!store::addBrandIfNew("YALE")); },
            [&] { QCOMPARE(store::deleteKeyUser(s.n, "Nobody Here - "), 0); },
            [&] { doorD1(s); },
        };
        refused[index]();
        QCOMPARE(entriesAfter(before), QStringList{});
    }

    // A failure after the entry was written takes the entry back with the
    // change; a log that cannot be written takes the change back.
    void aFailedWriteLeavesNeitherChangeNorEntry()
    {
        Site s;
        const qsizetype before = entryCount();
        // refuseWrites and dropRefusal come from the kit. While "stuck" is in place, deleteSystem
        // fails with "disk full", but saving a key does not.
        refuseWrites("stuck", "DELETE ON AllKeys", "disk full");
        s.saveKey("10121 ", "A1", " ", " ");
        const qsizetype withKey = entryCount();
        QVERIFY(withKey > before);
        QCOMPARE(failureOf([&] { store::deleteSystem(s.n); }), QString("disk full"));
        // The entry count and the KeySystem count both stay as they were, so the entry written
        // before the failure was taken back along with the deletion.
        QCOMPARE(entryCount(), withKey);
        QCOMPARE(FreshStore::count("KeySystem"), 1);
        dropRefusal("stuck");

        // With inserts into ChangeLog refused, each of the three writers fails with the refusal's
        // text. Their tables keep their old counts: no company row, and only the delivered
        // account.
        refuseWrites("logFull", "INSERT ON ChangeLog", "log full");
        const int users = FreshStore::count("KeyUsers");
        QCOMPARE(failureOf([&] { store::addKeyUser(s.n, "Smith", "Ann", ""); }), QString("log full"));
        QCOMPARE(failureOf([&] { store::saveCompanyInfo({"Acme", "", "", ""}); }), QString("log full"));
        QCOMPARE(failureOf([&] { store::addAccount("Clerk", "pw", {}); }),
                 QString("log full"));
        QCOMPARE(FreshStore::count("KeyUsers"), users);
        QCOMPARE(FreshStore::count("CompanyInfo"), 0);
        QCOMPARE(FreshStore::count("ProgramUsers"), 1);
        QCOMPARE(entryCount(), withKey);
    }

    // ------------------------------------------------------------ the chain

    void theChainShowsTampering_data()
    {
        // head is used twice by the test: once as the head's number and once as the number of
        // entries that checked.
        QTest::addColumn<QStringList>("tampering");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<qint64>("firstBad");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<qint64>("head");
        // Five entries untouched: whole, no bad entry, and the head at entry 5.
        QTest::newRow("untouched") << QStringList{} << true << qint64(0) << "" << qint64(5);
        // Entry 3 no longer matches its hash, so the head stops at entry 2, the last one that
        // checked.
        QTest::newRow("a value changed")
            << QStringList{"UPDATE ChangeLog SET NewValue = 'Cellar' WHERE EntryNumber = 3"} << false << qint64(3)
            << "entry 3 was changed" << qint64(2);
        QTest::newRow("the account changed")
            << QStringList{"UPDATE ChangeLog SET Account = 'Clerk' WHERE EntryNumber = 4"} << false << qint64(4)
            << "entry 4 was changed" << qint64(3);
        QTest::newRow("an entry deleted") << QStringList{"DELETE FROM ChangeLog WHERE EntryNumber = 2"} << false
                                          << qint64(2) << "entry 2 was removed" << qint64(1);
        // Removed entries next to each other are reported as a single range.
        QTest::newRow("two entries deleted")
            << QStringList{"DELETE FROM ChangeLog WHERE EntryNumber IN (2, 3)"} << false << qint64(2)
            << "entries 2 to 3 were removed" << qint64(1);
        // Renumbering hides the gap, but the new entry 2 still holds the hash of the removed entry
        // as its previous hash.
        QTest::newRow("an entry deleted and the rest renumbered")
            << QStringList{"DELETE FROM ChangeLog WHERE EntryNumber = 2",
                           "UPDATE ChangeLog SET EntryNumber = EntryNumber - 1 WHERE EntryNumber > 2"}
            << false << qint64(2) << "entry 2 does not follow entry 1: an entry was changed, removed or put out of order"
            << qint64(1);
        QTest::newRow("two entries swapped")
            << QStringList{"UPDATE ChangeLog SET EntryNumber = 99 WHERE EntryNumber = 2",
                           "UPDATE ChangeLog SET EntryNumber = 2 WHERE EntryNumber = 3",
                           "UPDATE ChangeLog SET EntryNumber = 3 WHERE EntryNumber = 99"}
            << false << qint64(2) << "entry 2 does not follow entry 1: an entry was changed, removed or put out of order"
            << qint64(1);
        // The first copy of entry 2 checks, so the head is at 2. The second copy fails at the same
        // number.
        QTest::newRow("an entry doubled")
            << QStringList{"INSERT INTO ChangeLog (EntryNumber, EntryTime, Account, TableName, Record, Field, "
                           "OldValue, NewValue, PreviousHash, Hash) SELECT EntryNumber, EntryTime, Account, "
                           "TableName, Record, Field, OldValue, NewValue, PreviousHash, Hash FROM ChangeLog "
                           "WHERE EntryNumber = 2"}
            << false << qint64(2)
            << "entry 2 is there twice or out of order" << qint64(2);
        // Entry 1 must carry the start hash as its previous hash. Otherwise not even entry 1
        // checks, and the head is 0.
        QTest::newRow("the first entry made to chain from elsewhere")
            << QStringList{"UPDATE ChangeLog SET PreviousHash = Hash WHERE EntryNumber = 1"} << false << qint64(1)
            << "entry 1 does not start the chain" << qint64(0);
        // What the chain cannot see: the newest entry gone. The head moves
        // back, which a copy of it shows.
        QTest::newRow("the newest entry deleted") << QStringList{"DELETE FROM ChangeLog WHERE EntryNumber = 5"}
                                                  << true << qint64(0) << "" << qint64(4);
    }
    void theChainShowsTampering()
    {
        QFETCH(QStringList, tampering);
        Site s;
        fiveEntries(s);
        // Runs each statement on the store directly, outside the program's writers, so nothing
        // adds an entry.
        for (const QString& statement : tampering)
            sql(statement);
        const store::ChainCheck check = store::verifyChangeLog();
        QTEST(check.whole, "whole");
        QTEST(check.firstBad, "firstBad");
        QTEST(check.problem, "problem");
        // The head is that of the last entry that checked.
        QTEST(check.head.number, "head");
        // entries counts only the entries that checked, not the rows present. In the doubled row
        // it is 2 while six rows exist.
        QTEST(check.entries, "head");
    }

    // An entry rewritten with a hash to match still breaks the chain at the
    // entry after it.
    void aRehashedEntryBreaksTheNextLink()
    {
        // changeLog()[2] is entry 3. Its new hash is right for its new value, but entry 4 still
        // holds the old hash as its previous hash, so the break shows at 4 and the head stays at
        // 3.
        Site s;
        fiveEntries(s);
        store::ChangeEntry forged = store::changeLog()[2];
        forged.after = "Cellar";
        forged.hash = store::changeEntryHash(forged);
        sql("UPDATE ChangeLog SET NewValue = ?, Hash = ? WHERE EntryNumber = 3", {forged.after, forged.hash});
        const store::ChainCheck check = store::verifyChangeLog();
        QVERIFY(!check.whole);
        QCOMPARE(check.firstBad, qint64(4));
        QCOMPARE(check.head.number, qint64(3));
    }

    // The serialisation keeps field borders: moving text from one field to
    // the next, or a value from before to after, changes the hash.
    void theHashSeesEveryFieldApart()
    {
        // No Site: the hash depends only on the entry's fields, so it can be worked out without a
        // store.
        store::ChangeEntry a;
        a.number = 7;
        a.time = "2026-12-13T09:30:00Z";
        a.account = "Administrator";
        a.table = "Doors";
        a.record = "system 1 door D1";
        a.field = "DoorLocation";
        a.before = "Hall";
        a.after = "";
        a.previousHash = store::changeLogStartHash();
        const QString base = store::changeEntryHash(a);
        QCOMPARE(base.size(), 64);
        // Hashing the same entry twice gives the same text.
        QCOMPARE(store::changeEntryHash(a), base);
        const std::function<void(store::ChangeEntry&)> edits[] = {
            [](store::ChangeEntry& e) { e.record = "system 1 door"; e.field = "D1DoorLocation"; },
            [](store::ChangeEntry& e) { std::swap(e.before, e.after); },
            [](store::ChangeEntry& e) { e.number = 8; },
            [](store::ChangeEntry& e) { e.previousHash[0] = QLatin1Char('1'); },
            [](store::ChangeEntry& e) { e.account.clear(); },
        };
        for (const auto& edit : edits) {
            store::ChangeEntry b = a;
            edit(b);
            QVERIFY(store::changeEntryHash(b) != base);
        }
    }

    void theHeadIsTheLastEntry()
    {
        Site s;
        fiveEntries(s);
        // The head is the number and hash of the newest entry. Its text is "#", the number, a
        // space and the first 16 characters of the hash.
        const store::ChangeLogHead head = store::changeLogHead();
        QCOMPARE(head.number, qint64(5));
        QCOMPARE(head.hash, store::changeLog().constLast().hash);
        QCOMPARE(store::changeLogHeadText(head), "#5 " + head.hash.left(16));
        QCOMPARE(store::changeLogHeadText({0, store::changeLogStartHash()}), QString("#0 0000000000000000"));
    }

    // ------------------------------------------------------------ stores made before the log

    void anOlderStoreGetsTheLogWithItsFirstWrite()
    {
        // SKIP_ON_SERVER comes from the kit and skips this case on a server run.
        SKIP_ON_SERVER("about a store file made before the change log existed");
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        QVERIFY(!fileHasTable(path, "ChangeLog"));
        // The digest is taken before opening, so it shows that opening alone writes nothing to the
        // file.
        const QByteArray delivered = fileDigest(path);
        QString error;
        QVERIFY2(store::Store::open(path, &error), qPrintable(error));
        QVERIFY(!store::Store::hasChangeLogTable());
        QCOMPARE(fileDigest(path), delivered);
        QVERIFY(store::changeLog().isEmpty());
        {
            // Inside a transaction the table exists. Ending the scope without a commit takes it
            // back, and the file is left without it.
            store::Transaction abandoned;
            QVERIFY(store::Store::hasChangeLogTable());
        }
        QVERIFY(!store::Store::hasChangeLogTable());
        QVERIFY(!fileHasTable(path, "ChangeLog"));

        // The first write creates the log in the same file. Each change-log statement leaves
        // exactly one sqlite_master object for the ChangeLog table, so the counts match.
        store::addBrandIfNew("Yale");
        QVERIFY(fileHasTable(path, "ChangeLog"));
        QCOMPARE(FreshStore::scalar("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'ChangeLog'").toInt(),
                 int(store::changeLogStatements().size()));
        QCOMPARE(entriesAfter(0), QStringList{"Manufacturer | brand Yale | brand | (none) -> added"});
        // The first entry chains from the start hash, like a store that had the log from the
        // start.
        QCOMPARE(store::changeLog().constFirst().previousHash, store::changeLogStartHash());

        // Opened again, nothing is added.
        store::Store::close();
        // The store is closed, so the digest covers everything written so far. Opening and
        // verifying again must not change the file.
        const QByteArray before = fileDigest(path);
        QVERIFY2(store::Store::open(path, &error), qPrintable(error));
        QVERIFY(store::Store::hasChangeLogTable());
        QVERIFY(store::verifyChangeLog().whole);
        store::Store::close();
        QCOMPARE(fileDigest(path), before);
    }

    void aStoreOpenedForReadingIsReadWithoutTheLog()
    {
        SKIP_ON_SERVER("about a store file made before the change log existed");
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        const QByteArray before = fileDigest(path);
        QString error;
        // In ReadOnly access no table is created. The empty log then verifies as whole, with the
        // head at 0 and the start hash.
        QVERIFY2(store::Store::open(path, &error, store::Store::Access::ReadOnly), qPrintable(error));
        QVERIFY(!store::Store::hasChangeLogTable());
        QVERIFY(store::changeLog().isEmpty());
        const store::ChainCheck check = store::verifyChangeLog();
        QVERIFY(check.whole);
        QCOMPARE(check.head.number, qint64(0));
        QCOMPARE(store::changeLogHead().hash, store::changeLogStartHash());
        store::Store::close();
        QCOMPARE(fileDigest(path), before);
        QVERIFY(!fileHasTable(path, "ChangeLog"));
    }

    void aReadOnlyFileShowsItsLog()
    {
        SKIP_ON_SERVER("about a file this account may only read");
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        QString error;
        QVERIFY2(store::Store::open(path, &error), qPrintable(error));
        store::addBrandIfNew("Yale");
        store::Store::close();
        // Held in an optional so it can be reset before the checks. A failing QVERIFY returns
        // early, and the file must be writable again by then.
        std::optional<ReadOnlyFile> readOnly(std::in_place, path);
        // made is false when this account can still write the file. The case cannot be set up, so
        // it is skipped.
        if (!readOnly->made)
            QSKIP("this account can write any file here; the read-only case cannot be made");
        const bool opened = store::Store::open(path, &error, store::Store::Access::ReadOnly);
        // Results are collected while the store is open. They are checked only after the store is
        // closed and the file made writable again.
        const QStringList entries = opened ? entriesAfter(0) : QStringList{};
        const bool whole = opened && store::verifyChangeLog().whole;
        store::Store::close();
        readOnly.reset();
        QVERIFY2(opened, qPrintable(error));
        QCOMPARE(entries, QStringList{"Manufacturer | brand Yale | brand | (none) -> added"});
        QVERIFY(whole);
    }
};

QTEST_GUILESS_MAIN(TestChangeLog)
#include "tst_changelog.moc"
