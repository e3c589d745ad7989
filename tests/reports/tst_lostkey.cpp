// A lost unit's account: the doors its key opens, by the same rule as the
// Doors by Key report, the cylinders to re-pin, the key's other units and
// their holders, and a replacement key for a change key.

#include "ReportFixture.h"
#include "keying/KeyReach.h"
#include "keying/LostKey.h"
#include "keying/MasterPattern.h"
#include "keying/Pinning.h"
#include "reports/LostKeyReport.h"
#include "reports/Reports.h"
#include "reports/TextReportPrinter.h"
#include "store/Ledger.h"
#include "store/TextRules.h"

#include <QtTest>

namespace {

// Page 1 of a six-pin system: change keys AA1 and AA2 under block master
// BM1 (positions 0, 1 and 4), ZZ9 in the next block (5); the grand master
// GM (107). Each door row has a description of its own; D3 is listed under
// AA1 and under ZZ9, D7 under a Key ID nobody holds.
struct Site {
    ReportFixture f;
    Site()
    {
        f.labelKey(f.cutsAt(1, 0), "AA1");
        f.labelKey(f.cutsAt(1, 1), "AA2");
        f.labelKey(f.cutsAt(1, 4), "BM1");
        f.labelKey(f.cutsAt(1, 5), "ZZ9");
        f.labelKey(f.reportSystem().masterCuts, "GM"); // at 107 on the last page
        f.addDoor("D1", "row D1/AA1", "Hall", "AA1");
        f.addDoor("D2", "row D2/AA2", "Hall", "AA2");
        f.addDoor("D3", "row D3/AA1", "Hall", "AA1");
        f.addDoor("D3", "row D3/ZZ9", "Hall", "ZZ9");
        f.addDoor("D4", "row D4/BM1", "Hall", "BM1");
        f.addDoor("D5", "row D5/ZZ9", "Hall", "ZZ9");
        f.addDoor("D7", "row D7/GHOST", "Hall", "GHOST");
    }
};

QStringList doorRowsOf(const keying::LostKey& k)
{
    QStringList rows;
    for (const store::DoorRow& d : k.doors)
        rows << d.doorDescription;
    return rows;
}

// The door labels the Doors by Key report prints for one key.
QSet<QString> reportedLabels(Site& s, const QString& key)
{
    reports::TextReportPrinter p;
    reports::printDoorsByKey(p, reports::doorsByKeyInput(s.f.reportSystem(), s.f.heading(), {store::labelColumn(key)}));
    const QString text = p.lines().join(QLatin1Char('\n'));
    QSet<QString> labels;
    for (const store::DoorRow& d : store::doorRows(s.f.system)) {
        if (text.contains(d.doorDescription))
            labels.insert(d.doorLabel);
    }
    return labels;
}

} // namespace

