// Units and holder rows found through the lookup indexes the ledger adds:
// rows written by older programs (Key IDs short, blank-filled, longer than
// 12 characters, empty or missing) are found exactly as the comparison
// rules say, by a key caption and by a Key ID and unit.

#include "store/KeyUsers.h"
#include "store/Ledger.h"
#include "store/ListRows.h"
#include "store/ServerSql.h"
#include "store/Store.h"
#include "support/TestStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Holder rows of unit "1", their UserID naming them u00 ... u11 in the order
// written, and one of another system.
const QVariantList holderKeyIds{QVariant(),      "",    "A",   "A1",  "A1  ", "A1          ", "A1          -",
                                "A10",           "a1",  " A1", "B1",           "ABCDEFGHIJKL"};

void addRows()
{
    {
        // The ledger and its lookup indexes come with the first write.
        store::Transaction first;
        first.commit();
    }
    QCOMPARE(indexCount({"KeyUnitByUnit", "UsertoUnitByUnit", "KeyUnitByNumber", "UsertoUnitByNumber"}), 4);
    for (int i = 0; i < holderKeyIds.size(); ++i)
        sql("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES (1, ?, ?, '1', ?)",
            {i + 1, holderKeyIds[i], QStringLiteral("u%1").arg(i, 2, 10, QLatin1Char('0'))});
    sql("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES (2, 1, 'A1', '1', 'other')");
    const QVariantList units[] = {{"A1", "1"}, {"A1          ", "2  "}, {"A1  ", "3"}, {QVariant(), "1"},
                                  {"A1          x", "5"}, {"A10", "6"}};
    for (const QVariantList& unit : units)
        sql("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (1, 100001, ?, ?)", unit);
}

QStringList entries(const QList<int>& users)
{
    QStringList e;
    for (int u : users)
        e << QStringLiteral("1 - u%1").arg(u, 2, 10, QLatin1Char('0'));
    return e;
}

} // namespace

