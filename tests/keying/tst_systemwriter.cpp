// Writing a system into the store: the system number, the KeySystem row, the
// Patterns rows, all or nothing; and the brand rule.

#include "keying/SystemWriter.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QtTest>

#include <stdexcept>

using keying::CreationFields;

namespace {

// Builds the creation fields as a user would type them, with pins and master key as text, a fixed
// address and the brand Schlage. With the defaults (six pins, master 654321) a system gets 6741
// pattern rows; the tests that pass five pins and master 92705 get 1685.
CreationFields fields(const QString& name, const QString& pins = QStringLiteral("6"),
                      const QString& master = QStringLiteral("654321"))
{
    CreationFields f;
    f.systemName = name;
    f.systemAddress = QStringLiteral("1 High Street");
    f.lockBrand = QStringLiteral("Schlage");
    f.numberOfPins = pins;
    f.masterKey = master;
    return f;
}

// Runs SQL straight on the store's connection, without the writer, so a test can plant or remove
// rows to put the store into a chosen state.
void exec(const QString& sql)
{
    QSqlQuery q(store::Store::db());
    if (!q.exec(sql))
        QFAIL(qPrintable(sql));
}

// Counts the Patterns rows of one system, so a test can check one system while rows of another are
// present.
int patternsOf(int system)
{
    return FreshStore::scalar(
               QStringLiteral("SELECT count(*) FROM Patterns WHERE SystemNumber = %1").arg(system))
        .toInt();
}

// Seeds the Manufacturer rows that the brand rule compares against. The bound value keeps empty
// and blank names exactly as given.
void addManufacturer(const QString& name)
{
    QSqlQuery q(store::Store::db());
    q.prepare(QStringLiteral("INSERT INTO Manufacturer (Name) VALUES (?)"));
    q.addBindValue(name);
    QVERIFY(q.exec());
}

} // namespace

class TestSystemWriter : public QObject {
    Q_OBJECT

private slots:
    void writesKeySystemRowAsTyped();
    void writesPatternsInOrder();
    void systemNumbers();
    void systemNumberFollowsLastStoredRow();
    void emptyTextsAreStoredAsTexts();
    void systemNumberBeyond16BitsFails();
    void injectedFailureLeavesStoreAsBefore_data();
    void injectedFailureLeavesStoreAsBefore();
    void storeErrorMidWayLeavesStoreAsBefore();
    void brandRule_data();
    void brandRule();
    void brandRuleAddsBlankPinSizes();
    void brandRowRolledBackWithFailedSystem();
};

