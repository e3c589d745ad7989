// Program accounts and the deletion of a key system, straight on the store.
#include "store/Accounts.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "store/Systems.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Builds a Rights value with exactly one member turned on, chosen by a pointer to member. Every
// other member keeps the value a default Rights has, so a test can say which single right it
// means.
store::Rights only(bool store::Rights::*right)
{
    store::Rights r;
    // The .* operator applies the member pointer to this instance, so one helper serves all seven
    // rights listed below.
    r.*right = true;
    return r;
}

// Rows of one system in each of the eight tables that hold it, and as many
// as addSystemRows writes.
const QList<int> fullRows{2, 1, 1, 1, 1, 1, 1, 1};

// Counts one system's rows table by table, in the same order as fullRows, so a single comparison
// checks all eight tables. QList<int>(8, 0) is the expected result once the system is gone.
QList<int> rowsOf(int id)
{
    QList<int> counts;
    for (const char* table : {"Patterns", "AllKeys", "Doors", "Department", "KeyUsers", "KeyUnit", "UsertoUnit"})
        counts << FreshStore::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE SystemNumber = %2")
                                         .arg(QString::fromLatin1(table))
                                         .arg(id))
                      .toInt();
    // KeySystem comes last because it names the system by SystemID, not SystemNumber, so the
    // loop's statement cannot reach it.
    counts << FreshStore::scalar(QStringLiteral("SELECT count(*) FROM KeySystem WHERE SystemID = %1").arg(id)).toInt();
    return counts;
}

} // namespace

class TestAccounts : public QObject {
    Q_OBJECT
private slots:
    void logOnMatchesTheNameWithoutCaseAndThePasswordExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        // Each row gives the account number logOnAccount should find, or 0 when it finds none.
        // Names match without regard to case, passwords only exactly. The second account shares
        // the first's name but has its own password, so the password picks which of the two
        // accepts.
        QTest::addColumn<int>("account"); // 0: none
        QTest::newRow("as delivered") << "Administrator" << "vintrelo" << 1;
        QTest::newRow("name in capitals") << "ADMINISTRATOR" << "vintrelo" << 1;
        QTest::newRow("password in capitals") << "Administrator" << "VINTRELO" << 0;
        QTest::newRow("a second account of the same name: the first that accepts") << "administrator"
                                                                                   << "other-pass" << 2;
        QTest::newRow("unknown name") << "Nobody" << "vintrelo" << 0;
    }
    void logOnMatchesTheNameWithoutCaseAndThePasswordExactly()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(int, account);
        FreshStore fs;
        // Account 2 is added for every row, so the same-name row has a second account to find and
        // the other rows must not reach it.
        store::saveAccount(2, "Administrator", "other-pass", only(&store::Rights::RunReports));
        const auto found = store::logOnAccount(name, password);
        QCOMPARE(found ? found->id : 0, account);
        // Rights are checked only for account 2, the one this test gave a known set.
        if (account == 2)
            QCOMPARE(found->rights, only(&store::Rights::RunReports));
    }

    void rightsReachTheRunStateEachInItsPlace()
    {
        store::RunState rs;
        // Each right in turn must switch on exactly one of the seven RunState flags and leave the
        // others off. The count catches a copy that sets none or sets several.
        for (bool store::Rights::*right :
             {&store::Rights::CreateSystem, &store::Rights::ReadPrintPinning, &store::Rights::IssueKeys,
              &store::Rights::AddEditProgramUsers, &store::Rights::AddEditKeyUsers,
              &store::Rights::AlterKeyInformation, &store::Rights::RunReports}) {
            store::copyRights(only(right), rs);
            const QList<bool> got{rs.CreateSystem,    rs.ReadPrintPinning,    rs.IssueKeys, rs.AddEditProgramUsers,
                                  rs.AddEditKeyUsers, rs.AlterKeyInformation, rs.RunReports};
            QCOMPARE(got.count(true), 1);
        }
        // An empty Rights clears the flag the loop's last pass left on.
        store::copyRights(store::Rights{}, rs);
        QVERIFY(!rs.CreateSystem && !rs.RunReports);
    }

    void savingKeepsTheRulesOfAccounts()
    {
        FreshStore fs;
        // Whoever may alter key design may read the cuts.
        store::saveAccount(2, "Clerk", "clerk-pass", only(&store::Rights::AlterKeyInformation));
        auto clerk = store::accountNamed("Clerk");
        QVERIFY(clerk);
        QVERIFY(clerk->rights.ReadPrintPinning && clerk->rights.AlterKeyInformation);
        // An empty password keeps the stored one; the name is cut to 50.
        store::saveAccount(2, QString(60, 'c'), QString(), store::Rights{});
        QVERIFY(store::logOnAccount(QString(50, 'c'), "clerk-pass"));
        QCOMPARE(store::accountNumbered("2")->rights, store::Rights{});
        // The administration account keeps its rights, whatever is saved.
        const store::Rights before = store::accountNumbered("1")->rights;
        // Saving the administration account changes its name and password but leaves its rights as
        // they were. The log-on that follows uses the new name in lower case.
        store::saveAccount(1, "Boss", "new-pass", store::Rights{});
        QCOMPARE(store::accountNumbered("1")->rights, before);
        QVERIFY(store::logOnAccount("boss", "new-pass"));
        // accountNumbered takes the number as text; text that is no number finds no account.
        QVERIFY(!store::accountNumbered("Text1"));
    }

    void deletingLeavesTheAdministrationAccount()
    {
        FreshStore fs;
        store::saveAccount(2, "Clerk", "clerk-pass", store::Rights{});
        // Deleting account 1 is tried as well, yet one account is left afterwards: the one
        // numbered administratorId.
        store::deleteAccount(1);
        store::deleteAccount(2);
        QCOMPARE(store::accounts().size(), 1);
        QCOMPARE(store::accounts().first().id, store::administratorId);
    }

    void deletingASystemTakesAllItsRowsAndNoOthers()
    {
        FreshStore fs;
        // addSystemRows writes the fullRows counts for each system. systemList gives the systems
        // in the order of their numbers.
        addSystemRows(3, "Annex");
        addSystemRows(7, "Museum");
        QCOMPARE((QList<int>{3, 7}), (QList<int>{store::systemList()[0].id, store::systemList()[1].id}));
        store::deleteSystem(3);
        QCOMPARE(rowsOf(3), QList<int>(8, 0));
        QCOMPARE(rowsOf(7), fullRows);
        QVERIFY(store::hasSystems());
        store::deleteSystem(7);
        QVERIFY(!store::hasSystems());
    }

    void aFailedDeletionLeavesEveryRow()
    {
        FreshStore fs;
        addSystemRows(3, "Annex");
        // From here on, deletes from UsertoUnit are refused. deleteSystem must throw StoreError
        // and leave all eight tables of system 3 as they were, including the rows it deleted
        // before the refusal.
        refuseWrites("keepUnits", "DELETE ON UsertoUnit", "units are locked");
        QVERIFY_THROWS_EXCEPTION(store::StoreError, store::deleteSystem(3));
        QCOMPARE(rowsOf(3), fullRows);
    }
};

QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
