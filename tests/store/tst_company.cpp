// The owner's company row, straight on the store.
#include "store/CompanyInfo.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QtTest>

// Registers CompanyInfo with Qt's meta-type system so the data table below can hold it in a column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(store::CompanyInfo)

namespace {

// The CompanyInfo rows in stored order, fields joined by "|".
QStringList storedRows()
{
    QSqlQuery q(store::Store::db());
    // Ordering by rowid lists rows in the order they were inserted, so the "two rows" case can
    // tell which of them the save edited.
    q.exec(QStringLiteral(
        "SELECT CompanyName, CompanyAddress, CompanySlogan, CompanyMemo FROM CompanyInfo ORDER BY rowid"));
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString()}
                    .join(QLatin1Char('|'));
    return rows;
}

// Address, slogan and memo are always 'a', 's' and 'm', so a row that no save touched reads back
// as "Name|a|s|m".
void addRow(const QString& name)
{
    sql(QStringLiteral("INSERT INTO CompanyInfo (CompanyName, CompanyAddress, CompanySlogan, CompanyMemo) "
                       "VALUES (?, 'a', 's', 'm')"),
        {name});
}

} // namespace

class TestCompany : public QObject {
    Q_OBJECT
private slots:
    void theDeliveredStoreHasNoCompany()
    {
        FreshStore fs;
        // A fresh store has no CompanyInfo row at all, so the load gives nullopt rather than a
        // record of empty texts.
        QCOMPARE(store::loadCompanyInfo(), std::nullopt);
    }

    void saveKeepsOneRow_data()
    {
        QTest::addColumn<QStringList>("before"); // company names stored first
        QTest::addColumn<store::CompanyInfo>("saved");
        QTest::addColumn<QStringList>("after");
        const store::CompanyInfo full{"Acme Locks", "1 Main St", "555-0100", "since 1950"};
        QTest::newRow("first save adds the row")
            << QStringList{} << full << QStringList{"Acme Locks|1 Main St|555-0100|since 1950"};
        QTest::newRow("a later save edits it")
            << QStringList{"Old"} << full << QStringList{"Acme Locks|1 Main St|555-0100|since 1950"};
        // Empty address, slogan and memo come back as single spaces, hence "Acme Locks| | | " and
        // not "Acme Locks|||".
        QTest::newRow("empty texts are stored as blanks")
            << QStringList{"Old"} << store::CompanyInfo{"Acme Locks", "", "", ""}
            << QStringList{"Acme Locks| | | "};
        // Only the row with the lowest rowid ("First") takes the new values; "Second" keeps its a,
        // s and m.
        QTest::newRow("with two rows, the first is edited")
            << QStringList{"First", "Second"} << full
            << QStringList{"Acme Locks|1 Main St|555-0100|since 1950", "Second|a|s|m"};
    }
    void saveKeepsOneRow()
    {
        QFETCH(QStringList, before);
        QFETCH(store::CompanyInfo, saved);
        QFETCH(QStringList, after);
        FreshStore fs;
        // Inserting in list order makes rowid order match the "before" list.
        for (const QString& name : before)
            addRow(name);
        store::saveCompanyInfo(saved);
        QCOMPARE(storedRows(), after);
    }

    // What a save wrote is what the next load reads, also when the run's
    // view was opened before the save.
    void loadReadsTheLastSave()
    {
        FreshStore fs;
        addRow(QStringLiteral("Old"));
        // This load runs before the save, so the next one shows that reading earlier does not keep
        // it seeing the old row.
        QCOMPARE(store::loadCompanyInfo()->CompanyName, QStringLiteral("Old"));
        const store::CompanyInfo info{"Acme Locks", "1 Main St", "555-0100", "memo"};
        store::saveCompanyInfo(info);
        QCOMPARE(store::loadCompanyInfo(), std::optional(info));
    }

    // A store that refuses the write says so, and the row stays as it was.
    void aFailedSaveThrowsAndKeepsTheRow()
    {
        FreshStore fs;
        addRow(QStringLiteral("Old"));
        // The save edits the existing row, so with updates of CompanyInfo refused it cannot
        // succeed.
        refuseWrites("no_edit", "UPDATE ON CompanyInfo", "refused");
        QVERIFY_THROWS_EXCEPTION(store::StoreError,
                                 store::saveCompanyInfo({"Acme Locks", "1 Main St", "555-0100", "memo"}));
        QCOMPARE(storedRows(), QStringList{"Old|a|s|m"});
    }
};

QTEST_MAIN(TestCompany)
#include "tst_company.moc"