// NumberOfPins is stored exactly as typed ("6.4"), while its whole value, 6, decides that 6741
// pattern rows are written.
void TestSystemWriter::writesKeySystemRowAsTyped()
{
    FreshStore fresh;
    CreationFields f = fields(QStringLiteral("Hospital"));
    f.numberOfPins = QStringLiteral("6.4"); // whole value 6
    const keying::CreateResult r = keying::createSystem(f);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.systemNumber, 1);
    QCOMPARE(r.patternRows, 6741);

    QSqlQuery q(store::Store::db());
    QVERIFY(q.exec(QStringLiteral("SELECT SystemID, SystemName, Address, LockBrand, minimumpin, MaximumPin, "
                                  "SafetyFactor, NumberOfPins, PinIncrement, MasterKey FROM KeySystem")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Hospital"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("1 High Street"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Schlage"));
    // These columns are not among the creation fields, so 0, 9, 7 and 2 are values the writer
    // supplies itself, read back here as text.
    QCOMPARE(q.value(4).toString(), QStringLiteral("0"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("9"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("7"));
    QCOMPARE(q.value(7).toString(), QStringLiteral("6.4"));
    QCOMPARE(q.value(8).toString(), QStringLiteral("2"));
    // The master key is stored scrambled, so the stored text is compared with ScrambleText of the
    // typed master, not with the master itself.
    QCOMPARE(q.value(9).toString(), ScrambleText(QStringLiteral("654321")));
    QVERIFY(!q.next());
    QCOMPARE(FreshStore::count(QStringLiteral("Patterns")), 6741);
}

void TestSystemWriter::writesPatternsInOrder()
{
    FreshStore fresh;
    // A first system is created so that the five-pin one gets number 2, which shows rows are
    // filtered by their own system number.
    QVERIFY(keying::createSystem(fields(QStringLiteral("First"))).ok);
    const keying::CreateResult r =
        keying::createSystem(fields(QStringLiteral("Five"), QStringLiteral("5"), QStringLiteral("92705")));
    QVERIFY(r.ok);
    QCOMPARE(r.systemNumber, 2);
    QCOMPARE(patternsOf(2), 1685);

    QSqlQuery q(store::Store::db());
    QVERIFY(q.exec(QStringLiteral("SELECT Cuts, PageNumber, Position, Master, Label, Department, Description "
                                  "FROM Patterns WHERE SystemNumber = 2 ORDER BY rowid")));
    // In rowid order the first row is a master on page 1 at position 100. Its label, department
    // and description are blank-filled to 20, 34 and 80 characters.
    QVERIFY(q.next());
    QCOMPARE(UnscrambleText(q.value(0).toString()), QStringLiteral("10105  2"));
    QCOMPARE(q.value(1).toInt(), 1);
    QCOMPARE(q.value(2).toInt(), 100);
    QCOMPARE(q.value(3).toBool(), true);
    QCOMPARE(q.value(4).toString(), QString(20, QLatin1Char(' ')));
    QCOMPARE(q.value(5).toString(), QString(34, QLatin1Char(' ')));
    QCOMPARE(q.value(6).toString(), QString(80, QLatin1Char(' ')));
    // The second row is an ordinary key at position 0, not a master.
    QVERIFY(q.next());
    QCOMPARE(UnscrambleText(q.value(0).toString()), QStringLiteral("10121  2"));
    QCOMPARE(q.value(2).toInt(), 0);
    QCOMPARE(q.value(3).toBool(), false);
    // The last row written is the system master itself, on page 16 at position 106.
    QVERIFY(q.last());
    QCOMPARE(UnscrambleText(q.value(0).toString()), QStringLiteral("92705    2"));
    QCOMPARE(q.value(1).toInt(), 16);
    QCOMPARE(q.value(2).toInt(), 106);
    // The sum is 16 × 41 + 5 = 661 master rows out of the system's 1685.
    QCOMPARE(
        FreshStore::scalar(QStringLiteral("SELECT count(*) FROM Patterns WHERE SystemNumber = 2 AND Master <> 0"))
            .toInt(),
        16 * (16 + 20 + 4 + 1) + 4 + 1); // block, line and area, column, page; base, top
}

void TestSystemWriter::systemNumbers()
{
    FreshStore fresh;
    for (int expected = 1; expected <= 3; ++expected) {
        const auto r = keying::createSystem(
            fields(QStringLiteral("S%1").arg(expected), QStringLiteral("5"), QStringLiteral("92705")));
        QVERIFY(r.ok);
        QCOMPARE(r.systemNumber, expected);
    }
    // Deleting the highest system frees its number again.
    exec(QStringLiteral("DELETE FROM Patterns WHERE SystemNumber = 3"));
    // The Patterns rows of system 3 go first, then its KeySystem row, so no patterns are left
    // without a system.
    exec(QStringLiteral("DELETE FROM KeySystem WHERE SystemID = 3"));
    QCOMPARE(keying::nextSystemNumber(), 3);
    const auto again = keying::createSystem(
        fields(QStringLiteral("S3 again"), QStringLiteral("5"), QStringLiteral("92705")));
    QCOMPARE(again.systemNumber, 3);
    QCOMPARE(patternsOf(3), 1685);
}

void TestSystemWriter::systemNumberFollowsLastStoredRow()
{
    FreshStore fresh;
    // On an empty KeySystem table the first number is 1.
    QCOMPARE(keying::nextSystemNumber(), 1);
    exec(QStringLiteral("INSERT INTO KeySystem (SystemID, SystemName) VALUES (10, 'Ten')"));
    exec(QStringLiteral("INSERT INTO KeySystem (SystemID, SystemName) VALUES (5, 'Five')"));
    // The last row in stored order counts, not the highest number.
    QCOMPARE(keying::nextSystemNumber(), 6);
}

// Only the name is set. Address and brand stay empty, and the query's `= ''` would not match NULL,
// so this proves they are stored as empty texts.
void TestSystemWriter::emptyTextsAreStoredAsTexts()
{
    FreshStore fresh;
    CreationFields f; // no address, no brand
    f.systemName = QStringLiteral("Bare");
    QVERIFY(keying::createSystem(f).ok);
    QCOMPARE(FreshStore::scalar(
                 QStringLiteral("SELECT count(*) FROM KeySystem WHERE Address = '' AND LockBrand = ''"))
                 .toInt(),
             1);
}

// SystemID is a 16-bit number: the system after 32767 cannot be written.
void TestSystemWriter::systemNumberBeyond16BitsFails()
{
    // The planted 32767 makes the next number 32768. Creation fails, and the table keeps its
    // single planted row with no patterns.
    FreshStore fresh;
    exec(QStringLiteral("INSERT INTO KeySystem (SystemID, SystemName) VALUES (32767, 'Last')"));
    const keying::CreateResult r = keying::createSystem(fields(QStringLiteral("Too many")));
    QVERIFY(!r.ok);
    QCOMPARE(FreshStore::count(QStringLiteral("KeySystem")), 1);
    QCOMPARE(FreshStore::count(QStringLiteral("Patterns")), 0);
}

void TestSystemWriter::injectedFailureLeavesStoreAsBefore_data()
{
    // 6741 is the last row of a six-pin system, so that case fails after every row is written but
    // before the commit.
    QTest::addColumn<int>("failAfter");
    QTest::newRow("first row") << 1;
    QTest::newRow("middle") << 3000;
    QTest::newRow("last row, before commit") << 6741;
}

void TestSystemWriter::injectedFailureLeavesStoreAsBefore()
{
    QFETCH(int, failAfter);
    FreshStore fresh;
    // A five-pin system with 1685 rows is stored first, so the test can show that a failed second
    // system leaves earlier data untouched.
    QVERIFY(keying::createSystem(fields(QStringLiteral("Kept"), QStringLiteral("5"), QStringLiteral("92705")))
                .ok);

    keying::CreateOptions options;
    qsizetype seen = 0;
    // The hook gets the running count of rows written, starting at 1. Throwing from it aborts the
    // creation, and createSystem returns ok false with the exception's message as its error.
    options.afterPatternRow = [&](qsizetype written) {
        seen = written;
        if (written == failAfter)
            throw std::runtime_error("injected failure");
    };
    const keying::CreateResult r = keying::createSystem(fields(QStringLiteral("Lost")), options);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QStringLiteral("injected failure"));
    // seen proves the hook ran up to exactly the failing row and no further.
    QCOMPARE(seen, qsizetype(failAfter));

    QCOMPARE(FreshStore::count(QStringLiteral("KeySystem")), 1);
    QCOMPARE(FreshStore::count(QStringLiteral("Patterns")), 1685);
    QCOMPARE(patternsOf(2), 0);
    // The store takes the next system as if nothing had happened.
    const auto next = keying::createSystem(fields(QStringLiteral("Next")));
    QVERIFY(next.ok);
    QCOMPARE(next.systemNumber, 2);
    QCOMPARE(patternsOf(2), 6741);
}

