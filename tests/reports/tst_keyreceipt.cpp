// The key receipt: one page naming the holder, the key and unit, the doors
// the key opens (a master's through the keys beneath it), the day of issue,
// the due date of the holder's issue and the lines for both signatures.

#include "ReportFixture.h"
#include "reports/KeyReceipt.h"
#include "reports/LostKeyReport.h"
#include "reports/TextReportPrinter.h"
#include "store/Ledger.h"
#include "store/TextRules.h"

#include <QtTest>

class TestKeyReceipt : public QObject {
    Q_OBJECT

private slots:
    // The change key lists only its own door; BM1 lists D0, D1 and D2 in label order but not D9,
    // the door of ZZ9, outside its block.
    void receiptLines_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QStringList>("keyLines");
        QTest::addColumn<QStringList>("doorLabels");
        QTest::newRow("change key with a due date")
            << "AA1" << "2099-01-31" << QStringList{"  Key ID:    AA1 (Change Key)", "  Due back:  2099-01-31"}
            << QStringList{"D1"};
        QTest::newRow("block master without a due date: its block's doors")
            << "BM1" << "" << QStringList{"  Key ID:    BM1 (Block Master)", "  Due back:  not set"}
            << QStringList{"D0", "D1", "D2"};
    }
    void receiptLines()
    {
        QFETCH(QString, key);
        QFETCH(QString, due);
        QFETCH(QStringList, keyLines);
        QFETCH(QStringList, doorLabels);
        ReportFixture f;
        f.labelKey(f.cutsAt(1, 0), "AA1");
        f.labelKey(f.cutsAt(1, 1), "AA2");
        f.labelKey(f.cutsAt(1, 4), "BM1");
        f.labelKey(f.cutsAt(1, 5), "ZZ9");
        f.addDoor("D1", "Front", "Hall", "AA1");
        f.addDoor("D2", "Side", "Hall", "AA2");
        f.addDoor("D0", "Plant", "Cellar", "BM1");
        f.addDoor("D9", "Yard", "Out", "ZZ9");
        f.addUnit(key, "7");
        // keyReceiptInput is expected to read the due date back from this issue; an empty due date
        // prints as "not set".
        store::issueUnitTo(f.system, key, "7", "Smith John - ADMIN", due);

        const auto in = reports::keyReceiptInput(f.system, key, "7", "Smith John - ADMIN", ReportFixture::date());
        QCOMPARE(in.dueDate, due);
        reports::TextReportPrinter p;
        reports::printKeyReceipt(p, in);
        const QStringList lines = p.lines();
        QVERIFY(lines[3].contains("Key Receipt - Hospital"));
        QCOMPARE(lines.mid(6, 5), (QStringList{"  Holder:    Smith John - ADMIN", keyLines[0], "  Unit:      7",
                                               "  Issued:    " + reports::shortDate(ReportFixture::date()),
                                               keyLines[1]}));
        const qsizetype doors = lines.indexOf("  Doors this key opens:");
        QStringList printed;
        // Door lines are indented four spaces with the label in the next 12 columns; the loop
        // stops at the first line without that indent.
        for (qsizetype i = doors + 1; i < lines.size() && lines[i].startsWith("    "); ++i)
            printed << lines[i].mid(4, 12).trimmed();
        QCOMPARE(printed, doorLabels);
        QVERIFY(lines.contains("  Holder's signature " + QString(30, '_') + "   Date " + QString(12, '_')));
        QVERIFY(lines.contains("  Issued by          " + QString(30, '_') + "   Date " + QString(12, '_')));
        // Exactly one form feed, and it is the last line, so the receipt is a single page.
        QCOMPARE(lines.count("\f"), 1);
        QCOMPARE(lines.last(), QString("\f"));
    }

    // A key of many doors still prints one page: 30 doors, then how many more.
    void manyDoorsStayOnOnePage()
    {
        ReportFixture f;
        f.labelKey(f.cutsAt(1, 0), "AA1");
        // 45 doors against a printed limit of receiptDoorLines: the existing comment expects 30
        // listed and "... and 15 more".
        for (int i = 0; i < 45; ++i)
            f.addDoor(QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')), "Door", "Hall", "AA1");
        reports::TextReportPrinter p;
        reports::printKeyReceipt(p, reports::keyReceiptInput(f.system, "AA1", "1", "Lee Kim - LAB", ReportFixture::date()));
        const QStringList lines = p.lines();
        QCOMPARE(lines.count("\f"), 1);
        QVERIFY(lines.contains("    ... and 15 more"));
        // The pattern matches only door lines, whose labels here are D followed by two digits.
        QCOMPARE(lines.filter(QRegularExpression("^    D\\d\\d ")).size(), reports::receiptDoorLines);
        // A receipt page holds at most 60 lines.
        QVERIFY(lines.size() <= 60);
    }
};

QTEST_GUILESS_MAIN(TestKeyReceipt)
#include "tst_keyreceipt.moc"
