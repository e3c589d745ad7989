// The pinning rule of one key against the master key, and the pin sizes of a
// lock brand as the store gives them.

#include "ReportFixture.h"
#include "keying/Pinning.h"
#include "store/PinSizeRows.h"
#include "store/Store.h"

#include <QSqlQuery>

#include <QtTest>

class TestPinningRule : public QObject {
    Q_OBJECT

private slots:
    void pins_data();
    void pins();
    void sizesOfThePins();
    void brandLookUp_data();
    void brandLookUp();
};

// Each row gives, position by position, a bottom pin equal to the smaller of the key and master
// cuts and a top pin equal to their difference. In "change key", the sixth position has key 3 and
// master 1, so bottom is 1 and top is 2. sharesMasterCut holds when any of the first pinCount
// positions have equal cuts, which makes that top pin 0.
void TestPinningRule::pins_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("master");
    QTest::addColumn<int>("pinCount");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("sharesMasterCut");

    QTest::newRow("change key") << "010103"
                                << "654321" << 6 << "010101"
                                << "644222" << false;
    QTest::newRow("the master key itself") << "654321"
                                           << "654321" << 6 << "654321"
                                           << "000000" << true;
    // Only the fifth cut agrees (5 and 5): its top is 0, so sharesMasterCut is true although the
    // other five cuts differ.
    QTest::newRow("key above the master") << "987654"
                                          << "123456" << 6 << "123454"
                                          << "864202" << true;
    QTest::newRow("five pins") << "13579"
                               << "97531" << 5 << "13531"
                               << "84048" << true;
    QTest::newRow("seven pins") << "0206802"
                                << "6543210" << 7 << "0203200"
                                << "6343612" << false;
    // The key carries characters past the sixth and the master a seventh cut, yet the expected
    // strings equal those of "change key", since only six positions are read.
    QTest::newRow("only the first pinCount cuts count") << "0101039 1"
                                                        << "6543218" << 6 << "010101"
                                                        << "644222" << false;
    // Only the last position agrees (1 and 1), giving a final top of 0. The others match "change
    // key".
    QTest::newRow("a block master shares its last cut") << "010101"
                                                        << "654321" << 6 << "010101"
                                                        << "644220" << true;
}

// The three digit-string helpers are checked against the table, then each pair from pinning()
// against the rule computed straight from the cuts, so the vector and the strings must agree.
void TestPinningRule::pins()
{
    QFETCH(QString, key);
    QFETCH(QString, master);
    QFETCH(int, pinCount);
    QFETCH(QString, bottom);
    QFETCH(QString, top);
    QFETCH(bool, sharesMasterCut);

    QCOMPARE(keying::bottomPinDigits(key, master, pinCount), bottom);
    QCOMPARE(keying::topPinDigits(key, master, pinCount), top);
    QCOMPARE(keying::sharesMasterCut(key, master, pinCount), sharesMasterCut);
    const std::vector<keying::PinPair> pins = keying::pinning(key, master, pinCount);
    // pinning() gives exactly pinCount pairs even when the key text is longer.
    QCOMPARE(int(pins.size()), pinCount);
    for (int i = 0; i < pinCount; ++i) {
        // Both keys lift the stack to the shear line.
        QCOMPARE(pins[size_t(i)].bottom, key.at(i).digitValue() < master.at(i).digitValue()
                                             ? key.at(i).digitValue()
                                             : master.at(i).digitValue());
        // The top pin fills the gap up to the larger cut. With key 3 and master 1 the pair is
        // bottom 1 and top 2, summing to 3.
        QCOMPARE(pins[size_t(i)].bottom + pins[size_t(i)].top,
                 std::max(key.at(i).digitValue(), master.at(i).digitValue()));
    }
}

void TestPinningRule::sizesOfThePins()
{
    // Slot i holds ".1i" for a bottom and ".2i" for a top, so a returned size shows which array
    // and which index was read.
    keying::PinSizes sizes;
    for (int i = 0; i < 10; ++i) {
        sizes.bottom[size_t(i)] = QStringLiteral(".1%1").arg(i);
        sizes.top[size_t(i)] = QStringLiteral(".2%1").arg(i);
    }
    const std::vector<keying::PinPair> pins = keying::pinning("010103", "654321", 6);
    // Pin 0 of 010103 against 654321 is bottom 0 (the key's cut) and top 6 (6 − 0), so the sizes
    // come from bottom slot 0 and top slot 6.
    QCOMPARE(keying::bottomSize(sizes, pins[0].bottom), QStringLiteral(".10"));
    QCOMPARE(keying::topSize(sizes, pins[0].top), QStringLiteral(".26"));
    // A top pin of 0, where key and master agree, takes Top0.
    QCOMPARE(keying::topSize(sizes, 0), QStringLiteral(".20"));
    // Indexes outside 0 to 9 give an empty text rather than a size.
    QCOMPARE(keying::topSize(sizes, 10), QString());
    QCOMPARE(keying::bottomSize(sizes, -1), QString());
}

// Brands are matched without regard to case; with two rows of one name the
// pinning takes the later, choosing from the list the earlier.
void TestPinningRule::brandLookUp_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("top1"); // empty: no row

    QTest::newRow("other case, later row") << "schlage" << int(store::BrandRow::Last) << "B";
    QTest::newRow("other case, earlier row") << "SCHLAGE" << int(store::BrandRow::First) << "A";
    QTest::newRow("single row") << "Medeco" << int(store::BrandRow::Last) << "M";
    QTest::newRow("accented name in other case") << "élite" << int(store::BrandRow::Last) << "E";
    QTest::newRow("a prefix is not the name") << "Schlag" << int(store::BrandRow::Last) << "";
    QTest::newRow("leading blank is part of the name") << " Medeco" << int(store::BrandRow::Last) << "";
    // Yale is not among the names added in brandLookUp, so no row is expected.
    QTest::newRow("deleted brand") << "Yale" << int(store::BrandRow::Last) << "";
}

void TestPinningRule::brandLookUp()
{
    QFETCH(QString, brand);
    QFETCH(int, which);
    QFETCH(QString, top1);
    // Each data row gets a fresh store with a system in it before the brand rows are inserted.
    FreshStore fresh;
    ReportFixture::createSystem("S", "654321", "6"); // a store in use
    auto add = [](const QString& name, const QString& top1) {
        QSqlQuery q(store::Store::db());
        q.prepare("INSERT INTO Manufacturer (Name, Bottom0, Top1) VALUES (?, '.115', ?)");
        q.addBindValue(name);
        q.addBindValue(top1);
        QVERIFY(q.exec());
    };
    add("Schlage", "A");
    add("Medeco", "M");
    // The same name as "Schlage" in another case, inserted after it: Last yields B, First yields
    // A.
    add("SchLage", "B");
    // An uppercase accented initial, so "élite" finds it only if the case-blind match covers
    // non-ASCII letters.
    add("Élite", "E");

    const auto row = store::pinSizesOfBrand(brand, store::BrandRow(which));
    QCOMPARE(row.has_value(), !top1.isEmpty());
    if (row) {
        // Top1 and Bottom0 are the two size fields the insert wrote. They are read back by index
        // in the row's arrays.
        QCOMPARE(row->top.value(1), top1);
        QCOMPARE(row->bottom.value(0), QStringLiteral(".115"));
        // A field never written reads as an empty text.
        QCOMPARE(row->bottom.value(9), QString(""));
        // One entry per cut value 0 to 9.
        QCOMPARE(row->top.size(), 10);
    }
}

QTEST_MAIN(TestPinningRule)
#include "tst_pinningrule.moc"