void TestSystemWriter::storeErrorMidWayLeavesStoreAsBefore()
{
    FreshStore fresh;
    // A store that refuses a row part of the way through.
    refuseWrites("Refuse", "INSERT ON Patterns", "database or disk is full", "(SELECT count(*) FROM Patterns) >= 500");
    const keying::CreateResult r = keying::createSystem(fields(QStringLiteral("Half")));
    QVERIFY(!r.ok);
    // The store's own message is passed through into the error text.
    QVERIFY2(r.error.contains(QStringLiteral("database or disk is full")), qPrintable(r.error));
    QCOMPARE(FreshStore::count(QStringLiteral("KeySystem")), 0);
    QCOMPARE(FreshStore::count(QStringLiteral("Patterns")), 0);
}

// A brand counts as known when it and a stored name agree, ignoring case, over the length of the
// shorter one.
void TestSystemWriter::brandRule_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<bool>("added");
    const QStringList two{"Schlage", "Medeco"};
    QTest::newRow("prefix of a name") << two << "Sch" << false;
    QTest::newRow("case ignored") << two << "MEDECO" << false;
    // The stored "Schlage" begins "schlage everest" once case is ignored, so nothing is added.
    QTest::newRow("name is a prefix of the brand") << two << "schlage everest" << false;
    QTest::newRow("new brand") << two << "Yale" << true;
    // "Schmidt" and "Schlage" part at the fourth letter, so the brand is new.
    QTest::newRow("differs inside the shorter name") << two << "Schmidt" << true;
    QTest::newRow("empty table, brand") << QStringList{} << "Yale" << true;
    // A blank name is no brand: it is never added, and a blank row already
    // stored is a prefix of nothing.
    QTest::newRow("empty brand") << two << "" << false;
    QTest::newRow("empty table, empty brand") << QStringList{} << "" << false;
    // Blanks only count as an empty brand and are never added.
    QTest::newRow("empty table, blanks only") << QStringList{} << "   " << false;
    QTest::newRow("a stored empty name matches nothing") << QStringList{"", "Medeco"} << "Yale" << true;
    // A stored name of blanks only matches no brand, so "Yale" is still added.
    QTest::newRow("a stored blank name matches nothing") << QStringList{"  ", "Medeco"} << "Yale" << true;
}

