// The key ledger: the rule of what may happen to a unit next, the events the
// store's writes leave, the lists read from them, and stores made before the
// ledger existed.

#include "AssignKit.h"

#include "store/Accounts.h"
#include "store/KeyUsers.h"
#include "store/Ledger.h"
#include "store/LedgerRules.h"
#include "store/RunState.h"
#include "store/Schema.h"
#include "support/TestStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <optional>

using namespace assignkit;
using store::EventKind;

namespace {

const QString issuedAlready = "This unit is issued already; return it before issuing it again.";
const QString notIssued = "This unit is not issued, so it cannot be returned.";
const QString lostNoIssue = "This unit is reported lost; report it found before issuing it.";
const QString lostNoReturn = "This unit is reported lost; report it found instead.";
const QString lostAlready = "This unit is reported lost already.";
const QString notLost = "This unit is not reported lost.";
const QString noUnit = "This Key ID has no unit of that ID.";
const QString unitExists = "This Key ID has a unit of that ID already.";

const QString ann = "Smith Ann - SALES";
const QString bob = "Jones Bob - WORKS";

// A five-pin system with keys A1 and B2, a clock the test sets, and the
// delivered account logged on.
struct Site {
    FreshStore fs;
    int n = createSystem(fivePins());
    QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(9, 30), Qt::UTC);
    Site()
    {
        label(n, 1, 0, "A1", "SALES", "Front door");
        label(n, 1, 2, "B2", "WORKS", "Boiler");
        store::setLedgerClock([this] { return now; });
        if (!store::logOnAccount("administrator", "vintrelo"))
            qFatal("the delivered account does not log on");
    }
    ~Site() { store::setLedgerClock({}); }
    QString caption(const QString& id) const
    {
        return store::keyCaption(store::keyUsersKeyEntry(id, QStringLiteral("x")));
    }
};

QStringList kinds(const QList<store::KeyEvent>& events)
{
    QStringList out;
    for (const store::KeyEvent& e : events)
        out << store::eventKindName(e.kind);
    return out;
}

QStringList unitIds(const QList<store::UnitOnRecord>& units)
{
    QStringList out;
    for (const store::UnitOnRecord& u : units)
        out << u.keyId.trimmed() + "/" + u.unitId;
    return out;
}

int ledgerRows() { return FreshStore::count("KeyEvents"); }

// The refusal a ledger call throws, empty when it wrote.
QString refusalOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const store::LedgerRefusal& refusal) {
        return refusal.description();
    }
    return {};
}

bool hasTableIn(const QString& path, const QString& table)
{
    const QString name = QUuid::createUuid().toString();
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot read %s", qPrintable(path));
        QSqlQuery q(db);
        q.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
        q.addBindValue(table);
        found = q.exec() && q.next();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

} // namespace