class TestUnitLookups : public QObject {
    Q_OBJECT
private slots:
    // A holder row is listed for a caption when its KeyID (none counting as
    // empty) is the caption's beginning; Remove User takes only those.
    void holdersOfACaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("listed");
        QTest::newRow("label column") << "A1          " << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("caption past the label column") << "A1          -  a" << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("A1 begins A10") << "A10         " << QList<int>{0, 1, 2, 3, 7};
        QTest::newRow("short caption") << "A1" << QList<int>{0, 1, 2, 3};
        QTest::newRow("empty caption") << "" << QList<int>{0, 1};
        QTest::newRow("leading blank") << " A1" << QList<int>{0, 1, 9};
        QTest::newRow("Key ID of 12 characters") << "ABCDEFGHIJKL-  x" << QList<int>{0, 1, 2, 11};
    }
    void holdersOfACaption()
    {
        QFETCH(QString, caption);
        QFETCH(QList<int>, listed);
        FreshStore fresh;
        addRows();
        QCOMPARE(store::unitUserEntries(1, caption), entries(listed));
        for (int u = 0; u < holderKeyIds.size(); ++u) {
            if (!listed.contains(u))
                QCOMPARE(store::removeUser(1, caption, entries({u}).first()), 0);
        }
        for (int u : listed)
            QCOMPARE(store::removeUser(1, caption, entries({u}).first()), 1);
        QCOMPARE(store::unitUserEntries(1, caption), QStringList());
        QCOMPARE(FreshStore::count("UsertoUnit"), holderKeyIds.size() + 1 - listed.size());
    }

    // An older store that has an index of one of those names gets the ledger
    // all the same, and its own index stays.
    void anIndexOfTheSameNameIsKept()
    {
        SKIP_ON_SERVER("about a store file made before the ledger existed");
        FreshStore fresh;
        sql("CREATE INDEX KeyUnitByUnit ON KeyUnit (UnitID)");
        QVERIFY(!store::Store::hasLedgerTable());
        {
            store::Transaction first;
            first.commit();
        }
        QVERIFY(store::Store::hasLedgerTable());
        QCOMPARE(FreshStore::scalar("SELECT sql FROM sqlite_master WHERE name = 'KeyUnitByUnit'").toString(),
                 QString("CREATE INDEX KeyUnitByUnit ON KeyUnit (UnitID)"));
    }

    // A server store made before the lookups had their indexes gets them
    // when a workstation opens it for writing; an index of one of those
    // names stays as it is, and a store opened only to read is not changed.
    void aServerStoreGetsTheIndexesWhenOpenedToWrite()
    {
        if (!storesOnServer())
            QSKIP("about a store on a server made before the lookup indexes");
        FreshStore fresh;
        const QStringList names{"KeyUnitByUnit", "UsertoUnitByUnit", "KeyUnitByNumber", "UsertoUnitByNumber"};
        for (const QString& name : names)
            sql("DROP INDEX " + name);
        sql("CREATE INDEX KeyUnitByUnit ON KeyUnit (UnitID)");
        const auto reopen = [&](store::Store::Access access) {
            store::Store::close();
            QString error;
            QVERIFY2(store::Store::open(fresh.path(), &error, access), qPrintable(error));
        };
        reopen(store::Store::Access::ReadOnly);
        QCOMPARE(indexCount(names), 1);
        reopen(store::Store::Access::ReadWrite);
        QCOMPARE(indexCount(names), 4);
        QCOMPARE(FreshStore::scalar("SELECT indexdef FROM pg_indexes WHERE indexname = 'keyunitbyunit'")
                     .toString(),
                 QString("CREATE INDEX keyunitbyunit ON public.keyunit USING btree (unitid)"));
        addRows();
        QCOMPARE(store::unitEntries(1, "A1"), (QStringList{"1", "2  ", "3", "5"}));
    }

    // On a server the lookups seek through those indexes: the indexed
    // expressions are the ones the lookups compare.
    void aServerLookupSeeksThroughTheIndexes_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("index");
        const QString sameKeyAndUnit = store::sameLabelColumnSql("KeyID").replace("?", "'A1'") + " AND " +
                                       store::sameLabelColumnSql("UnitID").replace("?", "'1'");
        QTest::newRow("unit") << "SELECT 1 FROM KeyUnit WHERE SystemNumber = 1 AND " + sameKeyAndUnit
                              << "keyunitbyunit";
        QTest::newRow("holders") << "SELECT UserID FROM UsertoUnit WHERE SystemNumber = 1 AND " +
                                        sameKeyAndUnit
                                 << "usertounitbyunit";
    }
    void aServerLookupSeeksThroughTheIndexes()
    {
        if (!storesOnServer())
            QSKIP("about the server's plan for a lookup");
        QFETCH(QString, lookup);
        QFETCH(QString, index);
        FreshStore fresh;
        addRows();
        QSqlQuery q(store::Store::db());
        // With the few rows here, reading the table would be the cheaper plan.
        QVERIFY(q.exec("SET enable_seqscan = off"));
        QVERIFY2(q.exec("EXPLAIN " + store::serverSql(lookup)), qPrintable(q.lastError().text()));
        QStringList plan;
        while (q.next())
            plan << q.value(0).toString();
        QVERIFY(q.exec("RESET enable_seqscan"));
        const QString shown = plan.join('\n');
        QVERIFY2(shown.contains("Index Cond: ((systemnumber = 1) AND (rtrim(") && shown.contains(index),
                 qPrintable(shown));
    }

    // The units listed for a key, in every spelling of its Key ID.
    void unitsOfAKey()
    {
        FreshStore fresh;
        addRows();
        QCOMPARE(store::unitEntries(1, "A1          "), (QStringList{"1", "2  ", "3", "5"}));
        QCOMPARE(store::unitEntries(1, "A10"), QStringList{"6"});
        QCOMPARE(store::unitEntries(1, "B1"), QStringList());
    }

    // A unit named by Key ID and unit ID: both compared in their first 12
    // characters without trailing blanks.
    void aUnitByKeyAndId_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("holders");
        QTest::newRow("as written") << "A1" << "1" << true << 4;
        QTest::newRow("blank-filled unit ID") << "A1" << "2" << true << 0;
        QTest::newRow("unit typed with blanks") << "A1" << "3   " << true << 0;
        QTest::newRow("Key ID longer than 12") << "A1" << "5" << true << 0;
        QTest::newRow("no Key ID is the empty one") << "" << "1" << true << 2;
        QTest::newRow("another key's unit") << "A1" << "6" << false << 0;
        QTest::newRow("letter case counts") << "a1" << "1" << false << 1;
    }
    void aUnitByKeyAndId()
    {
        QFETCH(QString, key);
        QFETCH(QString, unit);
        FreshStore fresh;
        addRows();
        const store::UnitState state = store::unitState(1, key, unit);
        QTEST(state.exists, "exists");
        QTEST(state.holders, "holders");
    }
};

QTEST_GUILESS_MAIN(TestUnitLookups)
#include "tst_unitlookups.moc"