void TestSystemWriter::brandRule()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, brand);
    QFETCH(bool, added);
    FreshStore fresh;
    for (const QString& name : existing)
        addManufacturer(name);
    // The return value is true exactly when a row was added. The newest row by rowid holds the
    // brand as typed, with its case unchanged.
    QCOMPARE(keying::applyBrandRule(brand), added);
    QCOMPARE(FreshStore::count(QStringLiteral("Manufacturer")), int(existing.size()) + (added ? 1 : 0));
    if (added)
        QCOMPARE(
            FreshStore::scalar(QStringLiteral("SELECT Name FROM Manufacturer ORDER BY rowid DESC LIMIT 1"))
                .toString(),
            brand);
}

void TestSystemWriter::brandRuleAddsBlankPinSizes()
{
    FreshStore fresh;
    QVERIFY(keying::applyBrandRule(QStringLiteral("Yale")));
    QSqlQuery q(store::Store::db());
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM Manufacturer")));
    QVERIFY(q.next());
    // A brand added by the rule gets a single blank in each of Bottom0–Bottom9 and Top0–Top9.
    for (int i = 0; i <= 9; ++i) {
        QCOMPARE(q.value(QStringLiteral("Bottom%1").arg(i)).toString(), QStringLiteral(" "));
        QCOMPARE(q.value(QStringLiteral("Top%1").arg(i)).toString(), QStringLiteral(" "));
    }
}

void TestSystemWriter::brandRowRolledBackWithFailedSystem()
{
    FreshStore fresh;
    keying::CreateOptions options;
    // With applyBrandRule set, createSystem applies the rule as part of the same write. The
    // failure at row 10 therefore also removes the Yale row.
    options.applyBrandRule = true;
    options.afterPatternRow = [](qsizetype written) {
        if (written == 10)
            throw std::runtime_error("injected failure");
    };
    CreationFields f = fields(QStringLiteral("Lost"));
    f.lockBrand = QStringLiteral("Yale");
    QVERIFY(!keying::createSystem(f, options).ok);
    QCOMPARE(FreshStore::count(QStringLiteral("Manufacturer")), 0);

    // Without the hook, the same fields succeed and the rule adds Yale once. This shows the
    // rolled-back attempt left no row that would make Yale look known.
    options.afterPatternRow = nullptr;
    const auto r = keying::createSystem(f, options);
    QVERIFY(r.ok);
    QVERIFY(r.brandAdded);
    QCOMPARE(FreshStore::count(QStringLiteral("Manufacturer")), 1);
}

// Unlike the app-less mains of the other tests, this creates a QCoreApplication without a GUI,
// which the Qt SQL drivers used by the store expect to exist.
QTEST_GUILESS_MAIN(TestSystemWriter)
#include "tst_systemwriter.moc"