class TestLedger : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ the rule

    void eventRule_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("holders");
        QTest::addColumn<bool>("lost");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("refusal");
        const int added = int(EventKind::Added), issued = int(EventKind::Issued),
                  returned = int(EventKind::Returned), lost = int(EventKind::Lost), found = int(EventKind::Found),
                  withdrawn = int(EventKind::Withdrawn);
        QTest::newRow("add a new unit") << false << 0 << false << added << "";
        QTest::newRow("add a unit twice") << true << 0 << false << added << unitExists;
        QTest::newRow("issue from stock") << true << 0 << false << issued << "";
        QTest::newRow("issue an issued unit") << true << 1 << false << issued << issuedAlready;
        QTest::newRow("issue a lost unit") << true << 0 << true << issued << lostNoIssue;
        QTest::newRow("issue a unit that is not there") << false << 0 << false << issued << noUnit;
        QTest::newRow("return an issued unit") << true << 1 << false << returned << "";
        QTest::newRow("return a unit of two holders") << true << 2 << false << returned << "";
        QTest::newRow("return a unit in stock") << true << 0 << false << returned << notIssued;
        QTest::newRow("return a lost unit") << true << 1 << true << returned << lostNoReturn;
        QTest::newRow("lose an issued unit") << true << 1 << false << lost << "";
        QTest::newRow("lose a unit in stock") << true << 0 << false << lost << "";
        QTest::newRow("lose a lost unit") << true << 1 << true << lost << lostAlready;
        QTest::newRow("find a lost unit") << true << 1 << true << found << "";
        QTest::newRow("find a unit not lost") << true << 1 << false << found << notLost;
        QTest::newRow("find a unit that is not there") << false << 0 << true << found << noUnit;
        QTest::newRow("withdraw an issued unit") << true << 1 << false << withdrawn << "";
        QTest::newRow("withdraw a lost unit") << true << 0 << true << withdrawn << "";
        QTest::newRow("withdraw a unit that is not there") << false << 0 << false << withdrawn << noUnit;
    }
    void eventRule()
    {
        QFETCH(bool, exists);
        QFETCH(int, holders);
        QFETCH(bool, lost);
        QFETCH(int, kind);
        QTEST(store::eventRefusal(store::UnitState{exists, holders, lost}, EventKind(kind)), "refusal");
    }

    void dueDateRule_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("refusal");
        const QString form = "The due date must be a date written YYYY-MM-DD.";
        QTest::newRow("none") << "" << "";
        QTest::newRow("later") << "2027-01-31" << "";
        QTest::newRow("the day of issue") << "2026-12-13" << "";
        QTest::newRow("the day before") << "2026-12-12" << "The due date is before the day of issue.";
        QTest::newRow("no such day") << "2027-02-30" << form;
        QTest::newRow("one-digit month") << "2027-2-03" << form;
        QTest::newRow("day first") << "31/12/2026" << form;
        QTest::newRow("with a time") << "2027-01-31T10:00" << form;
        QTest::newRow("blank after") << "2027-01-31 " << form;
    }
    void dueDateRule()
    {
        QFETCH(QString, due);
        QTEST(store::dueDateRefusal(due, QDate(2026, 12, 13)), "refusal");
    }

    // ------------------------------------------------------------ sequences on the store

    // Each row starts from unit 1 of A1 just added; the steps run in order and
    // the last one's refusal (none: empty) is compared. A refused step writes
    // nothing: no event, no holder row.
    void eventSequence_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("history");
        QTest::newRow("issue") << QStringList{"issue"} << "" << QStringList{"added", "issued"};
        QTest::newRow("issue, return, reissue") << QStringList{"issue", "return", "issue"} << ""
                                                << QStringList{"added", "issued", "returned", "issued"};
        QTest::newRow("issue twice") << QStringList{"issue", "issue"} << issuedAlready
                                     << QStringList{"added", "issued"};
        QTest::newRow("return unissued") << QStringList{"return"} << notIssued << QStringList{"added"};
        QTest::newRow("issue, lose, find, return") << QStringList{"issue", "lose", "find", "return"} << ""
                                                   << QStringList{"added", "issued", "lost", "found", "returned"};
        QTest::newRow("return a lost unit") << QStringList{"issue", "lose", "return"} << lostNoReturn
                                            << QStringList{"added", "issued", "lost"};
        QTest::newRow("issue a lost unit") << QStringList{"lose", "issue"} << lostNoIssue
                                           << QStringList{"added", "lost"};
        QTest::newRow("lose twice") << QStringList{"lose", "lose"} << lostAlready << QStringList{"added", "lost"};
        QTest::newRow("find without a loss") << QStringList{"find"} << notLost << QStringList{"added"};
        QTest::newRow("issue a withdrawn unit") << QStringList{"issue", "withdraw", "issue"} << noUnit
                                                << QStringList{"added", "issued", "withdrawn"};
        QTest::newRow("a lost unit withdrawn and added again starts anew")
            << QStringList{"lose", "withdraw", "add", "issue"} << ""
            << QStringList{"added", "lost", "withdrawn", "added", "issued"};
    }
    void eventSequence()
    {
        QFETCH(QStringList, steps);
        Site s;
        const QString a1 = s.caption("A1");
        QCOMPARE(store::issueUnit(s.n, a1, "1").outcome, store::IssueOutcome::Issued);
        QString refusal;
        for (const QString& step : steps) {
            const int events = ledgerRows();
            const int holders = FreshStore::count("UsertoUnit");
            refusal = refusalOf([&] {
                if (step == "issue")
                    store::issueUnitTo(s.n, a1, "1", ann, "2027-01-10", "spare");
                else if (step == "return")
                    store::returnUnit(s.n, a1, "1");
                else if (step == "lose")
                    store::reportUnitLost(s.n, a1, "1");
                else if (step == "find")
                    store::reportUnitFound(s.n, a1, "1");
                else if (step == "withdraw")
                    QCOMPARE(store::deleteUnit(s.n, a1, "1").units, 1);
                else if (step == "add")
                    QCOMPARE(store::issueUnit(s.n, a1, "1").outcome, store::IssueOutcome::Issued);
                else
                    QFAIL("unknown step");
            });
            if (!refusal.isEmpty()) {
                QCOMPARE(ledgerRows(), events);
                QCOMPARE(FreshStore::count("UsertoUnit"), holders);
            }
        }
        QTEST(refusal, "refusal");
        QTEST(kinds(store::unitHistory(s.n, a1, "1")), "history");
    }

    void issueWritesTheHolderAndTheEvent()
    {
        Site s;
        const QString a1 = s.caption("A1");
        store::issueUnit(s.n, a1, "1");
        store::issueUnitTo(s.n, a1, "1", ann, "2027-01-10", "for the night shift");
        QCOMPARE(store::unitUserEntries(s.n, a1), QStringList{"1 - " + ann});
        const store::KeyEvent e = store::unitHistory(s.n, a1, "1").value(1);
        QCOMPARE(e.kind, EventKind::Issued);
        QCOMPARE(e.holder, QString("Smith Ann"));
        QCOMPARE(e.department, QString("SALES"));
        QCOMPARE(e.dueDate, QString("2027-01-10"));
        QCOMPARE(e.note, QString("for the night shift"));
        QCOMPARE(e.time, QString("2026-12-13T09:30:00Z"));
        QCOMPARE(e.account, QString("Administrator"));
        QCOMPARE(e.keyId, store::labelColumn("A1"));
    }

    void refusedInputsWriteNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a due date before today") << "A1" << "1" << ann << "2026-12-12"
                                                 << "The due date is before the day of issue.";
        QTest::newRow("a due date not a date") << "A1" << "1" << ann << "next week"
                                               << "The due date must be a date written YYYY-MM-DD.";
        QTest::newRow("no holder") << "A1" << "1" << "" << "" << "Choose the holder first.";
        QTest::newRow("no key") << "" << "1" << ann << "" << "Choose a Key ID and a unit first.";
        QTest::newRow("a blank unit") << "A1" << "  " << ann << "" << "Choose a Key ID and a unit first.";
        QTest::newRow("a unit never issued") << "A1" << "9" << ann << "" << noUnit;
        QTest::newRow("a unit of another key") << "B2" << "1" << ann << "" << noUnit;
    }
    void refusedInputsWriteNothing()
    {
        QFETCH(QString, key);
        QFETCH(QString, unit);
        QFETCH(QString, holder);
        QFETCH(QString, due);
        Site s;
        store::issueUnit(s.n, s.caption("A1"), "1");
        const QString caption = key.isEmpty() ? QString() : s.caption(key);
        QTEST(refusalOf([&] { store::issueUnitTo(s.n, caption, unit, holder, due); }), "refusal");
        QCOMPARE(ledgerRows(), 1);
        QCOMPARE(FreshStore::count("UsertoUnit"), 0);
    }

    // ------------------------------------------------------------ the key users window's calls

    void windowCallsLeaveTheirEvents()
    {
        Site s;
        const QString a1 = s.caption("A1");
        QCOMPARE(store::issueUnit(s.n, a1, "1").outcome, store::IssueOutcome::Issued);
        QCOMPARE(store::issueUnit(s.n, a1, "1").outcome, store::IssueOutcome::AlreadyIssued);
        QCOMPARE(store::issueUnit(s.n, a1, "").outcome, store::IssueOutcome::BlankUnitId);
        s.now = s.now.addSecs(60);
        QCOMPARE(store::assignUser(s.n, a1, "1", ann), store::AssignOutcome::Assigned);
        QCOMPARE(store::assignUser(s.n, a1, "1", ann), store::AssignOutcome::AlreadyAssigned);
        QCOMPARE(store::assignUser(s.n, a1, "1", bob), store::AssignOutcome::Assigned);
        s.now = s.now.addSecs(60);
        QCOMPARE(store::removeUser(s.n, a1, "1 - " + ann), 1);
        QCOMPARE(store::removeUser(s.n, a1, "1 - nobody"), 0);
        s.now = s.now.addSecs(60);
        const store::DeletedUnit deleted = store::deleteUnit(s.n, a1, "1");
        QCOMPARE(deleted.units, 1);
        QCOMPARE(deleted.holders, 1);
        QCOMPARE(store::deleteUnit(s.n, a1, "1").units, 0);

        const QList<store::KeyEvent> events = store::unitHistory(s.n, a1, "1");
        QCOMPARE(kinds(events), (QStringList{"added", "issued", "issued", "returned", "withdrawn"}));
        QStringList holders, times;
        QList<qint64> numbers;
        for (const store::KeyEvent& e : events) {
            holders << e.holder;
            times << e.time.mid(11);
            numbers << e.number;
            QCOMPARE(e.account, QString("Administrator"));
            QCOMPARE(e.systemNumber, s.n);
        }
        QCOMPARE(holders, (QStringList{"", "Smith Ann", "Jones Bob", "Smith Ann", ""}));
        QCOMPARE(times, (QStringList{"09:30:00Z", "09:31:00Z", "09:31:00Z", "09:32:00Z", "09:33:00Z"}));
        QCOMPARE(numbers, (QList<qint64>{1, 2, 3, 4, 5}));
    }

    void noAccountLoggedOnRecordsAnEmptyName()
    {
        Site s;
        QVERIFY(!store::logOnAccount("administrator", "wrong"));
        store::issueUnit(s.n, s.caption("A1"), "1");
        QCOMPARE(store::unitHistory(s.n, s.caption("A1"), "1").value(0).account, QString());
    }

    // ------------------------------------------------------------ histories and lists

    void historiesAreInTimeOrder()
    {
        Site s;
        const QString a1 = s.caption("A1"), b2 = s.caption("B2");
        store::issueUnit(s.n, a1, "1");
        store::issueUnit(s.n, b2, "7");
        store::issueUnitTo(s.n, a1, "1", ann);
        // An event dated earlier, recorded later (a clock put right), comes first.
        s.now = s.now.addSecs(-3600);
        store::issueUnitTo(s.n, b2, "7", bob);
        s.now = s.now.addSecs(7200);
        store::returnUnit(s.n, a1, "1");
        store::issueUnitTo(s.n, a1, "1", bob);

        auto describe = [](const QList<store::KeyEvent>& events) {
            QStringList out;
            for (const store::KeyEvent& e : events)
                out << e.keyId.trimmed() + "/" + e.unitId + " " + store::eventKindName(e.kind) + " " + e.holder;
            return out;
        };
        QCOMPARE(describe(store::holderHistory(s.n, "Jones Bob")),
                 (QStringList{"B2/7 issued Jones Bob", "A1/1 issued Jones Bob"}));
        QCOMPARE(describe(store::holderHistory(s.n, "Smith Ann")),
                 (QStringList{"A1/1 issued Smith Ann", "A1/1 returned Smith Ann"}));
        QCOMPARE(describe(store::keyHistory(s.n, b2)),
                 (QStringList{"B2/7 issued Jones Bob", "B2/7 added "}));
        QCOMPARE(describe(store::departmentHistory(s.n, "works")),
                 (QStringList{"B2/7 issued Jones Bob", "A1/1 issued Jones Bob"}));
        QCOMPARE(describe(store::departmentHistory(s.n, "SALES")),
                 (QStringList{"A1/1 issued Smith Ann", "A1/1 returned Smith Ann"}));
        // Another system's events stay its own.
        QVERIFY(store::holderHistory(s.n + 1, "Jones Bob").isEmpty());
    }

    void leaversList()
    {
        Site s;
        const QString a1 = s.caption("A1"), b2 = s.caption("B2");
        for (const QString unit : {"1", "2", "3"})
            store::issueUnit(s.n, a1, unit);
        store::issueUnit(s.n, b2, "7");
        store::issueUnitTo(s.n, a1, "1", ann, "2027-01-10");
        store::issueUnitTo(s.n, a1, "2", ann);
        store::reportUnitLost(s.n, a1, "2", "left on the bus");
        store::issueUnitTo(s.n, a1, "3", bob);
        // Given through the key users window: no due date.
        QCOMPARE(store::assignUser(s.n, b2, "7", ann), store::AssignOutcome::Assigned);

        using U = store::UnitOnRecord;
        const QString k1 = store::labelColumn("A1"), k2 = store::labelColumn("B2");
        QCOMPARE(store::unitsHeldBy(s.n, "Smith Ann"),
                 (QList<U>{{k1, "1", "Smith Ann", "2027-01-10", false},
                           {k1, "2", "Smith Ann", "", true},
                           {k2, "7", "Smith Ann", "", false}}));
        QCOMPARE(store::lostUnits(s.n), (QList<U>{{k1, "2", "Smith Ann", "", true}}));

        store::returnUnit(s.n, a1, "1");
        store::reportUnitFound(s.n, a1, "2");
        QCOMPARE(unitIds(store::unitsHeldBy(s.n, "Smith Ann")), (QStringList{"A1/2", "B2/7"}));
        QCOMPARE(unitIds(store::unitsHeldBy(s.n, "Jones Bob")), QStringList{"A1/3"});
        QVERIFY(store::unitsHeldBy(s.n, "Smith").isEmpty());
        QVERIFY(store::lostUnits(s.n).isEmpty());
    }

    void overdue_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("overdue");
        QTest::newRow("before every due date") << QDate(2026, 12, 14) << QStringList{};
        QTest::newRow("on the first due date") << QDate(2026, 12, 20) << QStringList{};
        QTest::newRow("the day after it") << QDate(2026, 12, 21) << QStringList{"A1/1"};
        QTest::newRow("after both") << QDate(2027, 2, 1) << QStringList{"A1/1", "A1/2"};
    }
    void overdue()
    {
        Site s;
        const QString a1 = s.caption("A1");
        for (const QString unit : {"1", "2", "3", "4", "5", "6"})
            store::issueUnit(s.n, a1, unit);
        store::issueUnitTo(s.n, a1, "1", ann, "2026-12-20");
        store::issueUnitTo(s.n, a1, "2", bob, "2027-01-05");
        store::issueUnitTo(s.n, a1, "3", bob); // no due date: never overdue
        store::issueUnitTo(s.n, a1, "4", ann, "2026-12-15");
        store::reportUnitLost(s.n, a1, "4"); // lost is listed as lost, not overdue
        store::issueUnitTo(s.n, a1, "5", ann, "2026-12-15");
        store::returnUnit(s.n, a1, "5");
        store::issueUnitTo(s.n, a1, "6", ann, "2026-12-15");
        store::deleteUnit(s.n, a1, "6");
        QFETCH(QDate, day);
        QTEST(unitIds(store::overdueUnits(s.n, day)), "overdue");
    }

    // ------------------------------------------------------------ stores made before the ledger

    // Opening writes nothing (a start that fails later leaves the file as it
    // was); the first write transaction adds the ledger with its own rows.
    void anOlderStoreGetsTheLedgerWithItsFirstWrite()
    {
        SKIP_ON_SERVER("about a store file made before the ledger existed");
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        QVERIFY(!hasTableIn(path, "KeyEvents"));
        const QByteArray delivered = fileDigest(path);
        QString error;
        QVERIFY2(store::Store::open(path, &error), qPrintable(error));
        QVERIFY(store::Store::hasLedger());
        QVERIFY(!store::Store::hasLedgerTable());
        QCOMPARE(fileDigest(path), delivered);
        QVERIFY(store::unitHistory(1, "A1", "1").isEmpty());
        {
            store::Transaction abandoned;
            QVERIFY(store::Store::hasLedgerTable());
        }
        QVERIFY(!store::Store::hasLedgerTable());
        QVERIFY(!hasTableIn(path, "KeyEvents"));

        const int n = createSystem(fivePins());
        QVERIFY(store::Store::hasLedgerTable());
        QVERIFY(hasTableIn(path, "KeyEvents"));
        for (const QString& table : store::tableNames())
            QVERIFY2(hasTableIn(path, table), qPrintable(table));
        QCOMPARE(FreshStore::scalar("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'KeyEvents'").toInt(),
                 int(store::ledgerStatements().size()));
        label(n, 1, 0, "A1");
        const QString a1 = store::keyCaption(store::keyUsersKeyEntry("A1", "x"));
        QCOMPARE(store::issueUnit(n, a1, "1").outcome, store::IssueOutcome::Issued);
        QCOMPARE(kinds(store::unitHistory(n, a1, "1")), QStringList{"added"});

        // Opened again, it has the ledger and nothing is added.
        store::Store::close();
        QVERIFY(!store::Store::hasLedger());
        const QByteArray before = fileDigest(path);
        QVERIFY2(store::Store::open(path, &error), qPrintable(error));
        QVERIFY(store::Store::hasLedgerTable());
        store::Store::close();
        QCOMPARE(fileDigest(path), before);
    }

    void aStoreOpenedForReadingIsReadWithoutTheLedger()
    {
        SKIP_ON_SERVER("about a store file made before the ledger existed");
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        const QByteArray before = fileDigest(path);
        QString error;
        QVERIFY2(store::Store::open(path, &error, store::Store::Access::ReadOnly), qPrintable(error));
        QVERIFY(!store::Store::hasLedger());
        QVERIFY(!store::Store::hasLedgerTable());
        QVERIFY(store::unitHistory(1, "A1", "1").isEmpty());
        QVERIFY(store::holderHistory(1, "Smith Ann").isEmpty());
        QVERIFY(store::overdueUnits(1, QDate(2030, 1, 1)).isEmpty());
        QVERIFY(store::lostUnits(1).isEmpty());
        QVERIFY(store::unitsHeldBy(1, "Smith Ann").isEmpty());
        QCOMPARE(refusalOf([] { store::reportUnitLost(1, "A1", "1"); }),
                 QString("This store keeps no key ledger; it was opened for reading only."));
        store::Store::close();
        QCOMPARE(fileDigest(path), before);
        QVERIFY(!hasTableIn(path, "KeyEvents"));
    }

    void aReadOnlyFileOpensForReading()
    {
        SKIP_ON_SERVER("about a file this account may only read");
        QTemporaryDir dir;
        const QString path = copyDeliveredStore(dir.path());
        std::optional<ReadOnlyFile> readOnly(std::in_place, path);
        if (!readOnly->made)
            QSKIP("this account can write any file here; the read-only case cannot be made");
        QString error;
        const bool opened = store::Store::open(path, &error, store::Store::Access::ReadOnly);
        const bool ledger = store::Store::hasLedger();
        const bool empty = opened && store::lostUnits(1).isEmpty();
        store::Store::close();
        readOnly.reset();
        QVERIFY2(opened, qPrintable(error));
        QVERIFY(!ledger);
        QVERIFY(empty);
    }
};

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