class TestLostKey : public QObject {
    Q_OBJECT

private slots:
    void doorsAreThoseOfTheReport_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("cylinders");
        QTest::newRow("change key") << "AA1" << "Change Key" << QStringList{"row D1/AA1", "row D3/AA1"} << 2;
        QTest::newRow("change key of another block")
            << "ZZ9" << "Change Key" << QStringList{"row D3/ZZ9", "row D5/ZZ9"} << 2;
        QTest::newRow("block master: its own doors and those of its block")
            << "BM1" << "Block Master"
            << QStringList{"row D1/AA1", "row D2/AA2", "row D3/AA1", "row D4/BM1"} << 4;
        // D3 under two keys: two rows, one cylinder; D7's key is in no register.
        QTest::newRow("grand master: every registered key")
            << "GM" << "Grand Master"
            << QStringList{"row D1/AA1", "row D2/AA2", "row D3/AA1", "row D3/ZZ9", "row D4/BM1", "row D5/ZZ9"}
            << 5;
        QTest::newRow("a Key ID no pattern bears") << "GHOST" << "" << QStringList{"row D7/GHOST"} << 1;
    }
    void doorsAreThoseOfTheReport()
    {
        QFETCH(QString, key);
        QFETCH(QString, level);
        QFETCH(QStringList, rows);
        QFETCH(int, cylinders);
        Site s;
        const keying::LostKey k = keying::lostKeyOf(s.f.system, key, "1");
        QCOMPARE(k.level, level);
        QCOMPARE(doorRowsOf(k), rows);
        QCOMPARE(k.cylinders, cylinders);
        QSet<QString> labels;
        for (const store::DoorRow& d : k.doors)
            labels.insert(d.doorLabel);
        QCOMPARE(labels, reportedLabels(s, key));
    }

    // The other units of the Key ID in UnitID order, with every holder, a
    // lost one marked; the lost unit itself and other keys' units left out.
    void otherUnitsAndTheirHolders()
    {
        Site s;
        for (const char* unit : {"3", "1", "2", "10"})
            s.f.addUnit("AA1", unit);
        s.f.addUnit("AA2", "1");
        s.f.giveUnit("AA1", "1", "Smith John - ADMIN");
        s.f.giveUnit("AA1", "3", "Adams Amy - LAB");
        s.f.giveUnit("AA1", "3", "Brown Bob - LAB");
        s.f.giveUnit("AA2", "1", "Other Olga - LAB");
        store::reportUnitLost(s.f.system, "AA1", "3");

        const keying::LostKey k = keying::lostKeyOf(s.f.system, "AA1", "2");
        const std::vector<keying::OtherUnit> expected{
            {"1", {"Smith John - ADMIN"}, false},
            {"10", {}, false},
            {"3", {"Adams Amy - LAB", "Brown Bob - LAB"}, true},
        };
        QCOMPARE(k.otherUnits, expected);
        QCOMPARE(keying::lostKeyOf(s.f.system, "AA1", "3").holders,
                 QStringList({"Adams Amy - LAB", "Brown Bob - LAB"}));
        // Units compare as label columns: "1 " is unit 1.
        QCOMPARE(keying::lostKeyOf(s.f.system, "AA1", "1 ").otherUnits.size(), size_t(3));
    }

    // A change key's replacement: the first key of its block that bears no
    // Key ID and is in no register, under the same block master; none for a
    // master or a block with no free key.
    void replacementUnderTheSameMasters()
    {
        Site s;
        const QString master = s.f.reportSystem().masterCuts;
        keying::LostKey k = keying::lostKeyOf(s.f.system, "AA1", "1");
        QVERIFY(k.replacement);
        QCOMPARE(k.replacement->page, 1);
        QCOMPARE(k.replacement->position, 2);
        QCOMPARE(k.replacement->cuts, s.f.cutsAt(1, 2));
        QCOMPARE(k.replacement->bottomPins, keying::bottomPinDigits(k.replacement->cuts, master, 6));
        QCOMPARE(k.replacement->topPins, keying::topPinDigits(k.replacement->cuts, master, 6));
        const QString blockMaster = keying::masterPattern(s.f.cutsAt(1, 4), master, 6);
        QVERIFY(keying::fitsPattern(k.replacement->cuts, blockMaster, 6));
        const QString grandMaster = keying::masterPattern(master, master, 6);
        QVERIFY(keying::fitsPattern(k.replacement->cuts, grandMaster, 6));

        QVERIFY(!keying::lostKeyOf(s.f.system, "BM1", "1").replacement);
        QVERIFY(!keying::lostKeyOf(s.f.system, "GM", "1").replacement);

        // Position 2 labelled, position 3 only registered: the block is full.
        s.f.labelKey(s.f.cutsAt(1, 2), "AA3");
        k = keying::lostKeyOf(s.f.system, "AA1", "1");
        QVERIFY(k.replacement);
        QCOMPARE(k.replacement->position, 3);
        auto rows = keying::lostKeyRows(s.f.system, "AA1");
        rows.keyRegister.push_back({store::labelColumn("RESERVED"), s.f.cutsAt(1, 3)});
        QVERIFY(!keying::lostKey(rows, "AA1", "1").replacement);
    }

    // The printed account, one document of at most 60 lines a page, each
    // page under the header; what it prints is what the window shows.
    void printedAccount()
    {
        Site s;
        s.f.addUnit("AA1", "1");
        s.f.addUnit("AA1", "2");
        s.f.giveUnit("AA1", "1", "Smith John - ADMIN");
        const auto in = reports::lostKeyReportInput(s.f.system, "AA1", "1", ReportFixture::date());
        reports::TextReportPrinter p;
        reports::printLostKeyReport(p, in);
        const QStringList lines = p.lines();
        QVERIFY2(lines.size() > 6 && lines[3].contains("Lost Key Report - Hospital"), qPrintable(lines.join('\n')));
        const keying::LostKey& k = in.key;
        const QStringList body{"  Lost: AA1 unit 1 (Change Key)",
                               "  Held by: Smith John - ADMIN",
                               "",
                               "  Doors it opens:",
                               "    " + reports::lostDoorText(k.doors[0]),
                               "    " + reports::lostDoorText(k.doors[1]),
                               "  2 cylinders to re-pin",
                               "",
                               "  Other units of the Key ID:",
                               "    2        not held",
                               "",
                               "  Replacement key: " + s.f.cutsAt(1, 2) + " (page 1, position 2)",
                               "    " + reports::replacementPinsText(k),
                               "\f"};
        QCOMPARE(lines.mid(6), body);
        QVERIFY(reports::lostDoorText(k.doors[0]).startsWith("D1           row D1/AA1"));

        // A master without units; sixty doors of its block run on to a second page.
        for (int i = 0; i < 60; ++i)
            s.f.addDoor(QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')), "Many", "Hall", "AA2");
        reports::TextReportPrinter m;
        reports::printLostKeyReport(m, reports::lostKeyReportInput(s.f.system, "BM1", "1", ReportFixture::date()));
        const QStringList all = m.lines();
        const qsizetype pageEnd = all.indexOf("\f");
        QCOMPARE(pageEnd, qsizetype(60));
        QCOMPARE(all.mid(pageEnd + 1, 6), all.mid(0, 6));
        QVERIFY(all.contains("  Lost: BM1 unit 1 (Block Master)"));
        QVERIFY(all.contains("  Held by: not held"));
        QVERIFY(all.contains("  64 cylinders to re-pin"));
        const qsizetype others = all.indexOf("  Other units of the Key ID:");
        QCOMPARE(all.value(others + 1), QString("    none"));
        QVERIFY(all.contains("  Replacement key: none: only a change key is replaced by another key of its block"));
        QCOMPARE(all.last(), QString("\f"));
        QCOMPARE(all.count("\f"), 2);
    }
};

QTEST_GUILESS_MAIN(TestLostKey)
#include "tst_lostkey.moc"
